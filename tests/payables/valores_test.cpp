/*
 * Checks the arithmetic of a title's value on plain structs, with no database behind it. One table
 * starts from a title of 1000.00, changes a few fields per case and compares the net amount on a
 * given day, covering lateness, discounts, rebate, fee and rounding. A second table pins the
 * rounding of halves by itself. The last test carries one set of charges through a chain of field
 * exits, where each step relies on what the earlier ones left.
 */
#include "payables/core/valores_titulo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::titulos;

namespace {

// The text must be a valid number, since the parse result is dereferenced unchecked.
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }
// Consecutive days from Saturday the 12th to Wednesday the 16th, so the cases can fall due on a
// weekend and be paid on a working day.
const QDate segunda(2026, 12, 14), terca(2026, 12, 15), quarta(2026, 12, 16);
const QDate sabado(2026, 12, 12), domingo(2026, 12, 13);

DadosValor base() {
    DadosValor d;
    d.valor = D("1000.00");
    return d;
}

} // namespace

TEST(ValoresTitulo, ValorLiquidoAtual) {
    struct Caso {
        const char *nome;
        std::function<void(DadosValor &)> muda;
        QDate hoje;
        const char *esperado;
    };
    // The due date is captured by value because the returned lambda outlives this call. The fine
    // is flat and the interest runs per day, so a late title is worth 1000 + 10 + days.
    const auto atrasado = [](QDate venc) {
        return [venc](DadosValor &d) {
            d.vencimentoOriginal = venc;
            d.multa = D("10");
            d.moraDiaria = D("1");
        };
    };
    // A weekend due date may be met on Monday without charge. Once that Monday passes, days count
    // from the original date: due Saturday and paid Tuesday is 3 days, 1013.00, not 1.
    const Caso casos[] = {
        {"segunda, vencido no sabado: em dia", atrasado(sabado), segunda, "1000.00"},
        {"segunda, vencido no domingo: em dia", atrasado(domingo), segunda, "1000.00"},
        {"terca, vencido no sabado: 3 dias", atrasado(sabado), terca, "1013.00"},
        {"terca, vencido no domingo: 2 dias", atrasado(domingo), terca, "1012.00"},
        {"quarta, vencido na segunda: 2 dias", atrasado(segunda), quarta, "1012.00"},
        {"vence hoje: sem multa nem desconto diario",
         [](DadosValor &d) {
             d.vencimentoOriginal = quarta;
             d.multa = D("10");
             d.descontoDiario = D("2");
         },
         quarta, "1000.00"},
        {"sem vencimento original: nunca em atraso",
         [](DadosValor &d) {
             d.multa = D("10");
             d.moraDiaria = D("1");
             d.descontoDiario = D("2");
         },
         quarta, "1000.00"},
        {"juros fixos mesmo em dia",
         [](DadosValor &d) {
             d.vencimentoOriginal = quarta.addDays(10);
             d.valorJuros = D("7");
         },
         quarta, "1007.00"},
        {"desconto com data limite hoje",
         [](DadosValor &d) {
             d.desconto = D("5");
             d.descontoPercentual = false;
             d.dataDesconto = quarta;
         },
         quarta, "995.00"},
        {"desconto vencido", 
         [](DadosValor &d) {
             d.desconto = D("5");
             d.descontoPercentual = false;
             d.dataDesconto = terca;
         },
         quarta, "1000.00"},
        {"desconto de 10% sobre o valor",
         [](DadosValor &d) {
             // The percentage flag is left at its default here, and the result shows 10 read as a
             // percentage: 1000 - 100 = 900.
             d.desconto = D("10");
             d.dataDesconto = quarta;
         },
         quarta, "900.00"},
        {"percentual sobre o valor antes do abatimento",
         [](DadosValor &d) {
             // Both reductions come off the full 1000: 1000 - 100 - 100 = 800. Taking 10% after
             // the rebate would give 810.
             d.abatimento = D("100");
             d.desconto = D("10");
             d.dataDesconto = quarta;
         },
         quarta, "800.00"},
        {"sem abatimento os dois descontos",
         [](DadosValor &d) {
             // Five days early at 1 a day adds to the fixed 50: 1000 - 50 - 5 = 945.
             d.vencimentoOriginal = quarta.addDays(5);
             d.desconto = D("50");
             d.descontoPercentual = false;
             d.dataDesconto = quarta;
             d.descontoDiario = D("1");
         },
         quarta, "945.00"},
        {"com abatimento so o desconto fixo",
         [](DadosValor &d) {
             // With a rebate present the daily discount gives way to the fixed one: 1000 - 100 -
             // 50 = 850, not 845.
             d.abatimento = D("100");
             d.vencimentoOriginal = quarta.addDays(5);
             d.desconto = D("50");
             d.descontoPercentual = false;
             d.dataDesconto = quarta;
             d.descontoDiario = D("1");
         },
         quarta, "850.00"},
        {"com abatimento e sem desconto fixo o diario",
         [](DadosValor &d) {
             d.abatimento = D("100");
             d.vencimentoOriginal = quarta.addDays(5);
             d.descontoDiario = D("1");
         },
         quarta, "895.00"},
        {"taxa de boleto sempre",
         [](DadosValor &d) {
             d.vencimentoOriginal = quarta.addDays(30);
             d.taxaBoleto = D("3.50");
         },
         quarta, "1003.50"},
        {"liquidado",
         [](DadosValor &d) {
             // A settled title is worth zero, and even the fee is not added.
             d.liquidado = true;
             d.taxaBoleto = D("3.50");
         },
         quarta, "0"},
        {"meio centavo para o par abaixo",
         [](DadosValor &d) {
             // One day late gives 1000.005, a tie that goes down to the even cent.
             d.vencimentoOriginal = terca;
             d.moraDiaria = D("0.005");
         },
         quarta, "1000.00"},
        {"meio centavo para o par acima",
         [](DadosValor &d) {
             // Three days give 1000.015, a tie that goes up to the even cent.
             d.vencimentoOriginal = quarta.addDays(-3);
             d.moraDiaria = D("0.005");
         },
         quarta, "1000.02"},
    };
    for (const Caso &c : casos) {
        // A fresh base for each case keeps one case's changes out of the next.
        DadosValor d = base();
        c.muda(d);
        EXPECT_EQ(valorLiquidoAtual(d, c.hoje), D(c.esperado)) << c.nome;
    }
}

