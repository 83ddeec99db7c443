#include "framework/core/session.h"
#include "integrations/niceplanet_api.h"
#include "support/fake_niceplanet.h"
#include "support/testdb.h"

#include <QByteArray>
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

const QString kCar = QStringLiteral("MS-5008305-1A2B3C4D5E6F");

class Ajuste {
public:
    Ajuste(const char *key, const QByteArray &value) : key_(key) { qputenv(key, value); }
    ~Ajuste() { qunsetenv(key_); }

private:
    const char *key_;
};

struct Linha {
    std::string recurso, identificador, chave, situacao, envio, retorno, mensagem;
};

// The demo company: farm 1001 of order 1001 and farm 1002 have service ids
// (71001, 71002), their ranchers too (9001, 9002); farm 1004 has none.
class NicePlanetTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        closeAutonomousDatabase();
    }
    void TearDown() override { closeAutonomousDatabase(); }

    std::vector<Linha> log() const {
        std::vector<Linha> out;
        test::PgConn c = tdb.connect();
        PGresult *r = PQexec(c.get(), "SELECT id_integracao_recurso, identificador, chave, situacao, json_envio,"
                                      " json_retorno, mensagem_retorno FROM valto_mat.integracao_log"
                                      " ORDER BY id_integracao_log");
        for (int i = 0; i < PQntuples(r); ++i) {
            auto v = [&](int col) { return std::string(PQgetvalue(r, i, col)); };
            out.push_back({v(0), v(1), v(2), v(3), v(4), v(5), v(6)});
        }
        PQclear(r);
        return out;
    }
    void semSegredos(const TMonitoramento &m) {
        EXPECT_EQ(tdb.adminScalar(std::string("SELECT count(*) FROM valto_mat.integracao_log WHERE concat("
                                              "json_envio, json_retorno, mensagem_retorno, chave) ~ '") +
                                  FakeNicePlanet::kSenha + "|" + FakeNicePlanet::kToken + "'"),
                  "0");
        for (const QString &t : {m.smessage, m.status_servico, m.parecer})
            EXPECT_FALSE(t.contains(QLatin1String(FakeNicePlanet::kToken)) ||
                         t.contains(QLatin1String(FakeNicePlanet::kSenha)));
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

struct Caso {
    const char *nome;
    std::function<void(FakeNicePlanet &, test::TestDatabase &)> prepara;
    QString car = kCar;
    QString ordem = QStringLiteral("0");
    QString solicitacao;        // empty: new request
    QString propriedade = QStringLiteral("1001");
    // expected
    QString idSolicitacao;
    QString situacaoSolicitacao, descricaoSolicitacao;
    QString situacaoMonitoramento, descricaoMonitoramento;
    QString mensagem;           // smessage; also status_servico when set
    std::vector<std::string> situacoesLog;
};

} // namespace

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

TEST(NicePlanetDatas, CodeTables) {
    const char *solicitacao[] = {"Em Aberto", "Em Análise", "Respondida", "Dados Insuficientes"};
    const char *monitoramento[] = {"Em Aberto", "Liberado", "Alerta", "Bloqueado"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(DescricaoSolicitacao(QString::number(i)), QString::fromUtf8(solicitacao[i]));
        EXPECT_EQ(DescricaoMonitoramento(QString::number(i)), QString::fromUtf8(monitoramento[i]));
    }
    for (const char *outro : {"4", "", "-1", "01"}) {
        EXPECT_TRUE(DescricaoSolicitacao(QString::fromLatin1(outro)).isEmpty());
        EXPECT_TRUE(DescricaoMonitoramento(QString::fromLatin1(outro)).isEmpty());
    }
}

