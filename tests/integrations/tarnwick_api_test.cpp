#include "integration_fixture.h"
#include "integrations/json_legivel.h"
#include "integrations/tarnwick_api.h"

#include <functional>
#include <optional>

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeHttp;
using valto::test::FakeReply;
using valto::test::IntegrationTest;
using valto::test::RefusedPort;
using valto::test::ScopedSetting;

namespace {

const QDate kData(2026, 12, 5);
constexpr const char *kUsuario = "api ";          // kept untrimmed
constexpr const char *kSenha = " S3nha-back";

// Two orders slaughtered on 05/12/2026; only 501 has an integration id.
const char *kDados = R"SQL(
INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Frigorífico', '12.345.678/0001-90');
INSERT INTO valto_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, utiliza_integ_api_tarnwick,
  modo_operacao_integracao) VALUES (7, 1, 'Linha 1', 1, 0);
INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,
  id_ordem_compra_integracao) VALUES (501, 1, 7, '9001'), (502, 1, 7, NULL);
INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate, sequencia,
  numero_lote, situacao, integral, data_fechamento, usuario_fechamento) VALUES
  (601, 501, 1, '2026-12-05 00:00:00', 1, 3, 'F', 1, '2026-12-05 17:30:00', 'JOÃO/ANA'),
  (602, 502, 1, '2026-12-05 00:00:00', 2, 4, 'F', 0, NULL, NULL);
INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, curral, quantidade) VALUES
  (701, 601, 'C-1', 10), (702, 602, 'C-2', 5);
INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso1, peso2, origem, carcaca1)
  VALUES (801, 601, 120.5, 119, 'M', '0001');
)SQL";

const std::string kDocumentoEscala =
    "{\r\n"
    "  \"lote_abate\":[\r\n"
    "    {\r\n"
    "      \"id_ordem_compra_integracao\":\"9001\",\r\n"
    "      \"id_lote_abate\":601,\r\n"
    "      \"data\":\"2026-12-05 00:00:00\",\r\n"
    "      \"sequencia\":1,\r\n"
    "      \"numero_lote\":3,\r\n"
    "      \"id_ordem_compra_gado\":501,\r\n"
    "      \"integral\":1,\r\n"
    "      \"situacao_lote\":\"F\",\r\n"
    "      \"rastreado\":0,\r\n"
    "      \"habilitado_ue\":0,\r\n"
    "      \"data_fechamento\":\"2026-12-05 17:30:00\",\r\n"
    "      \"usuario_fechamento\":\"JOÃO\\/ANA\"\r\n"
    "    }\r\n"
    "  ],\r\n"
    "  \"lote_abate_curral\":[\r\n"
    "    {\r\n"
    "      \"id_lote_abate_curral\":701,\r\n"
    "      \"id_lote_abate\":601,\r\n"
    "      \"numero_curral\":\"C-1\",\r\n"
    "      \"quantidade\":10\r\n"
    "    }\r\n"
    "  ]\r\n"
    "}";

class TarnwickApiTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        tdb.admin(kDados);
    }
    void registra(const std::string &url) {
        tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (2,"
                  " 'TARNWICKAPI', '" + url + "', '" + kUsuario + "', '" + kSenha + "');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (20, 2, 'EscalaAbate', '/api/escala'), (21, 2, 'PesagemAbate',"
                  " '/api/pesagem'), (22, 2, 'Recebimento', '/api/recebimento')");
    }
    void registraFake() { registra(fake.url()); }
    std::string falhaDe(const std::function<void()> &f) {
        try {
            f();
        } catch (const Error &e) {
            return e.message().toStdString();
        }
        return "(sem erro)";
    }
    void semSenhaNoLog() {
        EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_mat.integracao_log WHERE concat(json_envio, json_retorno,"
                                  " mensagem_retorno) LIKE '%S3nha%' OR concat(json_envio, json_retorno,"
                                  " mensagem_retorno) LIKE '%Basic%'"),
                  "0");
    }
};

} // namespace

