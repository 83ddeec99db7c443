/*
 * These tests drive `TConexao::RequestJson` against a local fake HTTP receiver and a test
 * database, and check what is sent, returned or raised, and what is left in the log and resource
 * tables. A typical test stores an address, queues a reply on `fake`, calls `post()`, then reads
 * `status`, `logRows()` and `resourceColumn()`. Address and reply must be in place before the
 * call, because the request goes out inside `post()`. The two `IntegrationLog` tests need none of
 * this: they check the static helpers that turn status codes, operation letters and keys into
 * text.
 */
#include "integration_fixture.h"
#include "integrations/integracao_log.h"
#include "integrations/webhook_conn.h"
#include "support/relogio.h"

#include <optional>

using namespace valto;
using namespace valto::integrations;
using valto::test::FakeReply;
using valto::test::IntegrationTest;
using valto::test::ScopedSetting;

namespace {

const QString kApi = QStringLiteral("TarnwickWebhooks");
// Written without a leading slash, unlike `kRoute`: the slash comes from the join with the stored
// address, and the fake receiver sees the path with exactly one.
const QString kPath = QStringLiteral("webhooks/ordemcompra");
const std::string kRoute = "/webhooks/ordemcompra";

// Gives the same content on each call, so a test can call it again and compare `dump()` with the
// body received or logged. The id inside stays 501 even when `post()` is given another key.
ordered_json document() {
    ordered_json d = TConexao::RetornaHeadJson(QStringLiteral("OrdemCompraAnimais"), QStringLiteral("insert"),
                                               QStringLiteral("501"));
    // Added after the head, and `ordered_json` keeps insertion order, so "dados" comes last in the
    // dump. The accented name also takes non-ASCII text through the request and the log.
    d["dados"] = {{"nome", "João"}};
    return d;
}

class WebhookConnTest : public IntegrationTest {
protected:
    // The call as the purchase-order webhook makes it, for key 501.
    QString post(const QString &jsonRetorno = QStringLiteral("N"), const QString &metodoLog = QStringLiteral("I"),
                 const QString &key = QStringLiteral("501")) {
        TConexao c;
        // Reset before each call, so a test can tell a status written by this call from one left
        // by an earlier call; -1 afterwards means that no status was reported.
        status = -1;
        // `status` is filled by reference and so can still be read after the call raises. The
        // operation argument is fixed at "I"; `metodoLog` is passed separately, and "D" there
        // makes the log row read EXCLUSÃO while the request still goes out by POST.
        return c.RequestJson(kApi, QStringLiteral("I"), kPath, key, document(), status, metodoLog, jsonRetorno);
    }
    int status = -1;
};

} // namespace

TEST(IntegrationLog, SituationByStatusCode) {
    // The rows sit on the edges of each band: 200 to 299 is done, 300 to 414 is pending on the
    // client, 500 to 511 is pending on the server. 415, 499, 512 and 199 fall outside and get the
    // unknown text, but still count as pending with resolve 1. Only 10061 has a short text of its
    // own.
    struct Case {
        int status;
        const char *situacao;
        const char *curto;
        int resolve;
    } cases[] = {
        {200, "Integração Concluida", "Integração OK", 0},
        {299, "Integração Concluida", "Integração OK", 0},
        {300, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {404, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {414, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {415, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {499, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {500, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {511, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {512, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {199, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {10061, "Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1},
        {kStatusRedeInacessivel, "ERRO DESCONHECIDO", "Integração com pendências", 1},
    };
    for (const Case &c : cases) {
        const SituacaoIntegracao s = SituacaoPorStatus(c.status);
        EXPECT_EQ(s.situacao, QString::fromUtf8(c.situacao)) << c.status;
        EXPECT_EQ(s.textoCurto, QString::fromUtf8(c.curto)) << c.status;
        EXPECT_EQ(s.resolveIntegracao, c.resolve) << c.status;
    }
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("I")), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("U")), QStringLiteral("ALTERAÇÃO"));
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("G")), QStringLiteral("CONSULTA"));
    // The extra letter shows that a "D" followed by other text still counts as a deletion.
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("Dx")), QStringLiteral("EXCLUSÃO"));
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("P")), QStringLiteral("PATCH"));
    // An empty operation is not an error; it gets the same word as "P".
    EXPECT_EQ(IdentificadorOperacao(QString()), QStringLiteral("PATCH"));
    // The optional second argument goes in front of the word, separated by a space.
    EXPECT_EQ(IdentificadorOperacao(QStringLiteral("I"), QStringLiteral("Lote")), QStringLiteral("Lote INCLUSÃO"));
}

TEST(IntegrationLog, OperationWordsAndHeadOfADocument) {
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("I")), QStringLiteral("insert"));
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("D")), QStringLiteral("delete"));
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("U")), QStringLiteral("update"));
    // The key arrives as text but is written as a JSON number, 77 without quotes. Comparing the
    // dumped string also fixes the order of the members.
    EXPECT_EQ(TConexao::RetornaHeadJson(QStringLiteral("Doc"), QStringLiteral("insert"), QStringLiteral("77")).dump(),
              R"({"documento":"Doc","operacao":"insert","id_integracao":77})");
    // A key that is not wholly numeric is refused, not cut down to its leading digits: "7x" must
    // not become 7.
    EXPECT_THROW(TConexao::RetornaHeadJson(QStringLiteral("Doc"), QStringLiteral("insert"), QStringLiteral("7x")),
                 Error);
    // The error code is the text "404" here with no HTTP exchange behind it; the tests below find
    // the same code in errors raised for quite different statuses.
    EXPECT_EQ(TConexao::RetornaErroJson(QStringLiteral("URL API não informado.")),
              QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})"));
}

