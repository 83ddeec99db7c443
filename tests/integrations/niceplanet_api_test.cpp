/*
 * Drives the monitoring client tNicePlanetAPI against a fake HTTP service and a test database, and
 * compares what the client returns with what the fake received and what was written to
 * integracao_log. The usual path is: register the fake in the database, bend a route, a row or an
 * environment setting, make one client call, then read the results from these three sides. The
 * table-driven tests share the fixture's database between their cases, so they clear the log and,
 * where the fake is rebuilt, its API rows before the next case. Registration has to come before
 * any change to API row 31, because that row has just been deleted. A thread common to many tests
 * is that neither the password nor the login token may reach the log or the messages.
 */
#include "framework/core/session.h"
#include "integrations/niceplanet_api.h"
#include "integrations/ordem_compra_animais.h"
#include "support/fake_niceplanet.h"
#include "support/testdb.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeHttp;
using valto::test::FakeNicePlanet;
using valto::test::FakeReply;
using valto::test::RefusedPort;
using json = nlohmann::ordered_json;

namespace {

// Shared by requests and lookups. The case of the rancher without a service id expects it inside
// the error text too, built from this same constant.
const QString kCar = QStringLiteral("MS-5008305-1A2B3C4D5E6F");

// Holds an environment variable for the lifetime of the object, so a test that stops early at an
// ASSERT still clears it. The destructor unsets the variable and does not bring back an earlier
// value, so a setting made outside the test is gone afterwards.
class Ajuste {
public:
    Ajuste(const char *key, const QByteArray &value) : key_(key) { qputenv(key, value); }
    ~Ajuste() { qunsetenv(key_); }

private:
    // Just the pointer is kept, so the key has to outlive the object; the callers pass string
    // literals.
    const char *key_;
};

// One row of integracao_log as text.
struct Linha {
    // The order matches the SELECT list in log(), which fills the struct by position; a column
    // added there has to be added at the same place here.
    std::string recurso, identificador, chave, situacao, envio, retorno, mensagem;
};

// The demo company: farm 1001 of order 1001 and farm 1002 have service ids
// (71001, 71002), their ranchers too (9001, 9002); farm 1004 has none.
class NicePlanetTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and with it a new tdb, for each test. That is why the
    // autonomous database is closed on both sides of the test body.
    void SetUp() override {
        tdb.openSession(database);
        closeAutonomousDatabase();
    }
    void TearDown() override { closeAutonomousDatabase(); }

    // Reads the log over a connection of its own, apart from the session under test, so it sees
    // committed rows. Sorting by id lets the tests address rows by position: the login comes
    // first, then the calls that used its token.
    std::vector<Linha> log() const {
        std::vector<Linha> out;
        test::PgConn c = tdb.connect();
        PGresult *r = PQexec(c.get(), "SELECT id_integracao_recurso, identificador, chave, situacao, json_envio,"
                                      " json_retorno, mensagem_retorno FROM valto_mat.integracao_log"
                                      " ORDER BY id_integracao_log");
        for (int i = 0; i < PQntuples(r); ++i) {
            // Copies the value into a std::string, since the pointer from PQgetvalue dies with
            // PQclear. A NULL column reads as an empty string, so the tests can't tell the two
            // apart.
            auto v = [&](int col) { return std::string(PQgetvalue(r, i, col)); };
            out.push_back({v(0), v(1), v(2), v(3), v(4), v(5), v(6)});
        }
        PQclear(r);
        return out;
    }
    // Looks for the password or the token in four text columns of the whole log and in the three
    // texts a caller may show. Call it after the client call whose rows it should cover.
    void semSegredos(const TMonitoramento &m) {
        // The two constants become one pattern, password|token, without escaping, so they need to
        // stay free of quotes and regex characters. concat skips NULL columns, where the ||
        // operator would turn the whole text into NULL and hide a match.
        EXPECT_EQ(tdb.adminScalar(std::string("SELECT count(*) FROM valto_mat.integracao_log WHERE concat("
                                              "json_envio, json_retorno, mensagem_retorno, chave) ~ '") +
                                  FakeNicePlanet::kSenha + "|" + FakeNicePlanet::kToken + "'"),
                  "0");
        for (const QString &t : {m.smessage, m.status_servico, m.parecer})
            EXPECT_FALSE(t.contains(QLatin1String(FakeNicePlanet::kToken)) ||
                         t.contains(QLatin1String(FakeNicePlanet::kSenha)));
    }

    // Declared before the session, so it is built first and destroyed last: members go in reverse
    // order, and the database outlives the session opened on it.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// One row of the request and consult table. Rows are filled by position, so a new member in the
// middle shifts the values after it. A row that writes {} for a QString gets an empty string, not
// the default given here.
struct Caso {
    const char *nome;
    // Runs after the fake is registered and before the client exists, so it can change API row 31
    // as well as the routes.
    std::function<void(FakeNicePlanet &, test::TestDatabase &)> prepara;
    QString car = kCar;
    QString ordem = QStringLiteral("0");
    QString solicitacao;        // empty: new request
    QString propriedade = QStringLiteral("1001");
    // expected
    QString idSolicitacao;
    // Code and description are expected separately, because an unknown or failed state can carry a
    // code with an empty description.
    QString situacaoSolicitacao, descricaoSolicitacao;
    QString situacaoMonitoramento, descricaoMonitoramento;
    // An empty value also marks the row as a success: the test then expects the success dialog.
    QString mensagem;           // smessage; also status_servico when set
    // Statuses in writing order with the login first, so the length also fixes how many calls were
    // logged. An empty list means that the client stopped before logging a call.
    std::vector<std::string> situacoesLog;
};

} // namespace

