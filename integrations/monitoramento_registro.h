#pragma once
// The stored form of a monitoring result: the rows of
// VALTO_PEC.ORDEM_COMPRA_MONITORAMENTO as the order editor, the farm editor
// and the schedule read and write them.

#include "niceplanet_api.h"
#include "platform/db/query.h"

namespace valto::integrations {

// Select list of every column of the table under `alias`, the texts of the two
// codes (descricao_solicitacao, descricao_monitoramento) and the row version.
QString colunasMonitoramento(const QString &alias);

// Insert of every column, update of every column by the old key, delete by it;
// versioned by the key.
void configuraUpdateMonitoramento(db::UpdateSql &u);

// The captions of the columns the history grids show.
void rotulosMonitoramento(db::Query &q);

// Setting the current row (in edit or insert) from a result:
// the request columns: situation, its text, the request id and the message;
void gravaSolicitacao(db::Query &linha, const TMonitoramento &m);
// the conclusion of an answered request: date, monitoring number, verdict and its text;
void gravaConclusao(db::Query &linha, const TMonitoramento &m);
// the answer's details, BIOMA to LINK_PDF_RESULTADO.
void gravaDetalhes(db::Query &linha, const TMonitoramento &m);

} // namespace valto::integrations
