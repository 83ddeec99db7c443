#pragma once
// Sends the pending e-mails of the notification queue (VALTO.NOTIFICACAO rows
// of kind 'E' not yet sent) with their attachments, one message per row to all
// of its ";"-separated recipients, and marks each row sent. A row the server
// refuses stays pending with its refusal noted, for the next run.

#include <QString>
#include <functional>

namespace valto::db { class Database; }

namespace valto::envio {

struct Servidor {
    QString host;
    int port = 587;
    bool implicitTls = false;
    QString user;          // empty: no authentication
    QString password;
    QString caFile;        // PEM bundle trusted instead of the system's
};

struct Resultado {
    int enviados = 0;
    int recusados = 0;
};

// One pass over the queue. `registra` receives a line per row (never a password).
Resultado enviaPendentes(db::Database &d, const Servidor &s, const std::function<void(const QString &)> &registra = {});

} // namespace valto::envio
