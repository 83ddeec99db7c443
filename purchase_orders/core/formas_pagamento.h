#pragma once
// Rules of an order's payment terms: the checks of a line before it is
// written, its instalment and cash status, its due date and the payment forms
// the negotiated minimum term admits. Percentages are exact decimals, so no
// binary fraction decides whether the lines reach 100 %.

#include "platform/core/decimal.h"
#include "purchase_orders/core/pricing.h"

#include <QDate>
#include <QString>
#include <optional>

namespace valto::compra {

inline const QString kSomaPercentualUltrapassa = QStringLiteral("Soma do Percentual não deve ultrapassar 100%");

// The percentage of a line with a payment form. `somaGravada`: the order's
// stored percentages; `percentualGravado`: the line's own stored percentage
// when it is being changed (none for a new line). Empty: accepted.
QString recusaPercentual(const std::optional<Decimal> &percentual, const Decimal &somaGravada,
                         const std::optional<Decimal> &percentualGravado);

// Instalment of a line: the order's total times its share, not rounded.
Decimal valorParcela(const Decimal &percentual, const Decimal &valorTotalOrdem);
// "OK" while the cash covers the instalment, else "Excedido".
QString statusCaixa(const Decimal &valorParcela, const Decimal &caixaDisponivel);

// 'VI' for "A Vista", 'PR' for "A Prazo"; any other text keeps `atual`.
QString formaPagamentoDaDescricao(const QString &descricao, const QString &atual);
// "A Vista" for 'VI', "A Prazo" for 'PR'; any other type keeps `atual`.
QString descricaoDaFormaPagamento(const QString &tipo, const QString &atual);

// A line keeps its due date when it has one and the payment form's days did
// not change; otherwise the date is the slaughter date plus the new days.
bool recalculaVencimento(bool temData, std::optional<int> diasAnteriores, int diasNovos);

// The budget item a line's title is charged to.
QString empenhoDaLinha(bool compraTransferencia, const QString &formaPagamento, const QString &empenhoTransferencia,
                       const QString &empenhoAVista, const QString &empenhoAPrazo);

// The financial minimum due days against the line's days; empty: accepted.
QString recusaDiasMinimos(std::optional<int> diasPadrao, std::optional<int> diasConta, int diasLinha,
                          const QString &empenho);

// The negotiated minimum term applies with the table prices of the quota check.
bool prazoNegociadoAtivo(const ParametroOrdemCompraGado &p, int diasPrazoNegociado);
// A form with fewer days than the negotiated minimum term; empty: accepted.
QString recusaPrazoNegociado(const ParametroOrdemCompraGado &p, int diasPrazoNegociado, int diasLinha);

} // namespace valto::compra
