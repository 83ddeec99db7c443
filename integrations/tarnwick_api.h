#pragma once
// The back-end integration client: publishes a date's slaughter schedule, a
// lot's carcass weighings and an order's cattle receiving to the interface
// registered as TARNWICKAPI, or withdraws them. Each production line switches
// the integration on and picks online (sent; a refusal fails the caller) or
// offline (only logged, to be replayed by resolverIntegracao).
//
// Every call is logged through TDMTarnwickAPI on the integration log's own
// session, so its row stays when the caller rolls back. The credentials go
// only into the Authorization header.

#include "integracao_log.h"

#include <QDate>
#include <functional>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

namespace valto::db {
class Database;
}

namespace valto::integrations {

enum class tOperacao { tInsere, tDelete };
enum class tModoOperacao { tonline, toffline };

struct TResultado {
    bool result = false;
    QString jsonEnvio;
    QString jsonRetorno;
    QString mensagemRetorno;
    QString situacaoIntegracao;   // "Executada", "Resolvido", "Falha na Execução" or "Offline"
};

inline const QString kSituacaoExecutada = QStringLiteral("Executada");
inline const QString kSituacaoResolvido = QStringLiteral("Resolvido");
inline const QString kSituacaoFalhaExecucao = QStringLiteral("Falha na Execução");
inline const QString kSituacaoOffline = QStringLiteral("Offline");

class tTarnwickApi {
public:
    // Reads the interface's address and credentials once. A URL whose port is
    // not 1-65535 fails; no interface row leaves every operation idle.
    tTarnwickApi();
    tTarnwickApi(const tTarnwickApi &) = delete;
    tTarnwickApi &operator=(const tTarnwickApi &) = delete;

    TResultado integrarEscalaAbate(const QDate &data_abate, tOperacao operacao);
    TResultado integrarPesagensAbate(double id_lote_abate, const QDate &data_abate, tOperacao operacao);
    // Withdrawing only, for now: sending the receiving document is refused with a message.
    TResultado integrarRecebimentoGado(double id_ordem_compra_gado, tOperacao operacao);
    // Sends the logged call again, online, whatever the line's switches say.
    TResultado resolverIntegracao(double id_log);

    // The address parts read at creation (scheme and host, port).
    QString host() const { return FHost; }
    int porta() const { return FPorta; }

private:
    bool BuscaRecurso(const QString &nomeRecurso);
    TResultado Executa(const QString &recurso, const QByteArray &metodo, const QString &rotulo,
                       const QString &chave, const std::function<nlohmann::ordered_json()> &documento);
    QString Envia(const QByteArray &metodo, const QByteArray &body);
    bool LeChaves(const QString &sql, const QString &param, const QVariant &valor, QVariant *ordemIntegracao);

    TResultado enviarEscalaAbate(const QDate &data);
    TResultado excluirEscalaAbate(const QDate &data);
    TResultado enviarPesagensAbate(double id_lote_abate);
    TResultado excluirPesagensAbate(double id_lote_abate);
    TResultado enviarRecebimento(double id_ordem_compra_gado);
    TResultado excluirRecebimento(double id_ordem_compra_gado);

    TDMTarnwickAPI dm_;
    tModoOperacao FModoOperacao = tModoOperacao::tonline;
    QString FHost;
    int FPorta = 0;
    QString FUsuario, FSenha;
    QString FServico, FServicoHost;
    qlonglong FServicoIdRecurso = 0;
    bool FResolve = false;
    QVariant FidTarnwickAPIContingencia;
};

} // namespace valto::integrations