TEST(ValoresTitulo, ArredondaValorMetadesParaOPar) {
    struct Caso { int casas; const char *valor, *esperado; };
    // Ties go to the even digit at the requested place, whatever the sign: 0.125 gives 0.12 and
    // 0.375 gives 0.38. The last case is no tie and is simply cut to the nearest cent.
    const Caso casos[] = {{2, "0.125", "0.12"}, {2, "0.375", "0.38"}, {2, "0.135", "0.14"},
                          {2, "-0.125", "-0.12"}, {0, "2.5", "2"},    {0, "3.5", "4"},
                          {2, "1.2349", "1.23"}};
    for (const Caso &c : casos)
        EXPECT_EQ(arredondaValor(c.casas, D(c.valor)), D(c.esperado)) << c.valor;
}

TEST(ValoresTitulo, EncargosSeExcluem) {
    Encargos e;
    // Percentages apply to this value: 2% of 2000 is a fine of 40, and 0.1% is 2 of interest a
    // day.
    e.valor = D("2000");
    e.jurosMulta = D("2");
    saidaPercentualMulta(e);
    EXPECT_EQ(e.multa, D("40"));

    e.valorJuros = D("15");
    e.jurosMora = D("0.1");
    saidaPercentualMora(e);
    EXPECT_EQ(e.moraDiaria, D("2"));
    EXPECT_EQ(e.valorJuros, Decimal());   // daily interest drops the fixed one

    e.valorJuros = D("15");
    saidaValorJuros(e);
    EXPECT_EQ(e.moraDiaria, Decimal());   // ... and the other way round
    EXPECT_EQ(e.jurosMora, Decimal());

    e.descontoDiario = D("1");
    e.desconto = D("30");
    e.dataDesconto = QDate(2026, 12, 20);
    // True while a discount stands with its date; the same call below returns false once the daily
    // discount has cleared both.
    EXPECT_TRUE(saidaDesconto(e));
    EXPECT_EQ(e.descontoDiario, Decimal());
    e.descontoDiario = D("1");
    saidaDescontoDiario(e);
    EXPECT_EQ(e.desconto, Decimal());
    EXPECT_FALSE(e.dataDesconto);
    EXPECT_FALSE(saidaDesconto(e));

    // The comparison is strict, so a discount ending on the due date is accepted, as is a missing
    // discount date.
    EXPECT_TRUE(dataDescontoAposVencimento(QDate(2026, 12, 21), QDate(2026, 12, 20)));
    EXPECT_FALSE(dataDescontoAposVencimento(QDate(2026, 12, 20), QDate(2026, 12, 20)));
    EXPECT_FALSE(dataDescontoAposVencimento(std::nullopt, QDate(2026, 12, 20)));
}
