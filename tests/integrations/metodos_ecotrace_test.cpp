/*
 * Follows TFMXEcoTrace from a dataset through the HTTP request to the rows of the integration log,
 * with a local fake as the service. The tests register the API and its resources, queue replies by
 * method and path, call an operation, and compare request bodies, headers and log rows literally.
 * EcoTraceTest leaves the registration to each test, because the address is often what varies;
 * EcoTraceCarcacaTest does it in SetUp and adds a dataset of weighings. A login precedes the
 * sends, and its token must reach the request header but stay out of the log.
 */
#include "integration_fixture.h"
#include "integrations/metodos_ecotrace.h"
#include "platform/db/query.h"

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

// semSegredoNoLog searches for the start of this text, so a new token needs a new pattern there,
// or the search would find nothing whatever was logged.
constexpr const char *kToken = "tk-Secreto-123";
// The expected login body: the digits of the company's cgc from SetUp, then the user and password
// that registra stores. A change in either place has to be made here too.
const char *kLogin = R"({"cnpj":"12345678000190","email":"eco@frigo.com","password":"S3gredo-eco"})";

// Two lots of 05/12/2026; the first with two invoices, the second with none.
const char *kSqlLotes =
    "SELECT * FROM (VALUES"
    " (1, 'OP-1', DATE '2026-12-05', 'Fazenda Água Clara', 'São João', 10, 'José \"Zé\" Conceição', NULL::date),"
    " (2, 'OP-2', DATE '2026-12-05', 'Sítio Boa Vista', 'Goiânia', 5, 'Ana', DATE '1980-02-29')"
    ") L(ID_LOTE, NUMERO_ORDEM_PRODUCAO, DATA_ABATE, PROPRIEDADE_RURAL, PROPRIEDADE_CIDADE, QUANTIDADE,"
    " NOME_PRODUTOR, DATA_NASCIMENTO_FORNECEDOR) WHERE ID_LOTE <= :ULTIMO ORDER BY ID_LOTE";
// :ID_LOTE is filled from the current lot of the master query. Lot 1 finds K1 and K2; lot 2 finds
// no row, which gives the empty "notas_fiscais" list.
const char *kSqlNotas =
    "SELECT * FROM (VALUES (1, 'K1', '123', '1'), (1, 'K2', '124', '2'))"
    " N(ID_LOTE, CHAVE_ACESSO, NUMERO_NOTA_FISCAL_PRODUTOR, SERIE) WHERE ID_LOTE = :ID_LOTE";

// Builds the JSON expected for one lot. The text arguments go in as they are, so a quote must come
// already escaped, and nascimento must be a whole JSON value: null or a date in quotes.
std::string lote(const std::string &op, const std::string &fazenda, const std::string &cidade, int qtde,
                 const std::string &produtor, const std::string &nascimento, const std::string &notas) {
    // The dataset has few of these columns; a missing text column is expected as "" and the
    // missing dt_alteracao_escala as null. The order of the keys matters, because the documents
    // are compared as strings.
    return R"({"nr_op":")" + op + R"(","dt_abate":"2026-12-05","cnpj_emp_destino":"","faz_nome":")" + fazenda +
           R"(","faz_num_car":"","faz_num_incra":"","faz_num_lar_lau":"","faz_num_licenca_ambiental":"",)"
           R"("faz_num_licenca_operacao":"","faz_num_nirf":"","faz_num_sisbov":"","faz_endereco":"","faz_cidade":")" +
           cidade +
           R"(","faz_estado":"","faz_cep":"","nr_lote_abate":"","nr_escala_abate":"","nr_seq_abate":"",)"
           R"("nr_currais":"","mercado":"","qtde":)" +
           std::to_string(qtde) + R"(,"tipo_animal":"","gtas":"","prod_nome_razaosocial":")" + produtor +
           R"(","prod_cpf_cnpj":"","prod_num_ie":"","prod_rg":"","prod_rg_orgaoemissor":"","prod_dt_nascimento":)" +
           nascimento +
           R"(,"prod_endereco":"","prod_cidade":"","prod_estado":"","prod_cep":"","prod_email":"",)"
           R"("dt_alteracao_escala":null,"id_monitoramento":"","notas_fiscais":)" +
           notas + "}";
}

// The raw string keeps the backslashes before the quotes, as the JSON on the wire has them. The
// first lot covers a NULL birth date and two invoices, the second a real date and no invoice.
const std::string kDocumento =
    "[" +
    lote("OP-1", "Fazenda Água Clara", "São João", 10, R"(José \"Zé\" Conceição)", "null",
         R"([{"chave":"K1","numero":"123","serie":"1"},{"chave":"K2","numero":"124","serie":"2"}])") +
    "," + lote("OP-2", "Sítio Boa Vista", "Goiânia", 5, "Ana", R"("1980-02-29")", "[]") + "]";

