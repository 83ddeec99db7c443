/*
 * Runs an HTTP or HTTPS server inside the test process and turns each request into a recorded copy
 * and a programmed answer. The constructor binds the port and starts the loop thread. Requests are
 * handled on the library's threads while the test adds routes and reads the records, so one mutex
 * guards what they share. The destructor wakes delayed answers before it stops the loop and joins
 * the thread. RefusedPort stands apart and only holds a bound socket.
 */
#include "fake_http.h"
#include "self_signed.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace valto::test {
namespace {

// The lengths are compared first because strncasecmp looks at a.size() characters only, and "Host"
// would otherwise match "Hostname".
bool sameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

std::string FakeRequest::header(const std::string &name) const {
    for (const auto &[n, v] : headers)
        if (sameName(n, name)) return v;
    // An absent header and one with an empty value both give "" here; hasHeader tells them apart.
    return {};
}

bool FakeRequest::hasHeader(const std::string &name) const {
    for (const auto &h : headers)
        if (sameName(h.first, name)) return true;
    return false;
}

struct FakeHttp::Impl {
    // The queue of a route is never empty: on() creates it with one entry, and handle() removes an
    // entry only while another remains. That is why front() needs no check.
    struct Route {
        std::string method, path;
        std::deque<std::function<FakeReply(const FakeRequest &)>> replies;
    };

    bool tls = false;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    // Set once the listening loop has returned, so the destructor does not wait for a loop that
    // has already ended.
    std::atomic<bool> loopEnded{false};
    int port = 0;
    QTemporaryDir dir;
    std::string caFile;

    // Guards stopping, routes and received, which the test thread and the server's threads both
    // use.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<Route> routes;
    std::vector<FakeRequest> received;

    void handle(const httplib::Request &req, httplib::Response &res) {
        FakeRequest r;
        r.method = req.method;
        r.path = req.path;
        r.params.insert(req.params.begin(), req.params.end());
        // The library adds these four entries to the headers itself; they are dropped so that the
        // record holds what the client sent.
        for (const auto &[n, v] : req.headers)
            if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT")
                r.headers.emplace_back(n, v);
        r.body = req.body;
        for (const auto &[n, f] : req.files) r.parts.emplace(n, FakeRequest::Part{f.filename, f.content_type, f.content});

        std::function<FakeReply(const FakeRequest &)> answer;
        {
            // Recording and choosing the answer share one lock, so concurrent requests take
            // replies in the order they are recorded. The record is made before the answer goes
            // out, so a client that has its reply can already find the request in requests().
            std::lock_guard lock(mutex);
            received.push_back(r);
            for (Route &route : routes) {
                if ((route.method == "*" || route.method == r.method) && route.path == r.path) {
                    answer = route.replies.front();
                    // With replies A and B queued, three requests get A, B and B.
                    if (route.replies.size() > 1) route.replies.pop_front();
                    break;
                }
            }
        }
        FakeReply reply;
        if (answer) {
            // Called without the lock, so a handler may itself use count(), last() or on(); the
            // mutex is not recursive and would deadlock.
            reply = answer(r);
        } else {
            reply.status = 404;
            reply.contentType = "text/plain";
        }
        if (reply.delayMs > 0) {
            // The wait releases the mutex, so other requests go on during the delay. The answer is
            // still sent when the wait is cut short.
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping; });
        }
        res.status = reply.status;
        for (const auto &[n, v] : reply.headers) res.set_header(n, v);
        res.set_content(reply.body, reply.contentType);
    }
};

