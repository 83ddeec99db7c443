/*
 * Checks who may approve or cancel a purchase order, against a small set of companies, orders,
 * approvers and employees. The fixture seeds these rows as administrator and then opens the
 * session under test. One test calls ehAprovador directly with near-miss names. The others load an
 * order's inputs with carregaEntradasAcaoEstado and hand them to botoesEstado and
 * recusaAcaoEstado, changing the rows or the login in between to see the rights follow.
 */
#include "platform/db/database.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

namespace {

// A login whose name holds "_", which a LIKE comparison would take as a wildcard.
constexpr const char *kSublinhado = "ordens_joao_silva";
constexpr const char *kSublinhadoSenha = "ordens-senha";

class DireitosOrdemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are chosen for their gaps and near misses: company 3 has no parameters row, one
        // approver is stored with blanks around the name, and COMPRADORES in company 2 only begins
        // like COMPRADOR.
        tdb.admin(
            "INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), (2, 'Filial'), (3, 'Sem Parametros');"
            "INSERT INTO valto_pec.parametros (codigo_empresa, aprovacao_ordem_compra) VALUES (1, 1), (2, 1);"
            "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, situacao, id_modifica_oc) VALUES"
            " (100, 1, 'FE', NULL), (200, 2, 'FE', NULL), (300, 3, 'FE', NULL), (101, 1, 'FE', 4);"
            "INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES"
            " (1, 'COMPRADOR'), (2, 'OUTRO'), (1, ' VALTO '), (1, 'ORDENSXJOAOXSILVA'), (2, 'COMPRADORES');"
            "INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado) VALUES"
            " (1, 'Comprador', 'COMPRADOR', 1), (2, 'Outro', 'OUTRO', 0), (3, 'Xará', 'ORDENSXJOAOXSILVA', 1);");
        // PostgreSQL roles belong to the whole cluster, not to one database, so the role may
        // remain from an earlier test; creating it again without the check would fail.
        tdb.admin(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '") + kSublinhado +
                  "') THEN CREATE ROLE " + kSublinhado + " LOGIN PASSWORD '" + kSublinhadoSenha +
                  "' IN ROLE valto_user; END IF; END $$;");
        database.open(tdb.settings());
    }

    // Swaps the login behind the same database object, so later loads run with the rights of the
    // new session user.
    void conectaComo(const char *usuario, const char *senha) {
        database.close();
        database.open(tdb.settings(usuario, senha));
    }

    test::TestDatabase tdb;
    db::Database database{QStringLiteral("DireitosOrdemDb")};
};

} // namespace

