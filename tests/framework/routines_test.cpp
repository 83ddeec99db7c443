/*
 * Runs the general-purpose routines against a real test database: field lookups, settings,
 * sequences, IN-list storage, auditing and integration switches. An administrator connection seeds
 * the rows, then the fixture logs in as an ordinary user and selects company 1. The routines
 * receive no connection, so they depend on that session being open and on its current company.
 * Auditing also depends on a flag kept outside the fixture, which its test sets and puts back.
 */
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;

namespace {

class RoutinesTest : public ::testing::Test {
protected:
    // The rows are seeded before the login and include the awkward cases on purpose: entity 11 has
    // a null ativa, and company 2 has its consultation switch off. The sequence is created by the
    // administrator, so the application role needs the grant before it can draw numbers.
    void SetUp() override {
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste Ltda'), (2, 'Outra');"
                  "INSERT INTO valto_ven.entidade (id_entidade, nome, ativa, ignorar_consulta_sefaz) VALUES"
                  " (10, 'Ativo', 1, 0), (11, 'Ignora', NULL, 1);"
                  "INSERT INTO valto_ven.parametros (codigo_empresa, consultar_sefaz_pedido) VALUES (1, 1), (2, 0);"
                  "CREATE SEQUENCE valto_pec.sq_teste START 41;"
                  "GRANT USAGE ON SEQUENCE valto_pec.sq_teste TO valto_user;");
        connectAs(test::kBuyer, test::kBuyerPassword);
    }
    // The autonomous connection is not a member of the fixture, so no destructor here would close
    // it.
    void TearDown() override { closeAutonomousDatabase(); }

    // Replaces the current login. The company is chosen anew because the session is new, and the
    // autonomous connection is closed so that one opened for the previous user is not used again.
    void connectAs(const std::string &user, const std::string &password) {
        database.close();
        tdb.openSession(database, user, password);
        database.exec(QStringLiteral("select valto.pkg_valto__set_empresa(1)"));
        closeAutonomousDatabase();
    }

    // Counts through the administrator connection, so the result depends neither on the rights of
    // the tested user nor on that session's open transaction.
    int auditRows() { return std::stoi(tdb.adminScalar("select count(*) from valto.log_valto")); }

    // Declared before database, so it is destroyed after it: the test database object still exists
    // while the session is being torn down.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

// A missing row, a null column and a null key give the same invalid variant, so a caller cannot
// tell them apart by the result.
TEST_F(RoutinesTest, RetornaCampoReturnsNullForMissingRowOrNullColumn) {
    EXPECT_EQ(RetornaCampo("VALTO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1).toString(),
              QStringLiteral("Frigorífico Teste Ltda"));
    EXPECT_FALSE(RetornaCampo("VALTO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 99).isValid());
    EXPECT_FALSE(RetornaCampo("VALTO_FIS.EMPRESA", "UF", "CODIGO_EMPRESA", "", 1).isValid());
    EXPECT_FALSE(RetornaCampo("VALTO_FIS.EMPRESA", "UF", "CODIGO_EMPRESA", "", QVariant()).isValid());
    // a condition with a named value of its own
    EXPECT_FALSE(RetornaCampo("VALTO_FIS.EMPRESA E", "E.RAZAO_SOCIAL", "E.CODIGO_EMPRESA", "E.RAZAO_SOCIAL = :nome", 1,
                              {{QStringLiteral("nome"), QStringLiteral("Outra")}}).isValid());
    // The extra condition is combined with the key rather than replacing it: the name "Outra"
    // belongs to company 2, so the same condition fails with key 1 and succeeds here.
    EXPECT_TRUE(RetornaCampo("VALTO_FIS.EMPRESA E", "E.RAZAO_SOCIAL", "E.CODIGO_EMPRESA", "E.RAZAO_SOCIAL = :nome", 2,
                             {{QStringLiteral("nome"), QStringLiteral("Outra")}}).isValid());
}

TEST_F(RoutinesTest, RetornaCamposGivesOneParameterPerColumn) {
    // Unlike the single-field lookup, this one tells a missing row from null columns: no row gives
    // a null pointer, while a row gives a parameter for each column asked for.
    EXPECT_EQ(RetornaCampos("VALTO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, UF", "CODIGO_EMPRESA", "", 77), nullptr);
    auto p = RetornaCampos("VALTO_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, UF", "CODIGO_EMPRESA", "", 2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->count(), 3);
    // The columns were asked for in capitals, yet the parameter is named in lower case; byName
    // finds it in either case.
    EXPECT_EQ((*p)[0].name(), QStringLiteral("codigo_empresa"));
    EXPECT_EQ(p->byName(QStringLiteral("RAZAO_SOCIAL")).asString(), QStringLiteral("Outra"));
    // UF is null in this row. Its parameter is still present and compares equal to an empty
    // string.
    EXPECT_EQ(p->byName(QStringLiteral("uf")).value(), QVariant(QString()));
}

TEST_F(RoutinesTest, SettingsCompanyUserAndClock) {
    EXPECT_FALSE(ParametroConfig("ativa_log_auditoria").isValid()); // no settings row
    tdb.admin("INSERT INTO valto.config_valto (ativa_log_auditoria) VALUES (0)");
    EXPECT_EQ(ParametroConfig("ativa_log_auditoria").toInt(), 0);
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
    // The name comes back in capitals, accented letters included.
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORÍFICO TESTE LTDA"));
    EXPECT_EQ(NomeEmpresa(5), QString());
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("COMPRADOR"));
    EXPECT_GT(CodigoUsuarioBanco(), 0);
    // Moving the test clock one hour ahead of this machine proves that the time comes from the
    // server. The 5 seconds allow for the time the calls take.
    tdb.setClockOffset(3600);
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(DataHoraServidor()), 3600, 5);
    EXPECT_FALSE(LogotipoEmpresa().has_value());

    database.close(); // "<Todas>" needs no database
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-1), QStringLiteral("<Todas>"));
}

