/*
 * Checks the reading of two families of codes: bank slips, with a 44-digit bar code or a 47-digit
 * typed line, and bills and taxes, with a 44-digit bar code or four blocks of 12. The checkers
 * answer with no value for a good code and with a Recusa holding the message for a bad one. The
 * tests go from single check digits and due date factors up to aplicaCodigoArrecadacao, which uses
 * a decoded code to fill a payment row. Good codes are worked out by hand, and the bad ones are
 * mostly made from them by changing one character or the length.
 */
#include "payment_instructions/core/codigos_barra.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
// The parse result is dereferenced unchecked, so the text must be a valid number with a point as
// decimal mark, such as "150.75".
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

// A slip of bank 341 for 123,45 due 20/12/2026, as its bar code and typed line.
const QString kBoleto = S("34198166600000123451091234567800012345678001");
// Holds the bar code's digits in another order: 341910912 with check digit 3, 3456780001 with 5,
// 2345678001 with 6, then the general digit 8, the factor 1666 and the amount 0000012345.
// Converting back drops the three field digits and puts the general digit in fifth place.
const QString kLinha = S("34191091233456780001523456780016816660000012345");

// Moves the digit at i forward by passo, wrapping after 9: a 9 with step 1 becomes 0. Steps 1 to 9
// therefore give the nine wrong digits, while 10 would give the right one back. Position i must
// hold a digit.
QString troca(const QString &s, int i, int passo) {
    QString r = s;
    r[i] = QChar(u'0' + (s.at(i).digitValue() + passo) % 10);
    return r;
}

QString mensagem(const std::optional<Recusa> &r) { return r ? r->mensagem : QString(); }

} // namespace

TEST(CodigosBarra, BoletoValidoConversaoEFator) {
    EXPECT_FALSE(checaCodigoBoleto(kBoleto, false));
    EXPECT_FALSE(checaCodigoBoleto(kLinha, true));
    EXPECT_EQ(LinhaDigitavelParaCodBarra(kLinha), kBoleto);
    // the factor restarted at 1000 on 22/02/2025
    EXPECT_EQ(fatorDoVencimento(QDate(2025, 2, 21)), 9999);
    EXPECT_EQ(fatorDoVencimento(QDate(2025, 2, 22)), 1000);
    // 20/12/2026 is 666 days after 22/02/2025, so its factor is 1000 + 666 = 1666, the four digits
    // that follow the general check digit in the bar code.
    EXPECT_EQ(kBoleto.mid(5, 4).toInt(), fatorDoVencimento(QDate(2026, 12, 20)));
    // Since factors restart, one number stands for dates in more than one cycle, and the second
    // argument is the reference date that settles which is meant. Seen from 10/01/2025, 9999 is
    // still the last day of the old cycle; seen from 01/03/2025, 1000 is the first day of the new
    // one.
    EXPECT_EQ(vencimentoDoFator(1666, QDate(2026, 12, 16)), QDate(2026, 12, 20));
    EXPECT_EQ(vencimentoDoFator(9999, QDate(2025, 1, 10)), QDate(2025, 2, 21));
    EXPECT_EQ(vencimentoDoFator(1000, QDate(2025, 3, 1)), QDate(2025, 2, 22));
}