TEST_F(WebhookConnTest, SendsTheDocumentByPostWithBasicAuthAndTheFixedHeaders) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{200, R"({"status":"OK","message":"ok"})"});
    EXPECT_EQ(post(), QStringLiteral("OK"));
    EXPECT_EQ(status, 200);

    // A fatal check, since `fake.last()` means nothing if no request arrived.
    ASSERT_EQ(fake.count(), 1u);
    const auto req = fake.last();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, kRoute); // one "/" between the stored address and the path
    EXPECT_EQ(req.body, document().dump());
    EXPECT_EQ(req.header("Authorization"),
              "Basic " + QByteArray(std::string(kUser) .append(":").append(kPassword).c_str()).toBase64().toStdString());
    EXPECT_EQ(req.header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(req.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(req.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].recurso, "10");
    EXPECT_EQ(rows[0].identificador, "INCLUSÃO");
    EXPECT_EQ(rows[0].chave, "501");
    EXPECT_EQ(rows[0].situacao, "Integração Concluida");
    EXPECT_EQ(rows[0].envio, document().dump());
    EXPECT_EQ(rows[0].retorno, R"({"status":"OK","message":"ok"})");
    // For an accepted reply the message column holds the whole reply, not just its "message"
    // member.
    EXPECT_EQ(rows[0].mensagem, rows[0].retorno);
    EXPECT_EQ(rows[0].resolve, "0");
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Integração OK");
    EXPECT_NE(resourceColumn("ponteiro_integracao"), "<null>");
}

