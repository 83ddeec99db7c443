/*
 * Sends one blocking HTTP request through libcurl and returns its status, headers and body. send
 * copies the request's settings into a fresh curl handle, and during the transfer two callbacks
 * fill the response while holding the body to a size limit. When curl reports an error, fail turns
 * its code into a TransportError with a Portuguese message that names the server through
 * displayUrl. An HTTP error status such as 404 is not a failure here: it comes back as a normal
 * response.
 */
#include "http_client.h"

#include "platform/core/brformat.h"

#include <QRegularExpression>
#include <cerrno>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace valto::http {
namespace {

// call_once lets several threads make their first request together and still initialise libcurl a
// single time.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// State shared between send and writeBody: excedido records that the size limit, and not some
// other write error, stopped the transfer.
struct Corpo {
    QByteArray *body;
    qsizetype limite;
    bool excedido = false;
};

size_t writeBody(char *data, size_t size, size_t n, void *user) {
    auto *c = static_cast<Corpo *>(user);
    const size_t bytes = size * n;
    // The body never grows past limite, so the subtraction cannot go negative. With a limit of
    // 1000 and 900 bytes held, a block of 100 is accepted and one of 101 is refused whole.
    if (bytes > size_t(c->limite - c->body->size())) {
        c->excedido = true;
        return 0; // curl ends the transfer with a write error
    }
    c->body->append(data, qsizetype(bytes));
    return bytes;
}

// Rounds up, so 1025 bytes shows as 2.
QString kilobytes(qsizetype bytes) { return QString::number((bytes + 1023) / 1024); }

size_t writeHeader(char *data, size_t size, size_t n, void *user) {
    auto *headers = static_cast<Headers *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
    // A new status line (after 100-continue or a proxy's answer) starts the
    // headers of the next response over.
    if (line.startsWith("HTTP/")) {
        headers->clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Splits at the first colon, so a value with colons of its own stays whole. The blank line
        // that ends the headers has no colon and is skipped.
        headers->emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    // Must equal the size received, even for lines that are ignored, or curl aborts the transfer.
    return size * n;
}

QString seconds(int ms) {
    if (ms % 1000 == 0) return QString::number(ms / 1000);
    return br::formatNumber(ms / 1000.0, 1, false);
}

[[noreturn]] void fail(CURL *curl, CURLcode code, const char *errbuf, const Request &req) {
    const QString where = displayUrl(req.url);
    // errbuf holds curl's detailed text for this transfer but may be empty; the generic text for
    // the code then takes its place.
    const QString detail = QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(code)).trimmed();
    using K = TransportError::Kind;
    switch (code) {
    case CURLE_COULDNT_CONNECT: {
        // curl reports a refusal and a network without a route alike; the socket's error tells them apart
        long osErrno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH)
            throw TransportError(K::Unreachable,
                                 QStringLiteral("Rede inacessível: não há caminho até o servidor %1.").arg(where));
        throw TransportError(K::Refused,
                             QStringLiteral("Conexão recusada: o servidor %1 não está online.").arg(where));
    }
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        // A connect time of zero means the connection was never made, which separates a server
        // that cannot be reached from one that is slow to answer.
        if (connected == 0)
            throw TransportError(K::ConnectTimeout, QStringLiteral("Tempo esgotado ao conectar a %1 (limite de %2 s).")
                                                        .arg(where, seconds(req.connectTimeoutMs)));
        throw TransportError(K::Timeout, QStringLiteral("Tempo esgotado aguardando a resposta de %1 (limite de %2 s).")
                                             .arg(where, seconds(req.totalTimeoutMs)));
    }
    case CURLE_COULDNT_RESOLVE_HOST:
        throw TransportError(K::Resolve, QStringLiteral("Não foi possível localizar o servidor %1.").arg(where));
    case CURLE_PEER_FAILED_VERIFICATION:
        throw TransportError(K::Tls, QStringLiteral("O certificado do servidor %1 não pôde ser verificado (%2).")
                                         .arg(where, detail));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        throw TransportError(K::Tls, QStringLiteral("Falha na conexão segura com %1 (%2).").arg(where, detail));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        throw TransportError(K::Other, QStringLiteral("Endereço inválido: %1.").arg(where));
    default:
        throw TransportError(K::Other, QStringLiteral("Falha na comunicação com %1 (%2).").arg(where, detail));
    }
}

} // namespace

