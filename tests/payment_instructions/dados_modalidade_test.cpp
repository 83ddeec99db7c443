/*
 * Checks the queries behind a title's payment instructions against a real test database. The
 * fixture gives title 2 four instructions in different states, and the tests read them back with
 * the supplier's data filled in, then as the totals that limit a new instruction. The last test
 * opens a second session on the same title and saves from both in turn. The expected sums follow
 * from the four amounts 1000, 500, 250 and 100, so changing the fixture changes them all.
 */
#include "payment_instructions/core/dados_modalidade.h"
#include "payment_instructions/core/regras_modalidade.h"

#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

class DadosModalidade : public ::testing::Test {
protected:
    // The supplier has bank, agency and account but no digits, which forces the fallback to the
    // entity's accounts. Of those, 901 has the lowest key but is inactive, and 903 is active but
    // comes later, so 902 must win. The instructions name bank 237 while the supplier has 341,
    // which keeps the two banks apart in the results.
    void SetUp() override {
        database.open(tdb.settings());
        // Title 2 (3000,00) of supplier 102: bank data on the supplier for the
        // account, on the entity's accounts for the agency digit.
        tdb.admin("UPDATE valto_mat.fornecedor SET codigo_banco = 341, codigo_agencia = '0443',"
                  " conta_corrente_fornecedor = '12345', digito_agencia = NULL, digito_conta_corrente = NULL,"
                  " tipo_pessoa = 'F', tipo_chave = '04', chave_pix = 'CHAVE'"
                  " WHERE codigo_fornecedor = 102;"
                  "INSERT INTO valto_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco,"
                  " agencia, digito_agencia, conta, digito_conta, ativa) VALUES"
                  " (902, 102, 1, '9', '8', '7', '6', 1), (901, 102, 1, '1', '2', '3', '4', 0),"
                  " (903, 102, 1, '5', '5', '5', '5', 1);"
                  "INSERT INTO valto_fin.banco (codigo_banco, nome, leiaute_pagfor) VALUES"
                  " (237, 'BRADESCO', 'CNAB 240'), (341, 'ITAU', NULL)"
                  " ON CONFLICT (codigo_banco) DO UPDATE SET nome = excluded.nome, leiaute_pagfor = excluded.leiaute_pagfor;"
                  "INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
                  " valor, modalidade_pagamento, codigo_banco_modalidade, linha_digitavel_boleto) VALUES"
                  " (11, 2, 1000, '01', 237, '123456789012ABCDEFGHIJKL'), (12, 2, 500, '01', 237, NULL),"
                  " (13, 2, 250, '01', 237, NULL), (14, 2, 100, '01', 237, NULL);"
                  // 12 rejected, 13 settled, 14 paid.
                  "INSERT INTO valto_fin.item_pagamento_eletronico VALUES (1, 12, 'R'), (2, 13, 'O');"
                  "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
                  " valor_bruto, valor_liquido, id_titulo_pagar_modalidade) VALUES (90, 2, '2026-12-10', 100, 100, 14);");
    }