TEST(JsonLegivel, WritesTheReadableForm) {
    using J = nlohmann::ordered_json;
    struct Case {
        J value;
        const char *text;
    } cases[] = {
        {J::object(), "{}"},
        {J::array(), "[]"},
        {J{{"a", J::array()}, {"b", J::object()}}, "{\r\n  \"a\":[],\r\n  \"b\":{}\r\n}"},
        {J::array({1, 2.5, "x"}), "[\r\n  1,\r\n  2.5,\r\n  \"x\"\r\n]"},
        {J("a/b\"c\\d\b\t\n\f\r\x01Ç"), "\"a\\/b\\\"c\\\\d\\b\\t\\n\\f\\r\\u0001Ç\""},
        {J{{"l", J::array({J{{"k", nullptr}}})}}, "{\r\n  \"l\":[\r\n    {\r\n      \"k\":null\r\n    }\r\n  ]\r\n}"},
    };
    for (const Case &c : cases) EXPECT_EQ(jsonLegivel(c.value).toStdString(), c.text) << c.value.dump();
}

TEST_F(TarnwickApiTest, PortOfTheAddressMustBeOneTo65535) {
    struct Case {
        const char *url;
        bool aceita;
    } cases[] = {
        {"http://127.0.0.1:8080", true},   {"https://h:1", true},       {"http://h:65535", true},
        {"http://h:0", false},             {"http://h:65536", false},   {"http://h:70000", false},
        {"http://127.0.0.1", false},       {"http://h:8080/api", false}, {"http://h:-1", false},
    };
    for (const Case &c : cases) {
        tdb.admin("DELETE FROM valto_mat.integracao_recurso; DELETE FROM valto_mat.integracao_api");
        registra(c.url);
        const std::string erro = falhaDe([] { tTarnwickApi api; });
        EXPECT_EQ(erro, c.aceita ? "(sem erro)" : "Porta de comunicação não detectada na url TarnwickAPI\" Por favor verifique")
            << c.url;
    }
    tdb.admin("DELETE FROM valto_mat.integracao_recurso; DELETE FROM valto_mat.integracao_api");
    registra("https://erp.local:8443");
    tTarnwickApi api;
    EXPECT_EQ(api.host(), QStringLiteral("https://erp.local"));
    EXPECT_EQ(api.porta(), 8443);
}

TEST_F(TarnwickApiTest, WithoutTheInterfaceNothingHappensAndAMissingResourceIsRefused) {
    {
        tTarnwickApi api;
        const TResultado r = api.integrarEscalaAbate(kData, tOperacao::tInsere);
        EXPECT_FALSE(r.result);
        EXPECT_TRUE(r.jsonEnvio.isEmpty());
    }
    registraFake();
    tdb.admin("DELETE FROM valto_mat.integracao_recurso WHERE nome_recurso = 'EscalaAbate'");
    tTarnwickApi api;
    EXPECT_EQ(falhaDe([&] { api.integrarEscalaAbate(kData, tOperacao::tInsere); }),
              "Recurso EscalaAbate não parametrizado na TarnwickAPI! Por forvor verifique");
    EXPECT_EQ(fake.count(), 0u);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(TarnwickApiTest, SwitchesOffOrOfflineSendNothing) {
    registraFake();
    tdb.admin("UPDATE valto_pcp.linha_producao SET utiliza_integ_api_tarnwick = 0");
    {
        tTarnwickApi api;
        const TResultado r = api.integrarEscalaAbate(kData, tOperacao::tInsere);
        EXPECT_TRUE(r.situacaoIntegracao.isEmpty());
        EXPECT_TRUE(api.integrarEscalaAbate(kData.addDays(1), tOperacao::tDelete).situacaoIntegracao.isEmpty());
    }
    EXPECT_TRUE(logRows().empty());

    tdb.admin("UPDATE valto_pcp.linha_producao SET utiliza_integ_api_tarnwick = 1, modo_operacao_integracao = 1;"
              "INSERT INTO valto_pcp.tarnwickapi_contingencia (id_tarnwickapi_contingencia, id_linha_producao,"
              " data_fim) VALUES (3, 7, NULL), (4, 7, NULL), (9, 7, '2026-12-01')");
    tTarnwickApi api;
    const TResultado r = api.integrarEscalaAbate(kData, tOperacao::tInsere);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.situacaoIntegracao, QStringLiteral("Offline"));
    EXPECT_EQ(r.jsonEnvio.toStdString(), kDocumentoEscala);
    EXPECT_EQ(fake.count(), 0u);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].situacao, "Offline");
    EXPECT_EQ(rows[0].identificador, "enviarEscalaAbate (Data Abate)");
    EXPECT_EQ(rows[0].chave, "05/12/2026");
    EXPECT_EQ(rows[0].retorno, "");
    EXPECT_EQ(rows[0].mensagem, "");
    EXPECT_EQ(tdb.adminScalar("SELECT id_tarnwickapi_contingencia FROM valto_mat.integracao_log"), "4");
}