// Adds the company row to the base fixture and leaves the API unregistered, so that a test can
// choose a working, refused or blank address before it calls registra.
class EcoTraceTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, cgc) VALUES"
                  " (1, 'Frigorífico', '12.345.678/0001-90')");
    }
    // Ids 30 to 38 come back in the log's resource column, which is how the tests tell the
    // operations apart. The ids are fixed, so a second call needs limpa first.
    void registra(const std::string &url) {
        tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES"
                  " (3, 'ECOTRACE', '" + url + "', 'eco@frigo.com', 'S3gredo-eco');"
                  "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                  " stored_procedure) VALUES (30, 3, 'EscalaAbate', '/escala-abate'),"
                  " (31, 3, 'SolicitaCodigoBarras', '/codigo-barras'), (32, 3, 'EnviaClassificacaoAbate', '/classificacao'),"
                  " (33, 3, 'EnviaCorrelacionamentoAbate', '/correlacao'), (34, 3, 'AtualizaPesoResgate', '/peso-resgate'),"
                  " (35, 3, 'AtualizaPeso', '/peso'), (36, 3, 'CancelaPeso', '/cancela-peso'),"
                  " (37, 3, 'CancelaPesoMorto', '/cancela-peso-morto'), (38, 3, 'ConsultaSequencial', '/sequencial')");
    }
    // Removes the referring rows before the ones they refer to: log, resources, then APIs. The
    // company row stays, since SetUp inserts it once for each test.
    void limpa() {
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso;"
                  " DELETE FROM valto_mat.integracao_api");
    }
    // Sets what an operation needs besides its dataset: the connection to work on, the company
    // whose login is used (the row from SetUp) and the identifier that is copied to the log rows.
    void cliente(TFMXEcoTrace &c) {
        c.setDataBaseNameLog(QStringLiteral("Data_Base"));
        c.CodigoEmpresaAutenticacao = 1;
        c.Identificador = QStringLiteral("Data da Escala: 05/12/2026");
    }
    // Publishes the first `ultimo` lots.
    bool publica(TFMXEcoTrace &c, int ultimo = 2) {
        db::Query lotes(&database), notas(&database);
        lotes.setSql(QString::fromUtf8(kSqlLotes));
        // The limit is compared with ID_LOTE, so 2 gives both lots and 0 gives an empty dataset.
        lotes.paramByName(QStringLiteral("ULTIMO")).setValue(ultimo);
        notas.setSql(QString::fromUtf8(kSqlNotas));
        // The link is made before either query opens, and the lots open first, so that the
        // invoices have a current lot to take :ID_LOTE from.
        notas.setMasterSource(&lotes);
        lotes.open();
        notas.open();
        return c.EscalaAbateEcotraceMETODO(lotes, notas);
    }
    // Covers the login alone; the route of the operation itself has to be queued by the test.
    void rotasOk(FakeHttp &f) {
        f.on("POST", "/Ecotrace/Autenticacao", FakeReply(200, std::string(R"({"token":")") + kToken + "\"}"));
    }
    // concat skips NULL columns, so one of them cannot turn the whole text NULL and hide a match
    // in the others. The word "password" is in the pattern to catch a logged login body even if
    // its value were masked.
    void semSegredoNoLog() {
        EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_mat.integracao_log WHERE concat(json_envio,"
                                  " json_retorno, mensagem_retorno, identificador) ~ '(S3gredo|tk-Secreto|password)'"),
                  "0");
    }
    // The result for a normal end is a text no message is expected to have, so an Error with an
    // empty message still shows as a failure.
    std::string falhaDe(const std::function<void()> &f) {
        try {
            f();
        } catch (const Error &e) {
            return e.message().toStdString();
        }
        return "(sem erro)";
    }
};

// The prefix ends in a bare carriage return, and the service's own message follows it directly.
const std::string kFalhaEscala =
    "Não foi possível fechar a Escala de Abate porque houve falha na comunicação! Por favor, contacte o Setor de TI!\r";

} // namespace