FakeHttp::FakeHttp(Mode mode) : d(std::make_unique<Impl>()) {
    // A client that gave up leaves a closed socket behind; writing to it must not kill the tests.
    std::signal(SIGPIPE, SIG_IGN);
    d->tls = mode == Tls;
    if (d->tls) {
        SelfSigned cert;
        d->caFile = d->dir.filePath(QStringLiteral("fake-ca.pem")).toStdString();
        cert.writePem(d->caFile);
        d->server = std::make_unique<httplib::SSLServer>(cert.cert, cert.key);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    if (!d->server->is_valid()) throw std::runtime_error("fake http: server set-up failed");
    // One request per connection, so no server thread stays on an idle connection and holds up the
    // stop.
    d->server->set_keep_alive_max_count(1);
    // Captures the bare Impl pointer, which stays valid because the destructor joins the loop
    // thread before Impl is freed.
    auto h = [impl = d.get()](const httplib::Request &req, httplib::Response &res) { impl->handle(req, res); };
    d->server->Get(".*", h);
    d->server->Post(".*", h);
    d->server->Put(".*", h);
    d->server->Delete(".*", h);
    d->server->Patch(".*", h);
    d->server->Options(".*", h);
    d->port = d->server->bind_to_any_port("127.0.0.1");
    // Both checks throw before the thread starts. A constructor that throws does not run its
    // destructor, and destroying a thread that was not joined would end the process.
    if (d->port <= 0) throw std::runtime_error("fake http: cannot bind to 127.0.0.1");
    // The socket already listens: connections wait in its backlog until the loop runs.
    d->thread = std::thread([impl = d.get()] {
        impl->server->listen_after_bind();
        impl->loopEnded = true;
    });
}

FakeHttp::~FakeHttp() {
    {
        std::lock_guard lock(d->mutex);
        // Set under the mutex, so a delayed answer cannot miss the wake-up between testing the
        // flag and going to sleep.
        d->stopping = true;
    }
    d->stopped.notify_all();
    // A stop that comes before the loop has started is lost and the loop would then run for ever.
    while (!d->server->is_running() && !d->loopEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->server->stop();
    if (d->thread.joinable()) d->thread.join();
}

int FakeHttp::port() const { return d->port; }

std::string FakeHttp::url(const std::string &path) const {
    return std::string(d->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(d->port) + path;
}

std::string FakeHttp::caFile() const { return d->caFile; }

void FakeHttp::on(const std::string &method, const std::string &path, FakeReply reply) {
    // The lambda keeps its own copy of the reply and hands out a new copy for each request.
    on(method, path, [reply](const FakeRequest &) { return reply; });
}

void FakeHttp::on(const std::string &method, const std::string &path,
                  std::function<FakeReply(const FakeRequest &)> handler) {
    std::lock_guard lock(d->mutex);
    // Only an identical method and path share a queue. "*" and "POST" on one path are two routes,
    // and handle() uses whichever was registered first.
    for (Impl::Route &r : d->routes) {
        if (r.method == method && r.path == path) {
            r.replies.push_back(std::move(handler));
            return;
        }
    }
    d->routes.push_back({method, path, {std::move(handler)}});
}

void FakeHttp::reset() {
    std::lock_guard lock(d->mutex);
    d->routes.clear();
    d->received.clear();
}

std::vector<FakeRequest> FakeHttp::requests() const {
    std::lock_guard lock(d->mutex);
    // Returns a copy made under the lock, so later requests do not change what the test is looking
    // at.
    return d->received;
}

std::size_t FakeHttp::count() const {
    std::lock_guard lock(d->mutex);
    return d->received.size();
}

FakeRequest FakeHttp::last() const {
    std::lock_guard lock(d->mutex);
    if (d->received.empty()) throw std::runtime_error("fake http: no request received");
    return d->received.back();
}

RefusedPort::RefusedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname then reads back which one it was.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
        throw std::runtime_error("refused port: cannot bind to 127.0.0.1");
    port_ = ntohs(a.sin_port);
}

RefusedPort::~RefusedPort() {
    // Closing the socket gives the port back, so the refusal holds only until here.
    if (fd_ >= 0) ::close(fd_);
}

std::string RefusedPort::url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

} // namespace valto::test
