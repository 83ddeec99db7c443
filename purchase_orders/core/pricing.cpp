/*
 * Chooses the rule that prices a purchase item, turns the item's price into a situation code, and
 * sums an order's totals. regraPrecoItem selects the rule; situacaoCota judges a price against the
 * quota limits of precosPermitidosCota, situacaoPrecoTabela against a base and a margin, and
 * descricaoSituacao words the codes both produce. CalculaTotais stands apart from them: it keeps
 * exact sums through one pass over the items and rounds only afterwards, the taxes group by group.
 */
#include "purchase_orders/core/pricing.h"

#include "platform/core/brformat.h"
#include "purchase_orders/core/exact.h"

#include <map>
#include <tuple>

namespace valto::compra {

using detail::Exato;

namespace {

// Totals are summed by the database: its ROUND sends halves away from zero,
// unlike the cents the module rounds in code.
constexpr Rounding kSql = Rounding::HalfAwayFromZero;

bool aVista(const QString &forma) { return forma == QLatin1String("VI"); }

} // namespace

RegraPrecoItem regraPrecoItem(const ParametroOrdemCompraGado &p) {
    if (p.validar_cota_oc == 1) return RegraPrecoItem::Cota;
    if (p.validar_cota_oc == 2)
        return p.informar_preco_tabela_oc == 1 ? RegraPrecoItem::PrecosNegociados : RegraPrecoItem::TabelaPreco;
    return RegraPrecoItem::Nenhuma;
}

QString descricaoSituacao(const QString &situacao, int validar_cota_oc) {
    // Outside the price table every code ends in this block, so "PO" reads "Ag. Liberação" with
    // setting 1 but "Preço Ok" with setting 2. Under the table the quota codes keep their texts,
    // and an unknown code falls through to an empty string.
    if (validar_cota_oc != 2 || situacao == situacao_item::Ok || situacao == situacao_item::Liberado ||
        situacao == situacao_item::AgLiberacao) {
        if (situacao == situacao_item::Ok) return QStringLiteral("Ok");
        if (situacao == situacao_item::Liberado) return QStringLiteral("Liberado");
        return QStringLiteral("Ag. Liberação");
    }
    if (situacao == situacao_item::PrecoOk) return QStringLiteral("Preço Ok");
    if (situacao == situacao_item::DentroMargem) return QStringLiteral("Preço Dentro da Margem");
    if (situacao == situacao_item::AcimaMargem) return QStringLiteral("Preço Acima da Margem");
    return QString();
}

QString situacaoPrecoTabela(Decimal valor_arroba, Decimal valor_base, Decimal valor_margem_negociacao) {
    // Both bounds are inclusive: with base 300 and margin 5, 300 is PO, 305 is DM and 305.01 is
    // AM.
    if (valor_arroba <= valor_base) return situacao_item::PrecoOk;
    if (valor_arroba <= valor_base + valor_margem_negociacao) return situacao_item::DentroMargem;
    return situacao_item::AcimaMargem;
}

QDate dataReferenciaCota(const QDate &data, const QDate &data_abate, int cota_abate_data_digitacao) {
    return cota_abate_data_digitacao != 0 ? data : data_abate;
}

PrecosPermitidos precosPermitidosCota(const std::optional<CotaCompraGado> &cota,
                                      const std::optional<LiberacaoCota> &liberacao) {
    PrecosPermitidos p;
    if (cota) p = {cota->preco_avista, cota->preco_aprazo};
    if (liberacao) {
        // The released price replaces the quota's for its form, with no comparison between the
        // two.
        if (aVista(liberacao->forma_pagamento)) p.avista = liberacao->valor_arroba_liberado;
        else p.aprazo = liberacao->valor_arroba_liberado;
    }
    return p;
}

SituacaoCota situacaoCota(const QString &forma_pagamento, Decimal valor_arroba,
                          const std::optional<CotaCompraGado> &cota,
                          const std::optional<LiberacaoCota> &liberacao,
                          const QString &validar_cota_metodo) {
    // Only "G" refuses; with any other method the same failures return "A" and leave recusa empty.
    const bool bloqueia = validar_cota_metodo == QLatin1String("G");
    if (!cota) {
        if (bloqueia) return {QString(), QStringLiteral("Não existe Cota para esta data! ")};
        return {situacao_item::AgLiberacao, QString()};
    }
    const PrecosPermitidos permitido = precosPermitidosCota(cota, liberacao);
    if (aVista(forma_pagamento) && valor_arroba > permitido.avista) {
        if (bloqueia)
            return {QString(), QStringLiteral("Valor ultrapassa a Cota! O Valor à Vista permitido é ") +
                                   br::formatDecimal(permitido.avista, 2)};
        return {situacao_item::AgLiberacao, QString()};
    }
    if (forma_pagamento == QLatin1String("PR") && valor_arroba > permitido.aprazo) {
        if (bloqueia)
            return {QString(), QStringLiteral("Valor ultrapassa a Cota! O Valor à Prazo permitido é ") +
                                   br::formatDecimal(permitido.aprazo, 2)};
        return {situacao_item::AgLiberacao, QString()};
    }
    // Compared with the quota's own price, not the released limit, so a price that only a release
    // allows is told apart. With a cash quota of 300 and a cash release of 310, 300 gives O, 305
    // gives L, and 311 has already returned above.
    const Decimal precoCota = aVista(forma_pagamento) ? cota->preco_avista : cota->preco_aprazo;
    return {valor_arroba > precoCota ? situacao_item::Liberado : situacao_item::Ok, QString()};
}

bool usaAliquotaComissaoEspecieAoGravar(int utiliza, const std::optional<Decimal> &aliquota_comissao) {
    return utiliza == 1 && !aliquota_comissao;
}

bool usaAliquotaComissaoEspecieAoSairEspecie(int utiliza, const std::optional<Decimal> &aliquota_comissao) {
    return utiliza == 1 && (!aliquota_comissao || aliquota_comissao->isZero());
}

TotaisOrdem CalculaTotais(const std::vector<ItemTotaisOrdem> &itens) {
    // Group key: ICMS rate, Funrural rate, ICMS reduction; a missing value is
    // its own group, as NULL is in GROUP BY.
    using Chave = std::tuple<std::optional<Decimal>, std::optional<Decimal>, std::optional<Decimal>>;
    struct Grupo {
        Exato pauta;
    };
    std::map<Chave, Grupo> grupos;
    Exato valorTotal, totalPauta, cabeca;
    for (const ItemTotaisOrdem &i : itens) {
        // The state's reference price wins whenever it is present, even at 0.
        const Decimal pauta = i.valor_pauta_estado ? *i.valor_pauta_estado : i.valor_pauta.value_or(Decimal());
        const Exato pautaItem = Exato(i.quantidade) * pauta;
        valorTotal = valorTotal + Exato(i.peso_medio) * i.valor_arroba * i.quantidade;
        totalPauta = totalPauta + pautaItem;
        cabeca = cabeca + i.quantidade;
        Grupo &g = grupos[Chave{i.aliquota_icms, i.aliquota_funrural, i.desconto_icms}];
        g.pauta = g.pauta + pautaItem;
    }
    TotaisOrdem t;
    for (const auto &[chave, g] : grupos) {
        const auto &[icms, funrural, descontoIcms] = chave;
        // ICMS needs both the rate and the reduction; if either is missing the group adds none,
        // while a reduction of 0 charges the full rate. Any other reduction multiplies the tax as
        // a percentage: a pauta of 1000 at 12 gives 120, and with 40 it gives 48.
        if (icms && descontoIcms) {
            Exato v = g.pauta * Exato(*icms).porCento();
            if (!descontoIcms->isZero()) v = v * Exato(*descontoIcms).porCento();
            t.valor_icms += v.arredondado(2, kSql);
        }
        // Rounding comes before adding, so two groups of 0.005 give 0.02, not 0.01. The key also
        // holds the ICMS fields, so items with the same Funrural rate may be rounded in separate
        // groups.
        if (funrural) t.valor_funrural += (g.pauta * Exato(*funrural).porCento()).arredondado(2, kSql);
    }
    // The order row keeps these with two decimals, rounded by the database.
    t.valor_total = valorTotal.arredondado(2, kSql);
    t.total_pauta = totalPauta.arredondado(2, kSql);
    t.cabeca = cabeca.arredondado(4, kSql);
    return t;
}

} // namespace valto::compra
