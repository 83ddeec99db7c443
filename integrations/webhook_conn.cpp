/*
 * Sends JSON documents to a registered HTTP interface and records the outcome in
 * VALTO_MAT.INTEGRACAO_LOG. RequestJson is the centre: it reads the interface's address and
 * credentials, picks the HTTP verb, sends, judges the reply and passes the result to
 * GravaLogIntegracao. The small Retorna helpers prepare its inputs, such as the service path and
 * the document head, or shape its error replies. Log statements go through Conexao() rather than
 * the session database. Callers must handle both outcomes: some failures come back as reply text,
 * others are thrown as Error.
 */
#include "webhook_conn.h"
#include "platform/core/clock.h"

#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/core/settings.h"
#include "http_settings.h"
#include "integracao_log.h"
#include "platform/core/brformat.h"
#include "platform/http/http_client.h"

#include <QDateTime>
#include <optional>

namespace valto::integrations {
namespace {

// Gives a JSON value as plain text: a string loses its quotes, null becomes an empty string, and
// anything else is serialised, so the number 200 becomes "200".
QString jsonText(const ordered_json &v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

} // namespace

// Claims the log connection early. A failure is swallowed so that the object can still be built
// while the database is down.
TConexao::TConexao() {
    try {
        Conexao();
    } catch (const std::exception &) {
        // Retried by the first operation; its failure ends the call with the database's message.
    }
}

// The first successful call goes through integrationLogDatabase(), later ones through
// autonomousDatabase(). The flag is set only after the first has returned, so if it throws, the
// next call tries it again.
db::Database &TConexao::Conexao() {
    if (!roleTaken_) {
        db::Database &d = integrationLogDatabase();
        roleTaken_ = true;
        return d;
    }
    return autonomousDatabase();
}

bool TConexao::RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso) {
    return RecursoIntegracaoHabilitado(ANomeApi, ANomeRecurso);
}

// Looks up the path stored for a resource, ignoring case. With no matching row, no URL on the
// interface or an empty path, the resource name itself serves as the path. RetornaNomeRecurso does
// the reverse lookup.
QString TConexao::RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso) {
    const QVariant v = sessionDatabase().scalar(
        QStringLiteral("SELECT R.STORED_PROCEDURE FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE UPPER(R.NOME_RECURSO) = UPPER(:NomeRecurso)\n"
                       "   AND UPPER(A.NOME) = UPPER(:nomeApi)\n"
                       "   AND A.URL IS NOT NULL\n"
                       " ORDER BY R.ID_INTEGRACAO_RECURSO LIMIT 1"),
        {{QStringLiteral("NomeRecurso"), ANomeRecurso}, {QStringLiteral("nomeApi"), ANomeApi}});
    const QString path = v.toString();
    return path.isEmpty() ? ANomeRecurso : path;
}

// Only the first letter counts, and it must be upper case. Anything that starts with neither D nor
// I, an empty string included, becomes "update"; RequestJson is stricter and wants a U before it
// uses PUT.
QString TConexao::RetornaOperacao(const QString &AOperacao) {
    if (AOperacao.startsWith(QLatin1Char('D'))) return QStringLiteral("delete");
    if (AOperacao.startsWith(QLatin1Char('I'))) return QStringLiteral("insert");
    return QStringLiteral("update");
}

ordered_json TConexao::RetornaHeadJson(const QString &ADocumento, const QString &AOperacao,
                                       const QString &Aid_integracao) {
    // With exceptions switched off, malformed text yields a discarded value, so every bad
    // identifier ends in the one message below. "12" passes and is written to the head as a
    // number; "007", a quoted "12" and " 12" with its space are refused.
    const ordered_json id = ordered_json::parse(Aid_integracao.trimmed().toStdString(), nullptr, false);
    if (id.is_discarded() || !id.is_number() || Aid_integracao.trimmed() != Aid_integracao)
        throw Error(QStringLiteral("Identificador de integração inválido: \"%1\".").arg(Aid_integracao));
    ordered_json head = ordered_json::object();
    head["documento"] = ADocumento.toStdString();
    head["operacao"] = AOperacao.toStdString();
    head["id_integracao"] = id;
    return head;
}