// The sequence starts at 41, so 41 and then 42 show that the padded and the plain name reach the
// same sequence. The error message also carries the trimmed name.
TEST_F(RoutinesTest, ProximoSequencialTrimsAndReportsMissingSequence) {
    EXPECT_EQ(ProximoSequencial("  VALTO_PEC.SQ_TESTE "), 41.0);
    EXPECT_EQ(ProximoSequencial("VALTO_PEC.SQ_TESTE"), 42.0);
    try {
        ProximoSequencial(" VALTO_PEC.SQ_NADA ");
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence VALTO_PEC.SQ_NADA não existe!"));
    }
}

// The variant's type decides the column: int and Decimal go to numero, a date to data, a string to
// caracter. The number 5 is the key that groups the values of one list.
TEST_F(RoutinesTest, ClausulaInStoresByTypeAndStaysPrivateToTheSession) {
    LimpaClausulaIn(5);
    InsereClausulaIn(5, 12);
    InsereClausulaIn(5, QVariant::fromValue(*Decimal::parse(std::string_view("3.5"))));
    InsereClausulaIn(5, QDate(2026, 12, 1));
    InsereClausulaIn(5, QStringLiteral("MS"));
    try {
        InsereClausulaIn(5, true);
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    // The exact type counts, not the value: a 64-bit integer is refused although a plain int is
    // taken. A null variant is refused as well.
    EXPECT_THROW(InsereClausulaIn(5, QVariant(qlonglong(1))), Error);
    EXPECT_THROW(InsereClausulaIn(5, QVariant()), Error);
    // With nulls last the order is fixed: 3.5 and 12 by number, then the date, then the text. Four
    // rows also prove that the refused values left nothing behind.
    db::Result r = database.exec(QStringLiteral("select numero, data, caracter from valto.clausula_in where chave = 5"
                                                " order by numero nulls last, data nulls last"));
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(r.value(0, 0).value<Decimal>().toString(), QStringLiteral("3.5"));
    EXPECT_EQ(r.value(1, 0).value<Decimal>().toString(), QStringLiteral("12"));
    EXPECT_EQ(r.value(2, 1).toDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(r.value(3, 2).toString(), QStringLiteral("MS"));

    // Another session sees none of them and cannot delete them.
    test::PgConn other = tdb.connect(test::kOther, test::kOtherPassword);
    EXPECT_EQ(test::scalar(other.get(), "select count(*) from valto.clausula_in"), "0");
    // The delete has no condition and raises no error; it simply reaches no row of the first
    // session, whose four rows are counted again next.
    test::exec(other.get(), "delete from valto.clausula_in");
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from valto.clausula_in")).toInt(), 4);
    LimpaClausulaIn(5);
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from valto.clausula_in")).toInt(), 0);
}

// Three conditions are tested one at a time: the setting, the browse flag and the user. The
// setting reads backwards, since 1 switches auditing off and 0 switches it on.
TEST_F(RoutinesTest, AuditRowOnlyWhenSwitchedOnNotOwnerAndBrowsed) {
    QString log = QStringLiteral("Item alterado");
    setAuditFlag(false);
    tdb.admin("INSERT INTO valto.config_valto (ativa_log_auditoria) VALUES (1)");
    setAuditFlag(true);
    GravaLogAuditoria(log, "ALTERAR", "TF_OrdemCompraDetalhe");
    EXPECT_EQ(auditRows(), 0); // switched off (1)

    tdb.admin("UPDATE valto.config_valto SET ativa_log_auditoria = 0");
    setAuditFlag(false);
    GravaLogAuditoria(log, "ALTERAR", "TF_OrdemCompraDetalhe");
    EXPECT_EQ(auditRows(), 0); // no browse window yet

    setAuditFlag(true);
    // The log is written inside a transaction that is then undone. The row survives because it
    // does not belong to this transaction.
    database.startTransaction();
    GravaLogAuditoria(log, "ALTERAR", "TF_OrdemCompraDetalhe");
    database.rollback(); // the audit row is not the caller's to undo
    EXPECT_EQ(auditRows(), 1);
    EXPECT_EQ(tdb.adminScalar("select usuario || '|' || form || '|' || action || '|' || observacao from valto.log_valto"),
              "COMPRADOR|TF_OrdemCompraDetalhe|ALTERAR|Item alterado");

    connectAs("valto", "valto-senha");
    GravaLogAuditoria(log, "ALTERAR", "TF_OrdemCompraDetalhe");
    EXPECT_EQ(auditRows(), 1); // the schema owner is never audited
    // The flag outlives the fixture, so it is lowered again for the tests that follow.
    setAuditFlag(false);
}

TEST_F(RoutinesTest, RegistryConsultationSwitches) {
    // A null ativa and a missing entity both count as inactive. The consultation switch goes the
    // other way: a missing entity is consulted.
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(99), 0);
    EXPECT_TRUE(ConsultaSefazEntidade(10));
    EXPECT_FALSE(ConsultaSefazEntidade(11));
    EXPECT_TRUE(ConsultaSefazEntidade(99));
    tdb.admin("UPDATE valto_ven.entidade SET ignorar_consulta_sefaz = 1 WHERE id_entidade = 10;"
              "INSERT INTO valto_ven.entidade (id_entidade, ignorar_consulta_sefaz) VALUES (0, 1)");
    // Entity 0 is consulted even though its own row asks to be ignored, so that row has no say for
    // this id.
    EXPECT_TRUE(ConsultaSefazEntidade(0));
    // Company 0 stands for the session's current company, here 1, whose switch is on. The refusal
    // therefore comes from entity 10, changed just above.
    EXPECT_FALSE(ConsultaSefazDocumento("PEDIDO", 0, 10));  // current company, entity ignores
    EXPECT_TRUE(ConsultaSefazDocumento("PEDIDO", 0, 12));   // no such entity: consult
    EXPECT_FALSE(ConsultaSefazDocumento("pedido", 0, 12));  // kinds compare exactly
    EXPECT_FALSE(ConsultaSefazDocumento("PEDIDO", 2, 12));  // switch off for company 2
    EXPECT_FALSE(ConsultaSefazDocumento("PEDIDO", 3, 12));  // no parameters row
}

TEST_F(RoutinesTest, IntegrationResourceNeedsApiWithUrl) {
    // An interface is found by its whole name (in any case): a second interface
    // whose name only starts with it does not count.
    tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url) VALUES (1, 'TarnwickWebhooks', NULL),"
              " (2, 'SMGEO', 'https://127.0.0.1:1/'), (3, 'SMGEO Produção', 'https://127.0.0.1:2/'),"
              " (4, 'TarnwickWebhooksHomologacao', 'https://127.0.0.1:3/');"
              "INSERT INTO valto_mat.integracao_recurso VALUES (1, 1, 'OrdemCompraAnimais', '/oc'), (2, 2, 'Login', '/l'),"
              " (3, 3, 'Outro', '/o'), (4, 4, 'OrdemCompraAnimais', '/oc')");
    // The first interface has the resource but a null url. The fourth has a url and the same
    // resource under a longer name, so matching by prefix would wrongly give true.
    EXPECT_FALSE(RecursoIntegracaoHabilitado("TarnwickWebhooks", "OrdemCompraAnimais"));
    EXPECT_TRUE(RecursoIntegracaoHabilitado("smgeo", "LOGIN"));
    // This resource belongs to the third interface, whose name merely begins with the one asked
    // for.
    EXPECT_FALSE(RecursoIntegracaoHabilitado("smgeo", "Outro"));
    EXPECT_TRUE(RecursoIntegracaoHabilitado("SMGEO Produção", "Outro"));
    // The end of a name is not enough either.
    EXPECT_FALSE(RecursoIntegracaoHabilitado("Webhooks", "OrdemCompraAnimais"));
}

