#pragma once
// The order editor's supplier monitoring, widget-free: the request list and
// the answer list, the two key lists, whether a button consults or files a
// new request, the pending refusal and the buttons' captions.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/core/partes_ordem.h"

#include <QString>
#include <QVariant>

namespace valto::ordens {

enum class BotaoMonitoramento { PropriedadeOrdem, PropriedadeRecebimento, NovaSolicitacao };

// The order's requests (:ID_ORDEM_COMPRA_GADO) and the farm-only requests of
// the farms under key 25, newest first, with the farm, the rancher and the
// flags PROPRIEDADE_PRINCIPAL / PROPRIEDADE_RECEBIMENTO.
QString sqlSolicitacoesMonitoramento();
// Every request carrying the monitoring number :ID_MONITORAMENTO, newest first.
QString sqlMonitoramentoPorNumero();

// Key list 25: the order's farm, plus the receiving farm when there is one.
void preencheChave25(const QVariant &propriedade, const QVariant &recebimento);
// Key list 26 by the button; returns the farm the button is for (invalid for
// the new-request button, whose farm the dialog chooses).
QVariant preencheChave26(BotaoMonitoramento botao, const QVariant &propriedade, const QVariant &recebimento);

// The click consults when the newest request of the list is open (0 or 1),
// the button is a farm's and the list has a row of that farm; the list is
// then on that farm's newest row.
bool consultaPeloBotao(db::Query &lista, BotaoMonitoramento botao, const QVariant &propriedade);
// The farm's newest request has no monitoring number yet.
bool solicitacaoPendente(db::Query &lista, const QVariant &propriedade);

// The captions of the two farm buttons after the list was reopened; a caption
// left empty stays as it is.
struct LegendasMonitoramento {
    QString propriedade, recebimento;
};
LegendasMonitoramento legendasMonitoramento(db::Query &lista);

// The greatest monitoring number stored for the order and the request; invalid when none.
QVariant maiorNumeroMonitoramento(db::Database &banco, const QVariant &idOrdem, const QVariant &idSolicitacao);

// ---- receiving farm ---------------------------------------------------------------

// The receiving farm's owner by the typed code: his id and name, or the
// refusal (an inactive or unknown entity aborts; one who is no owner keeps
// code and id but shows no name).
ResultadoParte verificaPecuaristaRecebimento(db::Database &banco, const QVariant &codigoEntidade);

// The receiving farm: its description, or the refusal of a farm that is not
// the owner's or stands blocked (the description then stays as it was).
ResultadoParte verificaPropriedadeRecebimento(db::Database &banco, const QVariant &idProprietario,
                                              const QVariant &idPropriedade);

// The farm search needs the owner first: the refusal, or nullopt.
std::optional<Recusa> recusaSemPecuaristaRecebimento(const QVariant &codigoEntidade);

} // namespace valto::ordens
