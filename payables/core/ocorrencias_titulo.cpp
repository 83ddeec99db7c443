/*
 * Reads an occurrence type by its code, derives from it what the complement edit offers, and keeps
 * a title's occurrence history in a cached dataset. The constructor hangs the rules on the
 * dataset's hooks: a new row gets its key, title, user and times, a post is checked against the
 * type, a delete against the row's origin and the creation order. Refusals are raised as Recusa,
 * and the type is read from the database again at each check. The title comes from the shared
 * dados_, whose key abre binds before the history opens. Reloading the title works on the title's
 * own dataset.
 */
#include "ocorrencias_titulo.h"
#include "consultas_titulo.h"

#include "platform/core/brformat.h"

#include "framework/core/routines.h"
#include "platform/db/values.h"

#include <utility>
#include <vector>

namespace valto::titulos {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
QString aspas(const QString &s) { return S("\"") + s + S("\""); }

} // namespace

QString msg::semPermissaoTipo(const QString &usuario, const QString &tipo) {
    return S("Operação não permitida! Usuário: ") + aspas(usuario) +
           S(", não tem permissão na oocorrencia a pagar: ") + aspas(tipo) + S(".  Por favor, verifique!");
}

QString msg::semPermissaoExcluirTipo(const QString &usuario) {
    return S("Operação não permitida! Usuário: ") + aspas(usuario) +
           S(", não tem permissão na Ocorrência à pagar.  Por favor, verifique!");
}

QString msg::ocorrenciaDeLogistica(qlonglong id) {
    return S("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") + QString::number(id) +
           S("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística.");
}

// A null, blank or non-numeric code and a code without a row all give the default type, with
// existe and permitido both false. Callers therefore test existe first, or an unknown code would
// be reported as a missing permission.
TipoOcorrencia leTipoOcorrencia(db::Database &database, const QVariant &codigo) {
    TipoOcorrencia t;
    if (!codigo.isValid() || codigo.isNull() || codigo.toString().trimmed().isEmpty()) return t;
    bool ok = false;
    // The whole trimmed text has to be a number: "12" is looked up, "12a" is not and no query runs
    // for it.
    const qlonglong id = codigo.toString().trimmed().toLongLong(&ok);
    if (!ok) return t;
    const db::Result r = database.exec(
        S("/*PRG #4044*/ SELECT DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO,\n"
          "       VALTO_FIN.PKG_OCORRENCIA_PAGAR__PERMISSAO_USUARIO(CODIGO_OCORRENCIA)\n"
          "  FROM VALTO_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :id"),
        db::Params{{S("id"), id}});
    if (r.rowCount() == 0) return t;
    t.existe = true;
    t.descricao = r.value(0, 0).toString();
    t.complemento = db::variantToInt(r.value(0, 1)) == 1;
    t.tipoComplemento = r.value(0, 2).toString();
    t.campoModificacao = r.value(0, 3).toString();
    t.atualizaTitulo = db::variantToInt(r.value(0, 4)) == 1;
    t.permitido = db::variantToInt(r.value(0, 5)) == 1;
    return t;
}

// Starts from an enabled edit with nothing preset and changes only what the type asks for. Types
// that take no typed complement still get ".", because beforePost refuses an empty COMPLEMENTO. A
// type other than "D", "C" or "V", such as the amount type "N", leaves here enabled, with no mask
// and no preset.
Complemento complementoDoTipo(const TipoOcorrencia &tipo, const QString &numeroTitulo, const QString &numeroBanco) {
    Complemento c;
    if (!tipo.complemento) {
        c.habilitado = false;
        c.cor = CorComplemento::Menu;
        c.valor = S(".");
        return c;
    }
    c.cor = CorComplemento::Janela;
    if (tipo.tipoComplemento == S("D")) {
        c.mascara = S("!99/99/0000;0;");
    } else if (tipo.tipoComplemento == S("C")) {
        // Text types may start from a value of the title: "U" offers its number and "R" its bank
        // number, both still editable. Any other modification code except "G" leaves the edit as
        // it is.
        if (tipo.campoModificacao == S("U")) {
            c.texto = numeroTitulo;
        } else if (tipo.campoModificacao == S("R")) {
            c.texto = numeroBanco;
        } else if (tipo.campoModificacao == S("G")) {
            c.texto = S(".");
            c.habilitado = false;
            c.cor = CorComplemento::FaceBotao;
        }
    } else if (tipo.tipoComplemento == S("V")) {
        // The edit is disabled here but keeps the window colour set above, unlike "G", which also
        // changes the colour.
        c.valor = S(".");
        c.habilitado = false;
    }
    return c;
}

