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
