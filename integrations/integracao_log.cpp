/*
 * Writes integration calls to the database log and supplies the wording for it. SituacaoPorStatus
 * turns an HTTP status into a situation, IdentificadorOperacao names the operation, and InsereLog
 * stores the texts it is given. The statement is prepared once in the constructor, while the
 * connection is fetched and given its role again on each insert.
 */
#include "integracao_log.h"

#include "framework/core/session.h"
#include "framework/core/settings.h"

namespace valto::integrations {

// Tests run in order and the first match wins: 204 is concluded, 404 is pending on the client
// side, 503 on the server side. A status that no test matches ends as kSituacaoErroDesconhecido.
// The last value is 0 only for success.
SituacaoIntegracao SituacaoPorStatus(int s) {
    const QString pendente = QStringLiteral("Integração com pendências");
    if (s >= 200 && s <= 299) return {kSituacaoConcluida, QStringLiteral("Integração OK"), 0};
    if (s >= 300 && s <= 414) return {kSituacaoPendenteCliente, pendente, 1};
    if (s >= 500 && s <= 511) return {kSituacaoPendenteServidor, pendente, 1};
    if (s == kStatusConexaoRecusada) return {kSituacaoConexaoRecusada, QStringLiteral("Não Houve Integração"), 1};
    return {kSituacaoErroDesconhecido, pendente, 1};
}

// Only the first letter counts, and it must be upper case. An empty method yields the null
// character and so falls to "PATCH". With prefix "LOTE", a method starting with "G" gives "LOTE
// CONSULTA".
QString IdentificadorOperacao(const QString &metodoLog, const QString &prefixo) {
    QString word;
    switch (metodoLog.isEmpty() ? QChar().unicode() : metodoLog.at(0).unicode()) {
    case 'I': word = QStringLiteral("INCLUSÃO"); break;
    case 'U': word = QStringLiteral("ALTERAÇÃO"); break;
    case 'G': word = QStringLiteral("CONSULTA"); break;
    case 'D': word = QStringLiteral("EXCLUSÃO"); break;
    default: word = QStringLiteral("PATCH"); break;
    }
    return prefixo.isEmpty() ? word : prefixo + QLatin1Char(' ') + word;
}

// The order matters: the password is presented to the database before the role is requested. SET
// ROLE stays in force on the connection, so later statements there run as valto_user.
db::Database &integrationLogDatabase() {
    db::Database &d = autonomousDatabase();
    // the installation's role password, checked by the database
    d.exec(QStringLiteral("SELECT valto.habilita_role_valto_user(:senha)"),
           {{QStringLiteral("senha"), settings::text(QStringLiteral("role_password"))}});
    d.exec(QStringLiteral("SET ROLE valto_user"));
    return d;
}

TDMTarnwickAPI::TDMTarnwickAPI() {
    Q_InsereLog.setSql(QStringList{
        QStringLiteral("SELECT VALTO_MAT.PKG_INTEGRACAO_LOG__INSERIR_LOG("),
        QStringLiteral("  :p_id_integracao_recurso::numeric, :p_identificador::text, :p_chave::text,"),
        QStringLiteral("  :p_situacao::text, :p_jsonenvio::text, :p_jsonretorno::text, :p_mensagemretorno::text,"),
        QStringLiteral("  :p_resolve_pendencia::integer, :p_id_tarnwickapi_contingencia::numeric)")});
    // These names must match the placeholders in the SQL above, because InsereLog finds its
    // parameters by name.
    for (const char *p : {"p_id_integracao_recurso", "p_identificador", "p_chave", "p_situacao", "p_jsonenvio",
                          "p_jsonretorno", "p_mensagemretorno", "p_resolve_pendencia",
                          "p_id_tarnwickapi_contingencia"})
        Q_InsereLog.params().add(QString::fromLatin1(p));
}

void TDMTarnwickAPI::InsereLog(double idIntegracaoRecurso, const QString &identificador, const QString &chave,
                               const QString &situacao, const QString &jsonEnvio, const QString &jsonRetorno,
                               const QString &mensagemRetorno, double idContingencia) {
    Q_InsereLog.paramByName(QStringLiteral("p_id_integracao_recurso")).setAsFloat(idIntegracaoRecurso);
    Q_InsereLog.paramByName(QStringLiteral("p_identificador")).setAsString(identificador);
    Q_InsereLog.paramByName(QStringLiteral("p_chave")).setAsString(chave);
    Q_InsereLog.paramByName(QStringLiteral("p_situacao")).setAsString(situacao);
    Q_InsereLog.paramByName(QStringLiteral("p_jsonenvio")).setAsString(jsonEnvio);
    Q_InsereLog.paramByName(QStringLiteral("p_jsonretorno")).setAsString(jsonRetorno);
    Q_InsereLog.paramByName(QStringLiteral("p_mensagemretorno")).setAsString(mensagemRetorno);
    // Fixed at 0, so callers have no way to pass another value.
    Q_InsereLog.paramByName(QStringLiteral("p_resolve_pendencia")).setAsInteger(0);
    Q_InsereLog.paramByName(QStringLiteral("p_id_tarnwickapi_contingencia")).setAsFloat(idContingencia);
    // Attached just before execution, so the role has been set on this connection by the time the
    // insert runs. Errors from either step are not caught here and reach the caller.
    Q_InsereLog.setDatabase(&integrationLogDatabase());
    Q_InsereLog.execSql();
}

} // namespace valto::integrations