HistoricoOcorrencias::HistoricoOcorrencias(TituloPagarDados &dados, QObject *parent)
    : QObject(parent), dados_(dados) {
    Q_HistoricoOcorrencia = new db::Query(&dados_.database(), this);
    Q_HistoricoOcorrencia->setObjectName(S("Q_HistoricoOcorrencia"));
    Q_HistoricoOcorrencia->setPacketRecords(db::Query::kAllRows);
    // CODIGO_OCORRENCIA is read under the alias ID_OCORRENCIA_PAGAR, and the write statements and
    // the hooks use that name, so the alias cannot change alone. The left join keeps a history row
    // whose type no longer exists. OBSERVACAO_MOSTRAR is a cut of 250 characters for display; the
    // full OBSERVACAO is selected beside it because that is the one written back.
    Q_HistoricoOcorrencia->setSql(
        S("/*PRG #4044*/ SELECT H.ID_HISTORICO_OCORRENCIA, H.DATA, H.USUARIO, H.CODIGO_OCORRENCIA AS ID_OCORRENCIA_PAGAR,\n"
          "  O.DESCRICAO AS DESCRICAO_OCORRENCIA, H.COMPLEMENTO, substr(H.OBSERVACAO, 1, 250) AS OBSERVACAO_MOSTRAR,\n"
          "  O.CAMPO_MODIFICACAO, H.SEQUENCIAL_TITULO_PAGAR, H.OBSERVACAO, H.DATA_CRIACAO,\n"
          "  H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM, H.ID_OCORRENCIA_LOGISTICA, ") +
        db::rowVersionColumn(S("H")) +
        S("\nFROM VALTO_FIN.HISTORICO_OCORRENCIA H\n"
          "LEFT JOIN VALTO_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
          "WHERE H.SEQUENCIAL_TITULO_PAGAR = :chave\n"
          "ORDER BY H.DATA_CRIACAO, H.ID_HISTORICO_OCORRENCIA"));
    Upd_HistoricoOcorrencia.insertSql = QStringList{
        S("INSERT INTO VALTO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA,\n"
          "  SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
          "VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR::numeric, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,\n"
          "  :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)")};
    // DATA, USUARIO and DATA_CRIACAO are left out, so an edited occurrence keeps its first author
    // and moment. The delete rule orders occurrences by DATA_CRIACAO and relies on that. The row
    // is found by the key's old value.
    Upd_HistoricoOcorrencia.modifySql = QStringList{
        S("UPDATE VALTO_FIN.HISTORICO_OCORRENCIA SET CODIGO_OCORRENCIA = :ID_OCORRENCIA_PAGAR::numeric,\n"
          "  COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO\n"
          "WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA")};
    Upd_HistoricoOcorrencia.deleteSql = QStringList{
        S("DELETE FROM VALTO_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA")};
    Upd_HistoricoOcorrencia.version = {S("VALTO_FIN.HISTORICO_OCORRENCIA"),
                                       {{S("ID_HISTORICO_OCORRENCIA"), S("ID_HISTORICO_OCORRENCIA")}}};
    // Posts and deletes stay in memory until the updates are applied, so the queries in the delete
    // rules do not see them before that.
    Q_HistoricoOcorrencia->setCachedUpdates(true);
    Q_HistoricoOcorrencia->setUpdateObject(&Upd_HistoricoOcorrencia);

    const struct {
        const char *campo, *rotulo;
    } colunas[] = {{"ID_HISTORICO_OCORRENCIA", "Id"},
                   {"DATA", "Data"},
                   {"USUARIO", "Usuário"},
                   {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                   {"DESCRICAO_OCORRENCIA", "Descrição"},
                   {"COMPLEMENTO", "Complemento"},
                   {"OBSERVACAO_MOSTRAR", "Observação"}};
    for (const auto &c : colunas) Q_HistoricoOcorrencia->fieldSetup(S(c.campo)).displayLabel = S(c.rotulo);
    Q_HistoricoOcorrencia->fieldSetup(S("DATA")).displayFormat = S("dd/mm/yyyy");
    // These columns are hidden, not dropped: the delete checks read ORIGEM, OBSERVACAO,
    // DATA_CRIACAO, the entry invoice and the logistics occurrence from the row.
    for (const char *oculto : {"CAMPO_MODIFICACAO", "SEQUENCIAL_TITULO_PAGAR", "OBSERVACAO", "DATA_CRIACAO",
                               "SEQUENCIAL_NOTA_ENTRADA", "ORIGEM", "ID_OCORRENCIA_LOGISTICA", "VERSAO_REGISTRO"})
        Q_HistoricoOcorrencia->fieldSetup(S(oculto)).visible = false;

    // The key is taken when the row is inserted, not when it is saved. The type and the complement
    // are left for the user and checked at the post.
    Q_HistoricoOcorrencia->afterInsert = [this](db::Query &q) {
        q.fieldByName(S("ID_HISTORICO_OCORRENCIA"))
            .setValue(qlonglong(ProximoSequencial(S("VALTO_FIN.SQ_HISTORICO_OCORRENCIA"))));
        q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).setValue(dados_.chave());
        q.fieldByName(S("USUARIO")).setValue(UsuarioBanco());
        // The server's clock is read once, so DATA and DATA_CRIACAO cannot fall on different days
        // around midnight. An invalid QTime with a valid date gives that day's midnight, which
        // makes DATA a plain day, while DATA_CRIACAO keeps the time that orders the occurrences.
        const QDateTime agora = DataHoraServidor();
        q.fieldByName(S("DATA")).setValue(QDateTime(agora.date(), QTime()));
        q.fieldByName(S("DATA_CRIACAO")).setValue(agora);
    };
    // The order of the checks decides which message the user gets: unknown type, then permission,
    // then the complement. The fourth argument of Recusa names the field concerned; an empty
    // complement is reported on the type's field, not on its own.
    Q_HistoricoOcorrencia->beforePost = [this](db::Query &q) {
        const TipoOcorrencia tipo = leTipoOcorrencia(dados_.database(), q.fieldByName(S("ID_OCORRENCIA_PAGAR")).value());
        // a code without a type would only meet the database's refusal
        if (!tipo.existe)
            throw Recusa(S("Informe uma Ocorrência válida!"), Aviso::Advertencia, S("ID_OCORRENCIA_PAGAR"));
        if (!tipo.permitido)
            throw Recusa(msg::semPermissaoTipo(UsuarioBanco(), tipo.descricao), Aviso::Erro, S("ID_OCORRENCIA_PAGAR"));
        const QString complemento = q.fieldByName(S("COMPLEMENTO")).asString();
        if (complemento.isEmpty())
            throw Recusa(msg::kInformeComplemento, Aviso::Advertencia, S("ID_OCORRENCIA_PAGAR"));
        // an amount is refused here, where it is typed, rather than by every
        // later save of the title that sums it
        if (tipo.tipoComplemento == S("N") && !valorComplemento(complemento))
            throw Recusa(br::numeroInvalido(complemento, S("Complemento")), Aviso::Advertencia, S("COMPLEMENTO"));
    };
    // This hook applies the rules of the row itself. The user's permissions are checked in
    // verificaExclusao, which has to run before the delete is asked for.
    Q_HistoricoOcorrencia->beforeDelete = [this](db::Query &q) { regrasAntesDeExcluir(q); };
}

