#include "platform/http/http_client.h"
#include "support/fake_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

// A server that answers one request with a body of `bytes` bytes and no
// Content-Length: the length shows only as the body streams in.
class SemTamanho {
public:
    explicit SemTamanho(size_t bytes) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(fd_, 1);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, bytes] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            (void)!read(c, buf, sizeof buf);
            std::string r = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
            r.append(bytes, 'x');
            for (size_t off = 0; off < r.size();) {
                const ssize_t w = send(c, r.data() + off, r.size() - off, MSG_NOSIGNAL);
                if (w <= 0) break;
                off += size_t(w);
            }
            close(c);
        });
    }
    ~SemTamanho() {
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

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

// An answer above the request's limit fails the call, whether its length is
// declared or only shows as it streams; one at the limit is read whole.
TEST(HttpClient, AnAnswerAboveTheLimitFailsTheCall) {
    FakeHttp fake;
    fake.on("GET", "/grande", FakeReply(200, std::string(3000, 'a'), "text/plain"));
    fake.on("GET", "/justa", FakeReply(200, std::string(2048, 'b'), "text/plain"));
    auto comLimite = [](const std::string &url, qsizetype limite) {
        http::Request r = request(url);
        r.maxResponseBytes = limite;
        return r;
    };
    const http::Response justa = http::send(comLimite(fake.url("/justa"), 2048));
    EXPECT_EQ(justa.body.size(), 2048);

    struct Caso {
        const char *oque;
        std::string url;
    };
    SemTamanho fluxo(3000);
    for (const Caso &c : {Caso{"declarada", "http://u:senha@" + fake.url("/grande").substr(7)},
                          Caso{"em fluxo", fluxo.url()}}) {
        SCOPED_TRACE(c.oque);
        try {
            http::send(comLimite(c.url, 2048));
            FAIL() << "no error";
        } catch (const http::TransportError &e) {
            EXPECT_EQ(e.kind(), http::TransportError::Kind::TooLarge) << e.message().toStdString();
            EXPECT_EQ(e.message(), QStringLiteral("A resposta de %1 excede o limite de 2 KB.")
                                       .arg(http::displayUrl(QString::fromStdString(c.url))));
            EXPECT_FALSE(e.message().contains(QLatin1String("senha")));
        }
    }
    // without a limit of its own a request takes the default one
    EXPECT_EQ(http::Request().maxResponseBytes, http::kMaxResponseBytes);
    EXPECT_EQ(http::send(comLimite(fake.url("/grande"), 0)).body.size(), 3000);
}

TEST(HttpClient, ExcerptKeepsAShortTextAndCutsALongOne) {
    EXPECT_EQ(http::excerpt(QStringLiteral("Linha 1\nLinha 2")), QStringLiteral("Linha 1\nLinha 2"));
    const QString longo = QStringLiteral("<html>\n  <body>") + QString(500, QLatin1Char('x')) + QStringLiteral("</body>");
    const QString e = http::excerpt(longo, 40);
    EXPECT_EQ(e.size(), 41);
    EXPECT_EQ(e, QStringLiteral("<html> <body>") + QString(27, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(http::excerpt(QStringLiteral("a  \n  b"), 3), QStringLiteral("a b"));
}
