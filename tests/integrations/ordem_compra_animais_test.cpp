/*
 * Checks how a cattle purchase order is read from the database, built into a JSON document, posted
 * to a webhook and logged. Most tests go through postOrder, which runs the whole path against a
 * fake HTTP server, then look at three things: the text returned, the requests the server received
 * and the log rows. One test skips the network and builds the document straight from the three
 * queries. The fixture must point the integration at the fake server, and the route needs a reply,
 * before an order can be posted.
 */
#include "integration_fixture.h"
#include "integrations/ordem_compra_animais.h"

#include "framework/core/routines.h"

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeReply;
using valto::test::IntegrationTest;

namespace {

const std::string kRoute = "/webhooks/ordemcompra";
// The body's status field matters as well as the HTTP code: this reply makes the post return "OK",
// while status "ERRO" with the same code 200 returns the message text instead.
const std::string kOk = R"({"status":"OK","message":"ok"})";

// The order tables as the document reads them, just the columns it needs.
const char *kOrderTables = R"SQL(
DROP TABLE IF EXISTS valto_pec.ordem_compra_gado, valto_pec.parametros, valto_pec.destino_abate,
  valto_pec.ordem_compra_monitoramento, valto_pec.forma_pagamento_ordem_compra,
  valto_pec.item_ordem_compra_gado, valto_pec.especie_gado CASCADE;
CREATE TABLE valto_pec.parametros (codigo_empresa numeric(6) PRIMARY KEY);
CREATE TABLE valto_pec.destino_abate (id_destino_abate numeric(10) PRIMARY KEY);
CREATE TABLE valto_pec.ordem_compra_gado (
  id_ordem_compra_gado numeric(10) PRIMARY KEY, codigo_empresa numeric(6), id_entidade_proprietario numeric(12),
  id_propriedade_rural numeric(10), data_emissao timestamp(0), data_embarque date, data_abate date,
  tipo_abate varchar(2), rastreado numeric(1), id_destino_abate numeric(10), peso_morto numeric(1),
  pesar_balanca numeric(1), funrural_livre numeric(1));
CREATE TABLE valto_pec.ordem_compra_monitoramento (id_monitoramento numeric(10), id_ordem_compra_gado numeric(10));
CREATE TABLE valto_pec.forma_pagamento_ordem_compra (
  id_forma_pagamen_ordem_compra numeric(10) PRIMARY KEY, id_ordem_compra_gado numeric(10),
  codigo_forma_pagamento numeric(6), sequencial_especie_titulo numeric(6), data date, porcentagem numeric(7,4));
CREATE TABLE valto_pec.especie_gado (id_especie_gado numeric(10) PRIMARY KEY, codigo_material_recebimento numeric(10));
CREATE TABLE valto_pec.item_ordem_compra_gado (
  id_item_ordem_compra_gado numeric(10) PRIMARY KEY, id_ordem_compra_gado numeric(10), id_especie_gado numeric(10),
  id_raca numeric(10), quantidade numeric(10), peso_medio numeric(12,4), valor_arroba numeric(14,4));
GRANT SELECT ON ALL TABLES IN SCHEMA valto_pec TO valto_user;

INSERT INTO valto_pec.parametros VALUES (1);
INSERT INTO valto_pec.destino_abate VALUES (3);
INSERT INTO valto_ven.entidade (id_entidade, nome, cpf_cnpj) VALUES (40, 'Fazendeiro', '12.345.678/0001-90'),
  (41, 'Sem documento', NULL);
INSERT INTO valto_pec.especie_gado VALUES (1, 1234), (2, 5678);
INSERT INTO valto_pec.ordem_compra_gado VALUES
  (501, 1, 40, 77, '2026-12-01 08:30:00', '2026-12-03', NULL, 'N', NULL, 3, 1, NULL, 0),
  (502, 1, 41, NULL, '2026-12-02 00:00:00', NULL, NULL, 'E', 1, 99, 0, 1, 1);
-- asked three times, answered twice: the latest number is sent
INSERT INTO valto_pec.ordem_compra_monitoramento VALUES (8001, 501), (9001, 501), (NULL, 501);
INSERT INTO valto_pec.forma_pagamento_ordem_compra VALUES
  (2, 501, 2, 5, '2026-12-20', 60), (1, 501, 2, 5, '2026-12-10', 40);
INSERT INTO valto_pec.item_ordem_compra_gado VALUES
  (11, 501, 1, 4, 3, 16.5, 300.333), (12, 501, 2, NULL, 10, 520, 310.5);
)SQL";

