/*
 * Checks the instructions that divide a title's payment, against a test database: what opening
 * them stores on the title, what a new row is filled with and which saves are refused. Apart from
 * the check of the column list, the tests open title 1 in a TituloPagarDados, build an
 * InstrucoesTitulo on it and call abre before they touch Q_Titulo_Modalidade. Edits are made on
 * that query and sent with grava. Results are mostly read back with admin, so they show what was
 * stored and not what the session holds in memory.
 */
#include "payables/core/titulo_pagar.h"
#include "payment_instructions/core/instrucoes_titulo.h"

#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::modalidades;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
Decimal D(const char *s) { return *Decimal::parse(std::string_view(s)); }

// Title 1: 12.500,00 of supplier 101, due 20/12/2026, nothing paid.
class InstrucoesDoTitulo : public ::testing::Test {
protected:
    // Makes sure bank 341 is there, leaving an existing one as it is. Account type 2 on supplier
    // 101 is the value a new instruction is later expected to take.
    void SetUp() override {
        tdb.admin("INSERT INTO valto_fin.banco (codigo_banco, nome, leiaute_pagfor) VALUES (341, 'ITAU', NULL)"
                  " ON CONFLICT (codigo_banco) DO NOTHING;"
                  "UPDATE valto_mat.fornecedor SET tipo_conta = '2' WHERE codigo_fornecedor = 101;");
        conecta(database, test::kBuyer, test::kBuyerPassword);
    }
    // The company is set per session, so a second connection must come through here too and not
    // just be opened.
    void conecta(db::Database &d, const char *usuario, const char *senha) {
        d.open(tdb.settings(usuario, senha));
        d.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    // Stores a row straight in the table, past grava and its ceiling. `valor` is pasted into the
    // SQL as it stands, so it must be a plain number.
    void insere(int id, const char *valor) {
        tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
                  " valor, modalidade_pagamento, codigo_banco_modalidade) VALUES (" + std::to_string(id) + ", 1, " +
                  valor + ", '01', 341)");
    }
    // A new instruction of `valor` on the Itaú, saved.
    void novaInstrucao(InstrucoesTitulo &inst, const char *valor) {
        db::Query &m = *inst.Q_Titulo_Modalidade;
        // insert fills in defaults, among them a proposed amount, so the bank and `valor` have to
        // be set after it.
        m.insert();
        m.fieldByName(S("codigo_banco_modalidade")).setValue(341);
        m.fieldByName(S("valor")).setAsDecimal(D(valor));
        inst.grava();
    }

