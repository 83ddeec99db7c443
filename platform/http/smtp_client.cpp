/*
 * Builds one MIME message in memory and gives it to libcurl, which pulls it through a read
 * callback while it talks to the server. The sending function checks addresses, host and port
 * before it makes a handle, then composes the text, sets the options and runs the transfer,
 * turning a failure into a Portuguese error. Composing puts the addresses into the headers as they
 * come, so the checks must run first. The recipient list, the upload cursor and the error buffer
 * are used by libcurl in place and must outlive the transfer.
 */
#include "smtp_client.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace valto::mail {

namespace {

// Owning deleters, so the handle and the list are released on the normal return and on a throw
// alike.
struct CurlFree {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// RFC 2047 encoded word, in pieces short enough for one header line each.
QByteArray encodedWords(const QString &text) {
    // One character outside 32..126 makes the whole text go encoded. Line breaks count among
    // these, so a subject holding one ends up inside base64 instead of starting a new header line.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) ascii = false;
    if (ascii) return text.toLatin1();
    QByteArray out;
    QString rest = text;
    while (!rest.isEmpty()) {
        QString part = rest.left(30);
        rest = rest.mid(part.size());
        // A line break followed by a blank continues the header. Readers drop the blank between
        // two neighbouring encoded words, so the pieces join without a gap.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + part.toUtf8().toBase64() + "?=";
    }
    return out;
}

// MIME allows 76 characters to a base64 line. 100 bytes make 136 characters, written as lines of
// 76 and 60; empty input writes no line.
QByteArray base64Lines(const QByteArray &bytes) {
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// libcurl calls this until it returns 0, which ends the message. With 65536 bytes of room, a
// message of 100000 bytes goes out as 65536, 34464 and then 0.
size_t readCallback(char *buffer, size_t size, size_t nitems, void *userdata) {
    auto *u = static_cast<Upload *>(userdata);
    const size_t room = size * nitems;
    const size_t left = size_t(u->data.size() - u->pos);
    const size_t n = left < room ? left : room;
    memcpy(buffer, u->data.constData() + u->pos, n);
    u->pos += qsizetype(n);
    return n;
}

} // namespace

bool validAddress(const QString &address) {
    static const QRegularExpression re(QStringLiteral("^[^\\s<>(),;:\"\\[\\]@]+@[^\\s<>(),;:\"\\[\\]@]+\\.[^\\s<>(),;:\"\\[\\]@]+$"));
    return re.match(address).hasMatch();
}

// The body and the attachments are written as base64, whose alphabet has no hyphen, so a boundary
// line cannot turn up inside a part.
QByteArray compose(const Message &m, const QByteArray &date, const QByteArray &boundary) {
    QByteArray out;
    out += "Date: " + date + "\r\n";
    out += "From: <" + m.from.toUtf8() + ">\r\n";
    QByteArray to = "<" + m.to.toUtf8() + ">";
    for (const QString &a : m.alsoTo) to += ", <" + a.toUtf8() + ">";
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodedWords(m.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.body.toUtf8());
    for (const Attachment &a : m.attachments) {
        QString name = a.fileName;
        // The name stands inside a quoted parameter: a quote would close it early and a line break
        // would end the header line.
        name.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + a.contentType + "; name=\"" + encodedWords(name) + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=\"" + encodedWords(name) + "\"\r\n\r\n";
        out += base64Lines(a.bytes);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void send(const Message &m) {
    if (!validAddress(m.from)) throw Error(QStringLiteral("Endereço de e-mail do remetente inválido: ") + m.from.simplified());
    if (!validAddress(m.to)) throw Error(QStringLiteral("Endereço de e-mail do destinatário inválido: ") + m.to.simplified());
    for (const QString &a : m.alsoTo)
        if (!validAddress(a)) throw Error(QStringLiteral("Endereço de e-mail do destinatário inválido: ") + a.simplified());
    // A slash or @ would change how the URL built below is split, for example by making the text
    // before @ a user name.
    if (m.host.trimmed().isEmpty() || m.host.contains(QRegularExpression(QStringLiteral("[\\s/@]"))))
        throw Error(QStringLiteral("Servidor de e-mail (SMTP) não configurado."));
    if (m.port < 1 || m.port > 65535) throw Error(QStringLiteral("Porta do servidor de e-mail inválida."));

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) throw Error(QStringLiteral("Não foi possível iniciar o envio do e-mail."));
    CURL *c = curl.get();
    const QByteArray url = (m.implicitTls ? "smtps://" : "smtp://") + m.host.trimmed().toUtf8() + ":" +
                           QByteArray::number(m.port);
    const QByteArray from = "<" + m.from.toUtf8() + ">";
    const QByteArray to = "<" + m.to.toUtf8() + ">";
    const QByteArray user = m.user.toUtf8(), password = m.password.toUtf8(), ca = m.caFile.toLocal8Bit();
    std::unique_ptr<curl_slist, ListFree> rcpt(curl_slist_append(nullptr, to.constData()));
    for (const QString &a : m.alsoTo) {
        const QByteArray outro = "<" + a.toUtf8() + ">";
        // Appending returns the head of the list, so ownership leaves through release() and comes
        // back through reset().
        rcpt.reset(curl_slist_append(rcpt.release(), outro.constData()));
    }

    // The C locale keeps the English day and month names mail headers need, whatever the user's
    // language. The time is taken in UTC, which is why the offset is fixed text.
    const QByteArray date =
        QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000";
    const QByteArray boundary = "=_valto_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    Upload upload{compose(m, date, boundary)};

    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Makes a server without STARTTLS fail the call, reported below as CURLE_USE_SSL_FAILED,
    // instead of going on in clear text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (m.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // The server delivers by this list, not by the To header; both are built from the same fields
    // and must stay in step.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m.totalTimeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) return;
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // The buffer starts zeroed, so an empty one means libcurl left no detail and its general text
    // for the code is used.
    QString detail = QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(rc)).trimmed();
    // A server may echo what it was sent. The test for empty matters: replacing an empty string
    // would put the asterisks between all characters.
    if (!password.isEmpty()) detail.replace(m.password, QStringLiteral("***"));
    QString texto;
    switch (rc) {
    case CURLE_LOGIN_DENIED: texto = QStringLiteral("Usuário ou senha do e-mail recusados pelo servidor"); break;
    case CURLE_COULDNT_CONNECT: texto = QStringLiteral("Não foi possível conectar ao servidor de e-mail"); break;
    case CURLE_OPERATION_TIMEDOUT: texto = QStringLiteral("Tempo esgotado na comunicação com o servidor de e-mail"); break;
    case CURLE_USE_SSL_FAILED: texto = QStringLiteral("O servidor de e-mail não oferece conexão segura"); break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: texto = QStringLiteral("Falha na conexão segura com o servidor de e-mail"); break;
    default:
        // The code stays 0 when no reply arrived, which selects the general text; a reply of 550
        // is shown with its number.
        texto = reply >= 400 ? QStringLiteral("O servidor de e-mail recusou a mensagem (%1)").arg(reply)
                             : QStringLiteral("Falha no envio do e-mail");
    }
    throw Error(texto + QStringLiteral(": ") + detail);
}

} // namespace valto::mail