// Gives the exact text expected for order 501, where only operacao varies. It is compared as a
// string, so key order, number format and the absence of spaces all count. valor_total is quantity
// times average weight times unit value, rounded to two places: 3 * 16.5 * 300.333 = 14866.4835,
// sent as 14866.48. NULL flags and a NULL id_raca are sent as 0, a NULL date stays null, and
// id_monitoramento is the highest number, 9001, despite the NULL row. The payment due on the 10th
// comes first although it was inserted second.
std::string expectedDocument(const std::string &operacao) {
    return R"({"documento":"OrdemCompraAnimais","operacao":")" + operacao +
           R"(","id_integracao":501,"dados":{"codigo_empresa":1,"documento":"501","cnpj":"12.345.678/0001-90",)"
           R"("id_propriedade_rural":77,"data_emissao":"2026-12-01 08:30:00","data_embarque":"2026-12-03 00:00:00",)"
           R"("data_abate":null,"tipo_abate":"N","rastreado":0,"id_procedencia":3,"peso_morto":1,)"
           R"("pesar_balancao":0,"funrural_livre":0,"id_monitoramento":9001,"forma_pagamento":[)"
           R"({"codigo_forma_pagamento":2,"codigo_especie_titulo":5,"data_pagamento":"2026-12-10 00:00:00",)"
           R"("porcentagem":40},{"codigo_forma_pagamento":2,"codigo_especie_titulo":5,)"
           R"("data_pagamento":"2026-12-20 00:00:00","porcentagem":60}],"itens":[{"id_raca":4,"codigo_produto":1234,)"
           R"("quantidade":3,"media_peso":16.5,"valor_unitario":300.333,"valor_total":14866.48},{"id_raca":0,)"
           R"("codigo_produto":5678,"quantidade":10,"media_peso":520,"valor_unitario":310.5,"valor_total":1614600}]}})";
}

class OrdemCompraAnimaisTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        // Runs after the base SetUp because the script relies on a schema, a role and the
        // valto_ven.entidade table that it does not create. It drops and rebuilds the order
        // tables, so changes one test makes to them do not reach the next. The role gets SELECT
        // only, and the grant stands after the CREATE statements because it covers just the tables
        // that exist at that moment.
        tdb.admin(kOrderTables);
    }
    // Uses a new data module for each call, so no open query or parameter is carried from one post
    // to the next.
    QString postOrder(const QString &id, const QString &operacao) {
        TOrdemCompraAnimais dm;
        return dm.Post_OrdemCompraAnimais(id, operacao, QStringLiteral("N"));
    }
};

} // namespace

TEST_F(OrdemCompraAnimaisTest, ApprovalAndItsUndoPostTheDocumentInFieldOrder) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{200, kOk});
    // Operation "I" becomes "insert" in the document and INCLUSÃO in the log; "D" becomes "delete"
    // and EXCLUSÃO.
    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("OK"));
    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("D")), QStringLiteral("OK"));

    const auto got = fake.requests();
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run if it
    // is shorter.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, expectedDocument("insert"));
    EXPECT_EQ(got[1].method, "POST"); // the undo goes by POST as well
    EXPECT_EQ(got[1].body, expectedDocument("delete"));

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].identificador, "INCLUSÃO");
    EXPECT_EQ(rows[1].identificador, "EXCLUSÃO");
    EXPECT_EQ(rows[0].chave, "501");
    EXPECT_EQ(rows[0].envio, expectedDocument("insert"));
    EXPECT_EQ(rows[1].situacao, "Integração Concluida");
}

TEST_F(OrdemCompraAnimaisTest, OrderWithoutTermsItemsMonitoringOrOwnerDocument) {
    TOrdemCompraAnimais dm;
    // The three queries share one parameter name and are opened by hand, because MontaDocumento is
    // handed queries that are already open.
    for (db::Query *q : {&dm.TDadosOrdemCompraAnimais, &dm.TFormaPagamentoOrdemCompraAnimais, &dm.TItemOrdemCompraAnimal}) {
        q->paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setAsInteger(502);
        q->open();
    }
    const ordered_json doc = TOrdemCompraAnimais::MontaDocumento(
        QStringLiteral("502"), QStringLiteral("insert"), dm.TDadosOrdemCompraAnimais,
        dm.TFormaPagamentoOrdemCompraAnimais, dm.TItemOrdemCompraAnimal);
    // With no rows for payments or items, the keys forma_pagamento and itens are left out
    // altogether, not sent as empty lists. A missing owner document becomes an empty string,
    // missing numbers become 0 and missing dates null. Destination 99 has no row in destino_abate,
    // so id_procedencia is 0, whereas order 501 keeps its 3.
    EXPECT_EQ(doc.dump(),
              R"({"documento":"OrdemCompraAnimais","operacao":"insert","id_integracao":502,"dados":{"codigo_empresa":1,)"
              R"("documento":"502","cnpj":"","id_propriedade_rural":0,"data_emissao":"2026-12-02 00:00:00",)"
              R"("data_embarque":null,"data_abate":null,"tipo_abate":"E","rastreado":1,"id_procedencia":0,)"
              R"("peso_morto":0,"pesar_balancao":1,"funrural_livre":1,"id_monitoramento":0}})");
    // The format belongs to the query field and affects display only; the JSON carries plain
    // numbers such as 14866.48.
    EXPECT_EQ(dm.TItemOrdemCompraAnimal.fieldByName(QStringLiteral("valor_total")).def().displayFormat,
              QStringLiteral("###,##0.00"));
}