// Wraps a local failure in the same status and message shape as a remote reply. The errorCode is
// "404" whatever the cause, so it can't be used to tell failures apart. Building it as JSON
// escapes quotes in the message.
QString TConexao::RetornaErroJson(const QString &AMensagem) {
    ordered_json e = ordered_json::object();
    e["errorCode"] = "404";
    e["status"] = "Erro";
    e["message"] = AMensagem.toStdString();
    return QString::fromStdString(e.dump());
}

// Ends in one of three ways. A missing URL or an unsuccessful HTTP status returns text; a reply
// with the expected fields returns its text, or "OK" when AJsonRetorno is "N"; all else is logged
// and thrown as Error. AStatusCode is set only once a response has arrived, so the caller should
// initialise it.
QString TConexao::RequestJson(const QString &ANomeApi, const QString &AOperacao, const QString &AServico,
                              const QString &Aid_integracao, const ordered_json &AJson, int &AStatusCode,
                              const QString &AMetodoLog, const QString &AJsonRetorno) {
    const QByteArray body = QByteArray::fromStdString(AJson.dump());
    const QString envio = QString::fromUtf8(body);
    std::optional<QString> held; // a reply that broke the convention
    QString failure;
    int codigoFalha = kStatusFalha;
    try {
        // One trailing slash is cut because the service is appended with its own: "host/api/" and
        // "host/api" both give "host/api/lote". If several rows share the name, the lowest id is
        // used.
        const db::Result api = Conexao().exec(
            QStringLiteral("SELECT ID_INTEGRACAO_API, NOME,\n"
                           "       CASE WHEN URL LIKE '%/' THEN SUBSTR(URL, 1, LENGTH(URL) - 1) ELSE URL END URL,\n"
                           "       TRIM(USUARIO) USUARIO, ") + colunaSenhaApi() + QStringLiteral("\n"
                           "  FROM VALTO_MAT.INTEGRACAO_API\n"
                           " WHERE UPPER(NOME) = :nome_api\n"
                           " ORDER BY ID_INTEGRACAO_API"),
            {{QStringLiteral("nome_api"), ANomeApi.toUpper()}, {QStringLiteral("senha_role"), senhaRole()}});
        const QString url = api.rowCount() > 0 ? api.value(0, QStringLiteral("URL")).toString() : QString();
        // No row and a null URL both end here. The call returns before anything is sent or logged,
        // and AStatusCode keeps the caller's value.
        if (url.isEmpty()) return RetornaErroJson(QStringLiteral("URL API não informado."));

        QByteArray method;
        if (AOperacao.startsWith(QLatin1Char('I'))) method = "POST";
        else if (AOperacao.startsWith(QLatin1Char('U'))) method = "PUT";
        else if (AOperacao.startsWith(QLatin1Char('D'))) method = "DELETE";

        QString reply; // with no method nothing is sent, and the empty reply breaks the convention
        if (!method.isEmpty()) {
            http::Request req;
            req.method = method;
            req.url = url + QLatin1Char('/') + AServico;
            req.body = body;
            req.headers = {{"Content-Type", "application/json; charset=UTF-8"},
                           {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                           {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
            req.user = api.value(0, QStringLiteral("USUARIO")).toString();
            req.password = api.value(0, QStringLiteral("SENHA")).toString().trimmed();
            // Either credential alone is enough to turn on basic authentication; with both empty
            // the request goes out without it.
            req.basicAuth = !req.user.isEmpty() || !req.password.isEmpty();
            applyInstallationSettings(req);
            const http::Response resp = http::send(req);

            if (!resp.success()) {
                // The caller judges an error status; it is logged and returned.
                AStatusCode = resp.status;
                QString result = QString::fromUtf8(resp.body);
                // An empty 403 body would leave the caller with no text to show, so one is made
                // up. Its errorCode still reads "404"; the real 403 is in AStatusCode and in the
                // log.
                if (resp.status == 403 && result.trimmed().isEmpty())
                    result = RetornaErroJson(QStringLiteral("403 : Permissão negada"));
                GravaLogIntegracao(AServico, AMetodoLog, resp.status, Aid_integracao, envio, result, {}, ANomeApi, {});
                return result;
            }
            AStatusCode = resp.status;
            reply = QString::fromUtf8(resp.body);
            // Renames the Portuguese key before the check below, so both spellings pass and the
            // caller and the log see only "message".
            reply.replace(QStringLiteral("\"mensagem\""), QStringLiteral("\"message\""));
        }

        // This is a text search, not a parse: the two words may stand anywhere in the reply. Only
        // the "N" mode below requires valid JSON.
        if (reply.contains(QLatin1String("status")) && reply.contains(QLatin1String("message"))) {
            GravaLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, envio, reply, {}, ANomeApi, {});
            if (AJsonRetorno != QLatin1String("N")) return reply;
            const ordered_json j = ordered_json::parse(reply.toStdString(), nullptr, false);
            if (j.is_discarded() || !j.is_object())
                throw Error(QStringLiteral("Resposta do Tarnwick ERP não é um objeto JSON válido."));
            // The word was found in the text but isn't a top-level key, for instance because it is
            // nested, so the reply is returned unjudged.
            if (!j.contains("status")) return reply;
            // Only the exact text "OK" is success; a numeric 200 becomes "200" and counts as a
            // refusal. The throw lands in the handler below, which passes the remote message on to
            // the caller.
            if (jsonText(j["status"]) != QLatin1String("OK"))
                throw Error(j.contains("message") ? jsonText(j["message"]) : QString());
            return QStringLiteral("OK");
        }
        // Keeps the reply so that the log shows what really arrived, with the convention message
        // beside it. An empty reply is held too, since the optional is then set.
        held = reply;
        throw Error(kMsgJsonForaDoPadrao);
    } catch (const http::TransportError &e) {
        failure = e.message();
        if (e.refused()) codigoFalha = kStatusConexaoRecusada;
        else if (e.unreachable()) codigoFalha = kStatusRedeInacessivel;
    } catch (const Error &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }

    // The log takes codigoFalha, not AStatusCode: a reply that arrived with 200 but broke the
    // convention is logged as a failure while AStatusCode stays 200.
    const QString result = held ? *held : RetornaErroJson(failure);
    GravaLogIntegracao(AServico, AMetodoLog, codigoFalha, Aid_integracao, envio,
                       result, {}, ANomeApi, held ? failure : QString());
    // Whatever was caught leaves as Error, after the log has been written.
    throw Error(failure);
}

QString TConexao::RetornaNomeRecurso(const QString &AServico, const QString &ANomeApi) {
    const QVariant v = Conexao().scalar(
        QStringLiteral("SELECT R.NOME_RECURSO FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE UPPER(R.STORED_PROCEDURE) = UPPER(:servico)\n"
                       "   AND UPPER(A.NOME) = UPPER(:nome_api)\n"
                       "   AND A.URL IS NOT NULL\n"
                       " ORDER BY R.ID_INTEGRACAO_RECURSO LIMIT 1"),
        {{QStringLiteral("servico"), AServico}, {QStringLiteral("nome_api"), ANomeApi}});
    const QString nome = v.toString();
    return nome.isEmpty() ? AServico : nome;
}

// Closes older pending rows for the same call, inserts the new row, then updates the resource's
// status if nothing was closed.
void TConexao::GravaLogIntegracao(const QString &AServico, const QString &AMetodoLog, int AStatusCode,
                                  const QString &Aid_integracao, const QString &AJsonEnvio,
                                  const QString &AJsonRetorno, const QString &APrefixo, const QString &ANomeApi,
                                  const QString &AMensagem) {
    const QString identificador = IdentificadorOperacao(AMetodoLog, APrefixo);
    const SituacaoIntegracao s = SituacaoPorStatus(AStatusCode);
    // Without a message of its own, the row stores the reply in both columns.
    const QString mensagem = AMensagem.isEmpty() ? AJsonRetorno : AMensagem;

    db::Database &conn = Conexao();
    const QString nomeRecurso = RetornaNomeRecurso(AServico, ANomeApi);
    // The path only has to contain the service. If no path equals "lote", the name falls back to
    // "lote", and a resource named LOTE with path "api/lote" is still found.
    const db::Result recurso = conn.exec(
        QStringLiteral("SELECT R.ID_INTEGRACAO_RECURSO FROM VALTO_MAT.INTEGRACAO_RECURSO R\n"
                       "  JOIN VALTO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
                       " WHERE UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)\n"
                       "   AND UPPER(R.STORED_PROCEDURE) LIKE '%' || UPPER(:servico) || '%'\n"
                       "   AND UPPER(A.NOME) = UPPER(:nome_api)\n"
                       " ORDER BY R.ID_INTEGRACAO_RECURSO LIMIT 1"),
        {{QStringLiteral("nome_recurso"), nomeRecurso},
         {QStringLiteral("servico"), AServico},
         {QStringLiteral("nome_api"), ANomeApi}});
    // A log row needs a resource id, so a call to an unregistered resource leaves no row and
    // raises no error.
    if (recurso.rowCount() == 0) return;
    const QVariant idRecurso = recurso.value(0, 0);

    // Drawn before both writes because the older rows must point to the new one. It stands outside
    // the try blocks, so a failure here reaches the caller.
    const qlonglong novo = qlonglong(ProximoSequencial(QStringLiteral("valto_mat.sq_integracao_log")));

    // Each write commits by itself; a failing one is not allowed to stop the call.
    bool superseded = false;
    // Example: row 41 for key 7 is pending and this call draws 42; row 41 then gets
    // ID_RESOLVE_INTEGRACAO 42 and its pending flag drops to 0. Whether the call is still pending
    // now depends on row 42. The id comparison leaves rows with higher numbers alone.
    try {
        superseded = conn.exec(QStringLiteral("UPDATE VALTO_MAT.INTEGRACAO_LOG\n"
                                              "   SET ID_RESOLVE_INTEGRACAO = :novo, RESOLVE_INTEGRACAO = 0\n"
                                              " WHERE ID_INTEGRACAO_RECURSO = :recurso\n"
                                              "   AND IDENTIFICADOR = :identificador\n"
                                              "   AND CHAVE = :chave\n"
                                              "   AND RESOLVE_INTEGRACAO = 1\n"
                                              "   AND ID_INTEGRACAO_LOG < :novo"),
                               {{QStringLiteral("novo"), novo},
                                {QStringLiteral("recurso"), idRecurso},
                                {QStringLiteral("identificador"), identificador},
                                {QStringLiteral("chave"), Aid_integracao}})
                         .affectedRows() > 0;
    } catch (const std::exception &) {
    }
    try {
        conn.exec(QStringLiteral("INSERT INTO VALTO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO,\n"
                                 "       TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO,\n"
                                 "       MENSAGEM_RETORNO, RESOLVE_INTEGRACAO)\n"
                                 "VALUES (:id, :recurso, :momento::timestamp, :identificador, :chave, :situacao,\n"
                                 "        :envio, :retorno, :mensagem, :resolve)"),
                  {{QStringLiteral("id"), novo},
                   {QStringLiteral("recurso"), idRecurso},
                   {QStringLiteral("momento"), Clock::currentDateTime()},
                   {QStringLiteral("identificador"), identificador},
                   {QStringLiteral("chave"), Aid_integracao},
                   {QStringLiteral("situacao"), s.situacao},
                   {QStringLiteral("envio"), AJsonEnvio},
                   {QStringLiteral("retorno"), AJsonRetorno},
                   {QStringLiteral("mensagem"), mensagem},
                   {QStringLiteral("resolve"), s.resolveIntegracao}});
    } catch (const std::exception &) {
    }
    // Also runs when the update above failed, since superseded is then still false.
    if (!superseded) {
        try {
            conn.exec(QStringLiteral("SELECT valto_mat.registra_situacao_recurso(:recurso, :ponteiro, :mensagem)"),
                      {{QStringLiteral("ponteiro"), br::formatDateTime(Clock::currentDateTime())},
                       {QStringLiteral("mensagem"), s.textoCurto},
                       {QStringLiteral("recurso"), idRecurso}});
        } catch (const std::exception &) {
        }
    }
}

} // namespace valto::integrations
