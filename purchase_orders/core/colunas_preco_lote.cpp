/*
 * Builds the set of editable column names from an empty set, opening names first and closing some
 * afterwards, so a later step overrides an earlier one. The path splits on the order's weight
 * type, then on the line's type and on whether edit mode is being entered or the user moves
 * between lines. No state is kept between calls: what entering edit mode decided must be passed
 * back in on each later move.
 */
#include "colunas_preco_lote.h"

namespace valto::compra {

namespace {
// Mode 1 blocks the typed unit price unless price release or the raw-material contract is switched
// on; a non-zero value in either one lifts the block.
bool bloqueadoPelaCota(const ParametroOrdemCompraGado &p) {
    return p.validar_cota_oc == 1 && p.utiliza_liberacao_preco == 0 && p.utiliza_contrato_mp == 0;
}
} // namespace

bool regraPrecoUnitario(const EntradasColunasPrecoLote &e) {
    if (bloqueadoPelaCota(e.preco)) return false;
    if (e.preco.validar_cota_oc != 2) return e.semDesconto;
    // In mode 2 a move to another line closes the unit price, even for a user with the right to
    // change it.
    return e.entrando && e.direitoAlterarPrecos && e.semDesconto;
}

ColunasPrecoLote colunasPrecoLote(const EntradasColunasPrecoLote &e) {
    ColunasPrecoLote r;
    r.permiteAlterarPrecosLote = e.permiteAlterarPrecosLote;
    QSet<QString> &c = r.editaveis;
    auto abre = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes) c.insert(QString::fromLatin1(n));
    };
    auto fecha = [&](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes) c.remove(QString::fromLatin1(n));
    };
    abre({"QUANTIDADE_ACERTO", "VALOR_DESCONTO_FUNRURAL"});
    if (e.entrando || !e.loteLiberado) abre({"ESPECIE_PAUTA", "ID_ESPECIE_GADO_NOTA"});
    if (e.semDesconto) abre({"DESCONTO"});
    if (!e.ordemPesoMorto) {
        if (regraPrecoUnitario(e)) abre({"VALOR_UNITARIO"});
        if (e.linhaMorto) {
            // moving to a line: its invoice species opens even on a released lot
            if (!e.entrando) abre({"ID_ESPECIE_GADO_NOTA"});
        } else if (e.entrando) {
            // the gross weight follows the weighing at receiving; the heads do not
            if (!e.pesagemItemRecebimento) abre({"PESO"});
            abre({"QUANTIDADE"});
        } else {
            // moving to a line keeps the gross weight closed; the weighing at
            // receiving closes the heads too
            abre({"QUANTIDADE", "ESPECIE_PAUTA", "ID_ESPECIE_GADO_NOTA"});
            if (e.pesagemItemRecebimento) fecha({"QUANTIDADE"});
        }
        // Has to run after the branches above, which have already opened these names for live
        // lines.
        if (!e.linhaMorto && e.condenacao) fecha({"QUANTIDADE", "DESCONTO", "QUANTIDADE_ACERTO"});
    } else {
        // Recomputed only on entry; on a move the incoming decision is returned unchanged.
        if (e.entrando) r.permiteAlterarPrecosLote = e.direitoAlterarPrecos && e.semDesconto;
        if (r.permiteAlterarPrecosLote && !bloqueadoPelaCota(e.preco) && (e.entrando || e.preco.validar_cota_oc != 2))
            abre({"VALOR_UNITARIO"});
    }
    if (!e.ordemPesoMorto && e.segmentarAcertoVivoDestino) fecha({"QUANTIDADE", "PESO"});
    return r;
}

QSet<QString> pesquisasAbertas(const EntradasColunasPrecoLote &e) {
    QSet<QString> c;
    if (e.ordemPesoMorto || e.linhaMorto || e.condenacao) return c;
    c = {QStringLiteral("CLASSIFICACAO"), QStringLiteral("TIPIFICACAO"), QStringLiteral("QUALIDADE")};
    if (e.segmentarAcertoVivoDestino) c.remove(QStringLiteral("TIPIFICACAO"));
    return c;
}

} // namespace valto::compra