// Blanks around the text are ignored and a date alone means midnight, so "2023-05-09" gives 00:00.
// Empty text, words and impossible dates such as month 13 give a null QDateTime instead of an
// error.
TEST(NicePlanetDatas, ConverteDataHoraReadsByPosition) {
    struct {
        const char *texto;
        QDateTime esperado;
    } casos[] = {
        {"2023-05-09 14:03:00", QDateTime(QDate(2023, 5, 9), QTime(14, 3))},
        {"  2026-12-16 10:15:00 ", QDateTime(QDate(2026, 12, 16), QTime(10, 15))},
        {"2023-05-09", QDateTime(QDate(2023, 5, 9), QTime(0, 0))},
        {"", QDateTime()},
        {"   ", QDateTime()},
        {"2023-13-40 10:00:00", QDateTime()},
        {"amanhã", QDateTime()},
    };
    for (const auto &c : casos) EXPECT_EQ(ConverteDataHora(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

// The array index is the service's code, so "2" has to give "Respondida" for a request and
// "Alerta" for a monitoring.
TEST(NicePlanetDatas, CodeTables) {
    const char *solicitacao[] = {"Em Aberto", "Em Análise", "Respondida", "Dados Insuficientes"};
    const char *monitoramento[] = {"Em Aberto", "Liberado", "Alerta", "Bloqueado"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(DescricaoSolicitacao(QString::number(i)), QString::fromUtf8(solicitacao[i]));
        EXPECT_EQ(DescricaoMonitoramento(QString::number(i)), QString::fromUtf8(monitoramento[i]));
    }
    // The code is matched as text and not as a number: "01" has no description although "1" has
    // one. Codes outside 0 to 3 give an empty string.
    for (const char *outro : {"4", "", "-1", "01"}) {
        EXPECT_TRUE(DescricaoSolicitacao(QString::fromLatin1(outro)).isEmpty());
        EXPECT_TRUE(DescricaoMonitoramento(QString::fromLatin1(outro)).isEmpty());
    }
}

// Runs obterMonitoramento through one table of new requests and consults. A row without a request
// id creates a request; a row with 5501 asks about an existing one.
TEST_F(NicePlanetTest, RequestsAndConsultsAgainstTheService) {
    const auto nada = [](FakeNicePlanet &, test::TestDatabase &) {};
    // Builds a preparation step: request 5501 is answered (code "2") with one monitoring in the
    // given state. State 2 is described as "Alerta"; state 7 keeps its code, has no description
    // and still counts as a success.
    const auto respondido = [](int situacao) {
        return [situacao](FakeNicePlanet &f, test::TestDatabase &) {
            f.pedido(5501, "2", "", json::array({FakeNicePlanet::resposta(260091, situacao)}));
        };
    };
    const QString sucesso = QStringLiteral("Operação realizada com sucesso!");
    // The failures follow a pattern. A new request that fails comes back with request code "3" and
    // monitoring code "0", both without description. A consult that fails has monitoring code "0"
    // and keeps the request code if one was read: "1" while in analysis, empty when the reply was
    // unusable.
    std::vector<Caso> casos = {
        {"CAR vazio", nada, QStringLiteral("  "), "0", {}, "1001", {}, "3", {}, "0", {},
         "Monitoramento Propriedade Rural - CAR não Informado", {}},
        {"senha errada", [](FakeNicePlanet &, test::TestDatabase &t) {
             // Changes the password the client sends, not the one the fake expects, so the login
             // is refused. Two rows are logged: the login as "Falha na Execução" and the operation
             // that could not go on as "Falha".
             t.admin("UPDATE valto_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api = 31");
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {}, "Usuário ou senha inválidos", {"Falha na Execução", "Falha"}},
        {"propriedade sem id do serviço", nada, kCar, "0", {}, "1004", {}, "3", {}, "0", {},
         "Propriedade Rural não encontrado para este domínio!", {"Executada", "Falha"}},
        {"pecuarista sem id do serviço", [](FakeNicePlanet &, test::TestDatabase &t) {
             // Takes the service id from the rancher while the farm keeps its own, so the farm is
             // found and the link is not. The clean-up at the top of the loop gives the id back
             // before the next row.
             t.admin("UPDATE valto_pec.pecuarista SET id_integracao = NULL WHERE id_entidade = 101");
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {},
         "Vínculo não localizado para a propriedade CAR " + kCar, {"Executada", "Falha"}},
        {"nova solicitação", nada, kCar, "1001", {}, "1001", "7001", "0", "Em Aberto", {}, {}, {},
         {"Executada", "Executada"}},
        {"solicitação sem código", [](FakeNicePlanet &f, test::TestDatabase &) {
             // The reset drops the routes that came with the fake, the login among them, so the
             // login has to be added again before the route under test.
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
             // insert_id is the one number in this reply, and the client takes it as the request
             // id: 88 in, "88" out.
             f.http.on("POST", "/api/solicitacao", FakeReply(200, R"({"error":false,"insert_id":88,"status":"OK"})"));
         }, kCar, "0", {}, "1001", "88", "0", "Em Aberto", {}, {}, {}, {"Executada", "Executada"}},
        {"erro do serviço", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
             // The HTTP status is 200 here, so the failure has to be read from the body; its
             // message reaches the caller unchanged.
             f.http.on("POST", "/api/solicitacao", FakeNicePlanet::erro(200, "Propriedade com CAR cancelado"));
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {}, "Propriedade com CAR cancelado", {"Executada", "Falha"}},
        {"HTTP 500 na solicitação", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
             // The body is HTML, so the message is made from the HTTP status and not from the
             // reply's text.
             f.http.on("POST", "/api/solicitacao", FakeReply(500, "<html>erro interno</html>", "text/html"));
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {},
         "O serviço de monitoramento respondeu com o erro HTTP 500.", {"Executada", "Falha"}},
        {"consulta respondida com alerta", respondido(2), kCar, "1001", "5501", "0", "5501", "2", "Respondida", "2",
         "Alerta", {}, {"Executada", "Executada", "Executada"}},
        {"código de monitoramento desconhecido", respondido(7), kCar, "1001", "5501", "0", "5501", "2", "Respondida",
         "7", {}, {}, {"Executada", "Executada", "Executada"}},
        {"consulta em análise sem resposta", [](FakeNicePlanet &f, test::TestDatabase &) { f.pedido(5501, "1"); },
         kCar, "1001", "5501", "0", "5501", "1", {}, "0", {}, "Monitoramento não localizado!",
         {"Executada", "Executada", "Falha"}},
        {"dados insuficientes com parecer", [](FakeNicePlanet &f, test::TestDatabase &) {
             // With no monitoring in the answer, the remark on the request becomes the message.
             // The row before this one has no remark and gets the general "Monitoramento não
             // localizado!".
             f.pedido(5501, "3", "CAR sobreposto a terra indígena");
         }, kCar, "1001", "5501", "0", "5501", "3", {}, "0", {}, "CAR sobreposto a terra indígena",
         {"Executada", "Executada", "Falha"}},
        {"consulta que não é lista", [](FakeNicePlanet &f, test::TestDatabase &) {
             // A consult has to be answered with a JSON array. An object is refused even with HTTP
             // 200, and the message names the resource that sent it.
             f.http.on("GET", "/api/solicitacao/5501", FakeReply(200, R"({"status":"OK"})"));
         }, kCar, "1001", "5501", "0", {}, {}, {}, "0", {},
         "A resposta do serviço de monitoramento (solicitacao_consulta) não é uma lista JSON.",
         {"Executada", "Falha"}},
        {"consulta desconhecida", [](FakeNicePlanet &f, test::TestDatabase &) {
             // An empty array has the right shape but holds no request, so it gives a different
             // message from the one for a wrong shape, with the id asked for.
             f.http.on("GET", "/api/solicitacao/5501", FakeReply(200, "[]"));
         }, kCar, "1001", "5501", "0", {}, {}, {}, "0", {}, "Solicitação 5501 não localizada!",
         {"Executada", "Falha"}},
    };
    for (Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Deletes the log before the resources and the resources before the API, as the first two
        // carry the ids of what follows. The last statement undoes a NULL service id left by an
        // earlier row: rancher 1 gets 9001 again.
        tdb.admin("DELETE FROM valto_mat.integracao_log;"
                  "DELETE FROM valto_mat.integracao_recurso WHERE id_integracao_api = 31;"
                  "DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31;"
                  "UPDATE valto_pec.pecuarista SET id_integracao = 9000 + id_pecuarista");
        // A new fake for each row starts with no recorded calls, which the count of zero for the
        // blank CAR depends on.
        FakeNicePlanet fake;
        fake.registra(tdb);
        c.prepara(fake, tdb);
        // Pairs each dialog text with the callback it came through: true for the first callback,
        // success, and false for the second, failure. It is declared before the client because
        // both callbacks hold a reference to it.
        std::vector<std::pair<bool, QString>> dialogos;
        tNicePlanetAPI api({[&](const QString &t) { dialogos.push_back({true, t}); },
                            [&](const QString &t) { dialogos.push_back({false, t}); }});
        // The fifth argument is true here and false in the other tests, which build the client
        // without callbacks; here one dialog is expected for each call.
        const TMonitoramento m = api.obterMonitoramento(c.car, QStringLiteral("UN-01"), c.ordem, c.solicitacao, true,
                                                        QStringLiteral("1"), QStringLiteral("Lote urgente"),
                                                        c.propriedade);
        EXPECT_EQ(m.idSolicitacao, c.idSolicitacao);
        EXPECT_EQ(m.status_solicitacao, c.situacaoSolicitacao);
        EXPECT_EQ(m.status_solicitacao_descricao, c.descricaoSolicitacao);
        EXPECT_EQ(m.status_monitoramento, c.situacaoMonitoramento);
        EXPECT_EQ(m.status_monitoramento_descricao, c.descricaoMonitoramento);
        EXPECT_EQ(m.smessage, c.mensagem);
        // On success status_servico isn't compared with mensagem, because it can hold a text from
        // the service, such as "Solicitação registrada" in the next test.
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(m.status_servico, c.mensagem);
        }
        // Stops the test on a wrong count, since the next lines index the first element. Exactly
        // one dialog also rules out a failure message followed by a success message.
        ASSERT_EQ(dialogos.size(), 1u);
        EXPECT_EQ(dialogos[0].first, c.mensagem.isEmpty());
        EXPECT_EQ(dialogos[0].second, c.mensagem.isEmpty() ? sucesso : c.mensagem);
        std::vector<std::string> situacoes;
        for (const Linha &l : log()) situacoes.push_back(l.situacao);
        EXPECT_EQ(situacoes, c.situacoesLog);
        // A CAR of blanks is refused before the login, so the fake must not have seen a single
        // call.
        if (c.car.trimmed().isEmpty()) {
            EXPECT_EQ(fake.http.count(), 0u);
        }
        semSegredos(m);
    }
}

// Follows one new request from the login to its log rows and compares the bodies and headers on
// the wire with what the log keeps.
TEST_F(NicePlanetTest, NewRequestSendsTheServiceIdsAndLogsWithoutSecrets) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    // a receiving farm of another rancher names its own ids, not the order's farm
    tNicePlanetAPI api;
    const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("1001"), {}, false,
                                                    QStringLiteral("1"), QStringLiteral("Lote urgente"),
                                                    QStringLiteral("1002"));
    EXPECT_EQ(m.idSolicitacao, QStringLiteral("7001"));
    EXPECT_EQ(m.data_solicitacao, QDateTime(QDate(2026, 12, 16), QTime(10, 15)));
    // The request has just been registered, so the conclusion date and the monitoring code are
    // still empty although the call succeeded.
    EXPECT_TRUE(m.data_conclusao.isNull());
    EXPECT_EQ(m.status_servico, QStringLiteral("Solicitação registrada"));
    EXPECT_TRUE(m.status_monitoramento.isEmpty());

    const auto auth = fake.chamadas("POST", "/api/autenticacao");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(json::parse(auth[0].body),
              (json{{"email", FakeNicePlanet::kEmail}, {"senha", FakeNicePlanet::kSenha}, {"dominio", "frigorifico"}}));
    // The login is the call that obtains the token, so it can't carry one; the request after it
    // must.
    EXPECT_FALSE(auth[0].hasHeader("X-Token"));
    const auto pedidos = fake.chamadas("POST", "/api/solicitacao");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].header("X-Token"), FakeNicePlanet::kToken);
    EXPECT_EQ(pedidos[0].header("Content-Type"), "application/json");
    // Compared as text, so the order of the members and their types count: the service ids go as
    // numbers, the priority as a string. Farm 1002 was passed, which gives 71002 and 9002,
    // although order 1001 belongs to farm 1001.
    EXPECT_EQ(pedidos[0].body, R"({"pecuarista":9002,"propriedade":71002,"unidade_origem":"UN-01",)"
                               R"("prioridade":"1","observacoes":"Lote urgente"})");

    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].recurso, "311");
    // The login row is keyed by the order, while the request row below is keyed by the id from the
    // reply, 7001.
    EXPECT_EQ(linhas[0].chave, "OC 1001");
    EXPECT_EQ(linhas[0].identificador, "OC - 1001");
    // The body sent above had a senha member. The logged copy lacks it altogether, whereas the
    // token in the reply stays as a member with the value "***".
    EXPECT_EQ(linhas[0].envio, R"({"email":"compras@frigorifico.local","dominio":"frigorifico"})");
    EXPECT_EQ(json::parse(linhas[0].retorno)["X-Token"], "***");
    EXPECT_EQ(linhas[1].recurso, "312");
    EXPECT_EQ(linhas[1].chave, "idSolicitacao: 7001");
    EXPECT_EQ(linhas[1].identificador, "Ordem Compra Gado - 1001");
    EXPECT_EQ(linhas[1].envio, pedidos[0].body);
    EXPECT_EQ(linhas[1].mensagem, "Operação realizada com sucesso!");
    semSegredos(m);
}