// Upper and lower case are alike. The first of several headers with the same name wins, and an
// absent one gives an empty array, just like a header with an empty value.
QByteArray Response::header(const QByteArray &name) const {
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// A limit below 1 means no limit. Text that fits is returned untouched; longer text first has its
// runs of blanks and line breaks collapsed, which may be enough: "a   b" with a limit of 3 becomes
// "a b" without an ellipsis. The ellipsis itself comes on top of maxChars.
QString excerpt(const QString &text, int maxChars) {
    if (maxChars < 1 || text.size() <= maxChars) return text;
    const QString t = text.simplified();
    if (t.size() <= maxChars) return t;
    return t.left(maxChars).trimmed() + QChar(0x2026);
}

// Drops user info, query and fragment, since those parts of an address can carry passwords or
// tokens and the result goes into messages.
QString displayUrl(const QString &url) {
    QUrl u(url, QUrl::TolerantMode);
    if (u.isValid() && !u.scheme().isEmpty())
        return u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Not parseable: still drop anything that looks like "user:password@".
    QString s = url;
    // The captured scheme is put back and everything up to the @ is removed. For "me@host/a?k=1",
    // which has no scheme, this leaves "host/a?k=1", and the cut at the question mark then gives
    // "host/a".
    s.replace(QRegularExpression(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)?[^/@?#]*@")), QStringLiteral("\\1"));
    return s.section(QLatin1Char('?'), 0, 0);
}

Response send(const Request &req) {
    globalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) throw TransportError(TransportError::Kind::Other, QStringLiteral("Falha ao iniciar o cliente HTTP."));
    CURL *c = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    Response resp;

    const QByteArray url = req.url.toUtf8();
    const QByteArray method = req.method.toUpper();
    const QByteArray user = req.user.toUtf8();
    const QByteArray password = req.password.toUtf8();
    const QByteArray caFile = req.caFile.toUtf8();
    const QByteArray certFile = req.clientCertFile.toUtf8();
    const QByteArray certPassword = req.clientCertPassword.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps curl from using signals for its timeouts, which would not work in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Other schemes fail as an unsupported protocol, which fail reports as an invalid address.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: the caller receives the 3xx response with its Location header.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // Zero or negative timeouts fall back to 10 s for connecting and 30 s for the whole transfer.
    // The cast matters because curl_easy_setopt is variadic and reads a long here.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(req.connectTimeoutMs > 0 ? req.connectTimeoutMs : 10000));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(req.totalTimeoutMs > 0 ? req.totalTimeoutMs : 30000));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (!certFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_SSLCERT, certFile.constData());
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, certPassword.constData());
    }

    if (req.basicAuth) {
        // CURLAUTH_BASIC alone makes curl send the header with the first request.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // Setting the body fields below already makes the request a POST; for other methods this
        // replaces just the verb.
        if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
        // POST and PUT send a body even when it is empty, while a method such as DELETE sends one
        // only if the request has it.
        if (method == "POST" || method == "PUT" || !req.body.isEmpty()) {
            // The explicit size lets the body contain zero bytes. curl does not copy the data
            // behind CURLOPT_POSTFIELDS, so req.body must stay unchanged until the transfer ends.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.constData());
        }
    }

    curl_slist *lines = nullptr;
    for (const auto &[name, value] : req.headers) {
        const QByteArray line = name + ": " + value;
        // curl_slist_append returns null on failure and leaves the list as it was; keeping the old
        // head then avoids losing the lines already added.
        if (curl_slist *l = curl_slist_append(lines, line.constData())) lines = l;
    }
    if (curl_slist *l = curl_slist_append(lines, "Expect:")) lines = l; // no 100-continue round trip
    // curl keeps a pointer to this list and does not copy it, so it has to outlive
    // curl_easy_perform.
    std::unique_ptr<curl_slist, ListDeleter> list(lines);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

    const qsizetype limite = req.maxResponseBytes > 0 ? req.maxResponseBytes : kMaxResponseBytes;
    Corpo corpo{&resp.body, limite};
    // a declared length above the limit is refused before the body comes
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limite));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &writeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &resp.headers);

    const CURLcode rc = curl_easy_perform(c);
    // The limit is hit in two ways: curl refuses a declared length that is too large, or writeBody
    // stops a body whose length was not announced. A write error without excedido goes on to fail.
    if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && corpo.excedido))
        throw TransportError(TransportError::Kind::TooLarge,
                             QStringLiteral("A resposta de %1 excede o limite de %2 KB.")
                                 .arg(displayUrl(req.url), kilobytes(limite)));
    if (rc != CURLE_OK) fail(c, rc, errbuf, req);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    resp.status = int(status);
    return resp;
}

} // namespace valto::http
