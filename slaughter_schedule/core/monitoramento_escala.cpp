/*
 * Asks the monitoring service about the farms of a list of purchase orders and stores each answer
 * in the order's monitoring rows. ordensDaLista copies the orders out of the list query, and
 * solicitaMonitoramento walks them, sending the order's farm and then its receiving farm through
 * monitoraPropriedade. One MonitoramentoDaOrdem serves the whole walk: abre points its query at an
 * order and farm, and a post writes the row at once. No transaction spans the walk.
 */
#include "slaughter_schedule/core/monitoramento_escala.h"

#include "integrations/monitoramento_registro.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

namespace valto::escala {
namespace {

// Null and 0 both mean "no value" here, so a receiving farm stored as 0 is not consulted.
bool vazio(const QVariant &v) { return db::isNullValue(v) || db::variantToDouble(v) == 0; }
// The service calls take text, so a missing priority or farm is sent as "0" rather than as an
// empty string.
QString inteiroTexto(const QVariant &v) { return vazio(v) ? QStringLiteral("0") : QString::number(db::variantToInt(v)); }

QString unidadeOrigem(db::Database &d, const QVariant &empresa) {
    return db::variantToString(
        d.scalar(QStringLiteral("SELECT NICEPLANET_CODIGO_UNIDADE FROM VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO"
                                " WHERE CODIGO_EMPRESA = :empresa"),
                 {{QStringLiteral("empresa"), empresa}}));
}

// Takes one of two paths for a farm: consult the request that is still open, or make a new one. At
// most one row is written per call, and an answer without the expected field writes nothing.
void monitoraPropriedade(db::Database &d, MonitoramentoDaOrdem &m, integrations::tNicePlanetAPI &api,
                         const OrdemMonitorada &o, const QString &unidade, const QVariant &propriedade,
                         const QString &car) {
    db::Query &q = m.Q_OrdemCompraMonitoramento;
    // Must come before any use of q, which otherwise still holds the rows of the previous order
    // and farm.
    m.abre(o.ordem, propriedade);
    const QString ordem = inteiroTexto(o.ordem);
    const QString fazenda = inteiroTexto(propriedade);
    const QString prioridade = inteiroTexto(o.prioridade);
    q.first();
    // The rows come newest first, so only the latest request decides. With the latest at 2 and an
    // older one at 0, a new request is made and the older one stays as it is.
    if (!q.isEmpty() && q.fieldByName(QStringLiteral("SITUACAO_SOLICITACAO")).asInteger() < 2) {
        const integrations::TMonitoramento r =
            api.obterMonitoramento(car, unidade, ordem, q.fieldByName(QStringLiteral("ID_SOLICITACAO")).asString(),
                                   false, prioridade, QStringLiteral(" "), fazenda);
        // An answer without a request id leaves the stored row untouched, so the same request can
        // be consulted again on the next walk.
        if (r.idSolicitacao.isEmpty()) return;
        q.edit();
        integrations::gravaSolicitacao(q, r);
        // The conclusion fields are written only for status "2"; with any other status just the
        // request fields are refreshed.
        if (r.status_solicitacao == QLatin1String("2")) integrations::gravaConclusao(q, r);
        q.post();
        return;
    }
    // The request id goes empty, since there is no open one to refer to.
    const integrations::TMonitoramento r =
        api.obterMonitoramento(car, unidade, ordem, QString(), false, prioridade, QString(), fazenda);
    // Leaving before append matters: no row is started and no sequence number is used for a
    // request that got no status.
    if (r.status_solicitacao.isEmpty()) return;
    q.append();
    q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"))
        .setValue(d.scalar(QStringLiteral("SELECT nextval('valto_pec.sq_ordem_compra_monitoramento')")));
    q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(o.ordem);
    q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(propriedade);
    q.fieldByName(QStringLiteral("USUARIO_SOLICITACAO")).setValue(d.scalar(QStringLiteral("SELECT valto.usuario()")));
    q.fieldByName(QStringLiteral("SITUACAO_MONITORAMENTO")).setValue(0);
    q.fieldByName(QStringLiteral("DATA_SOLICITACAO")).setValue(d.scalar(QStringLiteral("SELECT SYSDATE()")));
    integrations::gravaSolicitacao(q, r);
    q.post();
}

} // namespace

// Only neighbouring rows are compared, so a list sorted by order yields each order once, while
// orders 7, 7, 9, 7 yield 7, 9, 7. The fields come from the first row of each run, and the farms
// of the skipped rows are not looked at.
std::vector<OrdemMonitorada> ordensDaLista(db::Query &lista) {
    std::vector<OrdemMonitorada> out;
    qlonglong ultima = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        const QVariant ordem = lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).value();
        const qlonglong id = db::variantToInt(ordem);
        if (id == ultima) continue;
        ultima = id;
        OrdemMonitorada o;
        o.ordem = ordem;
        o.empresa = lista.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
        o.prioridade = lista.fieldByName(QStringLiteral("PRIORIDADE_SOLICITACAO")).value();
        o.propriedade = lista.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).value();
        o.car = lista.fieldByName(QStringLiteral("NUMERO_CAR")).asString();
        o.propriedadeReceb = lista.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_RECEB")).value();
        o.carReceb = lista.fieldByName(QStringLiteral("NUMERO_CAR_RECEB")).asString();
        out.push_back(o);
    }
    return out;
}

