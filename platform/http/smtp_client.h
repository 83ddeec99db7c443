#pragma once
// A small blocking SMTP sender over libcurl: one message with a text body and
// attachments held in memory. The connection is always encrypted (implicit TLS
// or STARTTLS required) and the server's certificate verified; the headers are
// built here from single addresses, so no caller text can add a header or a
// recipient. The password never appears in an error text.

#include "platform/core/errors.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace valto::mail {

struct Attachment {
    QString fileName;
    QByteArray contentType = "application/octet-stream";
    QByteArray bytes;
};

struct Message {
    QString host;
    int port = 587;
    bool implicitTls = false;     // true: TLS from the start (smtps); false: STARTTLS, required
    bool authenticate = false;
    QString user;
    QString password;
    QString from;
    QString to;
    std::vector<QString> alsoTo;  // further recipients of the same message, each a single address
    QString subject;
    QString body;                 // plain text
    std::vector<Attachment> attachments;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 60000;
    QString caFile;               // PEM bundle trusted instead of the system's; empty = system
};

// One address, without display name, spaces or line breaks.
bool validAddress(const QString &address);

// The whole message as sent (headers, MIME parts); the date is the caller's.
QByteArray compose(const Message &m, const QByteArray &date, const QByteArray &boundary);

// Sends the message; throws valto::Error with a Portuguese text when the
// message was not accepted.
void send(const Message &m);

} // namespace valto::mail
