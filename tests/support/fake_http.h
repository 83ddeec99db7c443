#pragma once
// Local fake HTTP(S) services for tests of the outside-service clients.
//
// FakeHttp listens on 127.0.0.1 on an ephemeral port, in threads of its own,
// from construction to destruction. It answers with programmed replies and
// records every request it received.
//
//   test::FakeHttp fake;                                   // plain http
//   fake.on("POST", "/api/oc", {200, R"({"status":"OK","message":"ok"})"});
//   client.post(fake.url("/api/oc"), ...);
//   ASSERT_EQ(fake.count(), 1u);
//   EXPECT_EQ(fake.last().body, "...");
//   EXPECT_EQ(fake.last().header("Authorization"), "Basic dTpw");
//
// Routes: on(method, path, reply) appends to the queue of that route (exact
// path, without the query string; method "*" matches any method). Each request
// takes the front reply of its queue; the last one stays and answers every
// later request. A request with no route gets 404 and an empty body.
// on(method, path, handler) answers with a function of the request instead.
//
// FakeReply::delay(ms) holds the answer back (for time-outs); destroying the fake
// cuts a pending delay short, so tests never wait for it.
//
// FakeHttp(FakeHttp::Tls) serves https with a self-signed certificate for
// 127.0.0.1 and localhost, generated at start; caFile() is a PEM file with
// that certificate, to be trusted by the client under test.
//
// RefusedPort is a port on 127.0.0.1 that refuses every connection (bound,
// never listening), kept that way while the object lives.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace valto::test {

struct FakeRequest {
    std::string method;
    std::string path;                                // without the query string
    std::multimap<std::string, std::string> params;  // query string, decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                                // empty for a multipart form: see parts
    struct Part {
        std::string filename, contentType, content;
    };
    std::multimap<std::string, Part> parts;          // multipart form fields and files, by name
    // First header of that name (case-insensitive), "" when absent.
    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
};

struct FakeReply {
    FakeReply(int status = 200, std::string body = {},
              std::string contentType = "application/json; charset=utf-8")
        : status(status), body(std::move(body)), contentType(std::move(contentType)) {}
    // FakeReply(200, "{}").header("X-Id", "7").delay(5000)
    FakeReply &header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    FakeReply &delay(int ms) {
        delayMs = ms;
        return *this;
    }

    int status;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;
};

class FakeHttp {
public:
    enum Mode { Plain, Tls };
    explicit FakeHttp(Mode mode = Plain);
    ~FakeHttp();
    FakeHttp(const FakeHttp &) = delete;
    FakeHttp &operator=(const FakeHttp &) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or https) followed by path.
    std::string url(const std::string &path = "") const;
    // The certificate to trust (Tls mode only; "" otherwise).
    std::string caFile() const;

    void on(const std::string &method, const std::string &path, FakeReply reply);
    void on(const std::string &method, const std::string &path,
            std::function<FakeReply(const FakeRequest &)> handler);
    // Forgets routes and recorded requests.
    void reset();

    std::vector<FakeRequest> requests() const;
    std::size_t count() const;
    FakeRequest last() const; // throws when nothing arrived

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;
    int port() const { return port_; }
    std::string url(const std::string &path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace valto::test
