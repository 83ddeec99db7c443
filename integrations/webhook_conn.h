#pragma once
// The webhook connection: sends one JSON document to a resource of a
// registered interface (VALTO_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO) and
// holds the interface to its reply convention: a JSON object carrying "status"
// and "message". Every call goes into VALTO_MAT.INTEGRACAO_LOG through a
// database connection of its own, so the rows stay when the caller rolls back.
//
// One instance per post. Credentials go only into the Authorization header:
// never into the log, a message or a result.

#include "dataset_json.h"

#include <QString>

namespace valto::db {
class Database;
}

namespace valto::integrations {

inline const QString kMsgJsonForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Tarnwick ERP! Campos esperados: status e message, "
                   "por favor verifique!");

class TConexao {
public:
    // Connects its own database session; a failure here is retried (and
    // reported) by the first operation that needs the connection.
    TConexao();
    TConexao(const TConexao &) = delete;
    TConexao &operator=(const TConexao &) = delete;

    // The resource is configured (module's session).
    bool RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso);
    // The resource's path (STORED_PROCEDURE), or its name when it has none (module's session).
    QString RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso);
    // "delete" for "D", "insert" for "I", otherwise "update" (by the first letter).
    static QString RetornaOperacao(const QString &AOperacao);
    // {"documento", "operacao", "id_integracao"}; the id is written as a JSON
    // number with its characters unchanged (it must be a number).
    static ordered_json RetornaHeadJson(const QString &ADocumento, const QString &AOperacao,
                                        const QString &Aid_integracao);
    // {"errorCode":"404","status":"Erro","message":AMensagem} as compact text.
    static QString RetornaErroJson(const QString &AMensagem);

    // Sends AJson to AServico of the interface ANomeApi. AOperacao's first letter
    // picks the method ("I" POST, "U" PUT, "D" DELETE); AMetodoLog is the letter
    // the log records; Aid_integracao the log key. AJsonRetorno "N" asks for
    // "OK" (or a failure) instead of the whole reply. Returns the result text;
    // an error status is returned, not raised; other failures raise valto::Error.
    QString RequestJson(const QString &ANomeApi, const QString &AOperacao, const QString &AServico,
                        const QString &Aid_integracao, const ordered_json &AJson, int &AStatusCode,
                        const QString &AMetodoLog, const QString &AJsonRetorno);

private:
    db::Database &Conexao();
    QString RetornaNomeRecurso(const QString &AServico, const QString &ANomeApi);
    void GravaLogIntegracao(const QString &AServico, const QString &AMetodoLog, int AStatusCode,
                            const QString &Aid_integracao, const QString &AJsonEnvio, const QString &AJsonRetorno,
                            const QString &APrefixo, const QString &ANomeApi, const QString &AMensagem);

    bool roleTaken_ = false;
};

} // namespace valto::integrations