// Consults a request with a full answer and then one with a sparse answer through the same client,
// to check both the mapping of the fields and the handling of absent ones.
TEST_F(NicePlanetTest, ConsultReadsEveryMemberOfTheAnswer) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    json completa = FakeNicePlanet::resposta(260091, 1);
    // Covers three forms at once: the state as a string ("3" still gives "Bloqueado"), a member
    // that is null, and members that are missing. The last two have to read as empty.
    json magra = json{{"id", 260092}, {"situacao", "3"}, {"anotacoes", nullptr}};
    fake.pedido(5501, "2", "Parecer da solicitação", json::array({completa}));
    fake.pedido(5502, "2", "Parecer da solicitação", json::array({magra}));
    tNicePlanetAPI api;
    // The farm is "0" in a consult: the request id 5501 is enough to find the monitoring.
    const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("1001"),
                                                    QStringLiteral("5501"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    EXPECT_EQ(m.monitoramento, QStringLiteral("260091"));
    EXPECT_EQ(m.status_monitoramento_descricao, QStringLiteral("Liberado"));
    EXPECT_EQ(m.data_conclusao, QDateTime(QDate(2026, 12, 16), QTime(11, 20)));
    EXPECT_EQ(m.bioma, QStringLiteral("Cerrado"));
    EXPECT_EQ(m.latitude, QStringLiteral("-20.78"));
    EXPECT_EQ(m.longitude, QStringLiteral("-51.70"));
    EXPECT_EQ(m.coordenadas_alteradas, QStringLiteral("N"));
    EXPECT_EQ(m.tipo_monitoramento, QStringLiteral("Completo"));
    EXPECT_EQ(m.data_monitoramento, QDateTime(QDate(2023, 5, 9), QTime(14, 3)));
    EXPECT_EQ(m.analista, QStringLiteral("Ana Lima"));
    EXPECT_EQ(m.anotacoes, QStringLiteral("Sem sobreposição"));
    EXPECT_EQ(m.status, QStringLiteral("Concluído"));
    EXPECT_EQ(m.latitudeDecimal, QStringLiteral("-20.7849"));
    EXPECT_EQ(m.longitudeDecimal, QStringLiteral("-51.7007"));
    EXPECT_EQ(m.id_smba, QStringLiteral("SMBA-17"));
    EXPECT_EQ(m.nao_teve_comercializacao, QStringLiteral("False"));
    EXPECT_EQ(m.data_cadastro_partida, QDateTime(QDate(2023, 5, 1), QTime(8, 0)));
    EXPECT_EQ(m.user_alteracao_partida, QStringLiteral("analista.sm"));
    EXPECT_EQ(m.blockChainHash, QStringLiteral("0xabc123"));
    EXPECT_EQ(m.analise_cartografica_complemento, QStringLiteral("Área consolidada"));
    EXPECT_EQ(m.analise_cartografica_parecer, QStringLiteral("Apto"));
    EXPECT_EQ(m.parecer, QStringLiteral("Liberado para compra"));
    EXPECT_EQ(m.pdf, QStringLiteral("https://monitor.example/laudo/260091.pdf"));

    // The client is the one used above, so the empty fields below also show that nothing of the
    // first answer is carried over.
    const TMonitoramento n = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("1001"),
                                                    QStringLiteral("5502"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    // An answer with few members is still a success; absent data alone gives no message.
    EXPECT_TRUE(n.smessage.isEmpty());
    EXPECT_EQ(n.status_monitoramento_descricao, QStringLiteral("Bloqueado"));
    EXPECT_TRUE(n.anotacoes.isEmpty());
    EXPECT_TRUE(n.bioma.isEmpty());
    EXPECT_TRUE(n.parecer.isEmpty());   // the answer's own remark replaces the request's
    EXPECT_TRUE(n.data_monitoramento.isNull());
    EXPECT_TRUE(n.pdf.isEmpty());

    const auto linhas = log();
    // Each consult logs three rows, the login, the request and the monitoring, so two consults
    // give 2 x 3 = 6. Rows 1 and 2 below belong to the first one.
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[1].recurso, "313");
    EXPECT_EQ(linhas[1].chave, "idSolicitacao: 5501");
    // A consult sends no document, so the log keeps the id in the place of the sent text.
    EXPECT_EQ(linhas[1].envio, "idSolicitacao: 5501");
    EXPECT_EQ(linhas[2].recurso, "314");
    EXPECT_EQ(linhas[2].chave, "idSolicitacao: 5501");
    EXPECT_EQ(linhas[2].identificador, "Ordem Compra Gado - 1001");
}

