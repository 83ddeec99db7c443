// Amounts in words as the receipts print them.

#include "platform/core/extenso.h"

#include <gtest/gtest.h>

using valto::Decimal;
using valto::valorPorExtenso;

TEST(Extenso, Valores) {
    const struct {
        const char *valor;
        const char *extenso;
    } casos[] = {
        {"0", "zero real"},
        {"0.01", "um centavo"},
        {"0.5", "cinquenta centavos"},
        {"1", "um real"},
        {"2.1", "dois reais e dez centavos"},
        {"15", "quinze reais"},
        {"100", "cem reais"},
        {"101", "cento e um reais"},
        {"999.99", "novecentos e noventa e nove reais e noventa e nove centavos"},
        {"1000", "mil reais"},
        {"1050", "mil e cinquenta reais"},
        {"1200", "mil e duzentos reais"},
        {"1234.56", "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {"15000", "quinze mil reais"},
        {"21015.3", "vinte e um mil e quinze reais e trinta centavos"},
        {"1000000", "um milhão de reais"},
        {"2000000", "dois milhões de reais"},
        {"1000001", "um milhão e um reais"},
        {"2345678.9", "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e noventa centavos"},
        {"0.005", "zero real"},   // half a cent to the even cent
        {"0.015", "dois centavos"},
        {"-3", "três reais"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(valorPorExtenso(*Decimal::parse(std::string_view(c.valor))).toStdString(), c.extenso) << c.valor;
}

// "e" joins the last group when it is below a hundred or a round hundred, at
// every boundary between groups, centavos or not.
TEST(Extenso, EntreGrupos) {
    const struct {
        const char *valor;
        const char *extenso;
    } casos[] = {
        // thousands and units
        {"1001", "mil e um reais"},
        {"1100", "mil e cem reais"},
        {"1101", "mil cento e um reais"},
        {"2300.05", "dois mil e trezentos reais e cinco centavos"},
        // millions and thousands
        {"1001000", "um milhão e mil reais"},
        {"1010000", "um milhão e dez mil reais"},
        {"1100000", "um milhão e cem mil reais"},
        {"1200000", "um milhão e duzentos mil reais"},
        {"1200000.01", "um milhão e duzentos mil reais e um centavo"},
        {"1234000", "um milhão duzentos e trinta e quatro mil reais"},
        {"2500000.5", "dois milhões e quinhentos mil reais e cinquenta centavos"},
        // millions and units
        {"1000100", "um milhão e cem reais"},
        {"1000101", "um milhão cento e um reais"},
        {"3000099", "três milhões e noventa e nove reais"},
        // three groups: only the last is joined
        {"1200300", "um milhão duzentos mil e trezentos reais"},
        {"1201001", "um milhão duzentos e um mil e um reais"},
        // billions and each lower group
        {"1000000000", "um bilhão de reais"},
        {"1001000000", "um bilhão e um milhão de reais"},
        {"1200000000", "um bilhão e duzentos milhões de reais"},
        {"2345000000", "dois bilhões trezentos e quarenta e cinco milhões de reais"},
        {"1000001000", "um bilhão e mil reais"},
        {"1000200000", "um bilhão e duzentos mil reais"},
        {"1000000100", "um bilhão e cem reais"},
        {"1000000999", "um bilhão novecentos e noventa e nove reais"},
        {"1000000001.01", "um bilhão e um reais e um centavo"},
        {"1100000000.99", "um bilhão e cem milhões de reais e noventa e nove centavos"},
        {"999999999.99", "novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e"
                         " noventa e nove reais e noventa e nove centavos"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(valorPorExtenso(*Decimal::parse(std::string_view(c.valor))).toStdString(), c.extenso) << c.valor;
}
