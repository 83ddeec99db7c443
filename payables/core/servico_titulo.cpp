/*
 * Inserts, changes and deletes payable titles, each on a fresh dataset that lives only for the
 * call. Insert and change prepare the row and hand it to the injected editor, which must save
 * before returning, since a row still being edited afterwards is cancelled. Deletion skips the
 * editor and runs in its own transaction. The selected company and origin are copied into the
 * dataset on each call, so callers set them beforehand; gerouParcelas is updated only when the
 * editor returns normally.
 */
#include "servico_titulo.h"

#include "framework/core/permissoes.h"
#include "platform/db/transaction.h"

namespace valto::titulos {

ServicoTituloPagar::ServicoTituloPagar(db::Database &database, AbreEditor abreEditor)
    : database_(database), abreEditor_(std::move(abreEditor)) {}

std::optional<qlonglong> ServicoTituloPagar::geraTitulo(const ValoresTitulo &valores, const TravasEditor &travas,
                                                        const VinculoTitulo *vinculo) {
    return insere(valores, travas, true, vinculo);
}

std::optional<qlonglong> ServicoTituloPagar::novoTitulo() { return insere({}, {}, false, nullptr); }

std::optional<qlonglong> ServicoTituloPagar::insere(const ValoresTitulo &valores, const TravasEditor &travas,
                                                    bool adiantamento, const VinculoTitulo *vinculo) {
    TituloPagarDados dados(database_);
    dados.empresaSelecionada = empresaSelecionada;
    dados.v_origem = v_origem;
    // an insert needs no stored row under it
    dados.abre(std::nullopt);
    dados.titulo = adiantamento;
    db::Query &q = *dados.Q_TituloPagar;
    if (vinculo) {
        // Both hooks capture copies, so they do not depend on the caller's `vinculo` pointer. The
        // key passed to `grava` is read from the row being stored.
        dados.UpdateSQL1.parents = [origem = vinculo->origem](db::Query &) { return origem; };
        dados.UpdateSQL1.storedRule = [grava = vinculo->grava](db::Query &t, const std::vector<db::Result> &origem) {
            grava(origem, t.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asInteger());
        };
    }
    q.insert();
    bool empresaMudou = false;
    // Values are written in list order, so a later entry for the same column replaces an earlier
    // one.
    for (const auto &[campo, valor] : valores) {
        q.fieldByName(campo).setValue(valor);
        if (campo.compare(QLatin1String("CODIGO_EMPRESA"), Qt::CaseInsensitive) == 0 ||
            campo.compare(QLatin1String("CODIGO_EMPRESA_LOCAL"), Qt::CaseInsensitive) == 0)
            empresaMudou = true;
    }
    // Runs once after the whole list, so the names are refreshed with both company codes already
    // in place.
    if (empresaMudou) dados.atualizaNomesEmpresa();
    const qlonglong chave = dados.chave();
    try {
        abreEditor_(dados, ModoEditor::Insercao, travas);
        gerouParcelas = dados.gerouParcelas;
    } catch (...) {
        if (q.editing()) q.cancel();
        throw;
    }
    if (q.editing()) q.cancel();
    // The editor reports no result, so the key taken before it opened is used to ask whether the
    // title now exists; closing without saving gives none.
    if (!dados.existe(chave)) return std::nullopt;
    return chave;
}

ServicoTituloPagar::Resultado ServicoTituloPagar::modificaTitulo(qlonglong chave, const TravasEditor &travas) {
    TituloPagarDados dados(database_);
    dados.empresaSelecionada = empresaSelecionada;
    dados.v_origem = v_origem;
    dados.abre(chave);
    db::Query &q = *dados.Q_TituloPagar;
    if (q.isEmpty()) return Resultado::SemAcesso;
    // A single stamp or approval makes this false, and editing then depends on the company's
    // permission. NO_Update is tested first and forces view-only whatever the company allows.
    const bool semVisto = q.fieldByName(QStringLiteral("EXISTE_APROVACAO")).asInteger() <= 0 &&
                          q.fieldByName(QStringLiteral("EXISTE_VISTO")).asInteger() <= 0;
    // without the right to change, the title is only shown
    const bool edita =
        !lePermissoes(database_).NO_Update &&
        (semVisto || dados.empresaPermiteAlterarAprovado(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger()));
    try {
        if (edita) q.edit();
        abreEditor_(dados, edita ? ModoEditor::Edicao : ModoEditor::Consulta, travas);
        gerouParcelas = dados.gerouParcelas;
    } catch (...) {
        if (q.editing()) q.cancel();
        throw;
    }
    if (q.editing()) q.cancel();
    // Edicao means the title was opened for change, not that anything was saved.
    return edita ? Resultado::Edicao : Resultado::Consulta;
}

bool ServicoTituloPagar::excluiTitulo(qlonglong chave) {
    TituloPagarDados dados(database_);
    dados.empresaSelecionada = empresaSelecionada;
    dados.v_origem = v_origem;
    dados.abre(chave);
    db::Query &q = *dados.Q_TituloPagar;
    // Returns before any transaction starts when the key brings no row.
    if (q.isEmpty()) return false;
    db::Transaction tx(database_);
    try {
        // the rights and the delete rules run on the row as read now
        q.deleteRecord();
        q.applyUpdates();
        tx.commit();
    } catch (...) {
        // A failing rollback is swallowed so that the final throw passes on the original error.
        // cancelUpdates then drops the pending deletion from the dataset.
        try { tx.rollback(); } catch (...) {}
        q.cancelUpdates();
        throw;
    }
    return true;
}

} // namespace valto::titulos