TEST_F(RoutinesTest, DueDateReleaseAndDatasetSwitches) {
    tdb.admin("INSERT INTO valto_fin.liberacao_vencimento_pagar VALUES (1, 500, 'T-1', 'COMPRADOR', '2026-12-20')");
    // The release is tied to the user as well: the same title, company, entity number and date
    // give 0 for anyone but the user in the row.
    EXPECT_EQ(ConsultaLiberacaoVencimento("T-1", "COMPRADOR", 1, 500, QDateTime(QDate(2026, 12, 20), QTime(0, 0))), 1);
    EXPECT_EQ(ConsultaLiberacaoVencimento("T-1", "OUTRO", 1, 500, QDateTime(QDate(2026, 12, 20), QTime(0, 0))), 0);

    std::unique_ptr<db::Query> q;
    AbreQuery(q, QStringLiteral("select 1 utiliza_integ_api_tarnwick, 2 modo_operacao_integracao"));
    EXPECT_TRUE(UtilizaIntegracaoApiTarnwick(*q));
    EXPECT_EQ(ModoOperacaoIntegracao(*q), 2);
    std::unique_ptr<db::Query> none;
    AbreQuery(none, QStringLiteral("select 1 outro"));
    // A dataset without the expected column raises an error instead of counting as switched off.
    EXPECT_THROW(UtilizaIntegracaoApiTarnwick(*none), Error);
}
