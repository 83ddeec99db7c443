/*
 * Checks two entry rules of the slip page: what leaving the payee's bank field does, and how a tax
 * payment code is looked up. The first is a plain function that receives the bank name already
 * found, if any, and differs by variant of the paying bank. The second reads the database and
 * writes the id and description it finds into the row.
 */
#include "payment_instructions/core/entrada_boleto.h"

#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(EntradaBoleto, BancoDoFavorecidoPorVariante) {
    using V = VarianteBancoCredito;
    EXPECT_EQ(varianteBancoCredito(341), V::A);
    EXPECT_EQ(varianteBancoCredito(237), V::B);
    EXPECT_EQ(varianteBancoCredito(422), V::C);
    EXPECT_EQ(varianteBancoCredito(1), V::Nenhuma);
    struct Caso {
        V variante;
        const char *texto;
        QVariant codigo;
        std::optional<QString> nome;
        bool altera;
        QVariant banco;
        const char *mensagem;
        bool aborta;
    };
    // The variants part ways on a blank or unknown bank. On blank, A clears the name and C leaves
    // it alone. On an unknown 999, A empties the name silently, B does the same with a message,
    // and C sets null, shows a message and aborts the exit.
    const Caso casos[] = {
        {V::A, "", QVariant(), std::nullopt, true, QVariant(), "", false},
        {V::A, "1", 1, S("BANCO DO BRASIL"), true, S("BANCO DO BRASIL"), "", false},
        {V::A, "999", 999, std::nullopt, true, S(""), "", false},
        {V::B, "999", 999, std::nullopt, true, S(""), "Banco não encontrado. Verifique!", false},
        {V::C, " ", QVariant(), std::nullopt, false, QVariant(), "", false},
        {V::C, "999", 999, std::nullopt, true, QVariant(), "Banco do Fornecedor não Localizado! Por favor, verifique!",
         true},
        {V::C, "1", 1, S("BANCO DO BRASIL"), true, S("BANCO DO BRASIL"), "", false},
    };
    for (const Caso &c : casos) {
        const auto s = saidaBancoCredito(c.variante, S(c.texto), c.codigo, c.nome);
        EXPECT_EQ(s.altera, c.altera) << c.texto;
        if (c.altera) {
            // Null and empty text both read as "" through toString, so nullness is compared on its
            // own; it is what separates variant C's answer for an unknown bank from that of A and
            // B.
            EXPECT_EQ(s.bancoCredito.isNull(), c.banco.isNull()) << c.texto;
            EXPECT_EQ(s.bancoCredito.toString(), c.banco.toString()) << c.texto;
        }
        EXPECT_EQ(s.mensagem ? s.mensagem->mensagem : QString(), S(c.mensagem)) << c.texto;
        EXPECT_EQ(s.aborta, c.aborta) << c.texto;
    }
}

TEST(EntradaBoleto, CodigoDePagamentoDoTributo) {
    test::TestDatabase tdb{"valto_tpl"};
    tdb.admin("INSERT INTO valto_rh.parametro_pagamento_inss VALUES (7, '2100', 'Empresas em geral - CNPJ')");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // The leading zero is deliberate: "02100" must still find the stored '2100'.
    Linha l{{S("codigo_parametro_pag_inss"), S("02100")}};
    EXPECT_FALSE(aplicaCodigoPagamento(database, l));
    EXPECT_EQ(l.value(S("id_parametro_pagamento_inss")).toInt(), 7);
    EXPECT_EQ(l.value(S("descricao_parametro_pag_inss")).toString(), S("Empresas em geral - CNPJ"));
    l[S("codigo_parametro_pag_inss")] = S("9999");
    const auto r = aplicaCodigoPagamento(database, l);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, S("Atenção! \rCódigo de Pagamento não localizado!"));
    // The 7 found before must not stay beside a code that does not exist, so the id is cleared
    // along with the refusal.
    EXPECT_TRUE(l.value(S("id_parametro_pagamento_inss")).isNull());
    // no code, or code 0: nothing looked up
    Linha zero{{S("codigo_parametro_pag_inss"), S("0")}, {S("id_parametro_pagamento_inss"), 5}};
    EXPECT_FALSE(aplicaCodigoPagamento(database, zero));
    // Code 0 counts as no code, so the id already in the row survives, unlike after a failed
    // lookup.
    EXPECT_EQ(zero.value(S("id_parametro_pagamento_inss")).toInt(), 5);
}