    // Declared before the connection: members are destroyed in reverse order, so the session goes
    // before the database it works on.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Four days before the title falls due, whatever day the tests run.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

TEST_F(InstrucoesDoTitulo, InsercaoDeclaraAsColunasNaOrdem) {
    // Adding a column means changing this count, and one added at either end changes the names
    // below as well.
    EXPECT_EQ(colunasInstrucao().size(), 73);
    EXPECT_EQ(colunasInstrucao().first(), S("id_titulo_pagar_modalidade"));
    EXPECT_EQ(colunasInstrucao().last(), S("finalidade_ted"));
}

TEST_F(InstrucoesDoTitulo, SemInstrucoesOValorEmCarteiraEOAbertoInteiro) {
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    EXPECT_EQ(inst.valorAberto, D("12500"));
    EXPECT_TRUE(inst.adicionaHabilitado);
    EXPECT_TRUE(inst.favorecidoHabilitado);
    // Opening alone has stored this; grava was not called.
    EXPECT_EQ(admin("SELECT valor_carteira FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"),
              "12500.00");
}

TEST_F(InstrucoesDoTitulo, ComInstrucoesACarteiraEOQueSobraSemContarRejeitadas) {
    insere(21, "10000");
    insere(22, "2000");
    // The R marks instruction 22 as rejected, so its 2000 does not count: 12500 - 10000 leaves
    // 2500, where counting it would leave 500.
    tdb.admin("INSERT INTO valto_fin.item_pagamento_eletronico VALUES (1, 22, 'R')");
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    EXPECT_TRUE(inst.adicionaHabilitado);
    EXPECT_FALSE(inst.favorecidoHabilitado);
    EXPECT_EQ(admin("SELECT valor_carteira FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"),
              "2500.00");
    // 10000 + 2500 uses up the title, so nothing more can be added. The row went in behind the
    // object, which sees it only after another abre.
    insere(23, "2500");
    inst.abre();
    EXPECT_FALSE(inst.adicionaHabilitado);
    EXPECT_EQ(admin("SELECT valor_carteira FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "0.00");
}

TEST_F(InstrucoesDoTitulo, TituloQueASessaoNaoPodeAlterarFicaComoEsta) {
    // OUTRO may not change titles: opening the instructions stores nothing and fails nothing.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET valor_carteira = 7 WHERE sequencial_titulo_pagar = 1");
    db::Database outra{QStringLiteral("Outra")};
    conecta(outra, test::kOther, test::kOtherPassword);
    titulos::TituloPagarDados titulo(outra);
    titulo.abre(1);
    if (titulo.Q_TituloPagar->isEmpty()) GTEST_SKIP() << "the other user does not see company 1";
    // A permission check on the title now throws. abre must neither let that error out nor store
    // 12500 over the 7.
    titulo.Q_TituloPagar->permissionCheck = [](db::Query &, db::DataAction) { throw Error(S("Sem permissão")); };
    InstrucoesTitulo inst(titulo);
    EXPECT_NO_THROW(inst.abre());
    EXPECT_EQ(admin("SELECT valor_carteira FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "7.00");
}

TEST_F(InstrucoesDoTitulo, NovaLinhaTomaOQueFaltaEOTipoDeContaDoFornecedor) {
    insere(21, "10000");
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    db::Query &m = *inst.Q_Titulo_Modalidade;
    m.insert();
    // What is left of the title, 12500 - 10000. The account type below comes from the supplier, as
    // SetUp left it.
    EXPECT_EQ(m.fieldByName(S("valor")).asDecimal(), D("2500"));
    EXPECT_EQ(m.fieldByName(S("tipo_conta")).asString(), S("2"));
    EXPECT_EQ(m.fieldByName(S("modalidade_pagamento")).asString(), S("01"));
    EXPECT_EQ(m.fieldByName(S("sequencial_titulo_pagar")).asInteger(), 1);
    EXPECT_GE(m.fieldByName(S("id_titulo_pagar_modalidade")).asInteger(), 1000);
    m.fieldByName(S("codigo_banco_modalidade")).setValue(341);
    inst.grava();
    EXPECT_EQ(admin("SELECT valor || ' ' || tipo_conta || ' ' || codigo_banco_modalidade FROM"
                    " valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1 AND id_titulo_pagar_modalidade <> 21"),
              "2500.00 2 341");
}

TEST_F(InstrucoesDoTitulo, TetoRecusaNadaGravadoELinhaEmEdicao) {
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    db::Query &m = *inst.Q_Titulo_Modalidade;
    m.insert();
    m.fieldByName(S("codigo_banco_modalidade")).setValue(341);
    // One cent above the title, the smallest amount the ceiling has to refuse.
    m.fieldByName(S("valor")).setAsDecimal(D("12500.01"));
    try {
        inst.grava();
        FAIL() << "the ceiling let it pass";
    } catch (const RecusaInstrucao &r) {
        EXPECT_EQ(r.recusa.mensagem, S("O valor a pagar não pode ser maior que o valor do título!"));
    }
    // The refused row stays in edit, so the user can correct the amount and save again without
    // entering everything anew.
    EXPECT_TRUE(m.editing());
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "0");
    // the same row with the right amount goes through
    m.fieldByName(S("valor")).setAsDecimal(D("12500"));
    inst.grava();
    EXPECT_EQ(admin("SELECT sum(valor) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "12500.00");
}

TEST_F(InstrucoesDoTitulo, AlterarOValorContaADiferenca) {
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    novaInstrucao(inst, "12000");
    inst.abre();
    db::Query &m = *inst.Q_Titulo_Modalidade;
    // Only the 500 added may count, against the 500 still free. Taking the new 12500 on top of the
    // stored 12000 would give 24500 and refuse a valid change.
    m.edit();
    m.fieldByName(S("valor")).setAsDecimal(D("12500"));
    inst.grava();
    EXPECT_EQ(admin("SELECT sum(valor) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "12500.00");
}

TEST_F(InstrucoesDoTitulo, GravacaoQueOBancoRecusaNaoGravaNada) {
    titulos::TituloPagarDados titulo(database);
    titulo.abre(1);
    InstrucoesTitulo inst(titulo);
    inst.abre();
    db::Query &m = *inst.Q_Titulo_Modalidade;
    m.insert();
    m.fieldByName(S("codigo_banco_modalidade")).setValue(341);
    m.fieldByName(S("valor")).setAsDecimal(D("100"));
    // 100 is far below the ceiling, so the refusal has to come from this text. The error leaves
    // grava, nothing is stored and the row stays in edit.
    m.fieldByName(S("tipo_documento")).setValue(S("longo demais"));
    EXPECT_THROW(inst.grava(), Error);
    EXPECT_TRUE(m.editing());
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "0");
}

TEST_F(InstrucoesDoTitulo, DuasSessoesNoMesmoTituloOTetoRecusaUma) {
    db::Database outra{QStringLiteral("Outra")};
    conecta(outra, test::kBuyer, test::kBuyerPassword);
    titulos::TituloPagarDados titulo1(database), titulo2(outra);
    titulo1.abre(1);
    titulo2.abre(1);
    InstrucoesTitulo inst1(titulo1), inst2(titulo2);
    // Both sessions open before either saves, so what the second one read here is out of date by
    // the time it inserts.
    inst1.abre();
    inst2.abre();
    novaInstrucao(inst1, "8000");
    // the second session read no instruction when it opened; the save counts the first's
    db::Query &m = *inst2.Q_Titulo_Modalidade;
    m.insert();
    // The proposal is worked out at the insert and already counts the other session's row: 12500 -
    // 8000.
    EXPECT_EQ(m.fieldByName(S("valor")).asDecimal(), D("4500"));
    m.fieldByName(S("codigo_banco_modalidade")).setValue(341);
    m.fieldByName(S("valor")).setAsDecimal(D("8000"));
    // 8000 + 8000 = 16000 is more than 12500, although each amount would fit alone. Only the first
    // is stored.
    EXPECT_THROW(inst2.grava(), RecusaInstrucao);
    EXPECT_EQ(admin("SELECT sum(valor) FROM valto_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 1"), "8000.00");
}