TEST_F(TarnwickApiTest, OnlineCallAgainstTheBackEnd) {
    struct Case {
        const char *nome;
        std::optional<FakeReply> reply;   // none: refused connection
        bool tls;
        bool timeout;
        bool result;
        const char *situacao;
        std::string erro;                 // prefix of the raised message; "" = none
    } cases[] = {
        {"sucesso", FakeReply(200, R"({"result":1,"status":"ok"})"), false, false, true, "Executada", ""},
        {"recusa", FakeReply(200, R"({"result":0,"status":"Escala recusada"})"), false, false, false,
         "Falha na Execução", "Escala recusada"},
        {"sem result", FakeReply(200, R"({"status":"x"})"), false, false, false, "Falha na Execução",
         R"({"status":"x"})"},
        {"sem status", FakeReply(200, R"({"result":0})"), false, false, false, "Falha na Execução",
         "A TarnwickAPI não confirmou a integração do recurso EscalaAbate"},
        {"vazia", FakeReply(200, ""), false, false, false, "Falha na Execução",
         "A TarnwickAPI não confirmou a integração do recurso EscalaAbate"},
        {"status 500", FakeReply(500, "falha"), false, false, false, "Falha na Execução",
         "Erro na requisição/api/escalafalha"},
        {"tempo esgotado", FakeReply(200, R"({"result":1})").delay(5000), false, true, false, "Falha na Execução",
         "Erro na requisição/api/escala"},
        {"recusada", std::nullopt, false, false, false, "Falha na Execução", "Erro na requisição/api/escala"},
        {"tls", FakeReply(200, R"({"result":1,"status":"ok"})"), true, false, true, "Executada", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso;"
                  " DELETE FROM valto_mat.integracao_api");
        FakeHttp tls(FakeHttp::Tls);
        RefusedPort recusada;
        FakeHttp &alvo = c.tls ? tls : fake;
        fake.reset();
        if (c.reply) alvo.on("PUT", "/api/escala", *c.reply);
        registra(c.reply ? alvo.url() : recusada.url());
        ScopedSetting ca("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(tls.caFile()));
        std::optional<ScopedSetting> tempo;
        if (c.timeout) tempo.emplace("VALTO_HTTP_TIMEOUT", "0.3");

        tTarnwickApi api;
        TResultado r;
        const std::string erro = falhaDe([&] { r = api.integrarEscalaAbate(kData, tOperacao::tInsere); });
        if (c.erro.empty()) {
            EXPECT_EQ(erro, "(sem erro)");
            EXPECT_EQ(r.result, c.result);
            EXPECT_EQ(r.situacaoIntegracao.toStdString(), c.situacao);
        } else {
            EXPECT_EQ(erro.rfind(c.erro, 0), 0u) << erro;
        }
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].situacao, c.situacao);
        EXPECT_EQ(rows[0].recurso, "20");
        EXPECT_EQ(rows[0].envio, kDocumentoEscala);
        if (!c.erro.empty()) {
            EXPECT_EQ(rows[0].mensagem, erro);
        }
        semSenhaNoLog();
        if (c.reply) {
            ASSERT_EQ(alvo.count(), 1u);
            const auto req = alvo.last();
            EXPECT_EQ(req.method, "PUT");
            EXPECT_EQ(req.path, "/api/escala");
            EXPECT_EQ(req.body, kDocumentoEscala);
            EXPECT_EQ(req.header("Content-Type"), "application/json");
            // "api : S3nha-back", untrimmed
            EXPECT_EQ(req.header("Authorization"), "Basic YXBpIDogUzNuaGEtYmFjaw==");
            EXPECT_EQ(req.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
        }
    }
}

TEST_F(TarnwickApiTest, LogRowsOfAFailedCallOutliveTheCallersRollback) {
    registraFake();
    fake.on("POST", "/api/escala", FakeReply(200, R"({"result":0,"status":"Data fechada"})"));
    tTarnwickApi api;
    database.startTransaction();
    EXPECT_EQ(falhaDe([&] { api.integrarEscalaAbate(kData, tOperacao::tDelete); }), "Data fechada");
    database.rollback();
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identificador, "excluirEscalaAbate (Data Abate)");
    EXPECT_EQ(rows[0].envio, "{\r\n  \"data_abate\":\"2026-12-05 00:00:00\"\r\n}");
    EXPECT_EQ(rows[0].resolve, "1");
}