TEST_F(NicePlanetTest, ResourceNamesIgnoreCaseAndBlanksAndComeFromThePrincipalApi) {
    FakeNicePlanet fake;
    // the parameters name a secondary API that serves through the principal one
    tdb.admin("INSERT INTO valto_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio,"
              " id_integracao_api_principal) VALUES (32, 'SMGEO', 'http://127.0.0.1:9', 'x', 'y', 'z', 33),"
              " (33, 'SMGEO PRINCIPAL', '" + fake.http.url() + "', '" + FakeNicePlanet::kEmail + "', '" +
              FakeNicePlanet::kSenha + "', 'frigorifico', NULL);"
              "INSERT INTO valto_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
              " stored_procedure) VALUES (331, 33, ' AUTENTICACAO ', '/api/autenticacao'),"
              " (332, 33, 'Solicitacao', '/api/solicitacao');"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET niceplanet_id_api = 32");
    tNicePlanetAPI api;
    const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"), {}, false,
                                                    QStringLiteral("0"), QStringLiteral(""), QStringLiteral("1001"));
    EXPECT_EQ(m.idSolicitacao, QStringLiteral("7001")) << m.smessage.toStdString();
    // The host reported is the full address of the request resource: the base address of API 33
    // plus the path stored for 'Solicitacao'.
    EXPECT_EQ(api.servicoHost(), QString::fromStdString(fake.http.url("/api/solicitacao")));

    // a resource the API lacks is refused by name
    const TMonitoramento c = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"),
                                                    QStringLiteral("5501"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    // API 33 was given two resources, login and request, so the consult of 5501 stops at
    // solicitacao_consulta. The comparison is letter by letter and has to follow the client's
    // text.
    EXPECT_EQ(c.smessage, QStringLiteral("Recurso solicitacao_consulta não parametrizado na TarnwickAPI! Por farvor verifique"));
}

TEST_F(NicePlanetTest, ARequestIdIsOneEncodedPathSegment) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    // Request 34 exists so that the test can fail: if "12/../34" went into the path unencoded and
    // were resolved, the consult would reach /34 and get an answer.
    fake.pedido(34, "1");
    tNicePlanetAPI api;
    const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"),
                                                    QStringLiteral("12/../34"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    EXPECT_TRUE(fake.chamadas("GET", "/api/solicitacao/34").empty());
    EXPECT_TRUE(fake.chamadas("GET", "/api/monitoramento/34").empty());
    EXPECT_FALSE(m.smessage.isEmpty());
}

// Lets the connection itself go wrong: a refused port, a reply that is too late, and TLS with and
// without a trusted certificate. The failures have to come back as a message and a log row, as
// errors from the service do.
TEST_F(NicePlanetTest, TransportFailuresFailTheCall) {
    struct Caso {
        const char *nome;
        bool recusada, tls, confiaCertificado, demora;
        const char *contem;    // a piece of the message, "" = success
    } casos[] = {
        {"conexão recusada", true, false, false, false, "127.0.0.1"},
        {"tempo esgotado", false, false, false, true, ""},
        {"TLS confiável", false, true, true, false, ""},
        {"TLS sem confiança", false, true, false, false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso;"
                  "DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31");
        // Registration comes before the address is replaced below, since it puts back the API row
        // that was just deleted.
        FakeNicePlanet fake(c.tls ? FakeHttp::Tls : FakeHttp::Plain);
        RefusedPort recusada;
        fake.registra(tdb);
        if (c.recusada)
            tdb.admin("UPDATE valto_mat.integracao_api SET url = '" + recusada.url() + "' WHERE id_integracao_api = 31");
        // Declared outside the if blocks so that the settings last until the end of the case; they
        // are then unset before the next one. Inside the blocks they would be gone before the
        // client runs.
        std::optional<Ajuste> ca, tempo;
        if (c.confiaCertificado) ca.emplace("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(fake.http.caFile()));
        // The login answers at once and the request is delayed far beyond the timeout, so it is
        // the second call that fails, with a token already in hand.
        if (c.demora) {
            tempo.emplace("VALTO_HTTP_TIMEOUT", "0.3");
            fake.http.reset();
            fake.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
            fake.http.on("POST", "/api/solicitacao", FakeReply(200, "{}").delay(5000));
        }
        tNicePlanetAPI api;
        const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"), {}, false,
                                                        QStringLiteral("0"), QStringLiteral(""), QStringLiteral("1001"));
        // The one success in the table is the TLS case that trusts the fake's certificate. A plain
        // case without trouble would be expected to fail by this expression, so adding one means
        // changing it.
        const bool sucesso = c.tls && c.confiaCertificado;
        EXPECT_EQ(m.idSolicitacao.isEmpty(), !sucesso) << m.smessage.toStdString();
        EXPECT_EQ(m.smessage.isEmpty(), sucesso) << m.smessage.toStdString();
        EXPECT_EQ(m.status_solicitacao, sucesso ? QStringLiteral("0") : QStringLiteral("3"));
        // An empty piece skips this check; the timeout and the untrusted certificate are checked
        // through the other fields.
        if (*c.contem) {
            EXPECT_TRUE(m.smessage.contains(QLatin1String(c.contem))) << m.smessage.toStdString();
        }
        const auto linhas = log();
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back().situacao, sucesso ? "Executada" : "Falha");
        // With no reply from the service to log, the row still holds valid JSON, an object whose
        // status is "error", so readers of the log can parse it.
        if (!sucesso) {
            EXPECT_EQ(json::parse(linhas.back().retorno)["status"], "error");
        }
    }
}