// The title's key is read at this moment only, so this has to be called again after the title
// changes.
void HistoricoOcorrencias::abre() {
    Q_HistoricoOcorrencia->paramByName(S("chave")).setValue(dados_.chave());
    Q_HistoricoOcorrencia->reopen();
}

bool HistoricoOcorrencias::permiteExcluir() {
    const QVariant v = dados_.database().scalar(
        S("SELECT PERMITE_EXCLUIR_OCORRENCIA FROM VALTO_RH.FUNCIONARIO WHERE USERNAME = trim(:usuario) LIMIT 1"),
        db::Params{{S("usuario"), UsuarioBanco()}});
    // An invalid result counts as no permission, as does any value other than 1.
    return v.isValid() && db::variantToInt(v) == 1;
}

// Goes from the user's general right to the type's and then to the row's link with logistics, and
// the first refusal ends it. A closed or empty history passes silently, so the caller must still
// have a row to delete. The creation order is not looked at here; beforeDelete does that.
void HistoricoOcorrencias::verificaExclusao() {
    db::Query &q = *Q_HistoricoOcorrencia;
    if (!q.active() || q.isEmpty()) return;
    if (!permiteExcluir()) throw Recusa(msg::kSemPermissaoExcluirOcorrencia, Aviso::Informacao);
    const TipoOcorrencia tipo = leTipoOcorrencia(dados_.database(), q.fieldByName(S("ID_OCORRENCIA_PAGAR")).value());
    // An occurrence whose type no longer exists is not held back by permission, since there is no
    // type to ask about.
    if (tipo.existe && !tipo.permitido) throw Recusa(msg::semPermissaoExcluirTipo(UsuarioBanco()), Aviso::Erro);
    const qlonglong logistica = q.fieldByName(S("ID_OCORRENCIA_LOGISTICA")).asInteger();
    if (logistica > 0) throw Recusa(msg::ocorrenciaDeLogistica(logistica), Aviso::Informacao);
}

