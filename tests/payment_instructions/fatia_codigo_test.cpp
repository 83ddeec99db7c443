/*
 * Checks how a bar code is cut into the fields of a payment row, and how that row goes to and from
 * the grid the user sees. The slicing tests build layout rows by hand, run fatiaCodigo on a row
 * and look at two things: the refusal returned, where none means the code was accepted, and what
 * the row holds afterwards. linhasGrade and gradeParaLinha are tried on rows of the same kind,
 * without a window. Only the last test reads its layout from a database.
 */
#include "payment_instructions/core/fatia_codigo.h"

#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
// The parse result is dereferenced unchecked, so pass only literals that are valid numbers.
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

// 44 digits, end to end: 341, 9, 8, 1666, 0000012345 and the 25 digits 1091234567800012345678001.
const QString kBoleto = S("34198166600000123451091234567800012345678001");

// The usual layout of a slip's bar code.
std::vector<CampoLeiaute> leiauteBoleto() {
    // The last two numbers are the first column, counted from 1, and the length. The pieces touch
    // without gaps, and the last one ends at 20 + 25 - 1 = 44.
    return {{1, S("CODIGO_BANCO"), S("Banco"), 1, 3},
            {2, S("MOEDA"), S("Moeda"), 4, 1},
            {3, S("DIGITO_CODIGO_BARRA"), S("Dígito"), 5, 1},
            {4, S("FATOR_VENCIMENTO"), S("Fator Vencimento"), 6, 4},
            {5, S("VALOR_DOCUMENTO"), S("Valor"), 10, 10},
            {6, S("CAMPO_LIVRE"), S("Campo Livre"), 20, 25}};
}

// An accepted code gives an empty text, so a refusal that fails to come shows up as a mismatch
// with the expected message.
QString msg(const std::optional<Recusa> &r) { return r ? r->mensagem : QString(); }

} // namespace

TEST(FatiaCodigo, PecasNasColunas) {
    // One key the layout covers and one it does not: the first must be overwritten, the second
    // kept. The layout names fields in upper case, the row in lower case.
    Linha l{{S("campo_livre"), S("ANTIGO")}, {S("nosso_numero"), S("fica")}};
    EXPECT_FALSE(fatiaCodigo(kBoleto, leiauteBoleto(), l));
    EXPECT_EQ(l.value(S("codigo_banco")).toString(), S("341"));
    EXPECT_EQ(l.value(S("digito_codigo_barra")).toString(), S("8"));
    EXPECT_EQ(l.value(S("fator_vencimento")).toString(), S("1666"));
    // ten digits of cents, leading zeros
    EXPECT_EQ(l.value(S("valor_documento")).value<Decimal>(), D("123.45"));
    EXPECT_EQ(l.value(S("campo_livre")).toString(), S("1091234567800012345678001"));
    EXPECT_EQ(l.value(S("nosso_numero")).toString(), S("fica"));
}

TEST(FatiaCodigo, PecasJuntadasEmOrdem) {
    const std::vector<CampoLeiaute> campos = {{1, S("NOSSO_NUMERO"), S("Nosso Número"), 20, 5},
                                              {2, S("NOSSO_NUMERO"), S("Nosso Número"), 25, 6},
                                              {3, S("VALOR_DOCUMENTO"), S("Valor"), 10, 10},
                                              {4, S("VALOR_DOCUMENTO"), S("Valor"), 43, 2}};
    // The old XX must be replaced, not added to: 10912 from column 20 and 345678 from column 25
    // make the whole new value.
    Linha l{{S("nosso_numero"), S("XX")}};
    EXPECT_FALSE(fatiaCodigo(kBoleto, campos, l));
    EXPECT_EQ(l.value(S("nosso_numero")).toString(), S("10912345678"));
    // the amount as "0.##" with the second piece after it
    EXPECT_EQ(l.value(S("valor_documento")).value<Decimal>(), D("123.4501"));
    // the grid shows each piece once, in ORDEM, amounts as "0.##"
    const auto grade = linhasGrade(campos, l);
    ASSERT_EQ(grade.size(), 2u);
    EXPECT_EQ(grade[0], (LinhaGrade{S("Nosso Número"), S("10912345678"), S("NOSSO_NUMERO")}));
    EXPECT_EQ(grade[1].valor, S("123.45"));
}

