#pragma once
// The farm's supplier-monitoring history: whether a click consults the newest
// request or files a new one, and the button's hint. The history is read
// newest first, so its first row is the latest request.

#include "platform/db/query.h"

#include <QString>

namespace valto::propriedades {

// The history, newest first, of the farm given as :ID_PROPRIEDADE_RURAL: rows
// of its purchase orders and its own rows (no order).
QString sqlHistoricoMonitoramento();

// The first row is still open (request situation 0 or 1).
bool solicitacaoAberta(db::Query &historico);

// A new request is filed only while the farm's newest request is closed. The
// history was read before the priority dialog; this takes the farm row (inside
// the caller's transaction, held until the new row is stored) and refuses when
// the stored newest request is open now: another terminal filed one meanwhile.
void confirmaSemSolicitacaoAberta(db::Database &d, const QVariant &idPropriedade);

QString mensagemSolicitacaoAberta();

// "Consultar Monitoramento" when the first row has no monitoring number yet,
// otherwise (and with no history) "Solicitar Monitoramento".
QString dicaMonitoramento(db::Query &historico);

// A farm not yet stored has no row a request could hang on: it is saved first.
inline const QString kGraveAntesMonitoramento =
    QStringLiteral("Grave a Propriedade Rural antes de solicitar o monitoramento!");

// The company's unit code at the monitoring service.
QString codigoUnidadeMonitoramento();
// The current company uses the monitoring service (its purchase setting
// utiliza_integracao_niceplanet is 1); otherwise the service is never called.
bool integracaoMonitoramentoAtiva();

} // namespace valto::propriedades