// The webhook sends the monitoring number (now ID_MONITORAMENTO) of each demo order.
TEST_F(NicePlanetTest, DemoOrdersSendTheirMonitoringNumberThroughTheWebhook) {
    TOrdemCompraAnimais webhook;
    // Orders 1002 and 1003 have no monitoring number and must give an empty text, not a missing
    // row.
    const std::pair<int, const char *> casos[] = {{1001, "260091"}, {1002, ""}, {1004, "260088"},
                                                  {1005, "260079"}, {1007, "260085"}, {1003, ""}};
    for (const auto &[ordem, numero] : casos) {
        db::Query &q = webhook.TDadosOrdemCompraAnimais;
        // One query object serves all the orders, so it is closed before the parameter changes and
        // opened again to run with the new value.
        q.close();
        q.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(ordem);
        q.open();
        // Tells an order that was not found from an order without a number; the comparison with ""
        // below would not show the difference clearly.
        ASSERT_FALSE(q.isEmpty()) << ordem;
        EXPECT_EQ(q.fieldByName(QStringLiteral("id_monitoramento")).asString(), QString::fromLatin1(numero)) << ordem;
    }
}

// RecortaJSON keeps the text up to and including the last closing brace. UltimaPosicao counts from
// 1 and gives 0 when the character is absent: {"insert_id":5} is 15 characters long, so its brace
// is at 15 and the words after it are dropped. What stands before the brace isn't checked, as "}"
// alone shows.
TEST(NicePlanetTextos, CuttingAndErrorObjects) {
    struct {
        const char *texto, *recortado;
        int ultima;
    } casos[] = {
        {R"({"insert_id":5}lixo do servidor)", R"({"insert_id":5})", 15},
        {R"({"a":{"b":1}} )", R"({"a":{"b":1}})", 13},
        {"sem chaves", "", 0},
        {"", "", 0},
        {"}", "}", 1},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(RecortaJSON(QString::fromUtf8(c.texto)), QString::fromUtf8(c.recortado)) << c.texto;
        EXPECT_EQ(UltimaPosicao(QString::fromUtf8(c.texto), QLatin1Char('}')), c.ultima) << c.texto;
    }
    // Quotes in the message have to be escaped, or the result would not be valid JSON.
    EXPECT_EQ(JSONErro(QStringLiteral("Falhou \"já\"")), QStringLiteral(R"({"Erro":"Falhou \"já\""})"));
}

namespace {

// The part that the different registration results have in common, so that one table can hold
// them. url stays empty except for file results.
struct Cadastro {
    QString id, url, status;
};

using Operacao = std::function<Cadastro(tNicePlanetAPI &, const QString &, const QString &, QString &)>;

// Wraps a registration method and the id field of its result type into one callable signature. The
// result type T is deduced from the method and must match the class of the field, so a method
// paired with another type's id does not compile.
template <typename T, typename Id>
Operacao operacao(T (tNicePlanetAPI::*f)(const QString &, const QString &, QString &), Id T::*campo) {
    // Both member pointers are captured by value, since the callable outlives this function's
    // parameters.
    return [f, campo](tNicePlanetAPI &api, const QString &k, const QString &j, QString &r) {
        const T t = (api.*f)(k, j, r);
        Cadastro c{t.*campo, {}, t.status};
        // Has to be if constexpr: the branch is discarded for the other result types, so they
        // don't need a url member.
        if constexpr (std::is_same_v<T, TArquivo>) c.url = t.url;
        return c;
    };
}

// Only the login answers; the test adds the route it needs.
void soLogin(FakeNicePlanet &f) {
    // The reset has to come first, or it would take the login route away again.
    f.http.reset();
    f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
}

} // namespace

// Checks one contract over five inserts and six updates: the caller's document goes out unchanged,
// the token goes with it, and two log rows with the same key are written.
TEST_F(NicePlanetTest, RegistrationsSendTheCallersDocument) {
    struct Caso {
        const char *nome;
        Operacao op;
        // prefixo makes the log key and identificador the log's reference, both with the caller's
        // key at the end: "PEC" gives "PEC 4410" and "Pecuarista - " gives "Pecuarista - 4410".
        const char *verbo, *caminho, *prefixo, *identificador, *recurso;
        // True for inserts, whose id comes from the service's reply; an update gives back the key
        // it was called with, "4410".
        bool novo;
    };
    const Caso casos[] = {
        {"inserirPecuarista", operacao(&tNicePlanetAPI::inserirPecuarista, &TPecuarista::idPecuarista), "POST",
         "/api/pecuarista_novo", "PEC", "Pecuarista - ", "320", true},
        {"inserirPropriedade", operacao(&tNicePlanetAPI::inserirPropriedade, &TPropriedade::idPropriedade), "POST",
         "/api/propriedade_nova", "PRO", "Propriedade - ", "321", true},
        {"inserirVinculo", operacao(&tNicePlanetAPI::inserirVinculo, &TVinculo::idVinculo), "POST",
         "/api/vinculo_novo", "VCL", "Vinculo - ", "322", true},
        {"inserirGTA", operacao(&tNicePlanetAPI::inserirGTA, &TGTA::idGTA), "POST", "/api/gta_nova", "GTA", "GTA - ",
         "325", true},
        {"inserirNFe", operacao(&tNicePlanetAPI::inserirNFe, &TNFe::idNFe), "POST", "/api/nfe_nova", "NFe", "NFe - ",
         "326", true},
        {"alterarPecuarista", operacao(&tNicePlanetAPI::alterarPecuarista, &TPecuarista::idPecuarista), "PUT",
         "/api/pecuarista_editar", "PEC", "Pecuarista - ", "327", false},
        {"alterarPropriedade", operacao(&tNicePlanetAPI::alterarPropriedade, &TPropriedade::idPropriedade), "PUT",
         "/api/propriedade_editar", "PRO", "Propriedade - ", "328", false},
        {"alterarVinculo", operacao(&tNicePlanetAPI::alterarVinculo, &TVinculo::idVinculo), "PUT",
         "/api/vinculo_editar", "VCL", "Vinculo - ", "329", false},
        {"alterarArquivoPecuarista", operacao(&tNicePlanetAPI::alterarArquivoPecuarista, &TArquivo::idArquivo),
         "PUT", "/api/pecuarista_files_editar", "APC", "Arquivo Pecuarista - ", "330", false},
        {"alterarArquivoPropriedade", operacao(&tNicePlanetAPI::alterarArquivoPropriedade, &TArquivo::idArquivo),
         "PUT", "/api/propriedade_files_editar", "APR", "Arquivo Proprietario - ", "331", false},
        {"alterarNFe", operacao(&tNicePlanetAPI::alterarNFe, &TNFe::idNFe), "PUT", "/api/nfe_editar", "NFe",
         "NFe - ", "332", false},
    };
    // The accented letters make the comparison below sensitive to the encoding: the bytes sent and
    // logged have to be the UTF-8 of this text.
    const QString documento = QStringLiteral(R"({"nome":"José Conceição","cpf":"123.456.789-09"})");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso"
                  " WHERE id_integracao_api = 31; DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31");
        FakeNicePlanet fake;
        fake.registra(tdb);
        // Read before the call, as it is the id the fake is going to hand out next.
        const long esperado = fake.proximoId();
        tNicePlanetAPI api;
        QString retorno;
        const Cadastro r = c.op(api, QStringLiteral("4410"), documento, retorno);
        EXPECT_EQ(r.id, c.novo ? QString::number(esperado) : QStringLiteral("4410"));
        EXPECT_TRUE(r.status.isEmpty()) << r.status.toStdString();
        const auto enviados = fake.chamadas(c.verbo, c.caminho);
        ASSERT_EQ(enviados.size(), 1u);
        EXPECT_EQ(enviados[0].body, documento.toStdString());
        EXPECT_EQ(enviados[0].header("X-Token"), FakeNicePlanet::kToken);
        EXPECT_EQ(enviados[0].header("Content-Type"), "application/json");
        const auto linhas = log();
        ASSERT_EQ(linhas.size(), 2u);
        // The login made for a registration is logged under the key of the record, so both rows
        // can be found together.
        EXPECT_EQ(linhas[0].chave, std::string(c.prefixo) + " 4410");
        EXPECT_EQ(linhas[1].recurso, c.recurso);
        EXPECT_EQ(linhas[1].chave, std::string(c.prefixo) + " 4410");
        EXPECT_EQ(linhas[1].identificador, std::string(c.identificador) + "4410");
        EXPECT_EQ(linhas[1].situacao, "Executada");
        EXPECT_EQ(linhas[1].envio, documento.toStdString());
        EXPECT_EQ(linhas[1].retorno, retorno.toStdString());
        EXPECT_EQ(linhas[1].mensagem, "Operação realizada com sucesso!");
    }
}

