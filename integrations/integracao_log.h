#pragma once
// The integration log (VALTO_MAT.INTEGRACAO_LOG): its vocabulary and the data
// module through which the back-end and supplier-monitoring clients log.

#include "platform/db/query.h"

#include <QString>

namespace valto::integrations {

// Situation texts of the webhook connection's rows.
inline const QString kSituacaoConcluida = QStringLiteral("Integração Concluida");
inline const QString kSituacaoPendenteCliente = QStringLiteral("Integração Pendente (Cliente)");
inline const QString kSituacaoPendenteServidor = QStringLiteral("Integração Pendente (Servidor)");
inline const QString kSituacaoConexaoRecusada = QStringLiteral("Conexão Recusada (Servidor não está online)");
inline const QString kSituacaoErroDesconhecido = QStringLiteral("ERRO DESCONHECIDO");

// Status code given to a refused connection, to a network that cannot be
// reached (the socket error codes of the same family; the latter reads as an
// unknown error), and to any other failure without one.
inline constexpr int kStatusConexaoRecusada = 10061;
inline constexpr int kStatusRedeInacessivel = 10051;
inline constexpr int kStatusFalha = 404;

struct SituacaoIntegracao {
    QString situacao;       // SITUACAO
    QString textoCurto;     // the resource's ULTIMA_MENSAGEM
    int resolveIntegracao;  // 1 = pending
};

// The situation of a webhook call by its HTTP status (or 10061/404).
SituacaoIntegracao SituacaoPorStatus(int statusCode);

// "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO" or "PATCH" by the first letter
// of the operation ("I", "U", "G", "D", other), after the prefix and a blank.
QString IdentificadorOperacao(const QString &metodoLog, const QString &prefixo = {});

// The integration log's own session (the module's login, role valto_user):
// each statement commits by itself, so log rows outlive a caller's rollback.
db::Database &integrationLogDatabase();

// The datasets of the back-end integration shared with the supplier-monitoring
// client, on the module's session. Each client owns its own instance.
class TDMTarnwickAPI {
public:
    TDMTarnwickAPI();
    TDMTarnwickAPI(const TDMTarnwickAPI &) = delete;
    TDMTarnwickAPI &operator=(const TDMTarnwickAPI &) = delete;

    // VALTO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG with its nine parameters
    // (p_id_integracao_recurso ... p_id_tarnwickapi_contingencia), run on the
    // integration log's own session: the row stays when the caller rolls back.
    db::Query Q_InsereLog;

    // Fills Q_InsereLog and runs it; p_resolve_pendencia is always 0. Errors raise.
    void InsereLog(double idIntegracaoRecurso, const QString &identificador, const QString &chave,
                   const QString &situacao, const QString &jsonEnvio, const QString &jsonRetorno,
                   const QString &mensagemRetorno, double idContingencia = 0);
};

} // namespace valto::integrations
