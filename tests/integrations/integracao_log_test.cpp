/*
 * Checks the integration log at the database level, with no HTTP exchange: one test writes through
 * TDMTarnwickAPI, the other calls the stored procedure directly. Both file their rows under
 * resource 10, which the fixture registers, and read them back through logRows. The first also
 * depends on the order of its two calls, since the later success is tied to the earlier failure.
 */
#include "integration_fixture.h"
#include "integrations/integracao_log.h"

using namespace valto;
using namespace valto::integrations;
using valto::test::IntegrationTest;

namespace {
class IntegracaoLogTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        configure("http://127.0.0.1:9/");
    }
};
} // namespace

TEST_F(IntegracaoLogTest, InsereLogRowsOutliveTheCallersRollback) {
    TDMTarnwickAPI dm;
    database.startTransaction();
    dm.InsereLog(10, QStringLiteral("enviarEscalaAbate (Data Abate)"), QStringLiteral("05/12/2026"),
                 QStringLiteral("Falha na Execução"), QStringLiteral("{\"a\":1}"), QStringLiteral("erro"),
                 QStringLiteral("erro"), 7);
    // A row written inside this transaction would vanish here; the one row left shows that the log
    // is committed apart from the caller.
    database.rollback();
    EXPECT_EQ(logRows().size(), 1u);

    dm.InsereLog(10, QStringLiteral("enviarEscalaAbate (Data Abate)"), QStringLiteral("05/12/2026"),
                 QStringLiteral("Executada"), QStringLiteral("{\"a\":1}"), QStringLiteral("{}"), QStringLiteral("ok"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].situacao, "Falha na Execução");
    // The success has the same resource, identifier and key as the failure, so the failure now
    // points to it; the resolve flag stays "0" on both.
    EXPECT_EQ(rows[0].idResolve, rows[1].id);
    EXPECT_EQ(rows[0].resolve, "0");
    EXPECT_EQ(rows[1].resolve, "0");
    EXPECT_EQ(rows[1].chave, "05/12/2026");
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(coalesce(id_tarnwickapi_contingencia::text, '-'), ',' ORDER BY"
                              " id_integracao_log) FROM valto_mat.integracao_log"),
              "7,-");
}

TEST_F(IntegracaoLogTest, TraceabilityLogProcedureKeepsTheWorkstationTime) {
    // The day comes first and two blanks precede the time, so the text stands for 5 December, not
    // 12 May.
    database.exec(QStringLiteral("SELECT VALTO_MAT.PKG_INTEGRACAO_LOG__INSERIR_LOG_ECOTRACE(:id_integracao_recurso,"
                                 " :chave, :datahora, :identificador, :situacao, :json_envio, :json_retorno,"
                                 " :mensagem_retorno)"),
                  {{QStringLiteral("id_integracao_recurso"), 10},
                   {QStringLiteral("chave"), QStringLiteral("10")},
                   {QStringLiteral("datahora"), QStringLiteral("05/12/2026  14:03:09")},
                   {QStringLiteral("identificador"), QStringLiteral("EscalaAbate")},
                   {QStringLiteral("situacao"), QStringLiteral("Sucesso")},
                   {QStringLiteral("json_envio"), QStringLiteral("[]")},
                   {QStringLiteral("json_retorno"), QStringLiteral("{}")},
                   {QStringLiteral("mensagem_retorno"), QStringLiteral("ok")}});
    EXPECT_EQ(tdb.adminScalar("SELECT timestamp_log FROM valto_mat.integracao_log"), "2026-12-05 14:03:09");
    EXPECT_EQ(logRows().at(0).identificador, "EscalaAbate");
}