// Covers the replies a registration can get and the input it refuses before calling the service.
TEST_F(NicePlanetTest, RegistrationRepliesAndRefusals) {
    const auto pec = operacao(&tNicePlanetAPI::inserirPecuarista, &TPecuarista::idPecuarista);
    const auto gta = operacao(&tNicePlanetAPI::inserirGTA, &TGTA::idGTA);
    const auto nfe = operacao(&tNicePlanetAPI::alterarNFe, &TNFe::idNFe);
    // Builds a preparation step with the login and one more route. It runs later, inside the loop,
    // so the reply, path and verb are captured by copy.
    const auto resposta = [](const char *caminho, FakeReply r, const char *verbo = "POST") {
        return [=](FakeNicePlanet &f, test::TestDatabase &) {
            soLogin(f);
            f.http.on(verbo, caminho, r);
        };
    };
    const auto nada = [](FakeNicePlanet &, test::TestDatabase &) {};
    struct Caso {
        const char *nome;
        std::function<void(FakeNicePlanet &, test::TestDatabase &)> prepara;
        Operacao op;
        // Both can be blank in a row, and either one blank ends the call before any HTTP.
        QString key, documento;
        // expected
        QString id, status, retorno;
        std::vector<std::string> situacoes;
        // Counts the login as well: 2 means that the operation was sent, 1 that the login was
        // refused, 0 that the input was refused first.
        std::size_t enviados;
    };
    const QString doc = QStringLiteral(R"({"nome":"Fazenda"})");
    // Two rows are easy to misread. A reply with error true is accepted when its dados list brings
    // a record: the first one, P-77, is used and the second ignored. A reply with text after the
    // JSON is cut at the last brace, which leaves {"insert_id":912}, while "aviso" has no brace
    // and is refused as not being an object.
    const std::vector<Caso> casos = {
        {"erro do serviço", resposta("/api/pecuarista_novo", FakeNicePlanet::erro(200, "CPF inválido")), pec,
         "7", doc, {}, "CPF inválido", R"({"error":true,"message":"CPF inválido"})", {"Executada", "Falha"}, 2},
        {"erro com dados aceito", resposta("/api/pecuarista_novo",
                                           FakeReply(200, R"({"error":true,"message":"Já cadastrado",)"
                                                          R"("dados":[{"id":"P-77","status":"Ativo"},{"id":"x"}]})")),
         pec, "7", doc, "P-77", "Ativo", {}, {"Executada", "Executada"}, 2},
        {"GTA com texto depois da chave", resposta("/api/gta_nova", FakeReply(200, R"({"insert_id":912}<br>aviso)")),
         gta, "7", doc, "912", {}, R"({"insert_id":912})", {"Executada", "Executada"}, 2},
        {"NFe sem chave de fechamento", resposta("/api/nfe_editar", FakeReply(200, "aviso"), "PUT"), nfe, "7", doc, {},
         "A resposta do serviço de monitoramento (nfe_editar) não é um objeto JSON.",
         R"({"Erro":"A resposta do serviço de monitoramento (nfe_editar) não é um objeto JSON."})",
         {"Executada", "Falha"}, 2},
        {"HTTP 500", resposta("/api/gta_nova", FakeReply(500, "<html>erro</html>", "text/html")), gta, "7", doc, {},
         "O serviço de monitoramento respondeu com o erro HTTP 500.", {}, {"Executada", "Falha"}, 2},
        {"JSON vazio", nada, pec, "7", " ", {}, "JSON de Envio está vazio.",
         R"({"Erro":"JSON de Envio está vazio."})", {}, 0},
        {"chave vazia", nada, pec, " ", doc, {},
         "Chave do registro não informada: nada foi enviado ao serviço de monitoramento.", {}, {}, 0},
        {"senha errada", [](FakeNicePlanet &, test::TestDatabase &t) {
             t.admin("UPDATE valto_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api = 31");
         }, pec, "7", doc, {}, "Usuário ou senha inválidos", {}, {"Falha na Execução", "Falha"}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso"
                  " WHERE id_integracao_api = 31; DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31");
        FakeNicePlanet fake;
        fake.registra(tdb);
        c.prepara(fake, tdb);
        tNicePlanetAPI api;
        QString retorno;
        const Cadastro r = c.op(api, c.key, c.documento, retorno);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.status, c.status);
        // An empty expectation means that the returned text isn't compared for this row, not that
        // it has to be empty.
        if (!c.retorno.isEmpty()) {
            EXPECT_EQ(retorno, c.retorno);
        }
        EXPECT_EQ(fake.http.count(), c.enviados);
        std::vector<std::string> situacoes;
        for (const Linha &l : log()) situacoes.push_back(l.situacao);
        EXPECT_EQ(situacoes, c.situacoes);
        // Refused input leaves the log empty, and back() on an empty vector is undefined, so the
        // last row is looked at just when one is expected.
        if (!c.situacoes.empty()) {
            EXPECT_EQ(log().back().retorno, retorno.toStdString());
            // A status usually means a failure, but P-77 succeeds with the status "Ativo" from the
            // service; without the exception the success text would not be expected for it.
            EXPECT_EQ(log().back().mensagem, c.status.isEmpty() || c.id == "P-77"
                                                 ? "Operação realizada com sucesso!" : c.status.toStdString());
        }
        // The same search as in semSegredos, which can't be called here because it also needs a
        // TMonitoramento.
        EXPECT_EQ(tdb.adminScalar(std::string("SELECT count(*) FROM valto_mat.integracao_log WHERE concat("
                                              "json_envio, json_retorno, mensagem_retorno, chave) ~ '") +
                                  FakeNicePlanet::kSenha + "|" + FakeNicePlanet::kToken + "'"),
                  "0");
    }
}

// The same four connection cases as for the monitoring, now through inserirNFe, which also hands
// the logged reply back to the caller.
TEST_F(NicePlanetTest, RegistrationTransportFailures) {
    struct Caso {
        const char *nome;
        bool recusada, tls, confiaCertificado, demora;
    } casos[] = {
        {"conexão recusada", true, false, false, false},
        {"tempo esgotado", false, false, false, true},
        {"TLS com a CA de teste", false, true, true, false},
        {"TLS sem confiança", false, true, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso"
                  " WHERE id_integracao_api = 31; DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31");
        FakeNicePlanet fake(c.tls ? FakeHttp::Tls : FakeHttp::Plain);
        RefusedPort recusada;
        fake.registra(tdb);
        if (c.recusada)
            tdb.admin("UPDATE valto_mat.integracao_api SET url = '" + recusada.url() + "' WHERE id_integracao_api = 31");
        std::optional<Ajuste> ca, tempo;
        if (c.confiaCertificado) ca.emplace("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(fake.http.caFile()));
        if (c.demora) {
            tempo.emplace("VALTO_HTTP_TIMEOUT", "0.3");
            soLogin(fake);
            // Replaces nothing in the login, so the delay hits the registration itself and the
            // token has already been obtained.
            fake.http.on("POST", "/api/nfe_nova", FakeReply(200, R"({"insert_id":1})").delay(5000));
        }
        tNicePlanetAPI api;
        QString retorno;
        const TNFe n = api.inserirNFe(QStringLiteral("55"), QStringLiteral(R"({"chave":"3526"})"), retorno);
        const bool sucesso = c.tls && c.confiaCertificado;
        EXPECT_EQ(n.idNFe.isEmpty(), !sucesso) << n.status.toStdString();
        EXPECT_EQ(n.status.isEmpty(), sucesso) << n.status.toStdString();
        const auto linhas = log();
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back().situacao, sucesso ? "Executada" : "Falha");
        // The caller gets the text that was logged, on failure too, so it can be parsed there in
        // the same way.
        EXPECT_EQ(linhas.back().retorno, retorno.toStdString());
        if (!sucesso) {
            EXPECT_EQ(json::parse(linhas.back().retorno)["status"], "error");
        }
    }
}