// Sets two kinds of failure apart. A 200 reply ends the sending with true whatever its body says,
// and a missing or false "success" only marks the log row as failed. A bad status, a timeout, a
// refused login or a refused connection is tried up to three times, with a log row for each
// attempt, and gives false if the third fails too.
TEST_F(EcoTraceTest, SchedulePublicationAgainstTheService) {
    // One expected log row, which stands for one attempt.
    struct Tentativa {
        const char *situacao;
        std::string mensagem;   // prefix
    };
    // The number of rows in linhas is also the expected number of attempts: the timeout case has
    // two, because its second reply succeeds. That reply carries "success" as the text "true",
    // which counts like the JSON value true.
    struct Case {
        const char *nome;
        std::vector<FakeReply> envios;     // queued replies of the send; empty: connection refused
        std::optional<FakeReply> login;    // default: the token
        bool tls;
        bool result;
        std::vector<Tentativa> linhas;
    } cases[] = {
        {"sucesso", {FakeReply(200, R"({"msg":"Escala recebida","success":true})")}, {}, false, true,
         {{"Executada", "Escala recebida"}}},
        {"success false", {FakeReply(200, R"({"error":"Lote inválido","success":false})")}, {}, false, true,
         {{"Falha na Execução", "Lote inválido"}}},
        {"sem msg nem success", {FakeReply(200, R"({"ok":1})")}, {}, false, true, {{"Falha na Execução", ""}}},
        {"não JSON", {FakeReply(200, "recebido", "text/plain")}, {}, false, true, {{"Falha na Execução", "recebido"}}},
        {"vazia", {FakeReply(200, "")}, {}, false, true, {{"Falha na Execução", ""}}},
        {"status 500", {FakeReply(500, R"({"error":"Banco indisponível"})")}, {}, false, false,
         {{"Falha na Execução", kFalhaEscala + "Banco indisponível"},
          {"Falha na Execução", kFalhaEscala + "Banco indisponível"},
          {"Falha na Execução", kFalhaEscala + "Banco indisponível"}}},
        {"tempo esgotado e nova tentativa",
         {FakeReply(200, "{}").delay(4000), FakeReply(200, R"({"msg":"ok","success":"true"})")}, {}, false, true,
         {{"Falha na Execução", kFalhaEscala + "Tempo esgotado"}, {"Executada", "ok"}}},
        {"login recusado", {FakeReply(200, "{}")}, FakeReply(401, R"({"message":"Credenciais inválidas"})"), false,
         false,
         {{"Falha na Execução", "Credenciais inválidas"},
          {"Falha na Execução", "Credenciais inválidas"},
          {"Falha na Execução", "Credenciais inválidas"}}},
        {"conexão recusada", {}, {}, false, false,
         {{"Falha na Execução", "Autenticação falhou: Socket Error - Servidor não Localizado"},
          {"Falha na Execução", "Autenticação falhou: Socket Error - Servidor não Localizado"},
          {"Falha na Execução", "Autenticação falhou: Socket Error - Servidor não Localizado"}}},
        {"tls", {FakeReply(200, R"({"msg":"Escala recebida","success":true})")}, {}, true, true,
         {{"Executada", "Escala recebida"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // The fixture lives through the whole loop, so the rows of the case before have to go
        // before registra inserts the same ids again.
        limpa();
        // Created in the plain cases as well, because the CA file set below comes from it.
        FakeHttp tls(FakeHttp::Tls);
        RefusedPort recusada;
        // All routes and request checks go through this reference, so a case differs between plain
        // HTTP and TLS only in the server behind it.
        FakeHttp &alvo = c.tls ? tls : fake;
        fake.reset();
        // A case with its own login reply must not get the normal one as well, since replies to
        // one route are queued.
        if (c.login) alvo.on("POST", "/Ecotrace/Autenticacao", *c.login);
        else rotasOk(alvo);
        // Replies are used in order and the last one goes on serving: the single 500 answers all
        // three attempts, while the delayed reply is followed by the good one.
        for (const FakeReply &r : c.envios) alvo.on("POST", "/escala-abate", r);
        // With no replies the address is a port that refuses connections, so already the login
        // fails.
        registra(c.envios.empty() ? recusada.url() : alvo.url());
        // The variable must be set before the client connects and last until the end of this turn;
        // without the CA the client could not verify the fake's certificate.
        ScopedSetting ca("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(tls.caFile()));

        // The name given here refers to no connection; cliente then sets the one in use, and the
        // publication works with that.
        TFMXEcoTrace eco(QStringLiteral("ignorado"), 0);
        cliente(eco);
        // Starts as the opposite of the expected value, so a call that throws before assigning
        // cannot pass the comparison below.
        bool result = !c.result;
        EXPECT_EQ(falhaDe([&] { result = publica(eco); }), "(sem erro)");
        EXPECT_EQ(result, c.result);

        const auto rows = logRows();
        // Must stop here on a mismatch, because the loop below indexes linhas by the number of
        // rows found.
        ASSERT_EQ(rows.size(), c.linhas.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].situacao, c.linhas[i].situacao) << i;
            // rfind with position 0 gives 0 only for a prefix, so the end of the message is left
            // open, as after "Tempo esgotado". An empty expected text accepts whatever was logged.
            EXPECT_EQ(rows[i].mensagem.rfind(c.linhas[i].mensagem, 0), 0u) << rows[i].mensagem;
            // Each attempt logs the whole document, even when the login failed and nothing was
            // sent.
            EXPECT_EQ(rows[i].envio, kDocumento);
            EXPECT_EQ(rows[i].recurso, "30");
            // For the schedule the key equals the resource id, 30 for EscalaAbate.
            EXPECT_EQ(rows[i].chave, "30");
            EXPECT_EQ(rows[i].identificador, "Data da Escala: 05/12/2026");
        }
        semSegredoNoLog();
        // A refused connection leaves no request to look at, so the remaining checks do not apply.
        if (c.envios.empty()) continue;
        const auto reqs = alvo.requests();
        ASSERT_GE(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].method, "POST");
        EXPECT_EQ(reqs[0].path, "/Ecotrace/Autenticacao");
        EXPECT_EQ(reqs[0].body, kLogin);
        EXPECT_EQ(reqs[0].header("Cache-Control"), "no-cache");
        // The login replies in the table are refusals, so three attempts make three logins.
        if (c.login) {
            EXPECT_EQ(reqs.size(), 3u);   // no send without a login
            continue;
        }
        ASSERT_GE(reqs.size(), 2u);
        // Each attempt logs in again before it sends: three rows for the 500 case mean six
        // requests, two rows for the timeout case mean four.
        EXPECT_EQ(reqs.size(), 2 * c.linhas.size());
        EXPECT_EQ(reqs[1].method, "POST");
        EXPECT_EQ(reqs[1].path, "/escala-abate");
        EXPECT_EQ(reqs[1].body, kDocumento);
        EXPECT_EQ(reqs[1].header("x-access-token"), kToken);
        EXPECT_EQ(reqs[1].header("Cache-Control"), "no-cache");
        EXPECT_EQ(reqs[1].header("Content-type"), "application/json");
        // This service takes its token in x-access-token; the Bearer header belongs to the
        // sequence query.
        EXPECT_FALSE(reqs[1].hasHeader("Authorization"));
    }
}

TEST_F(EcoTraceTest, NothingToPublishOrNoResourceOrNoAddress) {
    registra(fake.url());
    rotasOk(fake);
    TFMXEcoTrace eco;
    cliente(eco);
    // With no lots the document cannot be built. That is logged once and not retried, and the
    // count below shows that not even a login goes out.
    EXPECT_FALSE(publica(eco, 0));
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].envio, "Problema com a geração do JSON em EscalaAbateEcotraceMETODO");
    EXPECT_EQ(rows[0].retorno,
              R"({"msg":"Não foi possível gerar o JSON em EscalaAbateEcotraceMETODO.","success":false})");
    EXPECT_EQ(rows[0].situacao, "Falha na Execução");
    EXPECT_EQ(fake.count(), 0u);

    limpa();
    // Registers the API without resources. The lookup then raises Error to the caller, and no row
    // is logged, as there is no resource id to file it under.
    tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url) VALUES (3, 'ECOTRACE', '"
              + fake.url() + "')");
    EXPECT_EQ(falhaDe([&] { publica(eco); }), "EscalaAbate , Recurso não encontrado/não cadastrado");
    EXPECT_TRUE(logRows().empty());
    EXPECT_EQ(fake.count(), 0u);

    limpa();
    // A blank address is found out on each attempt, so it fills three rows like a failed
    // connection, though no request leaves.
    registra(" ");
    EXPECT_FALSE(publica(eco));
    rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &r : rows) {
        EXPECT_EQ(r.mensagem, "Atenção! URL não informada na API ECOTRACE");
        EXPECT_EQ(r.retorno, R"({"msg":"Atenção! URL não informada na API ECOTRACE","success":false})");
    }
    EXPECT_EQ(fake.count(), 0u);
}