    // Declared before the connection, so it is destroyed after it: the connection closes while the
    // test database still exists.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(DadosModalidade, LinhasComDadosDoFornecedorETotais) {
    const db::Result r = database.exec(sqlTituloModalidade(), {{S("SEQUENCIAL_TITULO_PAGAR"), 2}});
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(r.value(0, S("id_titulo_pagar_modalidade")).toInt(), 11);
    // The row's own value is empty: the supplier's first, then the entity's
    // active account with the lowest key.
    EXPECT_EQ(r.value(0, S("codigo_banco_fornecedor")).toInt(), 341);
    EXPECT_EQ(r.value(0, S("codigo_agencia_fornecedor")).toString(), S("0443"));
    // The 8 here and the 6 below come from account 902. A 2 or 4 would mean the inactive 901 was
    // taken, a 5 the later 903.
    EXPECT_EQ(r.value(0, S("digito_agencia_fornecedor")).toString(), S("8"));
    EXPECT_EQ(r.value(0, S("conta_corrente_fornecedor")).toString(), S("12345"));
    EXPECT_EQ(r.value(0, S("digito_conta_fornecedor")).toString(), S("6"));
    EXPECT_EQ(r.value(0, S("chave_pix")).toString(), S("CHAVE"));
    // The name comes from the supplier's bank 341, while the layout on the next line comes from
    // the instruction's own bank 237.
    EXPECT_EQ(r.value(0, S("banco_credito")).toString(), S("ITAU"));
    EXPECT_EQ(r.value(0, S("leiaute_pagfor")).toString(), S("CNAB 240"));
    // Blocks are cut by position, 12 characters each, so a stored line of 24 characters fills two
    // blocks and leaves the third empty.
    EXPECT_EQ(r.value(0, S("linha_digitavel_bloco2")).toString(), S("ABCDEFGHIJKL"));
    EXPECT_TRUE(r.value(0, S("linha_digitavel_bloco3")).toString().isEmpty());
    // 1000 + 500 + 250 + 100, with the rejected instruction still counted. The settled total below
    // takes just the 250 of instruction 13; the 100 paid through pagamento_titulo is not in it.
    EXPECT_EQ(db::variantToDecimal(r.value(3, S("valor_total_lancado"))), D("1850"));
    EXPECT_EQ(db::variantToDecimal(r.value(3, S("valor_total_rejeitado"))), D("500"));
    EXPECT_EQ(db::variantToDecimal(r.value(3, S("valor_total_liquidado"))), D("250"));
    // The fallbacks replace the row's own columns rather than doubling them.
    QStringList nomes;
    for (int c = 0; c < r.columnCount(); ++c)
        nomes << r.columnName(c);
    // removeDuplicates returns how many names it took out, so 0 means that no column appears
    // twice.
    EXPECT_EQ(nomes.removeDuplicates(), 0);
}

TEST_F(DadosModalidade, TotaisDoTeto) {
    const TotaisModalidade t = totaisModalidade(database, 2);
    // The rejected 500 no longer weighs on the title: 1850 - 500 = 1350. Taking off the 100
    // already paid by instruction 14 leaves 1250.
    EXPECT_EQ(t.valorTotal, D("1350"));
    EXPECT_EQ(t.valorModalidadeBaixada, D("100"));
    EXPECT_EQ(t.restante(), D("1250"));
    const TotaisModalidade vazio = totaisModalidade(database, 1);
    EXPECT_EQ(vazio.restante(), Decimal());
}

TEST_F(DadosModalidade, DuasSessoesNoMesmoTituloOTetoRecusaASegunda) {
    // Each session reads the live total after locking the title row, so the
    // second reads what the first saved. Title net 3000, 1250 already live.
    db::Database outra{QStringLiteral("Outra")};
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    const Decimal liquido = D("3000");
    // Locks, reads, checks and inserts in one transaction, so no other session can save between
    // the reading of the total and the insert. The commit also runs after a refusal, because the
    // row lock lasts until the transaction ends and would otherwise hold up the next session.
    const auto grava = [&](db::Database &d, int id, const char *valor) -> std::optional<Recusa> {
        d.startTransaction();
        const auto recusa = checaTeto(liquido, totaisComTituloTravado(d, 2).restante(), std::nullopt, D(valor));
        if (!recusa)
            d.exec(S("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade,"
                     " sequencial_titulo_pagar, valor) VALUES (:id, 2, :v)"),
                   {{S("id"), id}, {S("v"), QVariant::fromValue(D(valor))}});
        d.commit();
        return recusa;
    };
    // 3000 - 1250 leaves room for 1750, so 1500 passes and brings the live total to 2750. The
    // second session then finds room for 250, and its 1000 is refused.
    EXPECT_FALSE(grava(database, 21, "1500"));
    const auto r = grava(outra, 22, "1000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, S("O valor a pagar não pode ser maior que o valor do título!"));
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 22"),
              "0");
}