TEST_F(NicePlanetTest, FileUploadsAttachOnlyFilesOfTheUploadFolder) {
    // pasta plays the upload folder and fora a place outside it, from which nothing may be sent.
    QTemporaryDir pasta, fora;
    ASSERT_TRUE(pasta.isValid() && fora.isValid());
    // An ASSERT returns from the function it stands in, which must return void; here it leaves the
    // lambda and not the test.
    auto grava = [](const QString &caminho, const QByteArray &conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    // The length is given because the content has a zero byte, at which a plain string would end:
    // 14 characters, the zero and 7 more make 22.
    grava(pasta.filePath(QStringLiteral("car.pdf")), QByteArray("%PDF-1.4 laudo\0binario", 22));
    grava(fora.filePath(QStringLiteral("segredo.txt")), "nao enviar");
    // The link lies inside the folder but its target lies outside, so a check of the name alone
    // would let it through.
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("segredo.txt")), pasta.filePath(QStringLiteral("atalho.txt"))));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    // Declared after the folder, so the variable is unset before the folder is removed.
    Ajuste ajuste("VALTO_MONITORAMENTO_PASTA_ARQUIVOS", pasta.path().toUtf8());

    FakeNicePlanet fake;
    fake.registra(tdb);
    soLogin(fake);
    // In this raw string the slashes of the address have two backslashes, so one is left after the
    // JSON is parsed. The client has to remove it, as the plain address expected below shows.
    // dados is an object here, while another test sends it as a list.
    fake.http.on("POST", "/api/propriedade_files_novo",
                 FakeReply(200, R"({"error":false,"dados":{"insert_id":61,"url":"https:\\/\\/sm.example\\/f\\/61.pdf"}})"));
    tNicePlanetAPI api;
    QString retorno;
    const TArquivo a = api.inserirArquivoPropriedade(
        QStringLiteral("1001"), QStringLiteral(R"({"propriedade":71001,"descricao":"CAR","File":"x","file":"car.pdf"})"),
        retorno);
    EXPECT_EQ(a.idArquivo, QStringLiteral("61")) << a.status.toStdString();
    EXPECT_EQ(a.url, QStringLiteral("https://sm.example/f/61.pdf"));
    const auto enviados = fake.chamadas("POST", "/api/propriedade_files_novo");
    ASSERT_EQ(enviados.size(), 1u);
    const std::string tipo = enviados[0].header("Content-Type");
    // The boundary is chosen by the sender, so just the start of the header is compared; rfind
    // with position 0 tests for a prefix.
    ASSERT_EQ(tipo.rfind("multipart/form-data; boundary=", 0), 0u) << tipo;
    const auto &partes = enviados[0].parts;
    ASSERT_EQ(partes.size(), 3u);  // "File" in another case is not a field
    // Parts are text, so the number 71001 in the document arrives as "71001".
    EXPECT_EQ(partes.find("propriedade")->second.content, "71001");
    EXPECT_EQ(partes.find("descricao")->second.content, "CAR");
    const auto &arquivo = partes.find("file")->second;
    EXPECT_EQ(arquivo.filename, "car.pdf");
    EXPECT_EQ(arquivo.contentType, "application/pdf");
    // Built with the length again, so that the bytes after the zero are compared as well.
    EXPECT_EQ(arquivo.content, std::string("%PDF-1.4 laudo\0binario", 22));

    // links, other folders and anything but a regular file are refused before anything is sent
    const QString recusados[] = {fora.filePath(QStringLiteral("segredo.txt")), QStringLiteral("../segredo.txt"),
                                 QStringLiteral("atalho.txt"), QStringLiteral("sub"), QStringLiteral("falta.pdf"),
                                 QStringLiteral("")};
    // The names cover an absolute path, a climb out of the folder, a link, a directory, a missing
    // file and an empty name. They share one message, which quotes the name as the caller gave it.
    for (const QString &arquivo : recusados) {
        SCOPED_TRACE(arquivo.toStdString());
        json doc = {{"pecuarista", 9001}, {"file", arquivo.toStdString()}};
        const TArquivo r = api.inserirArquivoPecuarista(QStringLiteral("101"), QString::fromStdString(doc.dump()),
                                                        retorno);
        EXPECT_TRUE(r.idArquivo.isEmpty());
        EXPECT_EQ(r.status, QStringLiteral("O arquivo \"%1\" não está na pasta de arquivos do monitoramento.").arg(arquivo));
        EXPECT_TRUE(fake.chamadas("POST", "/api/pecuarista_files_novo").empty());
        // The refusal is logged although no upload took place.
        EXPECT_EQ(log().back().situacao, "Falha");
    }
}