TEST_F(EcoTraceTest, LogRowsOutliveTheCallersRollback) {
    registra(fake.url());
    rotasOk(fake);
    fake.on("POST", "/escala-abate", FakeReply(503, "fora do ar", "text/plain"));
    TFMXEcoTrace eco;
    cliente(eco);
    // The open transaction stands for a caller that gives up after a failed publication; the three
    // rows must have been committed outside it.
    database.startTransaction();
    EXPECT_FALSE(publica(eco));
    database.rollback();
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    // Compared whole here: a reply that is not JSON becomes the message as it came.
    EXPECT_EQ(rows[0].mensagem, kFalhaEscala + "fora do ar");
    // The same message inside a JSON text: the carriage return is escaped as \r here but stays a
    // real character in mensagem.
    EXPECT_EQ(rows[0].retorno, R"({"msg":")" + std::string("Não foi possível fechar a Escala de Abate porque houve "
                                                          "falha na comunicação! Por favor, contacte o Setor de TI!") +
                                   R"(\r)" + R"(fora do ar","success":false})");
}

// This operation repeats the login by itself and logs each refusal under its own resource, 37. The
// replies are queued in the order of the attempts, so the third login gets the token.
TEST_F(EcoTraceTest, LoginWithItsOwnRetriesLogsEachFailure) {
    registra(fake.url());
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(500, R"({"error":"Serviço \"parado\""})"));
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(500, "sem corpo JSON", "text/plain"));
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(200, std::string(R"({"token":")") + kToken + "\"}"));
    fake.on("POST", "/cancela-peso-morto", FakeReply(200, "{}"));
    TFMXEcoTrace eco;
    cliente(eco);
    // The reply "{}" has no "success", yet the call gives true; for this operation the status
    // decides.
    EXPECT_TRUE(eco.CancelaPesoMortoEcotraceMETODO());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].recurso, "37");
    EXPECT_EQ(rows[0].envio, "Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. ");
    // The quotes of the service's text are escaped in the JSON but plain in mensagem. The blanks
    // after the colons are part of the expected text, unlike in the other operations' rows.
    EXPECT_EQ(rows[0].retorno, R"({"msg": "Serviço \"parado\"", "success": false})");
    EXPECT_EQ(rows[0].mensagem, R"(Serviço "parado")");
    EXPECT_EQ(rows[1].retorno, R"({"msg": "sem corpo JSON", "success": false})");
    // Three logins and one cancellation.
    ASSERT_EQ(fake.count(), 4u);
    EXPECT_EQ(fake.last().header("x-access-token"), kToken);

    fake.reset();
    // A JSON reply without a token raises Error, whereas an empty body, tried next, gives an empty
    // token without raising.
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(200, R"({"sem":"token"})"));
    EXPECT_EQ(falhaDe([&] { eco.AutenticacaoExceptionEcoTraceMETODO(); }),
              "Autenticação falhou: a resposta do serviço não traz o token.");
    fake.reset();
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(200, ""));
    EXPECT_EQ(eco.AutenticacaoExceptionEcoTraceMETODO(), QString());
    semSegredoNoLog();
}