// Runs one call per kind of reply and checks the outcome together with the log. Each case expects
// either a returned text or a raised message, and the other optional stays empty.
TEST_F(WebhookConnTest, RepliesAreJudgedAndLoggedByTheirStatusAndMembers) {
    const QString foraDoPadrao = kMsgJsonForaDoPadrao;
    struct Case {
        const char *name;
        int status;
        std::string body;
        QString jsonRetorno;
        std::optional<QString> result; // returned
        std::optional<QString> error;  // raised
        // One entry per log row, in the order written, so its size is also the expected number of
        // rows.
        std::vector<std::string> situacoes;
        std::string lastRetorno;       // JSON_RETORNO of the last row
        std::string lastMensagem;      // MENSAGEM_RETORNO of the last row
    };
    const std::string erroX = R"({"errorCode":"404","status":"Erro","message":"x"})";
    // In the first case HTTP 200 logs a completed row, then status "ERRO" adds a pending row
    // holding `erroX` and raises "x". With "S" the same kind of refusal is returned whole and
    // logged once. A 2xx reply lacking the expected members raises the fixed text and logs only a
    // pending row, with the raw reply kept beside it. Replies with 500 or 422 are returned, not
    // raised. A blank 403 body is replaced by a built error text.
    const Case cases[] = {
        {"status not OK, mensagem renamed", 200, R"({"status":"ERRO","mensagem":"x"})", "N", {}, QStringLiteral("x"),
         {"Integração Concluida", "Integração Pendente (Cliente)"}, erroX, erroX},
        {"whole reply wanted", 200, R"({"status":"ERRO","message":"y"})", "S",
         QStringLiteral(R"({"status":"ERRO","message":"y"})"), {}, {"Integração Concluida"},
         R"({"status":"ERRO","message":"y"})", R"({"status":"ERRO","message":"y"})"},
        {"no top-level status", 200, R"({"dados":{"status":1},"message":"m"})", "N",
         QStringLiteral(R"({"dados":{"status":1},"message":"m"})"), {}, {"Integração Concluida"},
         R"({"dados":{"status":1},"message":"m"})", R"({"dados":{"status":1},"message":"m"})"},
        {"members missing", 200, R"({"ok":true})", "N", {}, foraDoPadrao, {"Integração Pendente (Cliente)"},
         R"({"ok":true})", foraDoPadrao.toStdString()},
        {"message missing", 201, R"({"status":"OK"})", "N", {}, foraDoPadrao, {"Integração Pendente (Cliente)"},
         R"({"status":"OK"})", foraDoPadrao.toStdString()},
        {"server error", 500, "falha", "N", QStringLiteral("falha"), {}, {"Integração Pendente (Servidor)"}, "falha",
         "falha"},
        {"unknown error status", 422, R"({"status":"x","message":"y"})", "N",
         QStringLiteral(R"({"status":"x","message":"y"})"), {}, {"ERRO DESCONHECIDO"},
         R"({"status":"x","message":"y"})", R"({"status":"x","message":"y"})"},
        {"forbidden without body", 403, "  ", "N",
         QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})"), {},
         {"Integração Pendente (Cliente)"}, R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})",
         R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})"},
    };
    configureFake();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own rows, so those of the case before must go first.
        tdb.admin("DELETE FROM valto_mat.integracao_log");
        fake.reset();
        fake.on("POST", kRoute, FakeReply{c.status, c.body});
        std::optional<QString> result, error;
        try {
            // The pointer difference gives each case its own key, counted from 1: the third case
            // uses "3". No case then shares a key with another.
            result = post(c.jsonRetorno, QStringLiteral("I"), QStringLiteral("%1").arg(&c - cases + 1));
        } catch (const Error &e) {
            error = e.message();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(error, c.error);
        // Holds for the raising cases too: the first case ends in an error, yet `status` is 200.
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(situations(), c.situacoes);
        const auto rows = logRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().retorno, c.lastRetorno);
        EXPECT_EQ(rows.back().mensagem, c.lastMensagem);
        // Only the refused reply leaves two rows. The first one shows that "mensagem" was already
        // renamed to "message" when the reply was logged.
        if (c.situacoes.size() == 2) {
            EXPECT_EQ(rows.front().retorno, R"({"status":"ERRO","message":"x"})");
        }
    }
}

TEST_F(WebhookConnTest, WithoutAnAddressNothingIsSentNorLogged) {
    configure("");
    // `configure("")` stores an empty address and this turns it into NULL, so the call meets a
    // missing value and not an empty one.
    tdb.admin("UPDATE valto_mat.integracao_api SET url = NULL");
    // The error comes back as the return value; nothing is raised, so a caller has to look at the
    // text to notice that nothing was sent.
    EXPECT_EQ(post(), QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})"));
    EXPECT_EQ(status, -1);
    EXPECT_EQ(fake.count(), 0u);
    EXPECT_TRUE(logRows().empty());
}

TEST_F(WebhookConnTest, RefusedConnectionIsLoggedAsServerOfflineAndRaised) {
    test::RefusedPort port;
    configure(port.url("/"));
    try {
        post();
        // `FAIL()` ends the test by returning, so it does not land in the catch below.
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Conexão recusada"))) << e.message().toStdString();
    }
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].situacao, "Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(rows[0].resolve, "1");
    // The quote and bracket at the end close the raw string and are not searched for. The match
    // therefore stops at "Conexão recusada" and leaves the rest of the message free.
    EXPECT_NE(rows[0].retorno.find(R"("errorCode":"404","status":"Erro","message":"Conexão recusada)"),
              std::string::npos);
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Não Houve Integração");
}

