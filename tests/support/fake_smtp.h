#pragma once
// A local fake SMTP service for tests of the mail sender: it listens on
// 127.0.0.1 on an ephemeral port, in a thread of its own, offers STARTTLS with
// a self-signed certificate (caFile() to trust it) and AUTH PLAIN/LOGIN for one
// user, and records every message it accepted.
//
//   test::FakeSmtp smtp("compras@x.example", "s3nha");
//   ... send to 127.0.0.1:smtp.port() trusting smtp.caFile() ...
//   ASSERT_EQ(smtp.messages().size(), 1u);
//
// Scripted failures: failAt("MAIL" | "RCPT" | "DATA" | "END", 554) answers that
// step with the code; delayGreeting(ms) holds the greeting back (time-outs).

#include <memory>
#include <string>
#include <vector>

namespace valto::test {

struct FakeSmtpMessage {
    std::string from;
    std::vector<std::string> to;
    std::string user;        // who authenticated ("" when nobody)
    bool tls = false;        // the message came over TLS
    std::string data;        // as received, dot-stuffing undone
};

class FakeSmtp {
public:
    FakeSmtp(std::string user, std::string password);
    ~FakeSmtp();
    FakeSmtp(const FakeSmtp &) = delete;
    FakeSmtp &operator=(const FakeSmtp &) = delete;

    int port() const;
    std::string caFile() const;

    void failAt(const std::string &step, int code);
    void delayGreeting(int ms);

    std::vector<FakeSmtpMessage> messages() const;
    // Commands received (AUTH arguments blanked), in order.
    std::vector<std::string> commands() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace valto::test
