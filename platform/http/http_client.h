#pragma once
// A small blocking HTTP client over libcurl's easy interface. The module's
// service calls are synchronous on the UI thread, so nothing here is async.
//
// Safety defaults: TLS peers are always verified (an optional CA file replaces
// the system store), only http and https are spoken, redirects are not
// followed, every request has a connect and a total time-out, and an answer is
// read up to a size limit. Credentials travel in the Authorization header only;
// they never appear in an error text.

#include "platform/core/errors.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace valto::http {

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// The default limit of an answer's body: far above any service's document, far
// below what would exhaust the workstation.
inline constexpr qsizetype kMaxResponseBytes = 8 * 1024 * 1024;

struct Request {
    QByteArray method = "GET";    // GET, POST, PUT, DELETE, PATCH, ...
    QString url;
    Headers headers;              // sent as given (no Authorization here: use basicAuth)
    QByteArray body;              // sent for every method but GET/HEAD when not empty, and always for POST/PUT
    // Preemptive HTTP basic authentication: sent with the first request.
    bool basicAuth = false;
    QString user;
    QString password;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    QString caFile;               // PEM bundle trusted instead of the system's; empty = system
    // Client certificate (PKCS#12 file) for servers that ask for one; its
    // password goes to the TLS layer only.
    QString clientCertFile;
    QString clientCertPassword;
    // A longer body fails the call (TransportError::Kind::TooLarge); 0 or less = the default.
    qsizetype maxResponseBytes = kMaxResponseBytes;
};

struct Response {
    int status = 0;
    Headers headers;              // of the final response, names as received
    QByteArray body;
    // First header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool success() const { return status >= 200 && status <= 299; }
};

// A request that got no HTTP answer. The message is Portuguese and names the
// address without any user information.
class TransportError : public Error {
public:
    enum class Kind { Refused, Unreachable, ConnectTimeout, Timeout, Resolve, Tls, TooLarge, Other };
    TransportError(Kind kind, const QString &message) : Error(message), kind_(kind) {}
    Kind kind() const { return kind_; }
    bool refused() const { return kind_ == Kind::Refused; }
    // No route to the server's network or host.
    bool unreachable() const { return kind_ == Kind::Unreachable; }
    bool timedOut() const { return kind_ == Kind::ConnectTimeout || kind_ == Kind::Timeout; }

private:
    Kind kind_;
};

// Sends the request and waits for the answer. Any HTTP status is a Response;
// only a failure to get one throws TransportError.
Response send(const Request &request);

// The address as it may be shown or logged: user information removed.
QString displayUrl(const QString &url);

// A reply's text as it may be shown in a message: as it is when it fits in
// maxChars characters, otherwise with blanks and line breaks folded and cut
// there with "…".
QString excerpt(const QString &text, int maxChars = 400);

} // namespace valto::http
