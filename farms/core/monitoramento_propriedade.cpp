/*
 * Reads a farm's monitoring requests and judges the newest one. The query text is shared: the
 * helpers that take a query expect it opened from this history, while confirmaSemSolicitacaoAberta
 * wraps the same text to read the stored state again under a lock. The last two functions read the
 * current company's settings from the session's database.
 */
#include "monitoramento_propriedade.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "integrations/monitoramento_registro.h"
#include "platform/core/errors.h"
#include "platform/db/parentlock.h"
#include "platform/db/values.h"

namespace valto::propriedades {

// The two halves cannot overlap, since the first needs an order and the second needs none, so
// UNION ALL repeats no request. ORDER BY 1 sorts the whole union by the first column that
// colunasMonitoramento lists: changing that list's order would change which row counts as newest.
QString sqlHistoricoMonitoramento() {
    const QString colunas = integrations::colunasMonitoramento(QStringLiteral("M"));
    return QStringLiteral("SELECT ") + colunas +
           QStringLiteral("\n  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          "  JOIN VALTO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = M.ID_ORDEM_COMPRA_GADO\n"
                          " WHERE O.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric\n"
                          "UNION ALL\nSELECT ") +
           colunas +
           QStringLiteral("\n  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                          " WHERE M.ID_ORDEM_COMPRA_GADO IS NULL\n"
                          "   AND M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL::numeric\n"
                          " ORDER BY 1 DESC");
}

// Moves the query to its first row, so a caller that was on another row loses its place.
bool solicitacaoAberta(db::Query &h) {
    if (!h.active() || h.isEmpty()) return false;
    h.first();
    const db::Field f = h.fieldByName(QStringLiteral("SITUACAO_SOLICITACAO"));
    // Ruled out before the number is read, because 0 is itself an open situation.
    if (f.isNull()) return false;
    const qlonglong s = f.asInteger();
    return s == 0 || s == 1;
}

QString mensagemSolicitacaoAberta() {
    return QStringLiteral("Já existe uma solicitação de monitoramento em aberto para esta Propriedade Rural, feita por "
                          "outro usuário. Consulte-a pelo botão de monitoramento.");
}

void confirmaSemSolicitacaoAberta(db::Database &d, const QVariant &idPropriedade) {
    // The lock must come before the read. The other way round, two terminals could both see a
    // closed request and both file a new one.
    db::lockParents(d, {{QStringLiteral("valto_pec.propriedade_rural"),
                         {{QStringLiteral("id_propriedade_rural"), idPropriedade}}}});
    // Sorts by the request's key itself, as the order inside a subquery is not guaranteed to
    // survive outside it.
    const QVariant situacao = d.scalar(QStringLiteral("SELECT H.SITUACAO_SOLICITACAO FROM (") + sqlHistoricoMonitoramento() +
                                           QStringLiteral(") H ORDER BY H.ID_ORDEM_COMPRA_MONITORAMENTO DESC LIMIT 1"),
                                       {{QStringLiteral("ID_PROPRIEDADE_RURAL"), idPropriedade}});
    if (db::isNullValue(situacao)) return;
    const qlonglong s = db::variantToInt(situacao);
    if (s == 0 || s == 1) throw Error(mensagemSolicitacaoAberta());
}

// Also moves the query to its first row. The hint follows the monitoring number, not the request
// situation that solicitacaoAberta tests.
QString dicaMonitoramento(db::Query &h) {
    if (h.active() && !h.isEmpty()) {
        h.first();
        if (h.fieldByName(QStringLiteral("ID_MONITORAMENTO")).isNull()) return QStringLiteral("Consultar Monitoramento");
    }
    return QStringLiteral("Solicitar Monitoramento");
}

QString codigoUnidadeMonitoramento() {
    return sessionDatabase()
        .scalar(QStringLiteral("SELECT NICEPLANET_CODIGO_UNIDADE FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO\n"
                               " WHERE CODIGO_EMPRESA = :empresa"),
                {{QStringLiteral("empresa"), EmpresaAtual()}})
        .toString();
}

bool integracaoMonitoramentoAtiva() {
    const QVariant v = sessionDatabase().scalar(
        QStringLiteral("SELECT coalesce(UTILIZA_INTEGRACAO_NICEPLANET, 0) FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO\n"
                       " WHERE CODIGO_EMPRESA = :empresa"),
        {{QStringLiteral("empresa"), EmpresaAtual()}});
    // The coalesce covers a null setting, and the null test a company without a settings row; both
    // count as not using the service.
    return !db::isNullValue(v) && db::variantToInt(v) == 1;
}

} // namespace valto::propriedades
