#pragma once
// Widget-free rules of the purchase-order items: the price situation of an
// item against the purchase quota, the price table or the negotiated prices,
// when the advisor's species commission rate fills an item, and the order
// totals. The windows read the rows and call these; nothing here touches the
// database.

#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace valto::compra {

// The company's price-control settings (VALTO_PEC.PARAMETRO_ORDEM_COMPRA_GADO).
struct ParametroOrdemCompraGado {
    int validar_cota_oc = 0;          // 0 off, 1 purchase quota, 2 price table
    QString validar_cota_metodo;      // "G" checked at the order's save, "F" at the billing release
    int informar_preco_tabela_oc = 0; // 1: the table's prices are negotiated per order
    int utiliza_liberacao_preco = 0;  // 1: prices above the negotiated one need a release
    int utiliza_contrato_mp = 0;      // 0 off, 1 supply contracts, 2 required on every settlement
    int cota_abate_data_digitacao = 0; // 0: the quota date is the slaughter date, else the purchase date
};

// Price situations of an item (ITEM_ORDEM_COMPRA_GADO.SITUACAO).
namespace situacao_item {
inline const QString Ok = QStringLiteral("O");
inline const QString Liberado = QStringLiteral("L");
inline const QString AgLiberacao = QStringLiteral("A");
inline const QString PrecoOk = QStringLiteral("PO");
inline const QString DentroMargem = QStringLiteral("DM");
inline const QString AcimaMargem = QStringLiteral("AM");
} // namespace situacao_item

// Which rule prices an item being saved.
enum class RegraPrecoItem {
    Nenhuma,          // the situation is left as it is
    Cota,             // the day's purchase quota
    TabelaPreco,      // the order's price table
    PrecosNegociados, // the order's negotiated prices; the unit price is not typed
};
RegraPrecoItem regraPrecoItem(const ParametroOrdemCompraGado &p);

// DESCRICAO_SITUACAO of a code. Outside the price-table rule only the quota
// codes are meaningful: "Ok", "Liberado", and "Ag. Liberação" for anything else.
QString descricaoSituacao(const QString &situacao, int validar_cota_oc);

// Price table or negotiated prices: at or below the base price "PO", up to
// base + margin "DM", above it "AM".
QString situacaoPrecoTabela(Decimal valor_arroba, Decimal valor_base, Decimal valor_margem_negociacao);

// The date whose quota counts for an order.
QDate dataReferenciaCota(const QDate &data, const QDate &data_abate, int cota_abate_data_digitacao);

// A row of the day's quota for the species and state (ITEM_COTA_COMPRA_GADO).
struct CotaCompraGado {
    Decimal preco_avista;
    Decimal preco_aprazo;
};

// The newest quota release of the order for the species, form and date (LIBERACAO_COTA).
struct LiberacaoCota {
    QString forma_pagamento; // "VI" cash, otherwise term
    Decimal valor_arroba_liberado;
};

struct PrecosPermitidos {
    Decimal avista;
    Decimal aprazo;
};

// A release raises the limit of its own payment form only; without a quota
// both limits are 0.
PrecosPermitidos precosPermitidosCota(const std::optional<CotaCompraGado> &cota,
                                      const std::optional<LiberacaoCota> &liberacao);

struct SituacaoCota {
    QString situacao; // the item's new SITUACAO; empty when refused
    QString recusa;   // with the blocking method ("G"): the warning that refuses the item
};

// Quota situation of an item being saved. With the warning method the item
// is saved as "A" where the blocking method refuses it.
SituacaoCota situacaoCota(const QString &forma_pagamento, Decimal valor_arroba,
                          const std::optional<CotaCompraGado> &cota,
                          const std::optional<LiberacaoCota> &liberacao,
                          const QString &validar_cota_metodo);

// Whether an item takes the species rate of the advisor's commission type
// (`utiliza` 1 = rates per species): on save only when no rate was given; on
// leaving the species code also when the rate is 0.
bool usaAliquotaComissaoEspecieAoGravar(int utiliza, const std::optional<Decimal> &aliquota_comissao);
bool usaAliquotaComissaoEspecieAoSairEspecie(int utiliza, const std::optional<Decimal> &aliquota_comissao);

// One stored item with what the order totals join to it.
struct ItemTotaisOrdem {
    Decimal quantidade;
    Decimal peso_medio;
    Decimal valor_arroba;
    std::optional<Decimal> valor_pauta;        // the item's own reference price
    std::optional<Decimal> valor_pauta_estado; // reference price of the farm's state and the species
    std::optional<Decimal> desconto_icms;      // that reference price's ICMS reduction (0 = none)
    std::optional<Decimal> aliquota_icms;      // ICMS rate of the farm's state
    std::optional<Decimal> aliquota_funrural;  // the farm's Funrural rate
};

struct TotaisOrdem {
    Decimal valor_total;   // "Valor Total"
    Decimal total_pauta;   // TOTAL_PAUTA
    Decimal cabeca;        // CABECA
    Decimal valor_icms;    // VALOR_ICMS
    Decimal valor_funrural; // VALOR_FUNRURAL
};

// The order's totals as the totals query sums them: ICMS and Funrural are
// rounded per group of equal rates, then added; a missing rate adds 0.
TotaisOrdem CalculaTotais(const std::vector<ItemTotaisOrdem> &itens);

} // namespace valto::compra
