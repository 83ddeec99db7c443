/*
 * Prepares three queries that share one parameter, the title's key, and answers questions from
 * their rows. The constructor sets up only SQL and display settings; rows are read when one of the
 * opening methods binds the current key and reopens its query. The result methods use whatever was
 * loaded last, so after the title or its rows change, the matching opening method has to run
 * again.
 */
#include "satelites_titulo.h"

#include "platform/db/values.h"

namespace valto::titulos {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

SatelitesTitulo::SatelitesTitulo(TituloPagarDados &dados, QObject *parent) : QObject(parent), dados_(dados) {
    // Each query gets this object as its parent, which owns it, so callers must not delete the
    // public pointers. dados_ is held by reference and has to outlive this object.
    const auto consulta = [&](const char *nome, const char *sql) {
        auto *q = new db::Query(&dados_.database(), this);
        q->setObjectName(S(nome));
        q->setSql(S(sql));
        q->setPacketRecords(db::Query::kAllRows);
        return q;
    };
    // Because of the GROUP BY, a title without cost rows yields no row at all, where a plain sum
    // would yield one null row; the result methods rely on this. A title of 1000.00 with rows of
    // 300.00 and 250.00 gives 550.00 distributed and 450.00 left, and rows exceeding the value
    // give a negative remainder.
    Q_Total_Custo = consulta(
        "Q_Total_Custo",
        "/*PRG #4044*/ SELECT sum(C.VALOR) AS VALOR_DISTRIBUIDO, T.VALOR - sum(C.VALOR) AS A_DISTRIBUIR\n"
        "  FROM VALTO_FIN.CUSTO_TITULO_PAGAR C\n"
        "  JOIN VALTO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :chave\n"
        " GROUP BY T.VALOR");
    // A title that appears in a conversion only under another TIPO yields no row.
    Q_Conversao = consulta("Q_Conversao",
                           "/*PRG #4044*/ SELECT I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_PAGAR\n"
                           "  FROM VALTO_FIN.ITEM_CONVERSAO_PAGAR I\n"
                           " WHERE I.SEQUENCIAL_TITULO_PAGAR = :chave AND I.TIPO = 'D'");
    // A return code outside the four listed becomes null, as does a DATA_BAIXA before 1900. The
    // descending ID settles the order of cancellations that share the same date.
    Q_HistoricoCancelamentoPagFor = consulta(
        "Q_HistoricoCancelamentoPagFor",
        "/*PRG #4044*/ SELECT H.DATA_CANCELAMENTO, H.USUARIO, H.VALOR,\n"
        "  CASE H.RETORNO WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado'\n"
        "                 WHEN 'F' THEN 'Finalizado' END AS RETORNO,\n"
        "  CASE WHEN H.DATA_BAIXA >= DATE '1900-01-01' THEN H.DATA_BAIXA END AS DATA_BAIXA\n"
        "  FROM VALTO_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :chave\n"
        " ORDER BY H.DATA_CANCELAMENTO DESC, H.ID_HISTORICO_CANCELAMENTO_PAGFOR DESC");
    db::Query &c = *Q_HistoricoCancelamentoPagFor;
    const std::pair<const char *, const char *> rotulos[] = {{"DATA_CANCELAMENTO", "Cancelamento"},
                                                           {"USUARIO", "Usuário"},
                                                           {"VALOR", "Valor"},
                                                           {"RETORNO", "Retorno"},
                                                           {"DATA_BAIXA", "Data Baixa"}};
    for (const auto &[campo, rotulo] : rotulos) c.fieldSetup(S(campo)).displayLabel = S(rotulo);
    c.fieldSetup(S("VALOR")).displayFormat = S("##,###,##0.00");
}

// The key is bound at each call, not once in the constructor, so the query follows the title
// dados_ holds at that moment.
void SatelitesTitulo::reabre(db::Query *q) {
    q->paramByName(S("chave")).setValue(dados_.chave());
    q->reopen();
}

void SatelitesTitulo::abreTotalCusto() { reabre(Q_Total_Custo); }

void SatelitesTitulo::abreConversao() { reabre(Q_Conversao); }

void SatelitesTitulo::abreCancelamentoPagFor() { reabre(Q_HistoricoCancelamentoPagFor); }

// Without a row, or before the query is opened, the whole `valor` passed in is still to
// distribute. Once a row exists `valor` is ignored and the stored title value counts, so an
// unsaved change of value does not show here. A null difference gives zero.
Decimal SatelitesTitulo::aDistribuir(const Decimal &valor) const {
    if (!Q_Total_Custo->active() || Q_Total_Custo->isEmpty()) return valor;
    return db::variantToDecimal(Q_Total_Custo->valueAt(0, Q_Total_Custo->fieldIndex(S("A_DISTRIBUIR"))))
        .value_or(Decimal());
}

Decimal SatelitesTitulo::distribuido() const {
    if (!Q_Total_Custo->active() || Q_Total_Custo->isEmpty()) return Decimal();
    return db::variantToDecimal(Q_Total_Custo->valueAt(0, Q_Total_Custo->fieldIndex(S("VALOR_DISTRIBUIDO"))))
        .value_or(Decimal());
}

// Also false while Q_Conversao is closed, so abreConversao must run first for the answer to mean
// anything.
bool SatelitesTitulo::destinoDeConversao() const { return Q_Conversao->active() && !Q_Conversao->isEmpty(); }

} // namespace valto::titulos