// Sets up the query without opening it; abre supplies the two parameters first.
MonitoramentoDaOrdem::MonitoramentoDaOrdem(db::Database &d) {
    Q_OrdemCompraMonitoramento.setObjectName(QStringLiteral("Q_OrdemCompraMonitoramento"));
    Q_OrdemCompraMonitoramento.setDatabase(&d);
    Q_OrdemCompraMonitoramento.setSql(
        QStringLiteral("SELECT ") + integrations::colunasMonitoramento(QStringLiteral("M")) +
        QStringLiteral(",\n       P.NUMERO_CAR\n"
                       "  FROM VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO M\n"
                       "  LEFT JOIN VALTO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = M.ID_PROPRIEDADE_RURAL\n"
                       " WHERE M.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
                       "   AND M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL\n"
                       " ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC"));
    Q_OrdemCompraMonitoramento.setCachedUpdates(true);
    integrations::configuraUpdateMonitoramento(UpdateSQLOrdemCompraMonitoramento);
    Q_OrdemCompraMonitoramento.setUpdateObject(&UpdateSQLOrdemCompraMonitoramento);
    // Sends the posted row to the database straight away. If that fails, the cached change is
    // dropped so that a later applyUpdates cannot try it again, and the error goes on to the
    // caller.
    Q_OrdemCompraMonitoramento.afterPost = [](db::Query &q) {
        try {
            q.applyUpdates();
        } catch (...) {
            q.cancelUpdates();
            throw;
        }
    };
}

// The query is closed first so that reopening it runs with the new parameters.
void MonitoramentoDaOrdem::abre(const QVariant &ordem, const QVariant &propriedade) {
    Q_OrdemCompraMonitoramento.close();
    Q_OrdemCompraMonitoramento.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(ordem);
    Q_OrdemCompraMonitoramento.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(propriedade);
    Q_OrdemCompraMonitoramento.open();
}

// An order whose farm and receiving farm are the same is handled twice, and the second pass reads
// the rows again, including what the first one has just written.
void solicitaMonitoramento(db::Database &d, const std::vector<OrdemMonitorada> &ordens,
                           integrations::tNicePlanetAPI &api) {
    MonitoramentoDaOrdem m(d);
    for (const OrdemMonitorada &o : ordens) {
        const QString unidade = unidadeOrigem(d, o.empresa);
        monitoraPropriedade(d, m, api, o, unidade, o.propriedade, o.car);
        if (!vazio(o.propriedadeReceb)) monitoraPropriedade(d, m, api, o, unidade, o.propriedadeReceb, o.carReceb);
    }
}

} // namespace valto::escala
