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

struct TArquivo {
    QString idArquivo;
    QString url;
    QString status;
};

struct TNFe {
    QString idNFe;
    QString status;
};

struct TGTA {
    QString idGTA;
    QString status;
};

struct TVinculo {
    QString idVinculo;
    QString status;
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

// The text up to and including its last "}"; empty without one.
QString RecortaJSON(const QString &texto);
// 1-based position of the last occurrence of the character, 0 when absent.
int UltimaPosicao(const QString &texto, QChar caractere);
// {"Erro": mensagem}
QString JSONErro(const QString &mensagem);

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

    // Online lookups at the service.
    TPecuarista listarPecuarista(const QString &cpf, const QString &id_ordem_compra_gado);
    TPropriedade listarPropriedade(const QString &car, const QString &id_ordem_compra_gado,
                                   const QString &tokenMonitoramento);

    // Registration and update: `key` is the caller's id of the thing (it labels
    // the log row), `jsonEnvio` the document the caller built; `jsonRetorno`
    // receives the reply text. Failures come back in `status` with an empty id.
    // File uploads send the member "file" as the attached file: it must name a
    // regular file inside the installation's folder `monitoramento_pasta_arquivos`.
    TPecuarista inserirPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TPropriedade inserirPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TVinculo inserirVinculo(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo inserirArquivoPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo inserirArquivoPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TGTA inserirGTA(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TNFe inserirNFe(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TPecuarista alterarPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TPropriedade alterarPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TVinculo alterarVinculo(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo alterarArquivoPecuarista(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TArquivo alterarArquivoPropriedade(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);
    TNFe alterarNFe(const QString &key, const QString &jsonEnvio, QString &jsonRetorno);

    QString host() const { return FHost; }
    QString servicoHost() const { return FServicoHost; }
    qlonglong servicoIdRecurso() const { return FServicoIdRecurso; }

private:
    struct Resposta {
        QString texto;
        bool falhou = false;  // no answer, or an HTTP error status
        QString mensagem;     // the failure's text
    };

    // One registration or update operation of the family.
    enum class Leitura { Id, IdOuDados, Arquivo, Chave };
    struct Operacao {
        const char *prefixo, *recurso, *identificador;
        tMetodo metodo;
        bool multipart, recorta;
        Leitura leitura;
    };
    struct Registro {
        QString id, url, status;
    };
    Registro registra(const Operacao &op, const QString &key, const QString &jsonEnvio, QString &jsonRetorno);

    void CarregaDadosAPI(qlonglong id);
    bool BuscaRecurso(const QString &nome);
    Resposta executarRequisicao(const QString &url, const QString &json, tMetodo metodo, const QString &token);
    Resposta troca(const QString &url, const QByteArray &corpo, const QByteArray &tipo, tMetodo metodo,
                   const QString &token);
    Resposta executarRequisicaoMultipart(const QString &url, const QString &json, tMetodo metodo,
                                         const QString &token);
    void GravaLogIntegracao(const QString &chave, const QString &identificador, const QString &jsonEnvio,
                            const QString &jsonRetorno, const QString &mensagem, const QString &situacao);

    TDMTarnwickAPI dm_;
    AvisoMonitoramento avisos_;
    QString FHost, FPorta, FUsuario, FSenha, FDominio;
    QString FServico, FServicoHost;
    qlonglong FServicoIdRecurso = 0;
};

} // namespace valto::integrations
