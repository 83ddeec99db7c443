/*
 * Runs a small SMTP server on a loopback socket in a background thread, serving one client at a
 * time. The constructor listens before it starts the thread, so the port is known at once; run()
 * accepts and serve() holds the dialogue over a Conn, which changes from plain socket to TLS at
 * STARTTLS. Scripted failures, the delay and the recorded traffic are shared with the test thread
 * under one mutex. Waits are cut into short slices that check the stopping flag, so that the
 * destructor can join the thread.
 */
#include "fake_smtp.h"
#include "self_signed.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace valto::test {

struct FakeSmtp::Impl {
    // The fields down to ctx are filled before the thread starts and not changed while it runs, so
    // it reads them without the lock.
    std::string user, password;
    int listenFd = -1;
    int port = 0;
    QTemporaryDir dir;
    std::string caFile;
    SelfSigned cert;
    SSL_CTX *ctx = nullptr;
    std::thread thread;
    // Atomic because the server thread polls it without taking the mutex.
    std::atomic<bool> stopping{false};

    // Guards the four fields below. It is not recursive, so failure() must not be called while it
    // is held.
    mutable std::mutex mutex;
    std::map<std::string, int> failures;
    int greetingDelayMs = 0;
    std::vector<FakeSmtpMessage> messages;
    std::vector<std::string> commands;

    // One connection's stream, plain until STARTTLS.
    struct Conn {
        // Owns the descriptor and the TLS session, so that every return from serve() closes both.
        Impl *impl;
        int fd;
        SSL *ssl = nullptr;
        std::string buffer;
        ~Conn() {
            if (ssl) {
                // The TLS goodbye needs the descriptor still open. SSL_free does not close one
                // given with SSL_set_fd, so it is closed separately afterwards.
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            ::close(fd);
        }
        bool waitReadable() {
            for (;;) {
                if (impl->stopping) return false;
                // Bytes OpenSSL has already decrypted no longer show up in poll, so without this
                // check a line could sit unread until the client sent more.
                if (ssl && SSL_pending(ssl) > 0) return true;
                pollfd p{fd, POLLIN, 0};
                const int r = ::poll(&p, 1, 50);
                if (r > 0) return true;
                if (r < 0) return false;
            }
        }
        bool readLine(std::string &line) {
            for (;;) {
                // One read may bring several lines or part of one. From "RSET\r\nNO" it returns
                // RSET and keeps NO for the next call.
                const auto pos = buffer.find("\r\n");
                if (pos != std::string::npos) {
                    line = buffer.substr(0, pos);
                    buffer.erase(0, pos + 2);
                    return true;
                }
                if (!waitReadable()) return false;
                char chunk[4096];
                const int n = ssl ? SSL_read(ssl, chunk, sizeof chunk) : int(::recv(fd, chunk, sizeof chunk, 0));
                if (n <= 0) return false;
                buffer.append(chunk, size_t(n));
            }
        }
        void send(const std::string &text) {
            const std::string out = text + "\r\n";
            if (ssl)
                SSL_write(ssl, out.data(), int(out.size()));
            else
                ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        }
    };

    // Zero means no failure is scripted. An entry is not used up: the step keeps failing until its
    // code is set to 0.
    int failure(const std::string &step) {
        std::lock_guard lock(mutex);
        auto it = failures.find(step);
        return it == failures.end() ? 0 : it->second;
    }