TEST_F(NicePlanetTest, RequestsAndConsultsAgainstTheService) {
    const auto nada = [](FakeNicePlanet &, test::TestDatabase &) {};
    const auto respondido = [](int situacao) {
        return [situacao](FakeNicePlanet &f, test::TestDatabase &) {
            f.pedido(5501, "2", "", json::array({FakeNicePlanet::resposta(260091, situacao)}));
        };
    };
    const QString sucesso = QStringLiteral("Operação realizada com sucesso!");
    std::vector<Caso> casos = {
        {"CAR vazio", nada, QStringLiteral("  "), "0", {}, "1001", {}, "3", {}, "0", {},
         "Monitoramento Propriedade Rural - CAR não Informado", {}},
        {"senha errada", [](FakeNicePlanet &, test::TestDatabase &t) {
             t.admin("UPDATE valto_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api = 31");
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {}, "Usuário ou senha inválidos", {"Falha na Execução", "Falha"}},
        {"propriedade sem id do serviço", nada, kCar, "0", {}, "1004", {}, "3", {}, "0", {},
         "Propriedade Rural não encontrado para este domínio!", {"Executada", "Falha"}},
        {"pecuarista sem id do serviço", [](FakeNicePlanet &, test::TestDatabase &t) {
             t.admin("UPDATE valto_pec.pecuarista SET id_integracao = NULL WHERE id_entidade = 101");
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {},
         "Vínculo não localizado para a propriedade CAR " + kCar, {"Executada", "Falha"}},
        {"nova solicitação", nada, kCar, "1001", {}, "1001", "7001", "0", "Em Aberto", {}, {}, {},
         {"Executada", "Executada"}},
        {"solicitação sem código", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
             f.http.on("POST", "/api/solicitacao", FakeReply(200, R"({"error":false,"insert_id":88,"status":"OK"})"));
         }, kCar, "0", {}, "1001", "88", "0", "Em Aberto", {}, {}, {}, {"Executada", "Executada"}},
        {"erro do serviço", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
             f.http.on("POST", "/api/solicitacao", FakeNicePlanet::erro(200, "Propriedade com CAR cancelado"));
         }, kCar, "0", {}, "1001", {}, "3", {}, "0", {}, "Propriedade com CAR cancelado", {"Executada", "Falha"}},
        {"HTTP 500 na solicitação", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.reset();
             f.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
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
             f.pedido(5501, "3", "CAR sobreposto a terra indígena");
         }, kCar, "1001", "5501", "0", "5501", "3", {}, "0", {}, "CAR sobreposto a terra indígena",
         {"Executada", "Executada", "Falha"}},
        {"consulta que não é lista", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.on("GET", "/api/solicitacao/5501", FakeReply(200, R"({"status":"OK"})"));
         }, kCar, "1001", "5501", "0", {}, {}, {}, "0", {},
         "A resposta do serviço de monitoramento (solicitacao_consulta) não é uma lista JSON.",
         {"Executada", "Falha"}},
        {"consulta desconhecida", [](FakeNicePlanet &f, test::TestDatabase &) {
             f.http.on("GET", "/api/solicitacao/5501", FakeReply(200, "[]"));
         }, kCar, "1001", "5501", "0", {}, {}, {}, "0", {}, "Solicitação 5501 não localizada!",
         {"Executada", "Falha"}},
    };
    for (Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("DELETE FROM valto_mat.integracao_log;"
                  "DELETE FROM valto_mat.integracao_recurso WHERE id_integracao_api = 31;"
                  "DELETE FROM valto_mat.integracao_api WHERE id_integracao_api = 31;"
                  "UPDATE valto_pec.pecuarista SET id_integracao = 9000 + id_pecuarista");
        FakeNicePlanet fake;
        fake.registra(tdb);
        c.prepara(fake, tdb);
        std::vector<std::pair<bool, QString>> dialogos;
        tNicePlanetAPI api({[&](const QString &t) { dialogos.push_back({true, t}); },
                            [&](const QString &t) { dialogos.push_back({false, t}); }});
        const TMonitoramento m = api.obterMonitoramento(c.car, QStringLiteral("UN-01"), c.ordem, c.solicitacao, true,
                                                        QStringLiteral("1"), QStringLiteral("Lote urgente"),
                                                        c.propriedade);
        EXPECT_EQ(m.idSolicitacao, c.idSolicitacao);
        EXPECT_EQ(m.status_solicitacao, c.situacaoSolicitacao);
        EXPECT_EQ(m.status_solicitacao_descricao, c.descricaoSolicitacao);
        EXPECT_EQ(m.status_monitoramento, c.situacaoMonitoramento);
        EXPECT_EQ(m.status_monitoramento_descricao, c.descricaoMonitoramento);
        EXPECT_EQ(m.smessage, c.mensagem);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(m.status_servico, c.mensagem);
        }
        ASSERT_EQ(dialogos.size(), 1u);
        EXPECT_EQ(dialogos[0].first, c.mensagem.isEmpty());
        EXPECT_EQ(dialogos[0].second, c.mensagem.isEmpty() ? sucesso : c.mensagem);
        std::vector<std::string> situacoes;
        for (const Linha &l : log()) situacoes.push_back(l.situacao);
        EXPECT_EQ(situacoes, c.situacoesLog);
        if (c.car.trimmed().isEmpty()) {
            EXPECT_EQ(fake.http.count(), 0u);
        }
        semSegredos(m);
    }
}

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
    EXPECT_TRUE(m.data_conclusao.isNull());
    EXPECT_EQ(m.status_servico, QStringLiteral("Solicitação registrada"));
    EXPECT_TRUE(m.status_monitoramento.isEmpty());

    const auto auth = fake.chamadas("POST", "/api/autenticacao");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(json::parse(auth[0].body),
              (json{{"email", FakeNicePlanet::kEmail}, {"senha", FakeNicePlanet::kSenha}, {"dominio", "frigorifico"}}));
    EXPECT_FALSE(auth[0].hasHeader("X-Token"));
    const auto pedidos = fake.chamadas("POST", "/api/solicitacao");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].header("X-Token"), FakeNicePlanet::kToken);
    EXPECT_EQ(pedidos[0].header("Content-Type"), "application/json");
    EXPECT_EQ(pedidos[0].body, R"({"pecuarista":9002,"propriedade":71002,"unidade_origem":"UN-01",)"
                               R"("prioridade":"1","observacoes":"Lote urgente"})");

    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].recurso, "311");
    EXPECT_EQ(linhas[0].chave, "OC 1001");
    EXPECT_EQ(linhas[0].identificador, "OC - 1001");
    EXPECT_EQ(linhas[0].envio, R"({"email":"compras@frigorifico.local","dominio":"frigorifico"})");
    EXPECT_EQ(json::parse(linhas[0].retorno)["X-Token"], "***");
    EXPECT_EQ(linhas[1].recurso, "312");
    EXPECT_EQ(linhas[1].chave, "idSolicitacao: 7001");
    EXPECT_EQ(linhas[1].identificador, "Ordem Compra Gado - 1001");
    EXPECT_EQ(linhas[1].envio, pedidos[0].body);
    EXPECT_EQ(linhas[1].mensagem, "Operação realizada com sucesso!");
    semSegredos(m);
}

