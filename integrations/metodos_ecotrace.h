#pragma once
// The cattle-traceability client (the API "ECOTRACE"): logs in for one
// company, sends documents built from datasets through the field maps, tries
// each call up to three times and logs every exchange through
// INSERIR_LOG_ECOTRACE on the integration log's own session, so the rows stay
// when the caller rolls back. Login bodies, passwords and tokens go only to
// the service, never into a log row or a message.

#include "fmx_recursos_api.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>

namespace valto::db {
class Query;
}

namespace valto::integrations {

enum class TIntegracao {
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA
};

inline const QString kFalhaComunicacaoEscala = QStringLiteral(
    "Não foi possível fechar a Escala de Abate porque houve falha na comunicação! Por favor, contacte o Setor de TI!");
inline const QString kSocketError = QStringLiteral("Socket Error - Servidor não Localizado");

class TFMXEcoTrace {
public:
    // The address arguments are not used: every call reads the API row again.
    TFMXEcoTrace(const QString &ABaseURL = {}, int APorta = 0);
    ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace &) = delete;
    TFMXEcoTrace &operator=(const TFMXEcoTrace &) = delete;

    // Setting a new name makes the client usable: the resources are looked up there.
    const QString &DataBaseNameLog() const { return FDataBaseNameLog; }
    void setDataBaseNameLog(const QString &v);

    int CodigoEmpresaAutenticacao = 0;
    int IdApiIntegracao = 0;
    QString Identificador;
    QString SeqCodBarras, LoteCodBarras, BandaCodBarras;
    QString JSONEnvio;
    bool verificaAPIECOTRace = false;
    const QString &MSGRetorno() const { return FMSGRetorno; }

    // Publishes the lots of a closed schedule (every row of ADataSet) with the
    // invoices ANotaFiscalDS holds for each (a detail of ADataSet). True once an
    // exchange completed; false when no document could be built or three attempts failed.
    bool EscalaAbateEcotraceMETODO(db::Query &ADataSet, db::Query &ANotaFiscalDS);

    // Login of the dataset operations: the token, or a raised Portuguese message.
    QString AutenticacaoExceptionEcoTraceMETODO();
    // The same login tried up to three times, each failure logged; empty token when all failed.
    QString AutenticacaoEcoTraceMETODO();
    // Login of the sequence query (/auth/get-token), for a Bearer token.
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // Carcass operations. Each row's document goes with up to three attempts,
    // each logged; the result says whether at least one went through.
    // Requests the bar code of every row's half-carcass and stores it against
    // the row's ID_CARCACA_PESAGEM; a code that cannot be stored is requested again.
    bool SolicitaCodigoBarrasEcotraceMETODO(db::Query &ADataSet);
    // Every row from the current one.
    bool EnviaClassificaoAbateEcotraceMETODO(db::Query &ADataSet);
    // The current row; raises the last failure after the third attempt.
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(db::Query &ADataSet);
    bool AtualizaPesoResgateEcotraceMETODO(db::Query &ADataSet);
    bool AtualizaPesoEcotraceMETODO(db::Query &ADataSet);
    // The dataset's last row.
    bool CancelaPesoEcotraceMETODO(db::Query &ADataSet);
    // False without a token; a failed send raises.
    bool CancelaPesoMortoEcotraceMETODO();
    // The sequence of a carcass side; ARetorno gets the service's reply.
    bool ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia, int ABanda,
                                     QString &ARetorno);

private:
    void GravaLogIntegracao(const QString &jsonEnvio, const QString &retorno);
    static QString MontaJSONFalha(const QString &mensagem);
    nlohmann::ordered_json LinhaParaJSON(db::Query &ADataSet, const MapaCampos &mapa,
                                         const nlohmann::ordered_json *notas = nullptr);
    nlohmann::ordered_json DataSetParaJSON(db::Query &ADataSet, const MapaCampos &mapa);
    // headerKind 0: x-access-token; 1: Bearer. The reply text; failures raise.
    QString EnviarHTTP(int headerKind, const QString &token, const QString &body);
    QString EnviarREST(int headerKind, const QString &verbo, const QString &body, const QString &token);
    void GravaCodigoBarras(const QString &retorno, const QVariant &idCarcacaPesagem);
    // Up to three attempts of login and send of one document, each logged.
    // prefixoFalhaEnvio goes before a send failure's message.
    bool Tenta(TIntegracao integracao, const QString &recurso, const QString &verbo, const QString &documento,
               const QString &prefixoFalhaEnvio = {}, QString *ultimaFalha = nullptr);
    // The current row's compact document with the map; empty without a row.
    QString Documento(db::Query &ADataSet, const MapaCampos &mapa);
    // The common pattern of the one-row operations.
    bool EnviaLinha(db::Query &ADataSet, const MapaCampos &mapa, TIntegracao integracao, const QString &recurso,
                    const QString &rotina);
    QString urlDoServico() const;
    TFMXRecursosAPI &recursos();

    QString FMSGRetorno;
    QString FServico;
    QString FDataBaseNameLog;
    QString FVerbo = QStringLiteral("POST");
    std::unique_ptr<TFMXRecursosAPI> FRecursoAPI;
    TIntegracao FIntegracao = TIntegracao::tiEscalaAbate;
};

} // namespace valto::integrations