namespace {

// Three weighed half-carcasses; the second row is the current one.
const char *kSqlPesos =
    "SELECT * FROM (VALUES (1, DATE '2024-03-05', 15, 1, 250.5, 'LT-1'), (2, DATE '2024-03-05', 16, 2, 251.0, 'LT-1'),"
    " (3, DATE '2024-03-06', 17, 1, 249.25, 'LT-2')) P(ID, DATA_ABATE, SEQUENCIA, CARCACA, PESO, ID_LOTE_ECOTRACE)"
    " WHERE ID <= :ULTIMO ORDER BY ID";

// Base for the operations on carcasses: the resources are registered and the login works from the
// start, so a test queues only the route it is about.
class EcoTraceCarcacaTest : public EcoTraceTest {
protected:
    void SetUp() override {
        EcoTraceTest::SetUp();
        registra(fake.url());
        rotasOk(fake);
    }
    // The caller owns the query, which uses the fixture's connection and must therefore be gone
    // before the fixture is.
    std::unique_ptr<db::Query> pesos(int ultimo = 3) {
        auto q = std::make_unique<db::Query>(&database);
        q->setSql(QString::fromUtf8(kSqlPesos));
        q->paramByName(QStringLiteral("ULTIMO")).setValue(ultimo);
        q->open();
        // Record numbers start at 0 here, so 1 is the second row. Starting in the middle lets the
        // tests tell apart the current row, the last row and the rows from the current one on. An
        // empty dataset has no such row to go to.
        if (ultimo >= 2) q->setRecNo(1);
        return q;
    }
    // Leaves out the login at this one path; a request to /auth/get-token would stay in the list,
    // so the sequence test reads fake.requests() instead.
    std::vector<valto::test::FakeRequest> envios() const {
        std::vector<valto::test::FakeRequest> out;
        for (const auto &r : fake.requests())
            if (r.path != "/Ecotrace/Autenticacao") out.push_back(r);
        return out;
    }
};

} // namespace

// The operations walk the dataset differently, and the bodies show it: the rescue, update and
// correlation use the current row (16), the cancellation the last one (17), and the classification
// sends the current row and each one after it (weights 251, then 249.25).
TEST_F(EcoTraceCarcacaTest, DatasetOperationsSendTheirRows) {
    using Op = std::function<bool(TFMXEcoTrace &, db::Query &)>;
    // Each string in corpos is one expected request and one expected log row. Columns the dataset
    // lacks are sent as "" or 0 by their type, and 251.0 is written as 251.
    struct Case {
        const char *nome;
        Op op;
        const char *caminho;
        std::vector<std::string> corpos;
    } cases[] = {
        {"resgate", [](TFMXEcoTrace &e, db::Query &q) { return e.AtualizaPesoResgateEcotraceMETODO(q); },
         "/peso-resgate",
         {R"({"in_dt_abate":"2024-03-05","in_nr_sequencial":16,"in_nr_banda":2,"in_peso":251,"in_nr_lote_abate":"LT-1"})"}},
        {"atualiza", [](TFMXEcoTrace &e, db::Query &q) { return e.AtualizaPesoEcotraceMETODO(q); }, "/peso",
         {R"({"in_dt_abate":"2024-03-05","in_nr_sequencial":16,"in_nr_banda":2,"in_peso":251})"}},
        {"cancela: a última linha", [](TFMXEcoTrace &e, db::Query &q) { return e.CancelaPesoEcotraceMETODO(q); },
         "/cancela-peso",
         {R"({"in_dt_abate":"2024-03-06","in_nr_sequencial":17,"in_nr_banda":1,"in_nr_lote_abate":"LT-2"})"}},
        {"correlação", [](TFMXEcoTrace &e, db::Query &q) { return e.EnviaCorrelacionamentoAbateEcotraceMETODO(q); },
         "/correlacao",
         {R"({"v_dt_abate":"2024-03-05","v_forn_cpf_cnpj":"","v_forn_ie":"","v_forn_nfes":"","v_nr_lote_abate":"",)"
          R"("v_nr_sequencial":0,"v_nr_sequencial_final":0,"v_nr_escala_abate":0})"}},
        {"classificação: da linha atual ao fim",
         [](TFMXEcoTrace &e, db::Query &q) { return e.EnviaClassificaoAbateEcotraceMETODO(q); }, "/classificacao",
         {R"({"in_id_acabamento":0,"in_id_conformacao":0,"in_flag_contusao":0,"in_dt_abate":"2024-03-05",)"
          R"("in_id_destino_abate":0,"in_id_destino_mercado":0,"in_st_genero_animal":"","in_st_forn_cpf_cnpj":"",)"
          R"("in_nr_escala_abate":0,"in_id_empresa_abate":"","in_st_forn_ie":"","in_id_status_integracao":0,)"
          R"("in_nr_banda":0,"in_id_maturidade":0,"in_nr_lote_abate":"","in_id_raca":0,"in_nr_sequencial":0,)"
          R"("in_nr_sequencial_final":0,"in_st_sisbov":"","in_st_chip":"","in_peso":251,"in_dif":"",)"
          R"("in_cod_barra_ind":""})",
          R"({"in_id_acabamento":0,"in_id_conformacao":0,"in_flag_contusao":0,"in_dt_abate":"2024-03-06",)"
          R"("in_id_destino_abate":0,"in_id_destino_mercado":0,"in_st_genero_animal":"","in_st_forn_cpf_cnpj":"",)"
          R"("in_nr_escala_abate":0,"in_id_empresa_abate":"","in_st_forn_ie":"","in_id_status_integracao":0,)"
          R"("in_nr_banda":0,"in_id_maturidade":0,"in_nr_lote_abate":"","in_id_raca":0,"in_nr_sequencial":0,)"
          R"("in_nr_sequencial_final":0,"in_st_sisbov":"","in_st_chip":"","in_peso":249.25,"in_dif":"",)"
          R"("in_cod_barra_ind":""})"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log");
        fake.reset();
        rotasOk(fake);
        // One queued reply is enough for the two sends of the classification, as the last reply is
        // repeated.
        fake.on("POST", c.caminho, FakeReply(200, R"({"msg":"ok","success":true})"));
        TFMXEcoTrace eco;
        cliente(eco);
        // A new query for each case, because an operation may leave the cursor on another row.
        auto q = pesos();
        EXPECT_TRUE(c.op(eco, *q));
        const auto enviados = envios();
        ASSERT_EQ(enviados.size(), c.corpos.size());
        for (size_t i = 0; i < enviados.size(); ++i) {
            EXPECT_EQ(enviados[i].method, "POST");
            EXPECT_EQ(enviados[i].path, c.caminho);
            EXPECT_EQ(enviados[i].body, c.corpos[i]);
            EXPECT_EQ(enviados[i].header("x-access-token"), kToken);
        }
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), c.corpos.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // The log must hold the same text that went over the wire, row for row.
            EXPECT_EQ(rows[i].envio, c.corpos[i]);
            EXPECT_EQ(rows[i].situacao, "Executada");
        }
    }
}

