#pragma once
// The supplier-monitoring client (API "SMGEO"): files a monitoring request for a
// farm's CAR number, or consults an earlier request and its monitoring answer.
// Every call is logged through TDMTarnwickAPI. Failures come back in the result,
// never as exceptions (only a log row that cannot be written raises).
//
// The secret goes only into the authentication body and the token only into the
// X-Token header: neither reaches a log row, a result or a message.

#include "integracao_log.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace valto::integrations {

enum class tMetodo { POST, GET, PUT };

struct TAutenticacao {
    QString status;       // "Autenticado" or empty
    QString smessage;
    QString token;
    QString jsonEnviado;  // without "senha"
    QString jsonRetorno;  // with the token masked
};

struct TPecuarista {
    QString idPecuarista;
    QString status;
};

struct TPropriedade {
    QString idPropriedade;
    TPecuarista pecuarista;
    QString idVinculo;
    QString status;
    QString jsonEnvio;
    QString jsonRetorno;
};

// Dates are null when absent.
struct TMonitoramento {
    QString idSolicitacao;
    QDateTime data_solicitacao;
    QString observacoes;
    QString parecer;
    QString status_solicitacao;
    QString status_solicitacao_descricao;
    QDateTime data_conclusao;
    QString status_compra;
    QString status_servico;
    QString status_monitoramento;
    QString status_monitoramento_descricao;
    QString smessage;
    QString monitoramento;
    QString bioma;
    QString latitude;
    QString longitude;
    QString coordenadas_alteradas;
    QString tipo_monitoramento;
    QDateTime data_monitoramento;
    QString analista;
    QString anotacoes;
    QString status;
    QString latitudeDecimal;
    QString longitudeDecimal;
    QString id_smba;
    QString nao_teve_comercializacao;
    QDateTime data_cadastro_partida;
    QString user_alteracao_partida;
    QString blockChainHash;
    QString analise_cartografica_complemento;
    QString analise_cartografica_parecer;
    QString pdf;
};

// Texts of the request codes 0-3 and of the monitoring codes 0-3; "" for others.
QString DescricaoSolicitacao(const QString &codigo);
QString DescricaoMonitoramento(const QString &codigo);

// "YYYY-MM-DD hh:mm:ss" read by position as dd/mm/yyyy hh:mm:ss; null when blank or unreadable.
QDateTime ConverteDataHora(const QString &texto);

// How the caller shows the outcome when asked to: its dialog service.
struct AvisoMonitoramento {
    std::function<void(const QString &)> informacao;
    std::function<void(const QString &)> aviso;
};

class tNicePlanetAPI {
public:
    explicit tNicePlanetAPI(AvisoMonitoramento avisos = {});
    tNicePlanetAPI(const tNicePlanetAPI &) = delete;
    tNicePlanetAPI &operator=(const tNicePlanetAPI &) = delete;

    TMonitoramento obterMonitoramento(const QString &car, const QString &unidade_origem,
                                      const QString &id_ordem_compra_gado, const QString &idSolicitacao,
                                      bool exibirMensagem, const QString &prioridade, const QString &observacao,
                                      const QString &id_propriedade_rural);
    TAutenticacao autenticacao(const QString &chave, const QString &prefixo);
    TPecuarista listarPecuaristaOffline(const QString &id_ordem_compra_gado, const QString &id_propriedade_rural);
    TPropriedade listarPropriedadeOffline(const QString &id_ordem_compra_gado, const QString &id_propriedade_rural);

    QString host() const { return FHost; }
    QString servicoHost() const { return FServicoHost; }
    qlonglong servicoIdRecurso() const { return FServicoIdRecurso; }

private:
    struct Resposta {
        QString texto;
        bool falhou = false;  // no answer, or an HTTP error status
        QString mensagem;     // the failure's text
    };

    void CarregaDadosAPI(qlonglong id);
    bool BuscaRecurso(const QString &nome);
    Resposta executarRequisicao(const QString &url, const QString &json, tMetodo metodo, const QString &token);
    void GravaLogIntegracao(const QString &chave, const QString &identificador, const QString &jsonEnvio,
                            const QString &jsonRetorno, const QString &mensagem, const QString &situacao);

    TDMTarnwickAPI dm_;
    AvisoMonitoramento avisos_;
    QString FHost, FPorta, FUsuario, FSenha, FDominio;
    QString FServico, FServicoHost;
    qlonglong FServicoIdRecurso = 0;
};

} // namespace valto::integrations