TEST(FatiaCodigo, ZerosSemTipoECodigoCurto) {
    Linha l;
    // Twenty characters are enough here because the only piece ends at column 19; the length
    // needed follows from the layout.
    EXPECT_FALSE(fatiaCodigo(S("34190000000000000000"), {{1, S("VALOR_DOCUMENTO"), S("Valor"), 10, 10}}, l));
    EXPECT_EQ(l.value(S("valor_documento")).value<Decimal>(), Decimal());
    // no layout rows (an instruction without a bar-code type): nothing written
    Linha vazia{{S("campo_livre"), S("X")}};
    EXPECT_FALSE(fatiaCodigo(kBoleto, {}, vazia));
    EXPECT_EQ(vazia.size(), 1);
    EXPECT_TRUE(linhasGrade({}, vazia).empty());
    Linha curta{{S("campo_livre"), S("X")}};
    EXPECT_EQ(msg(fatiaCodigo(kBoleto.left(43), leiauteBoleto(), curta)),
              S("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas "
                "43 posições."));
    EXPECT_EQ(curta.value(S("campo_livre")).toString(), S("X"));
}

TEST(FatiaCodigo, PecaRuimNaoMudaNada) {
    struct Caso { std::vector<CampoLeiaute> campos; QString codigo; const char *mensagem; };
    // The first code has letters in columns 13 to 15, inside the amount. In the first two cases a
    // good CAMPO_LIVRE comes before the bad piece, so writing piece by piece would leave a changed
    // row behind. The third names the row's own key, which a layout may not fill.
    const Caso casos[] = {
        {{{1, S("CAMPO_LIVRE"), S("Campo Livre"), 20, 25}, {2, S("VALOR_DOCUMENTO"), S("Valor"), 10, 10}},
         kBoleto.left(12) + S("ABC") + kBoleto.mid(15),
         "Atenção! O trecho \"000ABC2345\" do código de barras para o campo Valor não é um número. Verifique o código "
         "informado!"},
        {{{1, S("CAMPO_LIVRE"), S("Campo Livre"), 20, 25}, {2, S("NAO_EXISTE"), S("Outro"), 1, 3}}, kBoleto,
         "Atenção! O campo \"NAO_EXISTE\" do leiaute do código de barras (Outro) não é um campo da modalidade. "
         "Verifique o cadastro do banco!"},
        {{{1, S("ID_TITULO_PAGAR_MODALIDADE"), S("Chave"), 1, 3}}, kBoleto,
         "Atenção! O campo \"ID_TITULO_PAGAR_MODALIDADE\" do leiaute do código de barras (Chave) não é um campo da "
         "modalidade. Verifique o cadastro do banco!"},
    };
    for (const Caso &c : casos) {
        Linha l{{S("campo_livre"), S("ANTIGO")}, {S("valor_documento"), QVariant::fromValue(D("9"))}};
        const Linha antes = l;
        EXPECT_EQ(msg(fatiaCodigo(c.codigo, c.campos, l)), S(c.mensagem));
        EXPECT_EQ(l, antes);
    }
}

TEST(FatiaCodigo, GradeDeVoltaComBrancosNulos) {
    Linha l{{S("nosso_numero"), S("1")}, {S("valor_documento"), QVariant::fromValue(D("1"))}};
    // The blank comes back as null, the amount as a Decimal and not as text, and CAMPO_LIVRE is
    // added although the row had no such key.
    gradeParaLinha({{S("Nosso Número"), S(" "), S("NOSSO_NUMERO")}, {S("Valor"), S("15.5"), S("VALOR_DOCUMENTO")},
                    {S("Campo"), S("ABC"), S("CAMPO_LIVRE")}},
                   l);
    EXPECT_TRUE(l.value(S("nosso_numero")).isNull());
    EXPECT_EQ(l.value(S("valor_documento")).value<Decimal>(), D("15.5"));
    EXPECT_EQ(l.value(S("campo_livre")).toString(), S("ABC"));
}

TEST(FatiaCodigo, LeiauteLidoEmOrdem) {
    test::TestDatabase tdb{"valto_tpl"};
    // The rows go in against their ordem, so the order read back cannot come from the insertion.
    // The third differs from the second in tipo, and must stay out when 0 is asked for.
    tdb.admin("INSERT INTO valto_fin.tipo_codbar VALUES (71, 'Boleto teste');"
              "INSERT INTO valto_fin.config_boleto (sequencial_config_boleto, ordem, nome_campo, posicao, tamanho,"
              " descricao, tipo, id_tipo_codbar) VALUES (1, 2, 'CAMPO_LIVRE', 20, 25, 'Campo Livre', 0, 71),"
              " (2, 1, 'CODIGO_BANCO', 1, 3, 'Banco', 0, 71), (3, 1, 'CODIGO_BANCO', 1, 3, 'Banco', 1, 71)");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    const auto campos = leCamposLeiaute(database, 71, 0);
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0].nomeCampo, S("CODIGO_BANCO"));
    EXPECT_EQ(campos[1].posicao, 20);
    EXPECT_TRUE(leCamposLeiaute(database, QVariant(), 0).empty());
}