TEST_F(TarnwickApiTest, ReplayOfEachLabel) {
    registraFake();
    for (const char *p : {"/api/escala", "/api/pesagem", "/api/recebimento"})
        fake.on("*", p, FakeReply(200, R"({"result":1,"status":"ok"})"));
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_ordem_compra_integracao = NULL WHERE id_ordem_compra_gado = 501;"
              "INSERT INTO valto_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log,"
              " identificador, chave, chave_caracter, resolve_integracao, id_tarnwickapi_contingencia) VALUES"
              " (1, 20, now(), 'enviarEscalaAbate (Data Abate)', '05/12/2026', NULL, 1, 5),"
              " (2, 20, now(), 'excluirEscalaAbate (Data Abate)', 'x', '05/12/2026', 1, NULL),"
              " (3, 21, now(), 'enviarPesagensAbate (id_lote_abate)', '601', NULL, 1, NULL),"
              " (4, 21, now(), 'excluirPesagensAbate (id_lote_abate)', '601', NULL, 1, NULL),"
              " (5, 22, now(), 'excluirRecebimento (Ordem Compra Gado)', '501', NULL, 1, NULL),"
              " (6, 22, now(), 'outro rótulo', '501', NULL, 1, NULL);"
              "SELECT setval('valto_mat.sq_integracao_log', 100)");
    struct Case {
        int log;
        const char *metodo;
        const char *caminho;
        std::string corpo;   // "" = not compared
    } cases[] = {
        {1, "PUT", "/api/escala", ""},
        {2, "POST", "/api/escala", "{\r\n  \"data_abate\":\"2026-12-05 00:00:00\"\r\n}"},
        {3, "PUT", "/api/pesagem", ""},
        {4, "POST", "/api/pesagem", "{\r\n  \"id_lote_abate\":601\r\n}"},
        {5, "POST", "/api/recebimento", "{\r\n  \"id_ordem_compra_gado\":0\r\n}"},
    };
    tTarnwickApi api;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.log);
        fake.reset();
        for (const char *p : {"/api/escala", "/api/pesagem", "/api/recebimento"})
            fake.on("*", p, FakeReply(200, R"({"result":1,"status":"ok"})"));
        const TResultado r = api.resolverIntegracao(c.log);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.situacaoIntegracao, QStringLiteral("Resolvido"));
        ASSERT_EQ(fake.count(), 1u);
        EXPECT_EQ(fake.last().method, c.metodo);
        EXPECT_EQ(fake.last().path, c.caminho);
        if (!c.corpo.empty()) {
            EXPECT_EQ(fake.last().body, c.corpo);
        }
    }
    fake.reset();
    EXPECT_TRUE(api.resolverIntegracao(6).situacaoIntegracao.isEmpty());
    EXPECT_EQ(fake.count(), 0u);
    // Each replay superseded its pending row (row 2 is keyed "x"); the first carried its contingency on.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_mat.integracao_log WHERE resolve_integracao = 1"), "2");
    EXPECT_EQ(tdb.adminScalar("SELECT id_tarnwickapi_contingencia FROM valto_mat.integracao_log"
                              " WHERE id_integracao_log = 101"),
              "5");
}

TEST_F(TarnwickApiTest, WeighingsOfALotAndWithdrawingAReceiving) {
    registraFake();
    fake.on("*", "/api/pesagem", FakeReply(200, R"({"result":1})"));
    fake.on("*", "/api/recebimento", FakeReply(200, R"({"result":1})"));
    tTarnwickApi api;
    EXPECT_TRUE(api.integrarPesagensAbate(601, kData, tOperacao::tInsere).result);
    EXPECT_EQ(fake.last().body,
              "{\r\n  \"cnpj\":[\r\n    {\r\n      \"cnpj\":\"12345678000190\"\r\n    }\r\n  ],\r\n"
              "  \"lote_abate\":[\r\n    {\r\n      \"id_ordem_compra_integracao\":\"9001\",\r\n"
              "      \"id_lote_abate\":601\r\n    }\r\n  ],\r\n"
              "  \"carcaca_pesagem\":[\r\n    {\r\n      \"id_carcaca_pesagem\":801,\r\n"
              "      \"carcaca1\":\"0001\",\r\n      \"peso1\":120.5,\r\n      \"peso2\":119,\r\n"
              "      \"id_lote_abate\":601,\r\n      \"origem\":\"M\",\r\n      \"modificado\":0\r\n    }\r\n  ]\r\n}");
    EXPECT_TRUE(api.integrarRecebimentoGado(501, tOperacao::tDelete).result);
    EXPECT_EQ(fake.last().body, "{\r\n  \"id_ordem_compra_gado\":9001\r\n}");
    EXPECT_EQ(fake.last().method, "POST");
    EXPECT_EQ(falhaDe([&] { api.integrarRecebimentoGado(502, tOperacao::tDelete); }),
              "Ordem de Compra Integração não Informada!");
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].chave, "601");
    EXPECT_EQ(rows[1].identificador, "excluirRecebimento (Ordem Compra Gado)");
    EXPECT_EQ(rows[1].chave, "501");
}

