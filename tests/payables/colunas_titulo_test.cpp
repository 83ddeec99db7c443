/*
 * Checks columns that the title query works out, largely from related tables. A test opens a title
 * by key with abre and then reads the fields of Q_TituloPagar, in the first test as text through
 * coluna. Rows are written through tdb.admin, outside the query object, so a change to them needs
 * another abre before the columns are read. The dollar test takes its expected figure from a
 * database function.
 */
#include "payables/core/titulo_pagar.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class ColunasTitulo : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // A null field comes back as the text "<null>", so an expected value can tell null from "0" or
    // an empty text.
    QString coluna(TituloPagarDados &d, const char *nome) {
        const db::Field f = d.Q_TituloPagar->fieldByName(S(nome));
        return f.isNull() ? S("<null>") : f.asString();
    }
    // Members are destroyed in reverse order, so database goes before the test database it is
    // connected to; keep these two declarations in this order.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

// One title owed to a customer, stamped twice and approved, redirected, with
// two instruction modes, paid through two banks, an electronic line without
// return, and sales orders reached through its invoice and a due-date row.
TEST_F(ColunasTitulo, ColunasDerivadasDeUmTituloDeFixture) {
    // The title ends up half paid, 300 and 200 out of 1000. Order 9001 is not inserted here, so it
    // and its references FR-0012 and CL-7788 must already be in valto_demo_tpl. It is linked
    // through both invoices, 8802 and 8803, to show that an order is listed once.
    tdb.admin(
        "INSERT INTO valto_fin.cliente (codigo_cliente, nome, cgc, tipo_pessoa) VALUES "
        "  (8801, 'Curtume Vale Verde Ltda', '33.444.555/0001-66', 'J');"
        "UPDATE valto_mat.fornecedor SET codigo_banco = 237, codigo_agencia = '0456', digito_agencia = '1',"
        "  conta_corrente_fornecedor = '11223', digito_conta_corrente = '4' WHERE codigo_fornecedor = 101;"
        "INSERT INTO valto_mat.nota_entrada (id_nota_entrada, numero_nota, serie, data_emissao, codigo_fornecedor,"
        "  valor_total) VALUES (8802, 77, '1', '2026-12-01', 101, 900), (8803, 78, '1', '2026-12-01', 101, 100);"
        "INSERT INTO valto_ven.ordem_venda (id_ordem_venda, descricao, referencia_frigorifico, referencia_cliente)"
        "  VALUES (9002, 'Exportação Miúdos', 'FR-0020', 'CL-9900');"
        "INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, codigo_cliente,"
        "  data_emissao, data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo,"
        "  origem, codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,"
        "  sequencial_nota_entrada, usuario_redirecionamento, data_redirecionamento) VALUES"
        "  (8800, 101, 8801, '2026-12-01', '2026-12-30', '2026-12-30', 1000, 'CX-1', 5, 'M', 1, 1, '.', 1, 'A',"
        "   8802, 'VALTO', '2026-12-03 08:15:00');"
        "INSERT INTO valto_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar) VALUES (8803, 8800);"
        "INSERT INTO valto_ven.nota_fiscal_exportacao (id_nota_fiscal_exportacao, id_nota_entrada, id_ordem_venda)"
        "  VALUES (1, 8802, 9001), (2, 8803, 9002), (3, 8803, 9001);"
        "INSERT INTO valto_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo,"
        "  usuario, data) VALUES (8801, 8800, 'V', 'OUTRO', '2026-12-02 09:00:00'),"
        "  (8802, 8800, 'V', 'COMPRADOR', '2026-12-02 11:30:05'), (8803, 8800, 'A', 'VALTO', '2026-12-04 16:45:00');"
        "INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,"
        "  descricao_modalidade) VALUES (8801, 8800, 600, 'TED'), (8802, 8800, 400, 'Boleto');"
        "INSERT INTO valto_fin.item_pagamento_eletronico (id_item_pagamento_eletronico, id_titulo_pagar_modalidade,"
        "  retorno) VALUES (8801, 8801, NULL);"
        "INSERT INTO valto_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,"
        "  especie, documento, valor) VALUES (8801, 901, '2026-12-05', 'CH', '100', 300),"
        "  (8802, 903, '2026-12-06', 'TED', '200', 200);"
        "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
        "  valor_bruto, valor_liquido, codigo_indice, sequencial_movimento_bancario) VALUES"
        "  (8801, 8800, '2026-12-05', 300, 300, 1, 8801), (8802, 8800, '2026-12-06', 200, 200, 1, 8802);");
    TituloPagarDados d(database);
    d.abre(8800);
    // Two instructions, two payments, two V stamps and three order links must still give a single
    // row. ASSERT ends the test here otherwise, before any field is read.
    ASSERT_EQ(d.Q_TituloPagar->recordCount(), 1);
    // Customer 8801 replaces supplier 101 in name, document, type and code, while the trade name
    // and bank account stay the supplier's. Of the V stamps at 09:00:00 and 11:30:05 the later one
    // shows. Two instructions or two paying movements give DIVERSAS or DIVERSOS, and RETORNO is 1
    // while the electronic item's retorno is null.
    const std::pair<const char *, const char *> esperado[] = {
        {"RAZAO_SOCIAL_FORNECEDOR", "Curtume Vale Verde Ltda"},
        {"CGC_FORNECEDOR", "33.444.555/0001-66"},
        {"TIPO_PESSOA_FORNECEDOR", "J"},
        {"CODIGO_CLIENTE_FORNECEDOR", "8801"},
        {"USUARIO_VISTO", "COMPRADOR"},
        {"DATA_VISTO", "02/12/2026 11:30:05"},
        {"USUARIO_APROVACAO", "VALTO"},
        {"DATA_APROVACAO", "04/12/2026 16:45:00"},
        {"USUARIO_REDIRECIONAMENTO", "VALTO"},
        {"DATA_HORA_REDIRECIONAMENTO", "03/12/2026 08:15:00"},
        {"CODIGO_BANCO_F", "237"},
        {"CODIGO_AGENCIA_F", "0456"},
        {"DIGITO_AGENCIA_F", "1"},
        {"CONTA_CORRENTE_F", "11223"},
        {"DIGITO_CONTA_CORRENTE_F", "4"},
        {"NOME_FANTASIA_FORNECEDOR", "Três Lagoas"},
        {"RETORNO", "1"},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "DIVERSAS"},
        {"CODIGO_BANCO_PAGAMENTO", "DIVERSOS"},
        {"CODIGO_AGENCIA_PAGAMENTO", "DIVERSAS"},
        {"NUMERO_CONTA_PAGAMENTO", "DIVERSAS"},
        {"DOCUMENTO_PAGAMENTO", "DIVERSOS"},
        {"NUMERO_ORDEM_VENDA", "9001,9002"},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "FR-0012,FR-0020"},
        {"NUMERO_REFERENCIA_CLIENTE", "CL-7788,CL-9900"},
    };
    for (const auto &[nome, valor] : esperado) EXPECT_EQ(coluna(d, nome), S(valor)) << nome;

    // one mode, one paying movement, the electronic line answered, no orders
    tdb.admin(
        "DELETE FROM valto_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 8802;"
        "UPDATE valto_fin.item_pagamento_eletronico SET retorno = 'R' WHERE id_item_pagamento_eletronico = 8801;"
        "DELETE FROM valto_fin.pagamento_titulo WHERE id_pagamento_titulo = 8802;"
        "DELETE FROM valto_ven.nota_fiscal_exportacao;"
        "UPDATE valto_fin.titulo_pagar SET codigo_cliente = NULL WHERE sequencial_titulo_pagar = 8800;");
    d.abre(8800);
    // With codigo_cliente null, name and code fall back to supplier 101. The answered item turns
    // RETORNO into 0. Only movement 8801 is left, so its CH and 100 make "(CH) 100" and the bank
    // columns are those of account 901. Without orders the list is null, not an empty text.
    const std::pair<const char *, const char *> umSo[] = {
        {"RAZAO_SOCIAL_FORNECEDOR", "Agropecuária Três Lagoas Ltda"},
        {"CODIGO_CLIENTE_FORNECEDOR", "101"},
        {"RETORNO", "0"},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "TED"},
        {"CODIGO_BANCO_PAGAMENTO", "1"},
        {"CODIGO_AGENCIA_PAGAMENTO", "1234"},
        {"NUMERO_CONTA_PAGAMENTO", "98765"},
        {"DOCUMENTO_PAGAMENTO", "(CH) 100"},
        {"NUMERO_ORDEM_VENDA", "<null>"},
    };
    for (const auto &[nome, valor] : umSo) EXPECT_EQ(coluna(d, nome), S(valor)) << nome;

    // a title without payments nor instructions
    d.abre(2);
    // Without a paying movement these columns hold "0", whereas a missing instruction leaves its
    // description null.
    EXPECT_EQ(coluna(d, "CODIGO_BANCO_PAGAMENTO"), S("0"));
    EXPECT_EQ(coluna(d, "DOCUMENTO_PAGAMENTO"), S("0"));
    EXPECT_EQ(coluna(d, "DESCRICAO_MODALIDADE_PAGAMENTO"), S("<null>"));
    // Title 2 is stamped but not approved, so one column is filled without the other.
    EXPECT_EQ(coluna(d, "USUARIO_VISTO"), S("VALTO"));
    EXPECT_EQ(coluna(d, "USUARIO_APROVACAO"), S("<null>"));
}

// The dollar title: what is left in dollars and what was paid in them.
TEST_F(ColunasTitulo, ValoresEmDolar) {
    TituloPagarDados d(database);
    d.abre(3);
    // The figure travels as text and is parsed into a Decimal, so no floating-point step can alter
    // the cents. The dereference needs the parse to succeed.
    const Decimal liquidado = *Decimal::parse(database.scalar(
        S("SELECT round(valto_fin.pkg_titulo_pagar__valor_liquidado(3, date_trunc('day', sysdate()), 2), 2)::text"))
                                                  .toString());
    // With zero, the comparisons below could pass without any payment being counted.
    EXPECT_FALSE(liquidado.isZero());
    EXPECT_EQ(d.Q_TituloPagar->fieldByName(S("VALOR_LIQUIDO_DOLAR")).asDecimal(), liquidado);
    // This column holds the open balance: the 2000 dollars of title 3 less what was settled.
    EXPECT_EQ(d.Q_TituloPagar->fieldByName(S("VALOR_ATUALIZADO_DOLAR")).asDecimal(), Decimal(2000) - liquidado);
}