TEST_F(OrdemCompraAnimaisTest, UnconfiguredResourceIsOkAndSendsNothing) {
    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("OK")); // no API row
    configure("");
    // A resource that is set up but has a NULL url counts as unconfigured too, so the caller still
    // gets "OK".
    tdb.admin("UPDATE valto_mat.integracao_api SET url = NULL");
    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("OK"));
    EXPECT_EQ(fake.count(), 0u);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(OrdemCompraAnimaisTest, FailuresComeBackAsText) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{200, R"({"status":"ERRO","message":"Fornecedor bloqueado"})"});
    EXPECT_EQ(postOrder(QStringLiteral("999"), QStringLiteral("I")),
              QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
    // An id that is not a number ends in the same message as an unknown order, not in an
    // exception.
    EXPECT_EQ(postOrder(QStringLiteral("abc"), QStringLiteral("I")),
              QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
    // The server had a reply ready, so a count of zero shows that a missing order is detected
    // before anything is sent.
    EXPECT_EQ(fake.count(), 0u);

    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("Fornecedor bloqueado"));

    EXPECT_EQ(fake.count(), 1u);
}

// An error page comes back by its start only; the log keeps it whole.
TEST_F(OrdemCompraAnimaisTest, ALongFailureComesBackCut) {
    configureFake();
    const std::string pagina = "<html>\n<body>Erro interno\n" + std::string(3000, 'z') + "</body></html>";
    fake.on("POST", kRoute, FakeReply{500, pagina, "text/html"});
    const QString r = postOrder(QStringLiteral("501"), QStringLiteral("I"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("<html> <body>Erro interno zzz"))) << r.toStdString();
    // 400 characters of the page plus the ellipsis, U+2026. Line breaks in the page have become
    // spaces, as the expected start of the text shows.
    EXPECT_EQ(r.size(), 401);
    EXPECT_TRUE(r.endsWith(QChar(0x2026)));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].retorno, pagina);
}

TEST_F(OrdemCompraAnimaisTest, LogRowsStayWhenTheApprovalIsRolledBack) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{500, "erro interno"});
    tdb.admin("CREATE TABLE valto_pec.aprovacao (id integer); GRANT ALL ON valto_pec.aprovacao TO valto_user");

    // Posts while the caller's transaction is open, then rolls it back. The approval row
    // disappears but the log row stays, so logging must not take part in this transaction.
    database.startTransaction();
    database.exec(QStringLiteral("INSERT INTO valto_pec.aprovacao VALUES (1)"));
    EXPECT_TRUE(RecursoIntegracaoHabilitado(QStringLiteral("TarnwickWebhooks"), QStringLiteral("OrdemCompraAnimais")));
    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("erro interno"));
    database.rollback();

    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_pec.aprovacao"), "0");
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].situacao, "Integração Pendente (Servidor)");
    // The reply is not JSON, so its raw text serves both as the returned message and as the logged
    // answer.
    EXPECT_EQ(rows[0].retorno, "erro interno");
    EXPECT_EQ(rows[0].envio, expectedDocument("insert"));
}

// A second interface whose name starts with the production one, with the same
// resource on another path and a lower key: the order still goes to production
// and is logged against the production resource.
TEST_F(OrdemCompraAnimaisTest, ASimilarlyNamedInterfaceIsNotTaken) {
    configureFake();
    tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url) VALUES (2,"
              " 'TarnwickWebhooksHomologacao', '" + fake.url("/") + "');"
              "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
              " stored_procedure) VALUES (5, 2, 'OrdemCompraAnimais', 'homologacao/webhooks/ordemcompra')");
    fake.on("POST", kRoute, FakeReply{200, kOk});
    // Both paths answer OK, so the return value alone cannot tell which interface was used; the
    // request path and the logged resource decide it.
    fake.on("POST", "/homologacao/webhooks/ordemcompra", FakeReply{200, kOk});

    EXPECT_EQ(postOrder(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("OK"));
    const auto got = fake.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, kRoute);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    // The log holds resource 10, not the lower key 5 inserted above.
    EXPECT_EQ(rows[0].recurso, "10");
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Integração OK");
}