// With no rows each operation returns false, logs one row and sends nothing, not even a login. The
// texts are compared literally, including the method name inside them, which differs from the name
// called.
TEST_F(EcoTraceCarcacaTest, EmptyDatasetsLogTheirGenerationFailure) {
    using Op = std::function<bool(TFMXEcoTrace &, db::Query &)>;
    struct Case {
        Op op;
        const char *envio, *retorno;
    } cases[] = {
        {[](TFMXEcoTrace &e, db::Query &q) { return e.SolicitaCodigoBarrasEcotraceMETODO(q); },
         "Problema com a geração do JSON em SolicitaCodigoBarrasMETODO",
         R"({"msg":"Não foi possível gerar o JSON em SolicitaCodigoBarrasMETODO.","success":false"})"},
        {[](TFMXEcoTrace &e, db::Query &q) { return e.EnviaClassificaoAbateEcotraceMETODO(q); },
         "Problema com a geração do JSON em EnviaClassificacaoAbateMETODO",
         R"({"msg":"Não foi possível gerar o JSON em EnviaClassificacaoAbateMETODO.","success":false})"},
        {[](TFMXEcoTrace &e, db::Query &q) { return e.EnviaCorrelacionamentoAbateEcotraceMETODO(q); },
         "Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO",
         R"({"msg":"Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO.","success":"false"})"},
        {[](TFMXEcoTrace &e, db::Query &q) { return e.AtualizaPesoResgateEcotraceMETODO(q); },
         "Problema com a geração do JSON em AtualizaPesoResgateMETODO",
         R"({"msg":"Não foi possível gerar o JSON em AtualizaPesoResgateMETODO.","success":false})"},
        {[](TFMXEcoTrace &e, db::Query &q) { return e.AtualizaPesoEcotraceMETODO(q); },
         "Problema com a geração do JSON em AtualizaPesoMETODO",
         R"({"msg":"Não foi possível gerar o JSON em AtualizaPesoMETODO.","success":false})"},
        {[](TFMXEcoTrace &e, db::Query &q) { return e.CancelaPesoEcotraceMETODO(q); },
         "Problema com a geração do JSON em CancelaPesoMETODO",
         R"({"msg":"Não foi possível gerar o JSON em CancelaPesoMETODO.","success":false})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.envio);
        tdb.admin("DELETE FROM valto_mat.integracao_log");
        TFMXEcoTrace eco;
        cliente(eco);
        // A limit of 0 opens a dataset that has the columns but no rows.
        auto q = pesos(0);
        EXPECT_FALSE(c.op(eco, *q));
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].envio, c.envio);
        // The bar codes' text is not JSON (its stray quote): the log keeps it as the message.
        EXPECT_EQ(rows[0].retorno.empty() ? rows[0].mensagem : rows[0].retorno, c.retorno);
        EXPECT_EQ(rows[0].situacao, "Falha na Execução");
    }
    EXPECT_EQ(fake.count(), 0u);
}

