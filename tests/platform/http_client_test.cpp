#include "platform/http/http_client.h"
#include "support/fake_http.h"

#include <gtest/gtest.h>

using namespace valto;
using valto::test::FakeHttp;
using valto::test::FakeReply;
using valto::test::RefusedPort;

namespace {

http::Request request(const std::string &url, const QByteArray &method = "GET") {
    http::Request r;
    r.method = method;
    r.url = QString::fromStdString(url);
    return r;
}

} // namespace

TEST(HttpClient, SendsMethodHeadersBodyAndPreemptiveBasicAuth) {
    FakeHttp fake;
    fake.on("PUT", "/api/doc", FakeReply(201, R"({"ok":1})").header("X-Reply", "sim"));
    http::Request r = request(fake.url("/api/doc"), "PUT");
    r.headers = {{"Content-Type", "application/json"}, {"X-Extra", "1"}};
    r.body = R"({"a":"ção"})";
    r.basicAuth = true;
    r.user = QStringLiteral("usuario");
    r.password = QStringLiteral("s3nh@:secreta");
    const http::Response resp = http::send(r);

    EXPECT_EQ(resp.status, 201);
    EXPECT_TRUE(resp.success());
    EXPECT_EQ(resp.body, QByteArray(R"({"ok":1})"));
    EXPECT_EQ(resp.header("x-reply"), QByteArray("sim"));
    ASSERT_EQ(fake.count(), 1u); // no 401 round trip: the credentials went with the first request
    const auto got = fake.last();
    EXPECT_EQ(got.method, "PUT");
    EXPECT_EQ(got.body, R"({"a":"ção"})");
    EXPECT_EQ(got.header("X-Extra"), "1");
    EXPECT_EQ(got.header("Authorization"),
              "Basic " + QByteArray("usuario:s3nh@:secreta").toBase64().toStdString());
    EXPECT_FALSE(got.hasHeader("Expect"));
}

TEST(HttpClient, ErrorStatusesAreAnswersNotFailures) {
    FakeHttp fake;
    fake.on("DELETE", "/x", FakeReply{500, "falha"});
    fake.on("GET", "/x", FakeReply(302, "", "text/plain").header("Location", "http://127.0.0.1:1/elsewhere"));
    http::Request del = request(fake.url("/x"), "DELETE");
    del.body = "{}";
    const http::Response r1 = http::send(del);
    EXPECT_EQ(r1.status, 500);
    EXPECT_EQ(r1.body, QByteArray("falha"));
    EXPECT_EQ(fake.last().body, "{}");
    // redirects are not followed
    EXPECT_EQ(http::send(request(fake.url("/x"))).status, 302);
    EXPECT_EQ(http::send(request(fake.url("/nada"))).status, 404);
    EXPECT_EQ(fake.count(), 3u);
}

TEST(HttpClient, RefusedConnectionIsAClearFailureWithoutCredentials) {
    RefusedPort port;
    http::Request r = request("http://fulano:senhaUrl@127.0.0.1:" + std::to_string(port.port()) + "/a?token=abc");
    r.basicAuth = true;
    r.user = QStringLiteral("fulano");
    r.password = QStringLiteral("senhaSecreta");
    try {
        http::send(r);
        FAIL() << "no error";
    } catch (const http::TransportError &e) {
        EXPECT_TRUE(e.refused());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Conexão recusada"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1:%1").arg(port.port())));
        for (const char *secret : {"senhaUrl", "senhaSecreta", "token", "abc", "fulano"})
            EXPECT_FALSE(e.message().contains(QLatin1String(secret))) << e.message().toStdString();
    }
}

// Linux answers a TCP connection to a multicast address with "network
// unreachable" at once, without sending anything.
TEST(HttpClient, UnreachableNetworkIsNotARefusedConnection) {
    try {
        http::send(request("http://224.0.0.1:9/a"));
        FAIL() << "no error";
    } catch (const http::TransportError &e) {
        EXPECT_TRUE(e.unreachable());
        EXPECT_FALSE(e.refused());
        EXPECT_EQ(e.message(), QStringLiteral("Rede inacessível: não há caminho até o servidor http://224.0.0.1:9/a."));
    }
}

TEST(HttpClient, TotalTimeOutEndsACallToASilentServer) {
    FakeHttp fake;
    fake.on("POST", "/lento", FakeReply(200, "{}").delay(60000));
    http::Request r = request(fake.url("/lento"), "POST");
    r.body = "{}";
    r.totalTimeoutMs = 300;
    try {
        http::send(r);
        FAIL() << "no error";
    } catch (const http::TransportError &e) {
        EXPECT_EQ(e.kind(), http::TransportError::Kind::Timeout);
        EXPECT_EQ(e.message(), QStringLiteral("Tempo esgotado aguardando a resposta de %1 (limite de 0,3 s).")
                                   .arg(QString::fromStdString(fake.url("/lento"))));
    }
}

TEST(HttpClient, TlsPeerIsVerifiedAgainstTheSystemStoreOrTheGivenCaFile) {
    FakeHttp fake(FakeHttp::Tls);
    fake.on("GET", "/seguro", FakeReply{200, "ok", "text/plain"});
    try {
        http::send(request(fake.url("/seguro")));
        FAIL() << "a self-signed certificate was accepted";
    } catch (const http::TransportError &e) {
        EXPECT_EQ(e.kind(), http::TransportError::Kind::Tls) << e.message().toStdString();
    }
    EXPECT_EQ(fake.count(), 0u);

    http::Request trusted = request(fake.url("/seguro"));
    trusted.caFile = QString::fromStdString(fake.caFile());
    const http::Response resp = http::send(trusted);
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, QByteArray("ok"));
}

TEST(HttpClient, DisplayUrlDropsUserInformationAndQuery) {
    EXPECT_EQ(http::displayUrl(QStringLiteral("https://u:p@h.example:8443/a/b?token=x")),
              QStringLiteral("https://h.example:8443/a/b"));
    EXPECT_EQ(http::displayUrl(QStringLiteral("http://h/x")), QStringLiteral("http://h/x"));
}
