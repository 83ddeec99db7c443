#pragma once
// The schedule's monitoring walk, free of widgets: for each order of the day's
// list (a run of rows of one order once) its farm and then its receiving farm
// get a consult of their open request or a new request; each row is written
// as soon as its answer comes.

#include "integrations/niceplanet_api.h"
#include "platform/db/query.h"

#include <vector>

namespace valto::escala {

struct OrdemMonitorada {
    QVariant ordem, empresa, prioridade;
    QVariant propriedade, propriedadeReceb;
    QString car, carReceb;
};

// The orders of the list from its first row; a row of the same order as the
// row before it is skipped. Leaves the list on its last row.
std::vector<OrdemMonitorada> ordensDaLista(db::Query &lista);

// The monitoring rows of one order and one farm, newest first, written at once on post.
class MonitoramentoDaOrdem {
public:
    explicit MonitoramentoDaOrdem(db::Database &d);
    void abre(const QVariant &ordem, const QVariant &propriedade);
    db::Query Q_OrdemCompraMonitoramento;

private:
    db::UpdateSql UpdateSQLOrdemCompraMonitoramento;
};

// The walk. A raised error (a write, the client's setup) stops it; rows
// already written stay.
void solicitaMonitoramento(db::Database &d, const std::vector<OrdemMonitorada> &ordens,
                           integrations::tNicePlanetAPI &api);

} // namespace valto::escala
