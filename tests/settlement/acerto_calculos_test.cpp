/*
 * Pins the settlement formulas to worked figures: line value, advance, fund charges, bonuses and
 * contract price, plus the mask that prints an amount. The cases share no state and open neither a
 * database nor a window, so a failure points straight at one formula. Amounts enter as text
 * through d() and are compared as decimals, which makes the rounding part of the expected result.
 * An absent amount is std::nullopt, and contradictory input has to raise Error instead of yielding
 * a chosen value.
 */
#include "platform/core/errors.h"
#include "settlement/core/acerto_calculos.h"
#include "settlement/core/mascara.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::acerto::calculo;

namespace {

// The text must be a well-formed number, because the parse result is dereferenced directly.
Decimal d(const char *s) { return *Decimal::parse(std::string_view(s)); }

TEST(FormulasAcerto, PurchaseUnit) {
    // With "@" the weight is divided by 15 before pricing: 480 / 15 * 300 = 9600, and 100 / 15 *
    // 100 is kept to four places as 666.6667. "K" and an empty unit price the weight as it stands:
    // 480 * 20.5 = 9840.
    struct Caso { const char *peso, *preco, *unidade, *valor; };
    for (const Caso &c : {Caso{"480", "300", "@", "9600"}, Caso{"100", "100", "@", "666.6667"}, Caso{"480", "20.5", "K", "9840"},
                          Caso{"480", "20.5", "", "9840"}, Caso{"0", "300", "@", "0"}})
        EXPECT_EQ(valorLinha(d(c.peso), d(c.preco), QString::fromLatin1(c.unidade)), d(c.valor)) << c.peso << " " << c.unidade;
}

TEST(FormulasAcerto, Advance) {
    // The flag selects the first amount even when the second is larger; without it the second
    // counts, and a missing one becomes zero.
    EXPECT_EQ(adiantamento(true, d("500"), d("1000")), d("500"));
    EXPECT_EQ(adiantamento(true, Decimal(), d("1000")), Decimal());   // ticked with 0: no advance deducted
    EXPECT_EQ(adiantamento(false, d("500"), d("1000")), d("1000"));
    EXPECT_EQ(adiantamento(false, d("500"), std::nullopt), Decimal());
}

TEST(FormulasAcerto, SettledFunruralGivesTheRestToTheSettlementsFirstLot) {
    struct Caso {
        const char *nome;
        std::vector<AcertoFunrural> acertos;
        bool livre;
        std::map<qlonglong, Decimal> esperado;
    };
    // Lots after the first get base times rate: 8206.6667 at 1.5% is 123.10. The first takes what
    // is left of the stored total, 340 - 123.10 = 216.90, although its own share would be 227.70.
    // A lot in two settlements adds up its parts: 10 from the first and 20 - 10 from the second
    // make 20.
    const std::vector<Caso> casos = {
        {"rest negative", {{d("340"), d("1.5"), {{7, d("15180")}, {8, d("8206.6667")}}}}, false, {{7, d("216.90")}, {8, d("123.10")}}},
        {"rest positive", {{d("400"), d("1.5"), {{7, d("15180")}, {8, d("8206.6667")}}}}, false, {{7, d("276.90")}, {8, d("123.10")}}},
        {"one lot", {{d("100"), d("2"), {{7, d("5000")}}}}, false, {{7, d("100")}}},
        {"two settlements",
         {AcertoFunrural{d("10"), d("1"), {{7, d("1000")}}}, AcertoFunrural{d("20"), d("1"), {{7, d("1000")}, {8, d("1000")}}}},
         false,
         {{7, d("20")}, {8, d("10")}}},
        {"no stored Funrural", {{Decimal(), d("1.5"), {{7, d("15180")}}}}, false, {}},
        {"Funrural-free order", {{d("340"), d("1.5"), {{7, d("15180")}}}}, true, {}},
    };
    for (const Caso &c : casos) EXPECT_EQ(funruralLiquidado(c.acertos, c.livre), c.esperado) << c.nome;
}

TEST(FormulasAcerto, Fundesa) {
    // No rate gives no charge at all, not a zero one. Equal rates count once, so two of 2.5 still
    // give 3 * 2.5 = 7.50, while differing rates are an error.
    EXPECT_EQ(fundesa(d("3"), {}), std::nullopt);
    EXPECT_EQ(fundesa(d("3"), {d("2.5")}), d("7.50"));
    EXPECT_EQ(fundesa(d("3"), {d("2.5"), d("2.5")}), d("7.50"));
    EXPECT_EQ(fundesa(d("2.5"), {d("1.333")}), d("3.33"));
    EXPECT_THROW(fundesa(d("3"), {d("2.5"), d("3")}), Error);
}

TEST(FormulasAcerto, FundepecAndFundeinfra) {
    // the invoices' unit reference prices at the settlement's rate
    EXPECT_EQ(fundoNotas({{d("3"), d("4000"), d("4200"), d("0.2")}, {d("3"), d("3000"), d("3300"), d("0.2")}}, d("0.5")), d("42"));
    // none on the invoices: the state's reference price at the company's rate
    EXPECT_EQ(fundoNotas({{d("3"), std::nullopt, d("4200"), d("0.2")}, {d("3"), std::nullopt, d("3300"), d("0.2")}}, d("1")), d("225"));
    // zero on the invoices counts as none
    EXPECT_EQ(fundoNotas({{d("3"), Decimal(), d("4200"), d("0.2")}}, d("1")), d("126"));
    // No lines means no value. In the first case above, (3 * 4000 + 3 * 3000) * 0.2% = 42, so the
    // 0.5 passed beside the lines plays no part; in the second it is the rate: (3 * 4200 + 3 *
    // 3300) * 1% = 225.
    EXPECT_EQ(fundoNotas({}, d("1")), std::nullopt);
    struct Caso { std::vector<std::optional<Decimal>> candidatos; std::optional<Decimal> esperado; };
    // Only a positive amount is a candidate: null, zero and negative ones are passed over, and
    // when none remains the result is empty.
    for (const Caso &c : {Caso{{std::nullopt, d("42"), std::nullopt}, d("42")}, Caso{{d("0"), std::nullopt, d("-1")}, std::nullopt},
                          Caso{{d("10"), Decimal(), std::nullopt}, d("10")}, Caso{{}, std::nullopt}})
        EXPECT_EQ(fundoUnico(c.candidatos), c.esperado);
    // two positive candidates are not settled silently
    EXPECT_THROW(fundoUnico({d("10"), d("42"), std::nullopt}), Error);
}

TEST(FormulasAcerto, Bonuses) {
    // At 2% the lines give 187.66, 107.26 and 148.34, together 443.26. The optional last argument
    // drops the line whose flag is false, leaving 294.92. Either of the other two arguments being
    // false makes the bonus zero.
    const std::vector<LinhaBonus> linhas = {{d("9383.10"), d("2"), true}, {d("5363.10"), d("2"), true}, {d("7416.90"), d("2"), false}};
    EXPECT_EQ(bonus(linhas, true, true), d("443.26"));
    EXPECT_EQ(bonus(linhas, true, true, true), d("294.92"));
    EXPECT_EQ(bonus(linhas, false, true), Decimal());
    EXPECT_EQ(bonus(linhas, true, false), Decimal());
    EXPECT_EQ(bonus({{d("100.25"), d("1"), true}}, true, true), d("1.00"));
    EXPECT_EQ(bonus({{d("100.50"), d("1"), true}}, true, true), d("1.01"));   // halves away from zero, as SQL rounds
}

TEST(FormulasAcerto, ContractBuildUp) {
    struct Caso {
        Contrato contrato;
        const char *base;
    };
    // Both additions work on the 300 and do not compound. With "P" the 2 is a percentage: 300 +
    // 4.50 + 6 = 310.5; with "V" it is an amount: 300 + 4.50 + 2 = 306.5. A missing rate makes the
    // whole base zero.
    for (const Caso &c : {Caso{{d("300"), d("1.5"), d("2"), QStringLiteral("P")}, "310.5"},
                          Caso{{d("300"), d("1.5"), d("2"), QStringLiteral("V")}, "306.5"},
                          Caso{{d("300"), std::nullopt, d("2"), QStringLiteral("V")}, "0"}, Caso{{}, "0"}})
        EXPECT_EQ(valorBase(c.contrato), d(c.base)) << c.base;
    struct Neg { const char *base, *bonus; bool bonusValor; const char *acrescimo; bool acrescimoValor; const char *negociado; };
    // A percentage applies to the base alone, not to the base plus bonus: 310.5 + 5 + 3.105 =
    // 318.605, stored as 318.61.
    for (const Neg &n : {Neg{"310.5", "5", true, "1", false, "318.61"}, Neg{"310.5", "-1.5", false, "0", false, "305.84"},
                         Neg{"310.5", "0", false, "2.5", true, "313.00"}})
        EXPECT_EQ(valorNegociado(d(n.base), d(n.bonus), n.bonusValor, d(n.acrescimo), n.acrescimoValor), d(n.negociado)) << n.negociado;
    struct Ac { const char *negociado, *classe; bool classeValor; const char *tipificacao, *acerto; };
    // These adjustments are deducted: 318.61 less 1.5% is 313.83, less the amount 10.80 is 307.81,
    // and less 3% is 309.05.
    for (const Ac &a : {Ac{"318.61", "1.5", false, "0", "313.83"}, Ac{"318.61", "10.80", true, "0", "307.81"},
                        Ac{"318.61", "0", false, "3", "309.05"}})
        EXPECT_EQ(valorAcerto(d(a.negociado), d(a.classe), a.classeValor, d(a.tipificacao)), d(a.acerto)) << a.acerto;
    // The price is per 15 units of weight: 480 / 15 * 313.83 = 10042.56.
    EXPECT_EQ(valorTotalContrato(d("480"), d("313.83")), d("10042.56"));
    EXPECT_EQ(valorTotalContrato(d("100"), d("313.83")), d("2092.2"));
}

TEST(FormulasAcerto, ReportMasks) {
    struct Caso { const char *valor, *mascara, *texto; };
    // Semicolons part the sections for positive, negative and zero values. A negative section
    // writes its own sign or brackets, "#" decimals appear only when needed, and "%" is plain text
    // that does not multiply by 100. The .125 case rounds to .13, so halves move away from zero
    // here.
    for (const Caso &c : {Caso{"1234.5", "#,0.00;(#,0.00)", "1.234,50"}, Caso{"-1234.5", "#,0.00;(#,0.00)", "(1.234,50)"},
                          Caso{"18640.1234", ",#0.00##", "18.640,1234"}, Caso{"18640.1", ",#0.00##", "18.640,10"},
                          Caso{"5.5", "\"USD \",#0.00##", "USD 5,50"}, Caso{"1234567.4", "\"GS \",#0", "GS 1.234.567"},
                          Caso{"0", "#0.00;;  -    ", "  -    "}, Caso{"270", "#0.00;;  -    ", "270,00"},
                          Caso{"-3", "#,0.0;-#,0.0", "-3,0"}, Caso{"0.5", "#,0.000;-#,0.000", "0,500"}, Caso{"1.5", "0 %", "2 %"},
                          Caso{"1234567.125", "##,###,###,##0.00", "1.234.567,13"}})
        EXPECT_EQ(acerto::formataMascara(d(c.valor), QString::fromUtf8(c.mascara)), QString::fromUtf8(c.texto)) << c.mascara;
}

} // namespace
