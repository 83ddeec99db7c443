/*
 * Makes one pass over the unsent e-mail rows, sending one message per row and recording the
 * outcome in that row. The ids are listed first without a lock; each row is then read again and
 * locked in its own transaction, so one refusal does not undo the rows before it. Success and
 * refusal both commit, and the counts come back to the caller.
 */
#include "envio_notificacoes.h"

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/http/smtp_client.h"

#include <QStringList>

namespace valto::envio {

namespace {

// The type follows the end of the name in any letter case: "Nota.PDF" gives application/pdf, and
// an unknown ending is sent as plain bytes.
QByteArray tipoConteudo(const QString &nome) {
    const QString n = nome.toLower();
    if (n.endsWith(QLatin1String(".pdf"))) return "application/pdf";
    if (n.endsWith(QLatin1String(".txt"))) return "text/plain";
    return "application/octet-stream";
}

} // namespace

Resultado enviaPendentes(db::Database &d, const Servidor &s, const std::function<void(const QString &)> &registra) {
    Resultado r;
    db::Result pendentes = d.exec(QStringLiteral(
        "SELECT id_notificacao FROM valto.notificacao WHERE tipo = 'E' AND enviado = 0 ORDER BY id_notificacao"));
    for (int i = 0; i < pendentes.rowCount(); ++i) {
        const qlonglong id = pendentes.value(i, 0).toLongLong();
        // The row stays locked while it is sent, so a second sender skips it.
        db::Transaction t(d);
        db::Result linha = d.exec(QStringLiteral(
            "SELECT remetente, destinatario, assunto, mensagem FROM valto.notificacao\n"
            " WHERE id_notificacao = :id AND enviado = 0 FOR UPDATE SKIP LOCKED"),
                                  {{QStringLiteral("id"), id}});
        // No row here means that another sender holds the lock or has sent it since the ids were
        // listed.
        if (linha.rowCount() == 0) continue;
        mail::Message m;
        m.host = s.host;
        m.port = s.port;
        m.implicitTls = s.implicitTls;
        m.authenticate = !s.user.isEmpty();
        m.user = s.user;
        m.password = s.password;
        m.caFile = s.caFile;
        m.from = linha.value(0, 0).toString().trimmed();
        QStringList destinos;
        // Blank pieces are dropped: "A; ;B" yields A and B, so A goes to m.to and B to m.alsoTo.
        for (const QString &e : linha.value(0, 1).toString().split(QLatin1Char(';')))
            if (!e.trimmed().isEmpty()) destinos << e.trimmed();
        m.subject = linha.value(0, 2).toString();
        m.body = linha.value(0, 3).toString();
        if (!destinos.isEmpty()) {
            m.to = destinos.takeFirst();
            m.alsoTo.assign(destinos.begin(), destinos.end());
        }
        db::Result anexos = d.exec(QStringLiteral(
            "SELECT nome_arquivo, anexo FROM valto.notificacao_anexo WHERE id_notificacao = :id ORDER BY id_notificacao_anexo"),
                                   {{QStringLiteral("id"), id}});
        for (int k = 0; k < anexos.rowCount(); ++k) {
            const QString nome = anexos.value(k, 0).toString();
            m.attachments.push_back({nome, tipoConteudo(nome), anexos.value(k, 1).toByteArray()});
        }
        try {
            // Raised inside the try so that a row without recipients is recorded like a refusal.
            if (m.to.isEmpty()) throw Error(QStringLiteral("Notificação sem destinatário."));
            mail::send(m);
            // Runs after mail::send() has returned, so a refused message is not marked as sent.
            d.exec(QStringLiteral("UPDATE valto.notificacao SET enviado = 1, data_envio = sysdate(), erro_envio = NULL,\n"
                                  "       tentativas = coalesce(tentativas, 0) + 1 WHERE id_notificacao = :id"),
                   {{QStringLiteral("id"), id}});
            t.commit();
            ++r.enviados;
            if (registra) registra(QStringLiteral("Notificação %1 enviada").arg(id));
        } catch (const Error &e) {
            // enviado stays 0, which leaves the row for the next pass. A null tentativas counts as
            // 0 and becomes 1. Without the commit below, the note and the count would be lost with
            // the transaction.
            d.exec(QStringLiteral("UPDATE valto.notificacao SET erro_envio = left(:erro, 2000),\n"
                                  "       tentativas = coalesce(tentativas, 0) + 1 WHERE id_notificacao = :id"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("erro"), e.message()}});
            t.commit();
            ++r.recusados;
            if (registra) registra(QStringLiteral("Notificação %1 não enviada: %2").arg(id).arg(e.message()));
        }
    }
    return r;
}

} // namespace valto::envio