TEST_F(TarnwickApiTest, ReceivingOfAnOrderAndItsReplay) {
    // order 502's receiving, weighing and invoice must stay out of 501's document
    tdb.admin(R"SQL(
INSERT INTO valto_ven.entidade (id_entidade, nome, cpf_cnpj, ativa) VALUES (41, 'Pecuarista', '123.456.789-09', 1);
UPDATE valto_pec.ordem_compra_gado SET id_entidade_proprietario = 41, data_abate = '2026-12-05 00:00:00'
 WHERE id_ordem_compra_gado = 501;
INSERT INTO valto_pec.especie_gado (id_especie_gado, descricao) VALUES (1, 'Boi');
INSERT INTO valto_pec.raca (id_raca, codigo_raca, descricao) VALUES (3, 'NEL', 'Nelore');
INSERT INTO valto_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, data_pesagem, placa_caminhao, peso_liquido)
  VALUES (91, 501, '2026-12-04 08:10:00', 'ABC1D23', 15320.5), (92, 502, NULL, 'XYZ', 1);
INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade, data_emissao,
  conferente, observacao, id_pesagem_gado, meio_transporte, km_recebimento, km_negociado, data_chegada,
  placa_caminhao, valor_frete, tempo_viagem, cabecas_negociada, uf_placa) VALUES
  (31, 501, 41, '2026-12-04 00:00:00', 'Ana "Conferente"', 'Chegou/às 8h', 91, 'Rodoviário', 212.5, 210, '2026-12-04 08:00:00',
   'ABC1D23', 1850.75, 4.5, 20, 'MS'),
  (32, 502, NULL, NULL, NULL, NULL, 92, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade,
  id_raca) VALUES (33, 31, 1, 10, 3), (34, 32, 1, 5, NULL);
UPDATE valto_pec.lote_abate_curral SET id_item_recebimento_gado = 33, observacao = 'Curral 1', rastreado = 1,
  situacao = 'A' WHERE id_lote_abate_curral = 701;
UPDATE valto_pec.lote_abate_curral SET id_item_recebimento_gado = 34 WHERE id_lote_abate_curral = 702;
INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, data_emissao,
  valor_total) VALUES (51, 501, '000123', '2026-12-03 00:00:00', 45000), (52, 502, '9', NULL, 1);
