// What a number field or cell takes: the Brazilian form, what its column
// holds, no negative unless declared, a percentage 0 to 100.
#include "framework/core/regranumero.h"

#include <gtest/gtest.h>

using namespace valto;

namespace {

// The labels and messages carry accents, so the literals are decoded explicitly as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

// Builds a column definition by hand, so these tests need no database. Members it does not set,
// such as negativeAllowed and percentage, keep their defaults; the tests change them on copies.
db::FieldDef coluna(const char *nome, db::FieldType tipo, unsigned oid, int precisao, int escala) {
    db::FieldDef d;
    d.name = S(nome);
    d.type = tipo;
    d.oid = oid;
    d.precision = precisao;
    d.scale = escala;
    return d;
}

} // namespace

TEST(RegraNumero, ValorQueAColunaEOSentidoNaoComportamERecusadoNomeandoOCampo) {
    const db::FieldDef qtd = coluna("quantidade", db::FieldType::Decimal, 1700, 8, 0);
    const db::FieldDef preco = coluna("valor_unitario", db::FieldType::Decimal, 1700, 15, 4);
    const db::FieldDef valor = coluna("valor", db::FieldType::Decimal, 1700, 14, 2);
    // Precision 0 with scale -1 describes a numeric column without a declared size. A limit still
    // applies to it: 1,23456 is refused for having more than 4 decimals.
    const db::FieldDef livre = coluna("valor", db::FieldType::Decimal, 1700, 0, -1);
    const db::FieldDef cabecas = coluna("cabecas", db::FieldType::Integer, 23, 0, -1);
    const db::FieldDef pequeno = coluna("dias", db::FieldType::Integer, 21, 0, -1);
    const db::FieldDef perc = coluna("perc_desconto", db::FieldType::Decimal, 1700, 0, -1);
    const db::FieldDef multa = coluna("juros_multa", db::FieldType::Decimal, 1700, 0, -1);
    db::FieldDef saldo = livre;
    saldo.negativeAllowed = true;
    // An explicit 0 overrules what the column name suggests: "150" is refused for perc but taken
    // for naoPerc, although both have the same name and label.
    db::FieldDef naoPerc = perc;
    naoPerc.percentage = 0;
    // Each row pairs a definition and label with the text typed. The point separates thousands, so
    // "1.5" is no number, and trailing zeros do not count as decimals, so "12,3400" fits a scale
    // of 2. The label matters too: juros_multa takes 150 as "Multa" but not as "% Multa".
    const struct {
        const db::FieldDef *def;
        const char *rotulo, *texto;
        const char *recusa;  // nullptr: taken
    } casos[] = {
        {&qtd, "Quantidade", "99.999.999", nullptr},
        {&qtd, "Quantidade", "99999999999999", "O campo \"Quantidade\" aceita no máximo 99.999.999 (\"99999999999999\")."},
        {&qtd, "Quantidade", "1,5", "O campo \"Quantidade\" aceita só números inteiros (\"1,5\")."},
        {&qtd, "Quantidade", "-3", "O campo \"Quantidade\" não aceita valor negativo (\"-3\")."},
        {&qtd, "Quantidade", "1.5", "\"1.5\" não é um número válido para o campo \"Quantidade\". Informe-o"},
        {&preco, "Valor Unitário", "99.999.999.999,9999", nullptr},
        {&preco, "Valor Unitário", "100000000000", "O campo \"Valor Unitário\" aceita no máximo 99.999.999.999,9999 (\"100000000000\")."},
        {&valor, "Valor", "12,345", "O campo \"Valor\" aceita no máximo 2 casas decimais (\"12,345\")."},
        {&valor, "Valor", "12,3400", nullptr},
        {&livre, "Valor", "1,23456", "O campo \"Valor\" aceita no máximo 4 casas decimais (\"1,23456\")."},
        {&livre, "Valor", "0", nullptr},
        {&saldo, "Saldo", "-3,5", nullptr},
        {&cabecas, "Cabeças", "2.147.483.647", nullptr},
        {&cabecas, "Cabeças", "2147483648", "O campo \"Cabeças\" aceita no máximo 2.147.483.647 (\"2147483648\")."},
        {&pequeno, "Dias", "40000", "O campo \"Dias\" aceita no máximo 32.767 (\"40000\")."},
        {&perc, "Desconto", "150", "O campo \"Desconto\" aceita valores de 0 a 100 (\"150\")."},
        {&perc, "Desconto", "-5", "O campo \"Desconto\" aceita valores de 0 a 100 (\"-5\")."},
        {&perc, "Desconto", "100", nullptr},
        {&naoPerc, "Desconto", "150", nullptr},
        {&multa, "% Multa", "150", "O campo \"% Multa\" aceita valores de 0 a 100 (\"150\")."},
        {&multa, "Multa", "150", nullptr},
        {&livre, "Alíquota DESCONTO", "100,01", "O campo \"Alíquota DESCONTO\" aceita valores de 0 a 100 (\"100,01\")."},
        {&livre, "Porcentagem", "99999999999999", "O campo \"Porcentagem\" aceita valores de 0 a 100"},
    };
    for (const auto &c : casos) {
        Decimal v;
        // The rule comes from definition and label together; the text is then checked against it.
        // An empty answer means the value was taken and v holds it.
        const QString recusa = recusaValorNumerico(S(c.texto), regraDoCampo(*c.def, S(c.rotulo)), S(c.rotulo), &v);
        if (!c.recusa) {
            EXPECT_TRUE(recusa.isEmpty()) << c.texto << ": " << recusa.toStdString();
            EXPECT_EQ(v, *Decimal::parseBr(S(c.texto))) << c.texto;
        } else {
            // Compared as a prefix because some expected messages stop before the end of the real
            // one.
            EXPECT_TRUE(recusa.startsWith(S(c.recusa))) << c.texto << ": " << recusa.toStdString();
        }
    }
}

// Either the column or the label is enough to make a percentage. Beginning with the same letters
// is not: "percurso" stays an ordinary number, and so does "taxa_boleto".
TEST(RegraNumero, PercentualPeloRotuloOuPelaColuna) {
    const struct {
        const char *coluna, *rotulo;
        bool percentual;
    } casos[] = {
        {"porcentagem", "", true},           {"percentual_desconto", "Desconto", true},
        {"aliquota_funrural", "Funrural", true}, {"acrescimo_percentual_funrural", "", true},
        {"juros_multa", "% Multa", true},     {"valor", "Alíquota DESCONTO (%)", true},
        {"valor", "Percentual", true},        {"valor", "Valor", false},
        {"juros_multa", "Multa", false},      {"percurso", "Percurso", false},
        {"taxa_boleto", "Taxa de Boleto", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nomeDePercentual(S(c.coluna), S(c.rotulo)), c.percentual) << c.coluna << " " << c.rotulo;
}

// A code field searches by name only what is no number: a decimal typed into a
// code is a number its field's rule refuses, not a name.
TEST(RegraNumero, CodigoLidoComoNumeroOuComoNome) {
    // Spaces around the digits do not matter, and a sign or decimals still count as a number.
    // Empty text and text that merely contains a digit, such as "Fazenda 1", do not.
    const struct {
        const char *texto;
        bool numero;
    } casos[] = {
        {"201", true}, {" 1001 ", true}, {"1,555", true}, {"2,5", true}, {"-3", true},
        {"abc", false}, {"Fazenda 1", false}, {"", false},
    };
    for (const auto &c : casos) EXPECT_EQ(lidoComoNumero(S(c.texto)), c.numero) << c.texto;
}