TEST(CodigosBarra, CadaDigitoErradoDoBoletoERecusado) {
    const QString barra = S("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
    // The general digit covers the whole bar code, itself included at index 4, so a wrong digit in
    // any of the 44 places must give the same message.
    for (int i = 0; i < 44; ++i)
        for (int passo = 1; passo < 10; ++passo)
            EXPECT_EQ(mensagem(checaCodigoBoleto(troca(kBoleto, i, passo), false)), barra) << i << " " << passo;
    // Only the presence of a refusal is checked here, because the message depends on whether a
    // field digit or the general digit catches the change; the two cases below fix one example of
    // each.
    for (int i = 0; i < 47; ++i)
        for (int passo = 1; passo < 10; ++passo)
            EXPECT_TRUE(checaCodigoBoleto(troca(kLinha, i, passo), true)) << i << " " << passo;
    // a mistyped amount keeps every field digit right; the general digit catches it
    EXPECT_EQ(mensagem(checaCodigoBoleto(troca(kLinha, 44, 1), true)),
              S("Atenção! Linha Digitável Incorreta!\rDígito verificador do Código de Barras não confere!"));
    // Index 5 lies inside the first field, whose own check digit 3 no longer matches, so the
    // refusal names the field digits rather than the general one.
    EXPECT_EQ(mensagem(checaCodigoBoleto(troca(kLinha, 5, 1), true)),
              S("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"));
}

TEST(CodigosBarra, TamanhoENaoDigitos) {
    struct Caso { QString codigo; bool linha; const char *mensagem; };
    // An excess of characters is reported before their kind: the line typed with dots and spaces
    // is too long and gets the count message, while one of the right length with a letter O for a
    // zero gets the digits message.
    const Caso casos[] = {
        {kBoleto + S("1"), false, "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        {kLinha + S("1"), true, "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"},
        {S("3419X166600000123451091234567800012345678001"), false,
         "Atenção! O Código de Barras deve conter somente dígitos. Por favor verifique."},
        {S("34191.09123 34567.800015 23456.780016 8 16660000012345"), true,
         "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"},
        {S("34191O91233456780001523456780016816660000012345"), true,
         "Atenção! A Linha Digitável deve conter somente dígitos. Por favor verifique."},
        // a short code is left to the slicing, which names the positions it lacks
        {kBoleto.left(43), false,
         "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(mensagem(checaCodigoBoleto(c.codigo, c.linha)), S(c.mensagem)) << c.codigo.toStdString();
}

TEST(CodigosBarra, ContasPorTipoDeValorESegmento) {
    struct Caso {
        const char *codigo, *linha;
        std::optional<QDate> vencimento;
        std::optional<Decimal> valor;
    };
    // Earlier than the due dates below, so that none of them is dropped for coming before the
    // issue.
    const std::optional<QDate> emissao = QDate(2026, 12, 1);
    // In the first code 8269 is followed by the amount 00000015075, that is 150.75. Its typed line
    // cuts the 44 digits into four runs of 11 and adds a check digit to each. For 82690000001,
    // doubling alternate digits from the right and adding up the digits of the products gives 23,
    // so the digit is 7.
    const Caso casos[] = {
        // type 6, segment 2: modulus 10, date at 20-27, a real amount
        {"82690000001507501792026122000000000000000000", "826900000017507501792026612200000000000000000000",
         QDate(2026, 12, 20), D("150.75")},
        // type 7, segment 6: modulus 10, date at 24-31, a reference value
        {"86780000001507500000000202612200000000000000", "867800000012507500000009020261220006000000000000",
         QDate(2026, 12, 20), std::nullopt},
        // type 8: modulus 11, a real amount
        {"83800000001507501792026121511111111111111111", "838000000017507501792022612151111113111111111112",
         QDate(2026, 12, 15), D("150.75")},
        // type 9: modulus 11, no date in the free field
        {"81930000001507501799999999900000000000000000", "819300000016507501799990999990000008000000000000",
         std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        TCodBarFEBRABAN r;
        EXPECT_FALSE(DecompoeCodBarraArrecadacao(S(c.codigo), emissao, r)) << c.codigo;
        EXPECT_EQ(r.linhaDigitavel(), S(c.linha)) << c.codigo;
        EXPECT_EQ(r.DataVencimento, c.vencimento) << c.codigo;
        EXPECT_EQ(r.valorAPagar(), c.valor) << c.codigo;
        // Valor holds the decoded number for the reference types 7 and 9 too; valorAPagar is what
        // leaves it out when it is not an amount to pay.
        EXPECT_EQ(r.Valor, D("150.75")) << c.codigo;
        EXPECT_EQ(TemVencimentoCodBarra(S(c.codigo), emissao), c.vencimento.has_value()) << c.codigo;
        // and back from its four blocks
        const QString l = S(c.linha);
        // Filled through the reference when the last block, index 3, completes a good line;
        // joining the blocks without their check digits must give the original 44 digits.
        std::optional<QString> codigo;
        EXPECT_FALSE(checaBlocoArrecadacao({l.mid(0, 12), l.mid(12, 12), l.mid(24, 12), l.mid(36, 12)}, 3, codigo));
        EXPECT_EQ(codigo, S(c.codigo));
    }
}

TEST(CodigosBarra, VencimentoEmTornoDaEmissao) {
    const QString c = S("82690000001507501792026122000000000000000000");
    EXPECT_TRUE(TemVencimentoCodBarra(c, QDate(2026, 12, 20)));
    // A due date equal to the issue date still counts, but one day earlier does not. Without an
    // issue date there is nothing to compare, and the date in the code is enough.
    EXPECT_FALSE(TemVencimentoCodBarra(c, QDate(2026, 12, 21)));
    EXPECT_TRUE(TemVencimentoCodBarra(c, std::nullopt));
    EXPECT_FALSE(TemVencimentoCodBarra(c.left(43), std::nullopt));
}

TEST(CodigosBarra, ContasRecusadas) {
    const QString valida = S("82690000001507501792026122000000000000000000");
    struct Caso { QString codigo; const char *mensagem; };
    const char *naoConta = "Atenção! O Código de Barras não é de conta ou tributo: começa por 8 e tem o tipo de valor "
                           "6, 7, 8 ou 9. Por favor verifique.";
    // The last two cases change the general check digit itself (index 3) and then a digit of the
    // amount (index 12, 150.75 read as 151.75); both must break the same check.
    const Caso casos[] = {
        {valida + S("0"), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
        {S("7") + valida.mid(1), naoConta},
        {valida.left(2) + S("5") + valida.mid(3), naoConta},
        {valida.left(10) + S("A") + valida.mid(11), "Atenção! O Código de Barras deve conter somente dígitos. Por favor verifique."},
        {troca(valida, 3, 1), "Atenção! Dígito Verificador não confere!"},
        {troca(valida, 12, 1), "Atenção! Dígito Verificador não confere!"},
    };
    for (const Caso &c : casos) {
        TCodBarFEBRABAN r;
        EXPECT_EQ(mensagem(DecompoeCodBarraArrecadacao(c.codigo, std::nullopt, r)), S(c.mensagem))
            << c.codigo.toStdString();
        // A refusal leaves the result unfilled, so a caller cannot pick up a half-decoded code.
        EXPECT_TRUE(r.codigoBarra.isEmpty());
    }
}

TEST(CodigosBarra, BlocosDaLinhaDaConta) {
    const QString l = S("826900000017507501792026612200000000000000000000");
    const std::array<QString, 4> certos = {l.mid(0, 12), l.mid(12, 12), l.mid(24, 12), l.mid(36, 12)};
    struct Caso { std::array<QString, 4> blocos; int indice; const char *mensagem; };
    // The index names the block being left, counted from 0. An empty block passes, so the user can
    // move on, and two good blocks pass without yielding a code, since the line is not complete
    // yet.
    const Caso casos[] = {
        {{certos[0], certos[1].left(11), {}, {}}, 1,
         "Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."},
        {{certos[0].left(5), certos[1], {}, {}}, 1,
         "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."},
        {{certos[0], troca(certos[1], 11, 1), {}, {}}, 1, "Atenção! Dígito Verificardo não confere!"},
        {{certos[0], certos[1].left(11) + S("X"), {}, {}}, 1,
         "Atenção! O Bloco da Linha digitável deve conter somente dígitos. Por favor verifique."},
        {{certos[0], {}, {}, {}}, 1, ""},
        {{certos[0], certos[1], {}, {}}, 1, ""},
    };
    for (const Caso &c : casos) {
        std::optional<QString> codigo;
        EXPECT_EQ(mensagem(checaBlocoArrecadacao(c.blocos, c.indice, codigo)), S(c.mensagem)) << c.mensagem;
        EXPECT_FALSE(codigo);
    }
}

TEST(CodigosBarra, PainelDeContasPreencheALinha) {
    Linha linha{{S("valor"), QVariant::fromValue(D("10"))},
                {S("data_vencimento_boleto"), QDateTime(QDate(2026, 12, 30), QTime())}};
    // a reference value (type 7) leaves the amount alone; a date before the issue is no due date
    EXPECT_FALSE(aplicaCodigoArrecadacao(linha, S("86780000001507500000000202612200000000000000"), QDate(2026, 12, 21),
                                         false));
    EXPECT_EQ(linha.value(S("valor")).value<Decimal>(), D("10"));
    EXPECT_EQ(linha.value(S("data_vencimento_boleto")).toDateTime().date(), QDate(2026, 12, 30));
    EXPECT_EQ(linha.value(S("linha_digitavel_boleto")).toString(), S("867800000012507500000009020261220006000000000000"));
    // The third block is characters 24 to 35 of the typed line, its check digit 6 included.
    EXPECT_EQ(linha.value(S("linha_digitavel_bloco3")).toString(), S("020261220006"));
    EXPECT_FALSE(aplicaCodigoArrecadacao(linha, S("82690000001507501792026122000000000000000000"), QDate(2026, 12, 1),
                                         true));
    EXPECT_EQ(linha.value(S("valor")).value<Decimal>(), D("150.75"));
    EXPECT_EQ(linha.value(S("valor_documento")).value<Decimal>(), D("150.75"));
    EXPECT_EQ(linha.value(S("data_vencimento_boleto")).toDateTime().date(), QDate(2026, 12, 20));
    // a refused code changes nothing
    const Linha antes = linha;
    // The last digit, 0 turned to 1, no longer fits the check digit. Comparing the whole row shows
    // that the refusal comes before any field is written.
    EXPECT_TRUE(aplicaCodigoArrecadacao(linha, S("82690000001507501792026122000000000000000001"), std::nullopt, true));
    EXPECT_EQ(linha, antes);
}