// The first rule needs all three marks together: an entry invoice, origin "A" and an observation
// starting with "(CVF)". The second concerns just the types that update the title and compares the
// row's creation time with the newest stored one. With such occurrences created at 10:00 and
// 11:00, deleting the first is refused, because the maximum is 11:00, while the second may go.
void HistoricoOcorrencias::regrasAntesDeExcluir(db::Query &q) {
    if (!q.fieldByName(S("SEQUENCIAL_NOTA_ENTRADA")).isNull() && q.fieldByName(S("ORIGEM")).asString() == S("A") &&
        q.fieldByName(S("OBSERVACAO")).asString().startsWith(S("(CVF)")))
        throw Recusa(msg::kOcorrenciaAutomatica, Aviso::Erro);
    const TipoOcorrencia tipo = leTipoOcorrencia(dados_.database(), q.fieldByName(S("ID_OCORRENCIA_PAGAR")).value());
    if (!tipo.atualizaTitulo) return;
    // the stored rows decide: the newest title-updating one goes first
    const QVariant ultima = dados_.database().scalar(
        S("SELECT max(H.DATA_CRIACAO) FROM VALTO_FIN.HISTORICO_OCORRENCIA H\n"
          "  JOIN VALTO_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
          " WHERE H.SEQUENCIAL_TITULO_PAGAR = :chave AND O.ATUALIZA_TITULO = 1"),
        db::Params{{S("chave"), q.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).value()}});
    if (db::variantToDateTime(ultima) != q.fieldByName(S("DATA_CRIACAO")).asDateTime())
        throw Recusa(msg::kOrdemExclusaoOcorrencia, Aviso::Erro);
}

bool recarregaTitulo(TituloPagarDados &dados) {
    db::Query &q = *dados.Q_TituloPagar;
    // a title being inserted has no stored row to read
    if (q.state() == db::DataSetState::Insert) return false;
    const bool editava = q.editing();
    // What was typed and not saved (a settled title is not saved before its
    // occurrence) goes back over the row as the database now holds it.
    std::vector<std::pair<int, QVariant>> digitados;
    // Collects the fields whose value differs from the one the edit began with. Calculated fields
    // are skipped because they are derived, and the row version because the freshly read one has
    // to stay. If an occurrence changed one field and the user typed in another, both changes
    // survive; on the same field the typed value wins.
    if (editava) {
        const int versao = q.fieldIndex(db::kRowVersionField);
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field f = q.field(i);
            if (i != versao && !f.def().calculated && !db::valuesEqual(f.value(), f.oldValue()))
                digitados.emplace_back(i, f.value());
        }
        // The edit has to end before the reload. The typed values are already copied, so
        // cancelling loses nothing.
        q.cancel();
    }
    // Does nothing when the row was not being edited. A field that already holds the typed value
    // after the reload is not set again.
    const auto devolve = [&] {
        if (!editava) return;
        q.edit();
        for (const auto &[i, v] : digitados)
            if (!db::valuesEqual(q.field(i).value(), v)) q.field(i).setValue(v);
    };
    bool achou = false;
    try {
        achou = q.reloadCurrentRow(S("SEQUENCIAL_TITULO_PAGAR"));
    } catch (...) {
        // A failed reload must not cost the user his typing, so the edit is restored before the
        // error goes on.
        devolve();
        throw;
    }
    devolve();
    return achou;
}

} // namespace valto::titulos