TEST_F(NicePlanetTest, ConsultReadsEveryMemberOfTheAnswer) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    json completa = FakeNicePlanet::resposta(260091, 1);
    json magra = json{{"id", 260092}, {"situacao", "3"}, {"anotacoes", nullptr}};
    fake.pedido(5501, "2", "Parecer da solicitação", json::array({completa}));
    fake.pedido(5502, "2", "Parecer da solicitação", json::array({magra}));
    tNicePlanetAPI api;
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

    const TMonitoramento n = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("1001"),
                                                    QStringLiteral("5502"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    EXPECT_TRUE(n.smessage.isEmpty());
    EXPECT_EQ(n.status_monitoramento_descricao, QStringLiteral("Bloqueado"));
    EXPECT_TRUE(n.anotacoes.isEmpty());
    EXPECT_TRUE(n.bioma.isEmpty());
    EXPECT_TRUE(n.parecer.isEmpty());   // the answer's own remark replaces the request's
    EXPECT_TRUE(n.data_monitoramento.isNull());
    EXPECT_TRUE(n.pdf.isEmpty());

    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 6u);
    EXPECT_EQ(linhas[1].recurso, "313");
    EXPECT_EQ(linhas[1].chave, "idSolicitacao: 5501");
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
    EXPECT_EQ(api.servicoHost(), QString::fromStdString(fake.http.url("/api/solicitacao")));

    // a resource the API lacks is refused by name
    const TMonitoramento c = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"),
                                                    QStringLiteral("5501"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    EXPECT_EQ(c.smessage, QStringLiteral("Recurso solicitacao_consulta não parametrizado na TarnwickAPI! Por farvor verifique"));
}

TEST_F(NicePlanetTest, ARequestIdIsOneEncodedPathSegment) {
    FakeNicePlanet fake;
    fake.registra(tdb);
    fake.pedido(34, "1");
    tNicePlanetAPI api;
    const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"),
                                                    QStringLiteral("12/../34"), false, QStringLiteral("0"),
                                                    QStringLiteral(" "), QStringLiteral("0"));
    EXPECT_TRUE(fake.chamadas("GET", "/api/solicitacao/34").empty());
    EXPECT_TRUE(fake.chamadas("GET", "/api/monitoramento/34").empty());
    EXPECT_FALSE(m.smessage.isEmpty());
}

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
        FakeNicePlanet fake(c.tls ? FakeHttp::Tls : FakeHttp::Plain);
        RefusedPort recusada;
        fake.registra(tdb);
        if (c.recusada)
            tdb.admin("UPDATE valto_mat.integracao_api SET url = '" + recusada.url() + "' WHERE id_integracao_api = 31");
        std::optional<Ajuste> ca, tempo;
        if (c.confiaCertificado) ca.emplace("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(fake.http.caFile()));
        if (c.demora) {
            tempo.emplace("VALTO_HTTP_TIMEOUT", "0.3");
            fake.http.reset();
            fake.http.on("POST", "/api/autenticacao", FakeReply(200, R"({"X-Token":"tok-5f1e-c0ffee"})"));
            fake.http.on("POST", "/api/solicitacao", FakeReply(200, "{}").delay(5000));
        }
        tNicePlanetAPI api;
        const TMonitoramento m = api.obterMonitoramento(kCar, QStringLiteral("UN-01"), QStringLiteral("0"), {}, false,
                                                        QStringLiteral("0"), QStringLiteral(""), QStringLiteral("1001"));
        const bool sucesso = c.tls && c.confiaCertificado;
        EXPECT_EQ(m.idSolicitacao.isEmpty(), !sucesso) << m.smessage.toStdString();
        EXPECT_EQ(m.smessage.isEmpty(), sucesso) << m.smessage.toStdString();
        EXPECT_EQ(m.status_solicitacao, sucesso ? QStringLiteral("0") : QStringLiteral("3"));
        if (*c.contem) {
            EXPECT_TRUE(m.smessage.contains(QLatin1String(c.contem))) << m.smessage.toStdString();
        }
        const auto linhas = log();
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back().situacao, sucesso ? "Executada" : "Falha");
        if (!sucesso) {
            EXPECT_EQ(json::parse(linhas.back().retorno)["status"], "error");
        }
    }
}