// Unlike the schedule, which returns false after three failures, the correlation raises the third
// as an Error. The reply has only "code", and that value serves as the message.
TEST_F(EcoTraceCarcacaTest, CorrelationRaisesItsThirdFailure) {
    fake.on("POST", "/correlacao", FakeReply(422, R"({"code":"E12"})"));
    TFMXEcoTrace eco;
    cliente(eco);
    auto q = pesos();
    EXPECT_EQ(falhaDe([&] { eco.EnviaCorrelacionamentoAbateEcotraceMETODO(*q); }), "E12");
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    // Each of the three attempts has its row, the one that is raised included.
    for (const auto &r : rows) EXPECT_EQ(r.retorno, R"({"msg":"E12","success":false})");

    // Without its resource the same call returns false instead of raising, where the schedule
    // raises; a caller cannot treat the two alike.
    tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso WHERE id_integracao_recurso = 33");
    EXPECT_FALSE(eco.EnviaCorrelacionamentoAbateEcotraceMETODO(*q));
    const auto falta = logRows();
    ASSERT_EQ(falta.size(), 0u);   // no resource id to file the row under
}

// Each row of the dataset is asked for and stored by itself: 801 and 803 end in the table, while
// 802 is tried three times, fails and does not stop the rows after it.
TEST_F(EcoTraceCarcacaTest, BarCodesStoredPerRowAndAFailedRowRetried) {
    // Gives the carcasses 801 to 803 of the query below real rows, along with the lot and order
    // they belong to.
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (501, 1);"
              "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate,"
              " sequencia, numero_lote) VALUES (601, 501, 1, '2024-03-05', 1, 3);"
              "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia) VALUES"
              " (801, 601, 15), (802, 601, 16), (803, 601, 17)");
    // The reply is computed from the request, so each sequence gets its own record: 15 comes
    // without pesoCarcaca, 16 without tipo_selo and 17 complete.
    fake.on("GET", "/codigo-barras", [](const valto::test::FakeRequest &r) {
        const std::string seq = r.params.count("in_nr_sequencial") ? r.params.find("in_nr_sequencial")->second : "";
        nlohmann::ordered_json rec{{"cod_barra", "BR" + seq}, {"dt_abate", "2024-03-05T00:00:00"},
                                   {"nr_sequencial", std::stoi(seq)}, {"nr_lote_abate", "L 7"},
                                   {"tipo_selo", "A"}, {"pesoVivo", 480.5}, {"pesoPagadoria", 250},
                                   {"nr_lado", 1}};
        if (seq == "16") rec.erase("tipo_selo");
        if (seq == "17") rec["pesoCarcaca"] = 260.25;
        // The record travels as a text inside "msg", so the client has to parse JSON twice: the
        // reply, then its message.
        return FakeReply(200, nlohmann::ordered_json{{"msg", rec.dump()}, {"success", true}}.dump());
    });
    db::Query q(&database);
    q.setSql(QStringLiteral("SELECT * FROM (VALUES (801, DATE '2024-03-05', 15, 'L 7', 1),"
                            " (802, DATE '2024-03-05', 16, 'L 7', 2), (803, DATE '2024-03-05', 17, 'L 7', 1))"
                            " C(ID_CARCACA_PESAGEM, DT_ABATE, NR_SEQUENCIAL, NR_LOTE_ABATE, NR_LADO)"));
    q.open();
    TFMXEcoTrace eco;
    cliente(eco);
    // The result is true although 802 failed; what went wrong with it is told by the log alone.
    EXPECT_TRUE(eco.SolicitaCodigoBarrasEcotraceMETODO(q));

    // The missing pesoCarcaca of 801 is stored as 0.000, so an optional weight does not fail the
    // row. The dates are kept as day/month/year text.
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(concat_ws('|', id_carcaca_pesagem, codigo_barra, data_abate, sequencial,"
                              " numero_lote_abate, tipo_selo, peso_vivo, peso_carcaca, peso_pagadoria, numero_lado), ';'"
                              " ORDER BY id_carcaca_pesagem) FROM valto_pec.carcaca_pesagem_ecotrace"),
              "801|BR15|05/03/2024|15|L 7|A|480.500|0.000|250.000|1;803|BR17|05/03/2024|17|L 7|A|480.500|260.250|250.000|1");
    const auto gets = envios();
    // One request for 801, three for 802 and one for 803.
    ASSERT_EQ(gets.size(), 5u);
    EXPECT_EQ(gets[0].method, "GET");
    // The fake gives the decoded value; the log below keeps the encoded query, with %20 for the
    // blank.
    EXPECT_EQ(gets[0].params.find("in_nr_lote_abate")->second, "L 7");
    EXPECT_EQ(gets[0].params.find("in_dt_abate")->second, "2024-03-05");
    EXPECT_EQ(gets[0].header("x-access-token"), kToken);

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].envio, "in_dt_abate=2024-03-05&in_nr_sequencial=15&in_nr_lote_abate=L%207&in_nr_lado=1");
    EXPECT_EQ(rows[0].identificador, "Sequência: 15 Banda: 1 Lote: L 7");
    EXPECT_EQ(rows[0].mensagem, "Código Solicitado com Sucesso");
    EXPECT_EQ(rows[0].situacao, "Executada");
    // Rows 1 to 3 are the attempts for 802. The service answered 200 each time, so a record that
    // lacks a required field is retried just like a failed request.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(rows[i].identificador, "Sequência: 16 Banda: 2 Lote: L 7");
        EXPECT_EQ(rows[i].situacao, "Falha na Execução");
        EXPECT_EQ(rows[i].mensagem, "O registro do código de barras não traz \"tipo_selo\".");
        EXPECT_NE(rows[i].envio.find("BR16"), std::string::npos);   // the reply that came
    }
    EXPECT_EQ(rows[4].identificador, "Sequência: 17 Banda: 1 Lote: L 7");
    EXPECT_EQ(rows[4].situacao, "Executada");
}