TEST_F(DireitosOrdemTest, AprovadorPorEmpresaComUsuarioExato) {
    struct Caso {
        qlonglong empresa;
        const char *usuario;
        bool aprovador;
    };
    // Company 1 stores COMPRADOR, so "COMPRA_OR", "COMPRADO%" and "%" would all match it under
    // LIKE and must give false. " VALTO" shows that blanks around the name passed in are ignored
    // too.
    const Caso casos[] = {
        {1, "COMPRADOR", true},
        {2, "COMPRADOR", false},          // approver of another company only
        {3, "COMPRADOR", false},
        {1, "VALTO", true},               // the stored user is compared trimmed
        {1, " VALTO", true},
        {1, "comprador", false},          // exact text
        {1, "COMPRA_OR", false},          // no pattern matching
        {1, "COMPRADO%", false},
        {1, "%", false},
        {1, "ORDENS_JOAO_SILVA", false},  // another user's row does not match a name with "_"
        {2, "COMPRADOR_", false},
        {1, "", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ehAprovador(database, c.empresa, QString::fromLatin1(c.usuario)), c.aprovador)
            << c.empresa << " " << c.usuario;
}

TEST_F(DireitosOrdemTest, EntradasSaoDaEmpresaDaOrdemNoMomentoDaAcao) {
    EntradasAcaoEstado e = carregaEntradasAcaoEstado(database, 100, true);
    EXPECT_EQ(e.codigoEmpresa, 1);
    EXPECT_EQ(e.ordem.situacao, QStringLiteral("FE"));
    // The order's id_modifica_oc is NULL, which is read as 0.
    EXPECT_EQ(e.ordem.idModificaOc, 0);
    EXPECT_TRUE(e.parametros.aprovacaoOrdemCompra);
    EXPECT_TRUE(e.direitos.podeAlterar);
    EXPECT_TRUE(e.direitos.aprovador);
    EXPECT_TRUE(e.direitos.cancelarOrdem);
    // nullopt means the action is not refused.
    EXPECT_EQ(recusaAcaoEstado(Tela::Lista, AcaoEstado::Aprovar, e.ordem, e.parametros, e.direitos), std::nullopt);

    // the order of the other company: COMPRADOR approves only the first one
    e = carregaEntradasAcaoEstado(database, 200, true);
    EXPECT_EQ(e.codigoEmpresa, 2);
    EXPECT_FALSE(e.direitos.aprovador);
    // The button and the refusal are checked together because both must reach the same answer from
    // the same inputs.
    EXPECT_FALSE(botoesEstado(Tela::Lista, e.ordem, e.parametros, e.direitos).aprovar.habilitado);
    EXPECT_EQ(recusaAcaoEstado(Tela::Lista, AcaoEstado::Aprovar, e.ordem, e.parametros, e.direitos), kSemPermissao);

    // a company without purchase settings does not use approval
    e = carregaEntradasAcaoEstado(database, 300, true);
    // The missing parameters row reads as approval switched off, not as an error.
    EXPECT_FALSE(e.parametros.aprovacaoOrdemCompra);

    e = carregaEntradasAcaoEstado(database, 101, false);
    EXPECT_EQ(e.ordem.idModificaOc, 4);
    // podeAlterar repeats the last argument of the load, true for order 100 and false here.
    EXPECT_FALSE(e.direitos.podeAlterar);

    // the right is read again for every action: a revoked approver is refused at once
    tdb.admin("DELETE FROM valto_pec.permissao_aprovacao WHERE usuario = 'COMPRADOR'");
    // Same order and session as the first load; only the approver row is gone, so a right kept
    // from before would show here.
    e = carregaEntradasAcaoEstado(database, 100, true);
    EXPECT_FALSE(e.direitos.aprovador);
    EXPECT_EQ(recusaAcaoEstado(Tela::Lista, AcaoEstado::Aprovar, e.ordem, e.parametros, e.direitos), kSemPermissao);

    try {
        carregaEntradasAcaoEstado(database, 999, true);
        // Reached only when the load returns normally; an unknown order must throw instead.
        FAIL();
    } catch (const Error &err) {
        EXPECT_EQ(err.message(), QStringLiteral("Ordem de Compra 999 não encontrada!"));
    }
}

TEST_F(DireitosOrdemTest, DireitosDeOutroUsuario) {
    conectaComo(test::kOther, test::kOtherPassword);
    EntradasAcaoEstado e = carregaEntradasAcaoEstado(database, 200, true);
    // The approver row belongs to company 2, so this user approves order 200 and not order 100.
    // The cancel right comes from the employee row, where it is 0.
    EXPECT_TRUE(e.direitos.aprovador);
    EXPECT_FALSE(e.direitos.cancelarOrdem);
    e = carregaEntradasAcaoEstado(database, 100, true);
    EXPECT_FALSE(e.direitos.aprovador);

    // a session user with "_" in the name takes neither the approver row nor
    // the employee rights of ORDENSXJOAOXSILVA
    conectaComo(kSublinhado, kSublinhadoSenha);
    e = carregaEntradasAcaoEstado(database, 100, true);
    EXPECT_FALSE(e.direitos.aprovador);
    EXPECT_FALSE(e.direitos.cancelarOrdem);
    // With rows that match the name exactly, the same open session gains both rights. This shows
    // that the refusals above came from the name comparison and not from a role unable to read the
    // tables. The rows are upper case while the role is lower case, and they must still match.
    tdb.admin("INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, 'ORDENS_JOAO_SILVA');"
              "INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado)"
              " VALUES (4, 'João Silva', 'ORDENS_JOAO_SILVA', 1);");
    e = carregaEntradasAcaoEstado(database, 100, true);
    EXPECT_TRUE(e.direitos.aprovador);
    EXPECT_TRUE(e.direitos.cancelarOrdem);
}