// A TCP connection to a multicast address has no route: the network cannot be
// reached, which is not a server that refused the connection.
TEST_F(WebhookConnTest, UnreachableNetworkIsNotLoggedAsARefusedConnection) {
    configure("http://224.0.0.1:9/");
    try {
        post();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Rede inacessível"))) << e.message().toStdString();
    }
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    // `kStatusRedeInacessivel` lies in no status band, so the row gets the unknown text and the
    // resource says "com pendências", where a refused connection says that no integration took
    // place.
    EXPECT_EQ(rows[0].situacao, "ERRO DESCONHECIDO");
    EXPECT_EQ(rows[0].resolve, "1");
    EXPECT_NE(rows[0].retorno.find(R"("errorCode":"404","status":"Erro","message":"Rede inacessível)"),
              std::string::npos);
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Integração com pendências");
}

TEST_F(WebhookConnTest, SilentReceiverTimesOutWithAClearMessage) {
    ScopedSetting timeout("VALTO_HTTP_TIMEOUT", "0.3");
    configureFake();
    // The reply is held back far longer than the wait allowed above, so the call gives up before
    // any answer arrives.
    fake.on("POST", kRoute, FakeReply(200, R"({"status":"OK","message":"ok"})").delay(60000));
    try {
        post();
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tempo esgotado aguardando a resposta de")))
            << e.message().toStdString();
    }
    // A timeout is logged in the same state as a 4xx reply, pending on the client side.
    EXPECT_EQ(situations(), std::vector<std::string>{"Integração Pendente (Cliente)"});
}

TEST_F(WebhookConnTest, HttpsReceiverMustPresentATrustedCertificate) {
    test::FakeHttp secure(test::FakeHttp::Tls);
    secure.on("POST", kRoute, FakeReply{200, R"({"status":"OK","message":"ok"})"});
    configure(secure.url("/"));
    EXPECT_THROW(post(), Error);
    // The connection fails before any request is handed over, so the receiver has counted nothing.
    EXPECT_EQ(secure.count(), 0u);
    {
        // The setting holds only inside this block. The second call succeeds in the same process,
        // so the CA file is picked up for a new call without a restart.
        ScopedSetting ca("VALTO_HTTP_CA_FILE", QByteArray::fromStdString(secure.caFile()));
        EXPECT_EQ(post(), QStringLiteral("OK"));
    }
    EXPECT_EQ(secure.count(), 1u);
    EXPECT_EQ(situations(), (std::vector<std::string>{"Integração Pendente (Cliente)", "Integração Concluida"}));
}

// Four calls with key 501 take the queued replies in order. Calls 1, 3 and 4 are logged as "I",
// call 2 as "D". Call 3 finds row 1 pending and closes it, and call 4 does the same to row 3; the
// "D" row matches neither and stays open. A call that closes an older row leaves the resource row
// alone, which is why its last message still says pending after the final success.
TEST_F(WebhookConnTest, ANewCallForTheSameKeyAndOperationTakesOverThePendingState) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{500, "falha 1"});
    fake.on("POST", kRoute, FakeReply{500, "falha do desfazer"});
    fake.on("POST", kRoute, FakeReply{503, "falha 2"});
    fake.on("POST", kRoute, FakeReply{200, R"({"status":"OK","message":"ok"})"});
    post(); // pending
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Integração com pendências");
    // Known marks replace what the first call wrote, so the checks at the end can tell whether a
    // later call touched the resource row.
    tdb.admin("UPDATE valto_mat.integracao_recurso SET ultima_mensagem = 'marca', ponteiro_integracao = 'marca'");
    post(QStringLiteral("N"), QStringLiteral("D")); // the undo never supersedes the approval
    post();                                          // pending, supersedes the first
    EXPECT_EQ(post(), QStringLiteral("OK"));         // supersedes the third

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].identificador, "EXCLUSÃO");
    EXPECT_EQ(rows[1].situacao, "Integração Pendente (Servidor)");
    EXPECT_EQ(rows[1].resolve, "1"); // still pending: another operation
    // `idResolve` points from the closed row to the row that took over, forming a chain from the
    // first to the third to the fourth.
    EXPECT_EQ(rows[0].idResolve, rows[2].id);
    EXPECT_EQ(rows[2].idResolve, rows[3].id);
    EXPECT_EQ(rows[0].resolve, "0");
    EXPECT_EQ(rows[2].resolve, "0");
    EXPECT_EQ(rows[3].resolve, "0");
    // Taking over clears `resolve` but keeps the situation text, so the row still shows how that
    // attempt ended.
    EXPECT_EQ(rows[2].situacao, "Integração Pendente (Servidor)");
    EXPECT_EQ(rows[3].situacao, "Integração Concluida");
    // only the undo (which found nothing pending for its operation) moved the resource's pointer
    EXPECT_EQ(resourceColumn("ultima_mensagem"), "Integração com pendências");
    EXPECT_NE(resourceColumn("ponteiro_integracao"), "marca");
}