TEST_F(NicePlanetTest, OnlineLookupsOfRanchersAndFarms) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    fake.pecuarista("123.456.789-09", "9001");
    fake.propriedade(kCar.toStdString(), "71001", "9001");
    fake.propriedade("MS-2", "71002", "9002");
    tNicePlanetAPI api;

    // Has to run first: the count of zero below covers the whole life of the fake, and later
    // lookups add calls.
    const TPecuarista vazio = api.listarPecuarista(QStringLiteral(" "), QStringLiteral("1001"));
    EXPECT_EQ(vazio.status, QStringLiteral("CPF não Informado"));
    EXPECT_EQ(fake.http.count(), 0u);

    const TPecuarista achado = api.listarPecuarista(QStringLiteral("123.456.789-09"), QStringLiteral("1001"));
    EXPECT_EQ(achado.idPecuarista, QStringLiteral("9001"));
    EXPECT_EQ(achado.status, QStringLiteral("Ativo"));
    EXPECT_EQ(fake.chamadas("POST", "/api/pecuarista").back().body, R"({"cpf":"123.456.789-09"})");
    // An unknown CPF isn't raised to the caller: the record comes back empty, status included, and
    // the reason is found in the log.
    const TPecuarista outro = api.listarPecuarista(QStringLiteral("000.000.000-00"), QStringLiteral("1001"));
    EXPECT_TRUE(outro.idPecuarista.isEmpty());
    EXPECT_TRUE(outro.status.isEmpty());
    EXPECT_EQ(log().back().situacao, "Falha na Execução");
    EXPECT_EQ(log().back().mensagem, "Pecuarista não localizado!");
    EXPECT_EQ(log().back().chave, "OC 1001");

    // the farm's rancher found by its formatted number
    tdb.admin("UPDATE valto_pec.propriedade_rural SET numero_car = '" + kCar.toStdString() +
              "' WHERE id_propriedade_rural = 1001;"
              "UPDATE valto_ven.entidade SET cpf_cnpj = '12345678909' WHERE id_entidade ="
              " (SELECT id_entidade FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = 1001);"
              "UPDATE valto_pec.pecuarista SET cpf_cnpj = NULL");
    const TPropriedade p = api.listarPropriedade(kCar, QStringLiteral("1001"), {});
    EXPECT_EQ(p.idPropriedade, QStringLiteral("71001"));
    EXPECT_EQ(p.status, QStringLiteral("Ativa"));
    EXPECT_EQ(p.pecuarista.idPecuarista, QStringLiteral("9001"));
    EXPECT_EQ(p.jsonEnvio.toStdString(), R"({"car":")" + kCar.toStdString() + R"("})");
    // The rancher was found by number, so the farm's links did not have to be asked for.
    EXPECT_TRUE(fake.chamadas("GET", "/api/vinculos/71001").empty());

    // no rancher at the service: the farm's links name it; the given token is used, no new login
    const std::size_t logins = fake.chamadas("POST", "/api/autenticacao").size();
    // Farm MS-2 has a rancher, 9002, whose number the fake was not given, so the client reads the
    // links of 71002 to name it.
    const TPropriedade q = api.listarPropriedade(QStringLiteral("MS-2"), QStringLiteral("1001"),
                                                 QString::fromLatin1(FakeNicePlanet::kToken));
    EXPECT_EQ(q.idPropriedade, QStringLiteral("71002"));
    EXPECT_EQ(q.pecuarista.idPecuarista, QStringLiteral("9002"));
    EXPECT_EQ(fake.chamadas("POST", "/api/autenticacao").size(), logins);
    EXPECT_EQ(fake.chamadas("GET", "/api/vinculos/71002").size(), 1u);
    // The links are read with a GET, so the log keeps the end of the path in place of a document.
    EXPECT_EQ(log().back().envio, "/71002");
    EXPECT_EQ(log().back().situacao, "Executada");

    // Unlike an unknown CPF, an unknown CAR raises Error. The check after the block shows that the
    // failed call is logged before the error leaves the client.
    try {
        api.listarPropriedade(QStringLiteral("MS-9"), QStringLiteral("1001"), {});
        ADD_FAILURE() << "no raise";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Propriedade não encontrada para o car MS-9! Por forvor verifique"));
    }
    EXPECT_EQ(log().back().situacao, "Falha na Execução");
    EXPECT_EQ(tdb.adminScalar(std::string("SELECT count(*) FROM valto_mat.integracao_log WHERE concat("
                                          "json_envio, json_retorno, mensagem_retorno, chave) ~ '") +
                              FakeNicePlanet::kSenha + "|" + FakeNicePlanet::kToken + "'"),
              "0");
}

// The login reply is logged with the token masked however the service escapes
// it: the parsed document is masked, not the reply's text.
TEST_F(NicePlanetTest, TheTokenIsMaskedInEveryEscaping) {
    struct Caso {
        const char *oque;
        std::string resposta; // the token "tok/5f1e+c0ffee==" as the service writes it
    } casos[] = {
        {"barras escapadas", R"({"X-Token":"tok\/5f1e+c0ffee==","message":"Autenticado"})"},
        {"unicode", R"({"X-Token":"tok\u002f5f1e\u002bc0ffee==","message":"Autenticado"})"},
        {"repetido noutro membro", R"({"X-Token":"tok/5f1e+c0ffee==","sessao":{"ecos":["tok\/5f1e+c0ffee=="]}})"},
    };
    FakeNicePlanet fake;
    fake.registra(tdb);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        tdb.admin("DELETE FROM valto_mat.integracao_log");
        // The fake is shared by the cases, so the reset also clears the recorded calls; otherwise
        // the count of one upload below would grow from case to case.
        fake.http.reset();
        fake.http.on("POST", "/api/autenticacao", FakeReply(200, c.resposta));
        fake.http.on("POST", "/api/pecuarista_novo", FakeReply(200, R"({"error":false,"insert_id":55})"));
        tNicePlanetAPI api;
        QString retorno;
        const TPecuarista p = api.inserirPecuarista(QStringLiteral("101"), QStringLiteral(R"({"cpf":"1"})"), retorno);
        EXPECT_EQ(p.idPecuarista, QStringLiteral("55")) << p.status.toStdString();
        const auto enviados = fake.chamadas("POST", "/api/pecuarista_novo");
        ASSERT_EQ(enviados.size(), 1u);
        // The header needs the decoded token, whatever spelling the reply used.
        EXPECT_EQ(enviados[0].header("X-Token"), "tok/5f1e+c0ffee==");
        const auto linhas = log();
        ASSERT_EQ(linhas.size(), 2u);
        const json login = json::parse(linhas[0].retorno);
        EXPECT_EQ(login["X-Token"], "***");
        // Searches for two pieces of the token without slash, plus or equals sign, so a copy is
        // found in whichever way those characters were escaped.
        EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_mat.integracao_log WHERE concat(json_envio, json_retorno,"
                                  " mensagem_retorno, chave) ~ '5f1e|c0ffee'"),
                  "0");
    }
}

// A line break in a field's or a file's name cannot start a header line of the
// part: it goes percent-encoded, as a quote does.
TEST_F(NicePlanetTest, PartNamesCannotAddHeaderLines) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Holds a line break, text in the form of a header, and a quote, which would end the quoted
    // name in the part's header.
    const QString arquivo = QStringLiteral("laudo\r\nX-Injetado: 1\".pdf");
    {
        // The inner block closes the file, which writes the buffered content to disk before the
        // upload reads it.
        QFile f(pasta.filePath(arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 laudo");
    }
    Ajuste ajuste("VALTO_MONITORAMENTO_PASTA_ARQUIVOS", pasta.path().toUtf8());
    FakeNicePlanet fake;
    fake.registra(tdb);
    soLogin(fake);
    fake.http.on("POST", "/api/propriedade_files_novo", FakeReply(200, R"({"error":false,"dados":{"insert_id":62}})"));
    tNicePlanetAPI api;
    QString retorno;
    // The same line break goes into a field name, so both names of a part are tested. dump()
    // escapes it for the JSON document, and the client gets the real characters back when it
    // parses.
    json doc = {{"propriedade", 71001}, {"descricao\r\nX-Injetado: 1", "CAR"}, {"file", arquivo.toStdString()}};
    const TArquivo a =
        api.inserirArquivoPropriedade(QStringLiteral("1001"), QString::fromStdString(doc.dump()), retorno);
    EXPECT_EQ(a.idArquivo, QStringLiteral("62")) << a.status.toStdString();
    const auto enviados = fake.chamadas("POST", "/api/propriedade_files_novo");
    ASSERT_EQ(enviados.size(), 1u);
    std::vector<std::string> nomes;
    for (const auto &[nome, parte] : enviados[0].parts) nomes.push_back(nome);
    // CR and LF arrive as %0D and %0A inside the name, so the text after them stays part of it.
    // Colon and blank are left as they are.
    EXPECT_EQ(nomes, (std::vector<std::string>{"descricao%0D%0AX-Injetado: 1", "file", "propriedade"}));
    const auto &parte = enviados[0].parts.find("file")->second;
    // The quote becomes %22 and the extension survives, with the type still application/pdf and
    // the content unchanged.
    EXPECT_EQ(parte.filename, "laudo%0D%0AX-Injetado: 1%22.pdf");
    EXPECT_EQ(parte.contentType, "application/pdf");
    EXPECT_EQ(parte.content, "%PDF-1.4 laudo");
    EXPECT_EQ(enviados[0].parts.find("descricao%0D%0AX-Injetado: 1")->second.content, "CAR");
}
