#pragma once
// Checks of a slaughter lot's price lines against the day's purchase quota
// and the price releases before the lot is released for billing, and whether
// items may still be added to an approved or received order.

#include "platform/core/decimal.h"
#include "purchase_orders/core/pricing.h"

#include <QString>
#include <optional>
#include <vector>

namespace valto::compra {

// The check runs when prices above the negotiated one need a release, when
// supply contracts are in use, or when the quota is checked at the billing
// release; with the save-time method the quota was checked on the items.
bool validaPrecoLoteCotaAtiva(const ParametroOrdemCompraGado &p);

// Distinct payment forms of the order's payment terms: cash ("VI") and term ("PR").
struct FormasPagamentoOrdem {
    int avista = 0;
    int aprazo = 0;
};

// The prices of a line and what the quota and the releases give it.
struct LinhaValidacaoCota {
    Decimal valor_unitario;          // adjusted price
    Decimal unitario_calculado;      // calculated price
    Decimal valor_unitario_original; // negotiated price
    std::optional<CotaCompraGado> cota;         // the day's quota for the line's species, when one exists
    std::optional<Decimal> valor_arroba_liberado; // the newest quota or line price release
};

struct ResultadoValidacaoLote {
    // New situation of every item of the order ("A" or "L"); empty when the
    // items stay as they are.
    QString situacao_itens;
    // Warning shown before the release is abandoned; empty when it may go on.
    QString mensagem;
};

// Outcome for one line of an order paid in cash (`a_vista`) or on term, or
// nothing when the line passes.
std::optional<QString> validaPrecoLinhaCota(const ParametroOrdemCompraGado &p, bool a_vista,
                                            const LinhaValidacaoCota &linha);

// The whole lot, line by line, stopping at the first failure.
ResultadoValidacaoLote validaPrecoLoteCota(const ParametroOrdemCompraGado &p, const FormasPagamentoOrdem &formas,
                                           const std::vector<LinhaValidacaoCota> &linhas);

// Items may be added to an approved ("AP") or received ("RE") order only when
// the quota or the negotiated species are checked.
bool habilitaBotaoInclui(const QString &situacao, int validar_cota_oc, int validar_especie_negociada_oc);

} // namespace valto::compra