TEST_F(WebhookConnTest, ResourceRowIsFoundByPathInAnyCaseAndUnknownPathsAreNotLogged) {
    // The path is stored in mixed case while `post()` asks in lower case; the single log row shows
    // that the two were matched.
    configure(fake.url("/"), "WebHooks/OrdemCompra");
    fake.on("POST", "/webhooks/ordemcompra", FakeReply{200, R"({"status":"OK","message":"ok"})"});
    EXPECT_EQ(post(), QStringLiteral("OK"));
    EXPECT_EQ(logRows().size(), 1u);

    fake.on("POST", "/outro", FakeReply{200, R"({"status":"OK","message":"ok"})"});
    TConexao c;
    int st = 0;
    EXPECT_EQ(c.RequestJson(kApi, QStringLiteral("I"), QStringLiteral("outro"), QStringLiteral("1"), document(), st,
                            QStringLiteral("I"), QStringLiteral("N")),
              QStringLiteral("OK"));
    // The second call was sent and answered, but its path has no resource row, so the count stays
    // at 1.
    EXPECT_EQ(logRows().size(), 1u);
}

// Goes through three kinds of failure, a server error, a reply without the expected members and a
// refused connection, and gathers everything they wrote or raised into one string to search.
TEST_F(WebhookConnTest, NoCredentialInLogRowsOrMessages) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{500, "falha"});
    post();
    fake.reset();
    fake.on("POST", kRoute, FakeReply{200, R"({"ok":1})"});
    QString message;
    try {
        post();
    } catch (const Error &e) {
        message = e.message();
    }
    test::RefusedPort port;
    // Changes only the address, so the credentials stored by `configureFake()` are still in use
    // for the refused call.
    tdb.admin("UPDATE valto_mat.integracao_api SET url = '" + port.url("/") + "'");
    try {
        post();
    } catch (const Error &e) {
        message += e.message();
    }
    // The encoded form sent in the Authorization header is searched for as well, since the plain
    // password would not be found inside it.
    const std::string auth = QByteArray(std::string(kUser).append(":").append(kPassword).c_str()).toBase64().toStdString();
    // `concat_ws` skips NULL columns, whereas joining with `||` would turn a whole row into NULL
    // and drop it from the search.
    const std::string all = tdb.adminScalar("SELECT string_agg(concat_ws('|', identificador, chave, situacao, json_envio,"
                                            " json_retorno, mensagem_retorno), '#') FROM valto_mat.integracao_log") +
                            resourceColumn("concat_ws('|', ponteiro_integracao, ultima_mensagem)") +
                            message.toStdString();
    // Makes sure that each of the three calls left a row; with an empty log the search below would
    // pass without proving anything.
    EXPECT_EQ(logRows().size(), 3u);
    for (const std::string &secret : {std::string(kPassword), auth, std::string(test::kBuyerPassword)})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST_F(WebhookConnTest, LogRowAndResourceAreStampedByTheLocalClock) {
    configureFake();
    fake.on("POST", kRoute, FakeReply{200, R"({"status":"OK","message":"ok"})"});
    {
        // The clock is fixed only while the call runs. The checks come after the block, so they
        // read what the call itself stored.
        test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(9, 15, 30)));
        EXPECT_EQ(post(), QStringLiteral("OK"));
    }
    EXPECT_EQ(tdb.adminScalar("SELECT timestamp_log::text FROM valto_mat.integracao_log"), "2026-12-16 09:15:30");
    // The pointer is text with the day first, while the log column is a timestamp that prints with
    // the year first; both carry the same instant.
    EXPECT_EQ(resourceColumn("ponteiro_integracao"), "16/12/2026 09:15:30");
}