// The operation takes no dataset and sends an empty body, so the token is all it needs. The three
// parts cover a good token, an empty one and a service error.
TEST_F(EcoTraceCarcacaTest, DeadWeightCancelNeedsAToken) {
    TFMXEcoTrace eco;
    cliente(eco);
    fake.on("POST", "/cancela-peso-morto", FakeReply(200, R"({"msg":"ok","success":true})"));
    EXPECT_TRUE(eco.CancelaPesoMortoEcotraceMETODO());
    auto enviados = envios();
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0].method, "POST");
    EXPECT_EQ(enviados[0].body, "");
    EXPECT_EQ(enviados[0].header("x-access-token"), kToken);
    // A success leaves no log row here, unlike in the dataset operations.
    EXPECT_TRUE(logRows().empty());

    fake.reset();
    fake.on("POST", "/Ecotrace/Autenticacao", FakeReply(200, ""));
    // An empty token gives false without raising: nothing is sent to the cancel route, and the one
    // log row says why.
    EXPECT_FALSE(eco.CancelaPesoMortoEcotraceMETODO());
    EXPECT_TRUE(envios().empty());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].envio, "Problema com a geração do Token");
    EXPECT_EQ(rows[0].recurso, "37");

    fake.reset();
    rotasOk(fake);
    fake.on("POST", "/cancela-peso-morto", FakeReply(500, R"({"message":"Fora do ar"})"));
    // A bad status after a good login is raised to the caller with the service's message.
    EXPECT_EQ(falhaDe([&] { eco.CancelaPesoMortoEcotraceMETODO(); }), "Fora do ar");
}

// This query logs in at another path, with a body that has no cnpj, and sends its token as a
// Bearer header.
TEST_F(EcoTraceCarcacaTest, SequenceQueryWithItsBearerLogin) {
    fake.on("POST", "/auth/get-token", FakeReply(200, std::string(R"({"token":")") + kToken + "\"}"));
    fake.on("GET", "/sequencial", FakeReply(200, R"({"msg":"seq 15","success":true})"));
    TFMXEcoTrace eco;
    cliente(eco);
    QString retorno;
    EXPECT_TRUE(eco.ConsultaSequencialMETODO_IA(QDate(2024, 3, 1), QStringLiteral("15"), 2, retorno));
    // The whole reply is handed back through the output argument, not just its message.
    EXPECT_EQ(retorno.toStdString(), R"({"msg":"seq 15","success":true})");
    const auto reqs = fake.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path, "/auth/get-token");
    EXPECT_EQ(reqs[0].body, R"({"email":"eco@frigo.com","password":"S3gredo-eco"})");
    EXPECT_EQ(reqs[1].header("Authorization"), std::string("Bearer ") + kToken);
    // The multimap is sorted by key, so this compares names and values but not their order in the
    // address; the logged query below fixes the order.
    EXPECT_EQ(reqs[1].params, (std::multimap<std::string, std::string>{
                                  {"sequenceNr", "15"}, {"sideNr", "2"}, {"slaughterDt", "2024-03-01"}}));
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].envio, "sequenceNr=15&sideNr=2&slaughterDt=2024-03-01");
    EXPECT_EQ(rows[0].recurso, "38");

    // A failure may come from the login or from the query; the message names the status and falls
    // back to a fixed text when the body is empty.
    struct Case {
        FakeReply login, consulta;
        const char *erro;
    } cases[] = {
        {FakeReply(401, ""), FakeReply(200, "{}"), "Autenticação falhou. Código: 401 Mensagem:  Erro desconhecido"},
        {FakeReply(403, R"({"message":"Bloqueado"})"), FakeReply(200, "{}"),
         "Autenticação falhou. Código: 403 Mensagem: Bloqueado"},
        {FakeReply(200, R"({"token":"t"})"), FakeReply(404, ""),
         "O Serviço (/sequencial) falhou. Código: 404 Mensagem: Erro desconhecido"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.erro);
        tdb.admin("DELETE FROM valto_mat.integracao_log");
        fake.reset();
        fake.on("POST", "/auth/get-token", c.login);
        fake.on("GET", "/sequencial", c.consulta);
        // Filled beforehand, so that the check for an empty text proves that a failed call clears
        // it.
        retorno = QStringLiteral("x");
        // The blank and the "&" must be encoded as %20 and %26; a bare "&" would end the value and
        // begin another parameter.
        EXPECT_FALSE(eco.ConsultaSequencialMETODO_IA(QDate(2024, 3, 1), QStringLiteral("1 5&x"), 2, retorno));
        EXPECT_TRUE(retorno.isEmpty());
        rows = logRows();
        // All three attempts fail alike, whether the login or the query is at fault, and no Error
        // reaches the caller.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].mensagem, c.erro);
        EXPECT_EQ(rows[0].envio, "sequenceNr=1%205%26x&sideNr=2&slaughterDt=2024-03-01");
    }
    // Looks at the rows of the last case, as each turn of the loop empties the log first.
    semSegredoNoLog();
}
