// Price arithmetic of purchase-order items and slaughter-lot price lines.
// Expected values are worked out by hand in the comments.
#include "platform/core/errors.h"
#include "purchase_orders/core/lot_price_validation.h"
#include "purchase_orders/core/lot_prices.h"
#include "purchase_orders/core/pricing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace valto {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Decimal. Failed comparisons then print the decimal text instead of a dump of raw bytes.
void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace valto

using namespace valto;
using namespace valto::compra;

namespace {

// Building values from text keeps them exact: "0.135" is a true half here, which a binary
// floating-point literal could not guarantee. Unparsable text throws, so a typing slip in a table
// stops the test instead of comparing a wrong number.
Decimal D(const char *text) {
    auto d = Decimal::parse(std::string_view(text));
    if (!d) throw std::invalid_argument(text);
    return *d;
}

// Keeps "no value" apart from "0": a null pointer gives an empty optional. The commission and
// net-weight tests depend on the two behaving differently.
std::optional<Decimal> OD(const char *text) {
    if (!text) return std::nullopt;
    return D(text);
}

// VI and PR are used below as the cash and term payment forms. G and F are the quota methods: with
// G a price over the limit is refused with a message, with F it is accepted but marked as waiting
// for release.
const QString VI = QStringLiteral("VI");
const QString PR = QStringLiteral("PR");
const QString G = QStringLiteral("G");
const QString F = QStringLiteral("F");

// ---------------------------------------------------------------- rounding

TEST(ArredondaValor, RoundsToTheAskedDigitsHalvesToEven) {
    // Exact halves go to the even neighbour: 0.125 gives 0.12 but 0.375 gives 0.38, and 2.5 gives
    // 2 but 3.5 gives 4. The sign does not change the choice, and 2.3451 is above the half, so it
    // simply goes up to 2.35.
    struct Case { int digitos; const char *valor, *esperado; } cases[] = {
        {2, "0.125", "0.12"}, {2, "0.375", "0.38"}, {2, "0.135", "0.14"}, {2, "-0.125", "-0.12"},
        {2, "2.3451", "2.35"}, {0, "2.5", "2"}, {0, "3.5", "4"},
        // three digits divide by 1000, not by 100
        {3, "1.2345", "1.234"}, {3, "1.2355", "1.236"}, {4, "1.2345", "1.2345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(arredondaValor(c.digitos, D(c.valor)), D(c.esperado)) << c.digitos << " " << c.valor;
    // Four digits are accepted above; five or a negative count must throw instead of falling back
    // to some default precision.
    EXPECT_THROW(arredondaValor(5, D("1")), Error);
    EXPECT_THROW(arredondaValor(-1, D("1")), Error);
}

TEST(TotalLinha, WeightTimesPriceRoundedOnceInCodeAndInTheQuery) {
    // Each row has two expected totals because the editor and the lines query round the same
    // product differently. For 0.5 x 0.25 = 0.125 the editor shows 0.12, while the query keeps
    // 0.125.
    struct Case {
        const char *peso, *valor;
        UnidadeCompra unidade;
        const char *centavos; // editor: cents, halves to even
        const char *consulta; // lines query: 4 decimals, halves away from zero
    } cases[] = {
        {"480", "300", UnidadeCompra::Arroba, "9600", "9600"},
        // 450.5 x 310.55 = 139902.775; / 15 = 9326.851666...
        {"450.5", "310.55", UnidadeCompra::Arroba, "9326.85", "9326.8517"},
        // 100.125 x 15 / 15 = 100.125: the half cent goes to the even 2
        {"100.125", "15", UnidadeCompra::Arroba, "100.12", "100.125"},
        // 0.001 x 1875.0001 = 1.8750001; / 15 = 0.12500000666...: just above the
        // half cent, which a product rounded to 4 decimals first would lose
        {"0.001", "1875.0001", UnidadeCompra::Arroba, "0.13", "0.125"},
        {"1.5", "0.25", UnidadeCompra::Quilo, "0.38", "0.375"},
        {"0.5", "0.25", UnidadeCompra::Quilo, "0.12", "0.125"},
        // 0.3 x 0.0005 = 0.00015: under a cent, but a half in the fourth decimal
        {"0.3", "0.0005", UnidadeCompra::Quilo, "0", "0.0002"},
        {"0", "300", UnidadeCompra::Arroba, "0", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(totalLinha(D(c.peso), D(c.valor), c.unidade), D(c.centavos)) << c.peso << " x " << c.valor;
        // Same inputs, with the precision and rounding mode given explicitly to reproduce the
        // query's figure. The call above relies on the defaults, which have to stay at cents with
        // halves to even.
        EXPECT_EQ(totalLinha(D(c.peso), D(c.valor), c.unidade, 4, Rounding::HalfAwayFromZero), D(c.consulta))
            << c.peso << " x " << c.valor;
    }
    EXPECT_EQ(unidadeCompra(QStringLiteral("A")), UnidadeCompra::Arroba);
    EXPECT_EQ(unidadeCompra(QStringLiteral("K")), UnidadeCompra::Quilo);
    // A missing code counts as kilograms, so the total is then weight times price without the
    // division by 15 that applies to an arroba.
    EXPECT_EQ(unidadeCompra(QString()), UnidadeCompra::Quilo);
}

// ---------------------------------------------------------- order items

TEST(ItemSituacao, PriceTableBaseAndMargin) {
    // The table price is 300 and the margin 10, and both limits are inclusive: 300 is still fine
    // and 310 still within the margin. One ten-thousandth more moves the price to the next status.
    struct Case { const char *valor; QString esperado; } cases[] = {
        {"299.99", situacao_item::PrecoOk}, {"300", situacao_item::PrecoOk},
        {"300.0001", situacao_item::DentroMargem}, {"310", situacao_item::DentroMargem},
        {"310.0001", situacao_item::AcimaMargem},
    };
    for (const auto &c : cases)
        EXPECT_EQ(situacaoPrecoTabela(D(c.valor), D("300"), D("10")), c.esperado) << c.valor;
}

TEST(ItemSituacao, RuleBySettings) {
    // The price-table setting matters only when the quota setting is 2, where it separates the
    // plain table from negotiated prices. With 0 or 3 there is no rule, even if the table setting
    // is on in the first row.
    struct Case { int cota, tabela; RegraPrecoItem regra; } cases[] = {
        {0, 1, RegraPrecoItem::Nenhuma}, {1, 1, RegraPrecoItem::Cota}, {2, 0, RegraPrecoItem::TabelaPreco},
        {2, 1, RegraPrecoItem::PrecosNegociados}, {3, 0, RegraPrecoItem::Nenhuma},
    };
    for (const auto &c : cases) {
        ParametroOrdemCompraGado p;
        p.validar_cota_oc = c.cota;
        p.informar_preco_tabela_oc = c.tabela;
        EXPECT_EQ(regraPrecoItem(p), c.regra) << c.cota << " " << c.tabela;
    }
}

TEST(ItemSituacao, Descriptions) {
    // The same code can read differently depending on the second argument: "PO" is shown as
    // waiting for release with 1 but as a good price with 2. The codes "O" and "A" keep their text
    // in both modes.
    struct Case { QString codigo; int validar; const char *texto; } cases[] = {
        {"O", 1, "Ok"}, {"L", 0, "Liberado"}, {"A", 1, "Ag. Liberação"}, {"PO", 1, "Ag. Liberação"},
        {"PO", 2, "Preço Ok"}, {"DM", 2, "Preço Dentro da Margem"}, {"AM", 2, "Preço Acima da Margem"},
        {"O", 2, "Ok"}, {"A", 2, "Ag. Liberação"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(descricaoSituacao(c.codigo, c.validar), QString::fromUtf8(c.texto)) << c.codigo.toStdString();
}

TEST(ItemSituacao, QuotaWithReleasesAndBothMethods) {
    // The cash limit is 300 and the term limit 310. The term rows at 310 and 310.01 would give
    // other results if the cash limit were used for them.
    const CotaCompraGado cota{D("300"), D("310")};
    // A release replaces the limit of its own payment form only. A cash price of 305 passes with a
    // cash release of 306, but a term release of 320 does not help it. In the row with 1310.01 the
    // refusal quotes the release, 1.234,50, and not the quota's 310.
    struct Case {
        const char *nome;
        QString forma;
        const char *valor;
        bool temCota;
        std::optional<LiberacaoCota> liberacao;
        QString metodo;
        QString situacao;
        const char *recusa;
    } cases[] = {
        {"aviso sem cota", VI, "1", false, {}, F, "A", ""},
        {"à vista no limite", VI, "300", true, {}, F, "O", ""},
        {"à vista um centavo acima", VI, "300.01", true, {}, F, "A", ""},
        {"liberação à vista", VI, "305", true, LiberacaoCota{VI, D("306")}, F, "L", ""},
        {"liberação a prazo não sobe o à vista", VI, "305", true, LiberacaoCota{PR, D("320")}, F, "A", ""},
        {"liberação a prazo", PR, "315", true, LiberacaoCota{PR, D("320")}, F, "L", ""},
        {"a prazo no limite", PR, "310", true, {}, F, "O", ""},
        {"a prazo acima", PR, "310.01", true, {}, F, "A", ""},
        {"liberação à vista não mexe no a prazo", PR, "305", true, LiberacaoCota{VI, D("290")}, F, "O", ""},
        {"bloqueio sem cota", VI, "1", false, {}, G, "", "Não existe Cota para esta data! "},
        {"bloqueio à vista", VI, "300.01", true, {}, G, "",
         "Valor ultrapassa a Cota! O Valor à Vista permitido é 300,00"},
        {"bloqueio a prazo", PR, "1310.01", true, LiberacaoCota{PR, D("1234.5")}, G, "",
         "Valor ultrapassa a Cota! O Valor à Prazo permitido é 1.234,50"},
        {"bloqueio no limite", VI, "300", true, {}, G, "O", ""},
        {"bloqueio liberado", VI, "305", true, LiberacaoCota{VI, D("306")}, G, "L", ""},
    };
    for (const auto &c : cases) {
        // A missing quota is passed as an empty optional and not as a quota of zero, since it has
        // its own outcome: waiting for release with F, and a message of its own with G.
        auto r = situacaoCota(c.forma, D(c.valor), c.temCota ? std::optional(cota) : std::nullopt, c.liberacao, c.metodo);
        EXPECT_EQ(r.situacao, c.situacao) << c.nome;
        EXPECT_EQ(r.recusa, QString::fromUtf8(c.recusa)) << c.nome;
    }
}

TEST(ItemSituacao, QuotaDate) {
    const QDate compra(2026, 3, 2), abate(2026, 3, 9);
    // The last argument selects the day whose quota applies: 0 takes the slaughter date, 1 the
    // purchase date.
    EXPECT_EQ(dataReferenciaCota(compra, abate, 0), abate);
    EXPECT_EQ(dataReferenciaCota(compra, abate, 1), compra);
}

TEST(ItemComissao, SpeciesRateFillsOnlyAMissingRate) {
    // The two moments differ on a rate of zero: when saving, "0" counts as a typed rate and is
    // kept, but on leaving the species field it is treated as missing and filled in. With the
    // setting off, neither moment fills anything.
    struct Case { int utiliza; const char *aliquota; bool aoGravar, aoSair; } cases[] = {
        {1, nullptr, true, true}, {1, "0", false, true}, {1, "2.5", false, false}, {0, nullptr, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(usaAliquotaComissaoEspecieAoGravar(c.utiliza, OD(c.aliquota)), c.aoGravar);
        EXPECT_EQ(usaAliquotaComissaoEspecieAoSairEspecie(c.utiliza, OD(c.aliquota)), c.aoSair);
    }
}

TEST(CalculaTotais, SumsItemsAndRoundsTaxesPerRateGroup) {
    // Each row holds heads, weight per head, price, the item's own reference price, the state's
    // reference price, the ICMS reduction, the ICMS rate and the Funrural rate. A reduction of 0
    // leaves the full 12 %, while 41.67 brings 91.998 down to 38.3355666. The taxes are taken on
    // the reference value, not on the negotiated value.
    std::vector<ItemTotaisOrdem> itens = {
        // 18.5 x 310.55 x 10 = 57451.75; reference 10 x 260 (the state's price wins) = 2600
        {D("10"), D("18.5"), D("310.55"), D("250"), D("260"), D("0"), D("12"), D("1.5")},
        // 17.3333 x 300.1234 x 5 = 26010.644646...; reference 5 x 240 (the item's own) = 1200;
        // no reference row: no ICMS reduction, so no ICMS
        {D("5"), D("17.3333"), D("300.1234"), D("240"), std::nullopt, std::nullopt, D("12"), D("1.5")},
        // 20 x 280 x 3 = 16800; reference 3 x 255.55 = 766.65
        {D("3"), D("20"), D("280"), std::nullopt, D("255.55"), D("41.67"), D("12"), D("1.5")},
    };
    TotaisOrdem t = CalculaTotais(itens);
    // The sum is rounded once at the end: 57451.75 + 26010.6446461 + 16800. In the taxes below,
    // rounding per group or only once gives the same cents for these figures; the next test has
    // values for which the two methods differ.
    EXPECT_EQ(t.valor_total, D("100262.39")); // 100262.3946461
    EXPECT_EQ(t.total_pauta, D("4566.65"));
    EXPECT_EQ(t.cabeca, D("18"));
    // 2600 x 12% = 312.00; 766.65 x 12% x 41.67% = 38.3355666 -> 38.34; the group without a reference row adds 0
    EXPECT_EQ(t.valor_icms, D("350.34"));
    // 2600 x 1.5% = 39.00; 1200 x 1.5% = 18.00; 766.65 x 1.5% = 11.49975 -> 11.50
    EXPECT_EQ(t.valor_funrural, D("68.5"));
}

TEST(CalculaTotais, HalfCentsGoAwayFromZeroInEachGroup) {
    // Both items produce taxes of exactly half a cent in separate rate groups. Rounded away from
    // zero per group they give 0.01 each and 0.02 together; adding first would give 0.01, and
    // halves to even would give 0.00.
    std::vector<ItemTotaisOrdem> itens = {
        // value 0.01 x 0.5 = 0.005; ICMS and Funrural 0.5 x 1% = 0.005 each
        {D("1"), D("0.01"), D("0.5"), std::nullopt, D("0.5"), D("0"), D("1"), D("1")},
        // another rate group: 0.25 x 2% = 0.005 each
        {D("1"), D("1"), D("0"), std::nullopt, D("0.25"), D("0"), D("2"), D("2")},
    };
    TotaisOrdem t = CalculaTotais(itens);
    EXPECT_EQ(t.valor_total, D("0.01"));
    EXPECT_EQ(t.total_pauta, D("0.75"));
    EXPECT_EQ(t.valor_icms, D("0.02"));     // 0.01 + 0.01, not round(0.01)
    EXPECT_EQ(t.valor_funrural, D("0.02"));

    // no state rate and no farm rate: nothing to add; no items: all zero
    t = CalculaTotais({{D("2"), D("10"), D("100"), D("50"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    // 2 heads x 10 x 100. The reference total is 2 x 50, from the item's own price, because the
    // state has none. Missing rates add zero tax and do not prevent the other totals from being
    // computed.
    EXPECT_EQ(t.valor_total, D("2000"));
    EXPECT_EQ(t.total_pauta, D("100"));
    EXPECT_EQ(t.valor_icms, Decimal());
    EXPECT_EQ(t.valor_funrural, Decimal());
    t = CalculaTotais({});
    EXPECT_EQ(t.valor_total, Decimal());
    EXPECT_EQ(t.cabeca, Decimal());
}

// ----------------------------------------------------------- lot prices

LoteAbatePreco linha(const char *peso, const char *desconto_efetuado, const char *desconto,
                     const char *desconto_peso, const char *peso_liquido = "0") {
    // Builds a price line from text. The arguments are the gross weight, the line's discount in
    // percent, the classification's discount in percent, a discount in kilograms and the net
    // weight already stored. Fields not listed here keep the defaults of the type.
    LoteAbatePreco l;
    l.peso = D(peso);
    l.desconto_efetuado = D(desconto_efetuado);
    l.desconto = D(desconto);
    l.desconto_peso = D(desconto_peso);
    l.peso_liquido = D(peso_liquido);
    return l;
}

TEST(PesoLiquido, ThreeFormsOfTheNetWeight) {
    // A live-weight line is computed from its gross weight, a dead-weight line from the sum of its
    // weighings. For the latter, a sum of "0" and a missing sum differ: zero replaces the stored
    // 320 by 0, while a missing sum leaves the stored 300 alone.
    struct Case {
        const char *nome;
        LoteAbatePreco l;
        bool morto;
        const char *soma;
        const char *esperado;
    } cases[] = {
        {"desconto da linha vence o da tipificação", linha("1000", "2", "5", "10"), false, nullptr, "970"},
        {"desconto da tipificação", linha("1000", "0", "5", "0"), false, nullptr, "950"},
        {"sem desconto", linha("1000", "0", "0", "10"), false, nullptr, "990"},
        // 100.001 - 50.0005 = 50.0005 -> 50.000 (even); 100.003 - 50.0015 = 50.0015 -> 50.002
        {"meio grama para o par", linha("100.001", "50", "0", "0"), false, nullptr, "50"},
        {"meio grama para o par acima", linha("100.003", "50", "0", "0"), false, nullptr, "50.002"},
        {"pesagens sem desconto", linha("0", "0", "5", "0"), true, "500.5", "500.5"},
        // 500 - 10% - 2 kg
        {"pesagens com desconto", linha("0", "10", "0", "2"), true, "500", "448"},
        {"nenhuma pesagem", linha("0", "0", "0", "0", "320"), true, "0", "0"},
        // not being edited: the kept net weight already lost its 10 kg
        {"fora de edição mantém", linha("0", "0", "0", "10", "300"), true, nullptr, "300"},
    };
    // OD turns the null sums of the table into an empty optional, the signal that the line is not
    // being edited.
    for (const auto &c : cases)
        EXPECT_EQ(AtualizaPesoLiquido(c.l, c.morto, OD(c.soma)), D(c.esperado)) << c.nome;
}

TEST(PesoLiquido, LiveWeightAtSaveTakesTheUsableShare) {
    // The kilogram discount comes off last, after the usable share: (1000 - 20) x 0.5 - 10 = 480.
    // Taking it off before the share would give 485.
    struct Case { const char *peso, *de, *aproveitamento, *desconto_peso, *esperado; } cases[] = {
        {"1000", "2", "50", "10", "480"},      // (1000 - 20) x 0.5 - 10
        {"500.25", "0", "100", "0.25", "500"},
        // 453.333 x 0.99 = 448.79967; x 0.525 = 235.61982675
        {"453.333", "1", "52.5", "0", "235.62"},
    };
    for (const auto &c : cases) {
        LoteAbatePreco l = linha(c.peso, c.de, "0", c.desconto_peso);
        // Set separately, because linha() has no argument for the usable share.
        l.percentual_aproveitamento = D(c.aproveitamento);
        EXPECT_EQ(pesoLiquidoVivoAoGravar(l), D(c.esperado)) << c.peso;
    }
}

TEST(Funrural, LineDiscountByTheOrdersRate) {
    // With a rate above zero the order's rate is used, otherwise 2.3 %: 9600 x 2.3 % = 220.8. That
    // fallback applies only when Funrural is typed on the order and the order is not free of it;
    // in the other two cases the old amount stays.
    struct Case { const char *total, *aliquota; int digita, livre; const char *esperado; } cases[] = {
        {"9600", "1.5", 1, 0, "144"},
        {"9600", "0", 1, 0, "220.8"},   // no rate: 2.3 %
        {"9600", "-1", 1, 0, "220.8"},
        {"9600", "1.5", 0, 0, "5"},     // not typed on the order: kept
        {"9600", "1.5", 1, 1, "5"},     // order free of Funrural: kept
        {"0.5", "1", 1, 0, "0"},        // 0.005 -> even
        {"1.5", "1", 1, 0, "0.02"},     // 0.015 -> even
        {"100.25", "2.3", 1, 0, "2.31"}, // 2.30575
    };
    // The second argument is the line's present discount. It is 5 in every case, a figure that
    // none of the calculations yields, so an expected 5 can only mean that it was kept.
    for (const auto &c : cases)
        EXPECT_EQ(calculaFunruralLotePreco(D(c.total), D("5"), {D(c.aliquota), c.digita, c.livre}), D(c.esperado))
            << c.total << " " << c.aliquota;
}

TEST(UnitarioCalculado, DiscountAndBonusRoundedInCodeAndInTheQuery) {
    // The discount is a percentage; the bonus is an amount for "V" and a percentage for "P": 300 -
    // 30 + 5 = 275 and 300 + 6 = 306. Discount and bonus are each rounded to cents, but the result
    // is not: 310.5555 - 9.32 + 0.00 keeps its four decimals as 301.2355.
    struct Case { const char *negociado, *desconto; QString tipo; const char *bonus, *par, *longe; } cases[] = {
        {"300", "10", "V", "5", "275", "275"},
        {"300", "0", "P", "2", "306", "306"},
        // 12.5 x 1% = 0.125
        {"12.5", "1", "V", "0", "12.38", "12.37"},
        {"12.5", "0", "", "1", "12.62", "12.63"},
        // 310.5555 x 3% = 9.316665 -> 9.32; bonus 0.005 -> 0.00 or 0.01
        {"310.5555", "3", "V", "0.005", "301.2355", "301.2455"},
        {"0", "10", "", "10", "0", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(unitarioCalculado(D(c.negociado), D(c.desconto), c.tipo, D(c.bonus)), D(c.par)) << c.negociado;
        // The same call with the query's rounding. For 12.5 less 1 % the discount of 0.125 becomes
        // 0.13 instead of 0.12, so the price ends one cent lower, at 12.37.
        EXPECT_EQ(unitarioCalculado(D(c.negociado), D(c.desconto), c.tipo, D(c.bonus), Rounding::HalfAwayFromZero),
                  D(c.longe))
            << c.negociado;
    }
}

TEST(ValorNegociado, ContractBasePlusAdjustments) {
    // 300 + 300 x 1.5% + 300 x 2% = 310.5; with a value adjustment 300 + 4.5 + 2 = 306.5
    EXPECT_EQ(valorBaseContrato({D("300"), D("1.5"), D("2"), "P"}), D("310.5"));
    EXPECT_EQ(valorBaseContrato({D("300"), D("1.5"), D("2"), "V"}), D("306.5"));
    // 287.33 + 3.936421 + 1.43665 = 292.703071
    const ContratoOrdem c{D("287.33"), D("1.37"), D("0.5"), "P"};
    // The base is returned with four decimals, while the negotiated value computed from it below
    // is rounded to cents.
    EXPECT_EQ(valorBaseContrato(c), D("292.7031"));

    // Each line adjustment is a pair of number and type, where "V" adds the amount and "P" adds
    // that percentage of the contract base. The first row subtracts 3 and adds 1 % of 310.5.
    struct Case {
        std::optional<ContratoOrdem> contrato;
        AjustesContratoLinha ajustes;
        const char *esperado;
    } cases[] = {
        // 310.5 - 3 + 3.105 = 310.605: the database sends the half cent up
        {ContratoOrdem{D("300"), D("1.5"), D("2"), "P"}, {D("-3"), "V", D("1"), "P"}, "310.61"},
        {c, {D("0"), "V", D("0"), "V"}, "292.7"},
        // 292.703071 + 292.703071 x 2.5% (7.317576775) = 300.020647775, from the exact base
        {c, {D("0"), "V", D("2.5"), "P"}, "300.02"},
        {std::nullopt, {D("10"), "V", D("10"), "V"}, "287.1234"},
    };
    // The last argument is the price used when there is no contract. It comes back as it is,
    // 287.1234, neither rounded to cents nor changed by the two adjustments of 10 in that row.
    for (const auto &k : cases)
        EXPECT_EQ(valorNegociado(k.contrato, k.ajustes, D("287.1234")), D(k.esperado)) << k.esperado;
}

TEST(TotaisGrade, SharesGrandTotalAndNetAmount) {
    // Halves go away from zero here: 1 of 800 is 0.125 % and is shown as 0.13. A total of zero
    // yields a share of zero, so an empty grid does not lead to a division by zero.
    struct Case { const char *parte, *todo, *esperado; } cases[] = {
        {"25", "100", "25"}, {"1", "3", "33.33"}, {"2", "3", "66.67"}, {"1", "800", "0.13"},
        {"5", "0", "0"}, {"0", "0", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(percentualDoTotal(D(c.parte), D(c.todo)), D(c.esperado)) << c.parte << "/" << c.todo;

    LoteAbatePreco a, b;
    a.peso_liquido = D("450.5"); a.valor_unitario = D("310.55");
    b.peso_liquido = D("480");   b.valor_unitario = D("300");
    // 9326.851666... + 9600
    EXPECT_EQ(totalGeralLinhas({a, b}, UnidadeCompra::Arroba), D("18926.85"));
    // Three lines of 0.005 each: rounding line by line would give 0.00 or 0.03 depending on the
    // mode, so 0.02 proves that the sum is rounded only once.
    LoteAbatePreco m;
    m.peso_liquido = D("0.5"); m.valor_unitario = D("0.01");
    EXPECT_EQ(totalGeralLinhas({m, m, m}, UnidadeCompra::Quilo), D("0.02")); // 0.015, summed before rounding
    EXPECT_EQ(totalGeralLinhas({}, UnidadeCompra::Arroba), Decimal());
    // All five amounts are subtracted from the total: 100 + 1000 + 250.5 + 10.25 + 3.1 = 1363.85,
    // and 18926.85 - 1363.85 = 17563.
    EXPECT_EQ(valorTotalGeral(D("18926.85"), D("100"), D("1000"), D("250.5"), D("10.25"), D("3.1")), D("17563"));
}

// Species 1: 450.5 kg at 310.55 and 480 kg at 300 per arroba = 18926.851666... -> 18926.8517
// Species 2: 100.125 kg at 15 per arroba = 100.125
// Total 19026.9767; Funrural 1.5 %: 283.9027755 -> 283.90 and 1.501875 -> 1.50 = 285.40
std::vector<LinhaTotalLote> linhasLote() {
    // The first value is the species that groups the lines and the last is the heads, 10 + 12 + 1
    // = 23. The first two lines share a species, so their Funrural is calculated and rounded
    // together.
    return {{1, D("450.5"), D("310.55"), D("10")}, {1, D("480"), D("300"), D("12")},
            {2, D("100.125"), D("15"), D("1")}};
}

TEST(TotalLAPreco, FunruralAndBonuses) {
    const BonusLote bonus{D("1"), D("0.5"), D("1")};   // quality: weight 0.25 + finishing 0.25 + age 0.5
    // The values are positional, and the cases below vary them one by one: after the unit and the
    // rate come free of Funrural, Funrural from settlements and bonus programme; the last one is
    // the farm's EU flag. Swapping two of these integers would still compile.
    ParametrosTotalLote p{UnidadeCompra::Arroba, D("1.5"), 0, 0, 1, 1, 1};
    struct Case {
        const char *nome;
        ParametrosTotalLote p;
        std::vector<AcertoFunrural> acertos;
        const char *funrural, *fidelidade, *ue, *qualidade, *liquido;
    } cases[] = {
        // base 19026.9767 - 285.40 = 18741.5767; 1 % = 187.415767, 0.5 % = 93.7078835
        {"com todos os bônus", p, {}, "285.4", "187.42", "93.71", "187.42", "19210.1267"},
        {"fazenda sem UE", {UnidadeCompra::Arroba, D("1.5"), 0, 0, 1, 1, 0}, {}, "285.4", "187.42", "0", "187.42",
         "19116.4167"},
        {"sem programa", {UnidadeCompra::Arroba, D("1.5"), 0, 0, 0, 1, 1}, {}, "285.4", "0", "0", "0", "18741.5767"},
        // 100/3 + 50 = 83.3333...; base 18943.64336...; 1 % = 189.436..., 0.5 % = 94.718...
        {"Funrural dos acertos", {UnidadeCompra::Arroba, D("1.5"), 0, 1, 1, 1, 1}, {{D("100"), 3}, {D("50"), 1}},
         "83.3333", "189.44", "94.72", "189.44", "19417.2434"},
        {"acertos sem Funrural", {UnidadeCompra::Arroba, D("1.5"), 0, 1, 1, 1, 1}, {{D("0"), 2}}, "285.4", "187.42",
         "93.71", "187.42", "19210.1267"},
        // free of Funrural: base 19026.9767; 190.269767, 95.1348835
        {"livre de Funrural", {UnidadeCompra::Arroba, D("1.5"), 1, 1, 1, 1, 1}, {{D("100"), 3}}, "0", "190.27",
         "95.13", "190.27", "19502.6467"},
    };
    for (const auto &c : cases) {
        // The bonuses are calculated on the total after Funrural and then added to it: 18741.5767
        // + 187.42 + 93.71 + 187.42 = 19210.1267. Settlements replace the rate only when they
        // bring in an amount; a settlement of zero falls back to the 285.40.
        TotalLAPreco t = totalLAPreco(linhasLote(), c.acertos, bonus, c.p);
        EXPECT_EQ(t.total_geral, D("19026.9767")) << c.nome;
        EXPECT_EQ(t.total_cabecas, D("23")) << c.nome;
        // The percentages are the same in every case, even where the programme or the EU flag is
        // off: those flags zero the bonus amounts, not the percentages reported.
        EXPECT_EQ(t.perc_bonus_fidelidade, D("1")) << c.nome;
        EXPECT_EQ(t.perc_bonus_ue, D("0.5")) << c.nome;
        EXPECT_EQ(t.perc_bonus_qualidade, D("1")) << c.nome;
        // From the rate, Funrural is rounded to cents per species. From settlements, each amount
        // is divided by its number of lots and the sum keeps four decimals, as in 83.3333.
        EXPECT_EQ(t.valor_funrural, D(c.funrural)) << c.nome;
        EXPECT_EQ(t.bonus_fidelidade, D(c.fidelidade)) << c.nome;
        EXPECT_EQ(t.bonus_ue, D(c.ue)) << c.nome;
        EXPECT_EQ(t.bonus_qualidade, D(c.qualidade)) << c.nome;
        EXPECT_EQ(t.valor_liquido, D(c.liquido)) << c.nome;
    }
}

TEST(TotalLAPreco, EmptyLotAndSettlementWithoutLots) {
    // Settlements are switched on but none are passed at first, so the second calculation below
    // has to fall back to the 1.5 % rate.
    ParametrosTotalLote p{UnidadeCompra::Quilo, D("1.5"), 0, 1, 1, 1, 1};
    TotalLAPreco t = totalLAPreco({}, {}, {}, p);
    EXPECT_EQ(t.total_geral, Decimal());
    EXPECT_EQ(t.valor_funrural, Decimal());
    EXPECT_EQ(t.valor_liquido, Decimal());
    // per kilogram: 10.5 x 20.1234 = 211.2957; no species on the invoice is a group of its own
    t = totalLAPreco({{std::nullopt, D("10.5"), D("20.1234"), D("1")}}, {}, {}, p);
    EXPECT_EQ(t.total_geral, D("211.2957"));
    EXPECT_EQ(t.valor_funrural, D("3.17")); // 3.1694355
    // Uses try and catch instead of EXPECT_THROW because the message itself is checked. A
    // settlement over zero lots has to be stopped before its amount is divided.
    try {
        totalLAPreco(linhasLote(), {{D("100"), 0}}, {}, p);
        FAIL() << "a settlement without lots was accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Acerto sem lotes: não é possível ratear o Funrural entre os lotes."));
    }
}

// ------------------------------------------------- checks before a save

TEST(GravacaoLinha, ReleasedLotAndTotals) {
    // Either date alone marks the lot as released; only when both are missing can it still be
    // changed.
    EXPECT_FALSE(loteLiberadoFaturamento(QDate(), QDate()));
    EXPECT_TRUE(loteLiberadoFaturamento(QDate(2026, 1, 5), QDate()));
    EXPECT_TRUE(loteLiberadoFaturamento(QDate(), QDate(2026, 1, 5)));

    // The stored net weight of 999 is wrong for this line. Saving a live-weight line must
    // overwrite it with (1000 - 20) x 0.5 - 10 = 480 before the total is calculated.
    LoteAbatePreco vivo = linha("1000", "2", "0", "10", "999");
    vivo.percentual_aproveitamento = D("50");
    vivo.valor_unitario = D("300");
    EXPECT_EQ(calculaLinhaAoGravar(vivo, false, UnidadeCompra::Arroba), D("9600")); // 480 x 300 / 15
    EXPECT_EQ(vivo.peso_liquido, D("480"));
    // The function returns the total and also writes it into the line, so both places are checked.
    EXPECT_EQ(vivo.total, D("9600"));

    // For dead weight, saving trusts the stored net weight: the gross 1000 and the 2 % discount
    // are there but must not be applied, and 450.5 stays as the basis of the total.
    LoteAbatePreco morto = linha("1000", "2", "0", "10", "450.5");
    morto.valor_unitario = D("310.55");
    EXPECT_EQ(calculaLinhaAoGravar(morto, true, UnidadeCompra::Arroba), D("9326.85"));
    EXPECT_EQ(morto.peso_liquido, D("450.5"));
}

TEST(GravacaoLinha, NegotiatedPriceRefresh) {
    // The first argument is a precondition: when it is false, the price is not refreshed. When it
    // is true, the refresh depends on the second, 1 giving yes and 2 giving no.
    EXPECT_TRUE(verificaPrecoLinhaAlterada(true, 1));
    EXPECT_FALSE(verificaPrecoLinhaAlterada(true, 2));
    EXPECT_FALSE(verificaPrecoLinhaAlterada(false, 0));

    // The first species wins when present, the second stands in for it, and with neither there is
    // no species to look up a price for.
    EXPECT_EQ(especieValorNegociado(5, 7), std::optional<qint64>(5));
    EXPECT_EQ(especieValorNegociado(std::nullopt, 7), std::optional<qint64>(7));
    EXPECT_EQ(especieValorNegociado(std::nullopt, std::nullopt), std::nullopt);

    using R = ReleituraValorNegociado;
    // The arguments are two before-and-after pairs, first the invoice species and then the
    // price-list species. When both changed, the invoice species takes precedence, and going from
    // no species to one counts as a change.
    EXPECT_EQ(releituraValorNegociado(5, 5, 7, 7), R::Nenhuma);
    EXPECT_EQ(releituraValorNegociado(5, 5, 7, 8), R::EspeciePautaAlterada);
    EXPECT_EQ(releituraValorNegociado(5, 6, 7, 8), R::EspecieNotaAlterada);
    EXPECT_EQ(releituraValorNegociado(std::nullopt, 6, 7, 7), R::EspecieNotaAlterada);

    // Any change refreshes the original and the calculated price, but the unit price is filled in
    // only after a change of the invoice species and only if it was still zero. A typed 280 is
    // kept, and after a change of the price-list species a zero stays zero.
    struct Case { R releitura; const char *unitario, *original, *calculado, *ajustado; } cases[] = {
        {R::EspecieNotaAlterada, "0", "300", "275", "275"}, // 300 - 30 + 5
        {R::EspecieNotaAlterada, "280", "300", "275", "280"},
        {R::EspeciePautaAlterada, "0", "300", "275", "0"},
        {R::Nenhuma, "0", "1", "2", "0"},
    };
    for (const auto &c : cases) {
        LoteAbatePreco l;
        l.desconto = D("10");
        l.tipo_bonus = QStringLiteral("V");
        l.valor_bonus = D("5");
        l.valor_unitario = D(c.unitario);
        // The starting values 1 and 2 are not results of the calculation, so finding them again in
        // the last row proves that nothing was written.
        l.valor_unitario_original = D("1");
        l.unitario_calculado = D("2");
        aplicaValorNegociado(l, D("300"), c.releitura);
        EXPECT_EQ(l.valor_unitario_original, D(c.original));
        EXPECT_EQ(l.unitario_calculado, D(c.calculado));
        EXPECT_EQ(l.valor_unitario, D(c.ajustado));
    }
}

TEST(GravacaoLinha, ReleaseFlagQuantityAndJustification) {
    // A line waits when its price is above the calculated 300, it is not yet released, and the
    // settings ask for it. That is the case with the contract flag in the last position, or with
    // quota mode 1 combined with method F or with the release flag. The release flag alone, or
    // with quota mode 2, is not enough.
    struct Flag { ParametroOrdemCompraGado p; const char *unitario; bool liberado; bool esperado; } flags[] = {
        {{0, "", 0, 0, 1}, "301", false, true},
        {{0, "", 0, 0, 1}, "301", true, false},
        {{0, "", 0, 0, 1}, "300", false, false},
        {{1, "G", 0, 1, 0}, "301", false, true},
        {{1, "F", 0, 0, 0}, "301", false, true},
        {{1, "G", 0, 0, 0}, "301", false, false},
        {{0, "", 0, 1, 0}, "301", false, false},
        {{2, "F", 0, 1, 0}, "301", false, false},
    };
    for (const auto &f : flags)
        EXPECT_EQ(itensAguardamLiberacaoPreco(f.p, D(f.unitario), D("300"), f.liberado), f.esperado)
            << f.p.validar_cota_oc << f.p.validar_cota_metodo.toStdString() << f.p.utiliza_liberacao_preco
            << f.p.utiliza_contrato_mp << " " << f.unitario << " " << f.liberado;

    // The rows fit a comparison of the new settled heads plus the lot's heads with the previous
    // settled heads plus the initial ones: 5 + 20 against 25 is allowed, 5.5 + 20 is already too
    // much, and zero against zero passes.
    struct Qtd { const char *acerto, *lote, *anterior, *inicial; bool excede; } qtds[] = {
        {"5", "20", "5", "20", false}, {"6", "20", "5", "20", true}, {"5.5", "20", "5", "20", true},
        {"0", "0", "0", "0", false},   {"1", "0", "0", "0", true},
    };
    for (const auto &q : qtds)
        EXPECT_EQ(quantidadeMaiorQuePermitida(D(q.acerto), D(q.lote), D(q.anterior), D(q.inicial)), q.excede)
            << q.acerto << " " << q.lote;

    // The first flag is sufficient alone, while the second also needs the setting in the third
    // place to be 1. Either way, the price has to be above the calculated one: equal prices need
    // no justification, but a difference of 0.0001 does.
    EXPECT_TRUE(exigeJustificativaValorUnitario(true, false, 0, D("301"), D("300")));
    EXPECT_FALSE(exigeJustificativaValorUnitario(true, false, 0, D("300"), D("300")));
    EXPECT_TRUE(exigeJustificativaValorUnitario(false, true, 1, D("300.0001"), D("300")));
    EXPECT_FALSE(exigeJustificativaValorUnitario(false, true, 0, D("301"), D("300")));
    EXPECT_FALSE(exigeJustificativaValorUnitario(false, false, 1, D("301"), D("300")));
}

// ------------------------------------------------ quota at the release

TEST(ValidaPrecoLoteCota, Gate) {
    // The check runs for quota mode 1 with method F, for the release flag, or for the contract
    // flag. Method G under mode 1, quota mode 2 and no settings at all leave it off.
    struct Case { ParametroOrdemCompraGado p; bool ativa; } cases[] = {
        {{1, "G", 0, 0, 0}, false}, {{1, "F", 0, 0, 0}, true}, {{0, "", 0, 1, 0}, true},
        {{0, "", 0, 0, 1}, true},   {{2, "F", 0, 0, 0}, false}, {{0, "", 0, 0, 0}, false},
    };
    for (const auto &c : cases) EXPECT_EQ(validaPrecoLoteCotaAtiva(c.p), c.ativa);

    // Priced far above its calculated value and without quota or release, so this line would fail
    // if it were examined. The empty results below therefore show that the lines were never
    // reached.
    LinhaValidacaoCota acima{D("999"), D("1"), D("999"), std::nullopt, std::nullopt};
    auto r = validaPrecoLoteCota({1, "G", 0, 0, 0}, {0, 0}, {acima});
    EXPECT_TRUE(r.situacao_itens.isEmpty());
    EXPECT_TRUE(r.mensagem.isEmpty());
    // With the check active but no payment form registered, there is a message and no status: the
    // lot is neither approved nor marked as waiting, because the limit to use is unknown.
    r = validaPrecoLoteCota({1, "F", 0, 0, 0}, {0, 0}, {acima});
    EXPECT_TRUE(r.situacao_itens.isEmpty());
    EXPECT_EQ(r.mensagem, QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"));
}

TEST(ValidaPrecoLoteCota, LinesAgainstQuotaAndReleases) {
    const ParametroOrdemCompraGado cotaF{1, "F", 0, 0, 0};
    // Here there is no quota to compare with, so a line above its calculated price depends on a
    // release alone.
    const ParametroOrdemCompraGado soLiberacao{0, "", 0, 1, 0};
    const CotaCompraGado cota{D("300"), D("310")};
    // A line holds the unit price, the calculated price, the negotiated price, the quota and the
    // released price. The negotiated price is checked against the quota first. A unit price equal
    // to the calculated one then passes even at 350, and a higher one needs room in the quota or
    // in a release. An existing release sets the limit by itself: 1500.01 is refused at 1500
    // although the quota is 2000.
    struct Case {
        const char *nome;
        ParametroOrdemCompraGado p;
        bool aVista;
        LinhaValidacaoCota l;
        const char *mensagem; // empty: the line passes
    } cases[] = {
        {"sem cota", cotaF, true, {D("1"), D("1"), D("1"), std::nullopt, std::nullopt},
         "Não Existe Cota Cadastrada para esta Data!"},
        {"negociado acima da cota", cotaF, true, {D("1"), D("1"), D("300.01"), cota, std::nullopt},
         "O Valor Negociado Ultrapassa o valor da cota 300,00 !"},
        {"negociado dentro da cota a prazo", cotaF, false, {D("305"), D("305"), D("305"), cota, std::nullopt}, ""},
        {"acima da cota sem liberação", cotaF, true, {D("305"), D("300"), D("300"), cota, std::nullopt},
         "É Necessário Fazer a Liberação de Preço para este Lote!"},
        {"acima do calculado dentro da cota", cotaF, true, {D("299"), D("295"), D("295"), cota, std::nullopt}, ""},
        {"acima da liberação à vista", cotaF, true, {D("306"), D("300"), D("300"), cota, D("305")},
         "Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 305,00"},
        {"acima da liberação a prazo", cotaF, false, {D("306"), D("300"), D("300"), cota, D("305")},
         "Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é 305,00"},
        {"no limite da liberação", cotaF, true, {D("305"), D("300"), D("300"), cota, D("305")}, ""},
        {"no calculado passa sempre", cotaF, true, {D("350"), D("350"), D("300"), cota, std::nullopt}, ""},
        {"liberação com milhar", cotaF, true,
         {D("1500.01"), D("1400"), D("1400"), CotaCompraGado{D("2000"), D("2000")}, D("1500")},
         "Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 1.500,00"},
        {"só liberação, sem linha liberada", soLiberacao, true, {D("301"), D("300"), D("300"), std::nullopt, std::nullopt},
         "É Necessário Fazer a Liberação de Preço para este Lote!"},
        {"só liberação, liberada acima", soLiberacao, true, {D("301"), D("300"), D("300"), std::nullopt, D("302")}, ""},
        {"só liberação, liberada abaixo", soLiberacao, true,
         {D("301"), D("300"), D("300"), std::nullopt, D("300.5")},
         "Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 300,50"},
    };
    for (const auto &c : cases) {
        auto falha = validaPrecoLinhaCota(c.p, c.aVista, c.l);
        EXPECT_EQ(falha.value_or(QString()), QString::fromUtf8(c.mensagem)) << c.nome;
        // Runs the same line as a lot of one, with exactly one payment form registered so that the
        // choice of cash or term matches the direct call above.
        auto r = validaPrecoLoteCota(c.p, {c.aVista ? 1 : 0, c.aVista ? 0 : 1}, {c.l});
        // The expected status follows from the message: any refusal marks the items "A", and a
        // line that passes gives "L".
        EXPECT_EQ(r.situacao_itens, QString::fromUtf8(*c.mensagem ? "A" : "L")) << c.nome;
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
    }
}

TEST(ValidaPrecoLoteCota, StopsAtTheFirstFailingLine) {
    const ParametroOrdemCompraGado p{1, "F", 0, 0, 0};
    const CotaCompraGado cota{D("300"), D("310")};
    // Sits exactly at the cash limit and at its calculated price, so it passes and the loop has to
    // go on to the next line.
    LinhaValidacaoCota ok{D("300"), D("300"), D("300"), cota, std::nullopt};
    LinhaValidacaoCota semCota{D("300"), D("300"), D("300"), std::nullopt, std::nullopt};
    LinhaValidacaoCota acima{D("320"), D("300"), D("300"), cota, std::nullopt};
    // both forms registered: a cash order
    auto r = validaPrecoLoteCota(p, {1, 1}, {ok, acima, semCota});
    // The message belongs to the second line. Had the check gone on to the third, the missing
    // quota would have replaced it, so this also guards the order of the lines.
    EXPECT_EQ(r.situacao_itens, QStringLiteral("A"));
    EXPECT_EQ(r.mensagem, QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
    r = validaPrecoLoteCota(p, {0, 1}, {ok, ok});
    EXPECT_EQ(r.situacao_itens, QStringLiteral("L"));
    EXPECT_TRUE(r.mensagem.isEmpty());
    // With a payment form registered but no lines, nothing can fail and the lot is approved,
    // unlike the empty status returned when the payment forms are missing.
    r = validaPrecoLoteCota(p, {1, 0}, {});
    EXPECT_EQ(r.situacao_itens, QStringLiteral("L"));
}

TEST(HabilitaBotaoInclui, OnlyApprovedOrReceivedOrdersUnderControl) {
    // Two conditions must hold: the order is in "AP" or "RE", and at least one of the two settings
    // is exactly 1. A quota setting of 2 does not count, as the last row shows.
    struct Case { const char *situacao; int cota, especie; bool esperado; } cases[] = {
        {"PE", 1, 1, false}, {"FE", 1, 1, false}, {"AC", 1, 1, false}, {"CA", 1, 1, false},
        {"AP", 1, 0, true},  {"RE", 0, 1, true},  {"AP", 0, 0, false}, {"AP", 2, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(habilitaBotaoInclui(QString::fromLatin1(c.situacao), c.cota, c.especie), c.esperado) << c.situacao;
}

// ------------------------------------------------------ grid editing

LoteAbatePreco linhaGrade() {
    // A recalculated net weight would be 980, so 975 in a result means that the stored weight was
    // kept.
    LoteAbatePreco l = linha("1000", "2", "0", "0", "975"); // a stale net weight on purpose
    l.quantidade = D("10");
    // Differs from the 10 heads of the line, so a test can see whether an edit reset the settled
    // heads or left them.
    l.quantidade_acerto = D("8");
    l.valor_unitario = D("300");
    // A total of 1, like the Funrural of 1 below, is a marker: if it survives an edit, that edit
    // did not recalculate the amounts.
    l.total = D("1");
    l.valor_desconto_funrural = D("1");
    return l;
}

// Live weight per arroba, with Funrural of 1.5 % typed on the order and not waived. The weighing
// callback is left empty because live-weight edits do not call it.
EdicaoPrecoLote edicaoVivo() { return {UnidadeCompra::Arroba, false, {D("1.5"), 1, 0}, nullptr}; }

TEST(EdicaoGrade, SameGrossWeightOnlyRecomputesTotalAndFunrural) {
    LoteAbatePreco l = linhaGrade();
    // The return value tells whether the weight changed. Entering the same 1000 keeps the settled
    // heads and the net weight but still replaces the marker amounts, using the stored 975.
    EXPECT_FALSE(editaPeso(l, D("1000"), edicaoVivo()));
    EXPECT_EQ(l.quantidade_acerto, D("8"));
    EXPECT_EQ(l.peso_liquido, D("975"));
    EXPECT_EQ(l.total, D("19500"));                 // 975 x 300 / 15
    EXPECT_EQ(l.valor_desconto_funrural, D("292.5"));

    EXPECT_TRUE(editaPeso(l, D("1200"), edicaoVivo()));
    EXPECT_EQ(l.quantidade_acerto, D("10"));        // back to the line's heads
    EXPECT_EQ(l.peso_liquido, D("1176"));           // 1200 - 2 %
    EXPECT_EQ(l.total, D("23520"));
    EXPECT_EQ(l.valor_desconto_funrural, D("352.8"));
}

TEST(EdicaoGrade, EachColumnsRecalculation) {
    // The columns differ in how far an edit reaches. A new quantity resets the settled heads and
    // the net weight but not the total; a new discount also redoes the amounts; a new unit price
    // leaves the weight alone; the classification touches nothing but the weight.
    struct Case {
        const char *nome;
        std::function<void(LoteAbatePreco &)> edita;
        const char *quantidade, *acerto, *liquido, *total, *funrural;
    } cases[] = {
        {"mesmo desconto", [](LoteAbatePreco &l) { EXPECT_FALSE(editaDescontoEfetuado(l, D("2"), edicaoVivo())); },
         "10", "8", "975", "19500", "292.5"},
        {"desconto novo", [](LoteAbatePreco &l) { EXPECT_TRUE(editaDescontoEfetuado(l, D("5"), edicaoVivo())); },
         "10", "10", "950", "19000", "285"},
        {"cabeças acertadas", [](LoteAbatePreco &l) { editaQuantidadeAcerto(l, D("7"), edicaoVivo()); },
         "10", "7", "980", "19600", "294"},
        // 975 x 310.55 / 15 = 20185.75; x 1.5 % = 302.78625
        {"unitário", [](LoteAbatePreco &l) { editaValorUnitario(l, D("310.55"), edicaoVivo()); },
         "10", "8", "975", "20185.75", "302.79"},
        {"quantidade não refaz o total", [](LoteAbatePreco &l) { EXPECT_TRUE(editaQuantidade(l, D("12"), edicaoVivo())); },
         "12", "12", "980", "1", "1"},
        {"classificação só o peso", [](LoteAbatePreco &l) { editaClassificacao(l, edicaoVivo()); },
         "10", "8", "980", "1", "1"},
        {"Funrural não digitado fica",
         [](LoteAbatePreco &l) {
             // A local copy of the settings, so that switching off typed Funrural affects this
             // case alone: the total becomes 975 x 150 / 15 = 9750 and the old Funrural of 1
             // stays.
             EdicaoPrecoLote e = edicaoVivo();
             e.funrural.digita_funrural_ordem_compra = 0;
             editaValorUnitario(l, D("150"), e);
         },
         "10", "8", "975", "9750", "1"},
        {"por quilo",
         [](LoteAbatePreco &l) {
             EdicaoPrecoLote e = edicaoVivo();
             e.unidade = UnidadeCompra::Quilo;
             editaValorUnitario(l, D("20.005"), e); // 975 x 20.005 = 19504.875 -> .88
         },
         "10", "8", "975", "19504.88", "292.57"}, // 292.5732
    };
    for (const auto &c : cases) {
        // Every case starts from a fresh line, since the edits change it in place and would
        // otherwise build on one another.
        LoteAbatePreco l = linhaGrade();
        c.edita(l);
        EXPECT_EQ(l.quantidade, D(c.quantidade)) << c.nome;
        EXPECT_EQ(l.quantidade_acerto, D(c.acerto)) << c.nome;
        EXPECT_EQ(l.peso_liquido, D(c.liquido)) << c.nome;
        EXPECT_EQ(l.total, D(c.total)) << c.nome;
        EXPECT_EQ(l.valor_desconto_funrural, D(c.funrural)) << c.nome;
    }
}

TEST(EdicaoGrade, DeadWeightReadsTheWeighingsOfTheNewSettledHeads) {
    // every weighed carcass weighs 250 kg; the sum follows the settled heads
    std::vector<Decimal> pedidos;
    // The callback records the settled heads it sees and derives the weight from them. It must
    // therefore be called after the new number is stored: with the old 8 heads it would return
    // 2000 kg instead of 750.
    EdicaoPrecoLote e{UnidadeCompra::Arroba, true, {D("1.5"), 1, 0}, [&](const LoteAbatePreco &l) {
                          pedidos.push_back(l.quantidade_acerto);
                          return std::optional<Decimal>(l.quantidade_acerto * D("250"));
                      }};
    LoteAbatePreco l = linhaGrade();
    editaQuantidadeAcerto(l, D("3"), e);
    // An assertion and not an expectation, because the next line reads the first element. It also
    // requires that one edit reads the weighings exactly once.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0], D("3"));
    EXPECT_EQ(l.peso_liquido, D("735"));            // 750 - 2 %
    EXPECT_EQ(l.total, D("14700"));
    EXPECT_EQ(l.valor_desconto_funrural, D("220.5"));

    // not being edited: the kept net weight stays
    e.buscaPeso = [](const LoteAbatePreco &) { return std::optional<Decimal>(); };
    // The callback now returns no weight, which must not be taken for zero: both edits leave the
    // 735 in place, and the total follows the new price, 735 x 150 / 15 = 7350.
    editaValorUnitario(l, D("150"), e);
    editaClassificacao(l, e);
    EXPECT_EQ(l.peso_liquido, D("735"));
    EXPECT_EQ(l.total, D("7350"));
}

} // namespace