    static std::string upper(std::string s) {
        // The cast matters because toupper is undefined for negative char values.
        for (char &c : s) c = char(toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // Goes by length and not by terminator, so the NUL separators inside a PLAIN response survive.
    static std::string decode(const std::string &b64) {
        return QByteArray::fromBase64(QByteArray::fromStdString(b64)).toStdString();
    }

    void serve(int fd) {
        Conn c{this, fd, nullptr, {}};
        int delay;
        {
            std::lock_guard lock(mutex);
            delay = greetingDelayMs;
        }
        // Sleeps in steps of 20 ms so that a long delay cannot hold up the destructor. A delay of
        // 50 takes three steps, about 60 ms.
        for (int waited = 0; waited < delay && !stopping; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stopping) return;
        c.send("220 127.0.0.1 fake ESMTP");
        FakeSmtpMessage msg;
        std::string authed;
        std::string line;
        while (c.readLine(line)) {
            const std::string verb = upper(line.substr(0, line.find(' ')));
            {
                std::lock_guard lock(mutex);
                // AUTH is recorded without its arguments. Login replies and message lines are read
                // inside their branches and so do not appear here.
                commands.push_back(verb == "AUTH" ? "AUTH" : line);
            }
            if (verb == "EHLO" || verb == "HELO") {
                c.send("250-127.0.0.1");
                // Offered only while the connection is plain. A hyphen after the code announces
                // more lines, and the last line has a space.
                if (!c.ssl) c.send("250-STARTTLS");
                c.send("250-AUTH PLAIN LOGIN");
                c.send("250 8BITMIME");
            } else if (verb == "STARTTLS") {
                // Must go out before ssl is set, because send() encrypts as soon as it is.
                c.send("220 Ready to start TLS");
                c.ssl = SSL_new(ctx);
                SSL_set_fd(c.ssl, fd);
                if (SSL_accept(c.ssl) <= 0) return;
                // Drops plain text received before the handshake, which would otherwise be taken
                // for commands sent over TLS.
                c.buffer.clear();
            } else if (verb == "AUTH") {
                std::string rest = line.size() > 5 ? line.substr(5) : std::string();
                const std::string mech = upper(rest.substr(0, rest.find(' ')));
                std::string u, p;
                if (mech == "PLAIN") {
                    std::string arg = rest.find(' ') == std::string::npos ? std::string() : rest.substr(rest.find(' ') + 1);
                    // PLAIN may carry its response on the command line; without one, an empty
                    // challenge asks for it on the next line.
                    if (arg.empty()) {
                        c.send("334 ");
                        if (!c.readLine(arg)) return;
                    }
                    const std::string plain = decode(arg);
                    // The response is identity, NUL, user, NUL, password. For NUL "ana" NUL "x1",
                    // a is 0 and b is 4, giving "ana" and "x1"; the identity is ignored.
                    const auto a = plain.find('\0'), b = plain.find('\0', a + 1);
                    if (a != std::string::npos && b != std::string::npos) {
                        u = plain.substr(a + 1, b - a - 1);
                        p = plain.substr(b + 1);
                    }
                } else if (mech == "LOGIN") {
                    std::string x;
                    c.send("334 VXNlcm5hbWU6");
                    if (!c.readLine(x)) return;
                    u = decode(x);
                    c.send("334 UGFzc3dvcmQ6");
                    if (!c.readLine(x)) return;
                    p = decode(x);
                }
                // An unknown mechanism or a malformed response leaves u and p empty and fails this
                // comparison, unless the configured pair is empty too.
                if (u == user && p == password) {
                    authed = u;
                    c.send("235 2.7.0 Authentication successful");
                } else {
                    c.send("535 5.7.8 Authentication credentials invalid");
                }
            } else if (verb == "MAIL") {
                // Checked before the login, so a scripted code is seen even by a client that has
                // not authenticated.
                if (int f = failure("MAIL")) { c.send(std::to_string(f) + " 5.7.1 Sender refused"); continue; }
                if (authed.empty()) { c.send("530 5.7.0 Authentication required"); continue; }
                // Starts a fresh envelope, so recipients of an earlier message on this connection
                // do not carry over.
                msg = FakeSmtpMessage{};
                const auto a = line.find('<'), b = line.find('>');
                // In "MAIL FROM:<a@b>" a is 10 and b is 14, so three characters from 11 are taken.
                // Parameters after the bracket are ignored.
                msg.from = a == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
                c.send("250 2.1.0 Ok");
            } else if (verb == "RCPT") {
                // A refused recipient is not added, and the code applies to each RCPT that
                // follows.
                if (int f = failure("RCPT")) { c.send(std::to_string(f) + " 5.1.1 Recipient refused"); continue; }
                const auto a = line.find('<'), b = line.find('>');
                msg.to.push_back(a == std::string::npos ? "" : line.substr(a + 1, b - a - 1));
                c.send("250 2.1.5 Ok");
            } else if (verb == "DATA") {
                // Refuses before the 354, so the client does not get to send a body.
                if (int f = failure("DATA")) { c.send(std::to_string(f) + " 5.3.0 No data"); continue; }
                c.send("354 End data with <CR><LF>.<CR><LF>");
                // Lines are joined again with CRLF, and a doubled leading dot loses one: "..x" is
                // stored as ".x".
                std::string data, l;
                while (c.readLine(l) && l != ".") data += (l.rfind("..", 0) == 0 ? l.substr(1) : l) + "\r\n";
                // Checked once the body has been read, so the client is refused after sending
                // everything and the message is not recorded.
                if (int f = failure("END")) { c.send(std::to_string(f) + " 5.6.0 Message refused"); continue; }
                msg.data = data;
                msg.user = authed;
                msg.tls = c.ssl != nullptr;
                {
                    // Stored before the 250 goes out, so a test whose client saw success finds the
                    // message in messages().
                    std::lock_guard lock(mutex);
                    messages.push_back(msg);
                }
                c.send("250 2.0.0 Ok: queued");
            } else if (verb == "QUIT") {
                c.send("221 2.0.0 Bye");
                return;
            } else if (verb == "RSET" || verb == "NOOP") {
                c.send("250 2.0.0 Ok");
            } else {
                c.send("502 5.5.2 Command not recognized");
            }
        }
    }

    void run() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            // The 50 ms limit lets an idle server notice stopping.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // Handles the connection to its end before the next accept; other clients wait in the
            // listen queue.
            serve(fd);
        }
    }
};

FakeSmtp::FakeSmtp(std::string user, std::string password) : d(std::make_unique<Impl>()) {
    d->user = std::move(user);
    d->password = std::move(password);
    // The file lies in a temporary directory owned by Impl, so its path is good only while this
    // object lives.
    d->caFile = d->dir.filePath(QStringLiteral("smtp-ca.pem")).toStdString();
    d->cert.writePem(d->caFile);
    d->ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(d->ctx, d->cert.cert);
    SSL_CTX_use_PrivateKey(d->ctx, d->cert.key);
    d->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(d->listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(d->listenFd, 8) != 0)
        throw std::runtime_error("fake smtp: cannot listen");
    // The address was zeroed, so bind asked for port 0 and the system chose one; getsockname tells
    // which.
    socklen_t len = sizeof a;
    ::getsockname(d->listenFd, reinterpret_cast<sockaddr *>(&a), &len);
    d->port = ntohs(a.sin_port);
    // Started last, since run() uses the socket and the TLS context at once.
    d->thread = std::thread([this] { d->run(); });
}

FakeSmtp::~FakeSmtp() {
    // The flag comes before the join, or the thread would not end. Socket and context are released
    // after it because the thread uses them until then.
    d->stopping = true;
    d->thread.join();
    ::close(d->listenFd);
    SSL_CTX_free(d->ctx);
}

int FakeSmtp::port() const { return d->port; }
std::string FakeSmtp::caFile() const { return d->caFile; }

void FakeSmtp::failAt(const std::string &step, int code) {
    std::lock_guard lock(d->mutex);
    // Takes effect the next time the step is reached, even on a connection already open.
    d->failures[step] = code;
}

void FakeSmtp::delayGreeting(int ms) {
    std::lock_guard lock(d->mutex);
    // Read once at the start of a connection, so it must be set before the client connects.
    d->greetingDelayMs = ms;
}

std::vector<FakeSmtpMessage> FakeSmtp::messages() const {
    // Returns a copy made under the lock, so the test can inspect it while the server goes on
    // recording.
    std::lock_guard lock(d->mutex);
    return d->messages;
}

std::vector<std::string> FakeSmtp::commands() const {
    std::lock_guard lock(d->mutex);
    return d->commands;
}

} // namespace valto::test