INSERT INTO valto_pec.item_nota_fiscal_produtor (id_item_nota_fiscal_produtor, id_nota_fiscal_produtor, id_especie_gado,
  quantidade, peso, valor_unitario, valor_total) VALUES (61, 51, 1, 10, 5400.250, 4500, 45000), (62, 52, 1, 1, 1, 1, 1);
)SQL");
    registraFake();
    fake.on("*", "/api/recebimento", FakeReply(200, R"({"result":1,"status":"ok"})"));
    tTarnwickApi api;
    const TResultado r = api.integrarRecebimentoGado(501, tOperacao::tInsere);
    EXPECT_TRUE(r.result);
    ASSERT_EQ(fake.count(), 1u);
    EXPECT_EQ(fake.last().method, "PUT");
    EXPECT_EQ(fake.last().path, "/api/recebimento");
    // readable text, lines joined by CRLF; null columns (the receiving's farm) left out
    std::string esperado = R"({
  "cnpj":[
    {
      "cnpj":"12345678000190"
    }
  ],
  "recebimento":[
    {
      "id_recebimento_gado":31,
      "data_emissao":"2026-12-04 00:00:00",
      "conferente":"Ana \"Conferente\"",
      "id_ordem_compra_gado":501,
      "id_entidade_proprietario":41,
      "observacao":"Chegou\/às 8h",
      "id_pesagem_gado":91,
      "meio_transporte":"Rodoviário",
      "km_recebimento":212.5,
      "km_negociado":210,
      "data_chegada":"2026-12-04 08:00:00",
      "placa_caminhao":"ABC1D23",
      "valor_frete":1850.75,
      "tempo_viagem":4.5,
      "cabecas_negociada":20,
      "uf_placa":"MS",
      "id_ordem_compra_integracao":"9001",
      "data_abate":"2026-12-05 00:00:00"
    }
  ],
  "recebimento_item":[
    {
      "id_item_recebimento_gado":33,
      "id_especie_gado":1,
      "id_recebimento_gado":31,
      "quantidade":10,
      "id_raca":3
    }
  ],
  "recebimento_curral":[
    {
      "id_lote_abate_curral":701,
      "id_lote_abate":601,
      "quantidade":10,
      "numero_curral":"C-1",
      "observacao":"Curral 1",
      "id_item_recebimento_gado":33,
      "situacao":"A",
      "rastreado":1
    }
  ],
  "recebimento_pesagens":[
    {
      "id_pesagem_gado":91,
      "id_ordem_compra_gado":501,
      "data_pesagem":"2026-12-04 08:10:00",
      "placa_caminhao":"ABC1D23",
      "peso_liquido":15320.5
    }
  ],
  "recebimento_npr":[
    {
      "id_nota_fiscal_produtor":51,
      "id_ordem_compra_gado":501,
      "numero_nota":"000123",
      "data_emissao":"2026-12-03 00:00:00",
      "valor_total":45000
    }
  ],
  "recebimento_npr_item":[
    {
      "id_item_nota_fiscal_produtor":61,
      "id_nota_fiscal_produtor":51,
      "id_especie_gado":1,
      "quantidade":10,
      "peso":5400.25,
      "valor_unitario":4500,
      "valor_total":45000
    }
  ]
})";
    for (std::size_t i = 0; (i = esperado.find('\n', i)) != std::string::npos; i += 2) esperado.insert(i, "\r");
    EXPECT_EQ(fake.last().body, esperado);
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identificador, "enviarRecebimento (Ordem Compra Gado)");
    EXPECT_EQ(rows[0].chave, "501");
    EXPECT_EQ(rows[0].envio, fake.last().body);
    EXPECT_EQ(rows[0].situacao, "Executada");

    // the logged call replays the same document
    const std::string enviado = fake.last().body;
    fake.reset();
    fake.on("*", "/api/recebimento", FakeReply(200, R"({"result":1,"status":"ok"})"));
    EXPECT_EQ(api.resolverIntegracao(std::stod(rows[0].id)).situacaoIntegracao, QStringLiteral("Resolvido"));
    ASSERT_EQ(fake.count(), 1u);
    EXPECT_EQ(fake.last().method, "PUT");
    EXPECT_EQ(fake.last().body, enviado);
}

// A long error page reaches the message only by its start (the log keeps it
// whole), and an answer above the installation's limit is not read at all.
TEST_F(TarnwickApiTest, LongAndOversizedRepliesAreCutForTheUser) {
    registraFake();
    const std::string pagina = "<html>\n<body>\n" + std::string(5000, 'x') + "\n</body>\n</html>";
    fake.on("PUT", "/api/escala", FakeReply(500, pagina, "text/html"));
    {
        tTarnwickApi api;
        const std::string erro = falhaDe([&] { api.integrarEscalaAbate(kData, tOperacao::tInsere); });
        const QString e = QString::fromStdString(erro);
        EXPECT_TRUE(e.startsWith(QStringLiteral("Erro na requisição/api/escala<html> <body> xxx"))) << erro;
        EXPECT_LE(e.size(), 401);
        EXPECT_TRUE(e.endsWith(QChar(0x2026))) << erro;
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].retorno, "Erro na requisição/api/escala" + pagina);
        EXPECT_EQ(rows[0].mensagem, erro);
    }

    ScopedSetting limite("VALTO_HTTP_MAX_RESPONSE_KB", "2");
    fake.reset();
    fake.on("PUT", "/api/escala", FakeReply(200, R"({"result":1,"status":")" + std::string(3000, 'y') + "\"}"));
    tTarnwickApi api;
    const std::string erro = falhaDe([&] { api.integrarEscalaAbate(kData, tOperacao::tInsere); });
    EXPECT_EQ(erro, "Erro na requisição/api/escalaA resposta de " + fake.url("/api/escala") +
                        " excede o limite de 2 KB.");
    EXPECT_EQ(fake.count(), 1u);
}
