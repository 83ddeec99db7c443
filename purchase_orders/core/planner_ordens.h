#pragma once
// Rules of the planner of orders by slaughter date: the period it shows, how an
// order looks in it, and whether an order may move to another slaughter day.
// Pure functions; the planner binding reads the inputs from the database.

#include <QDate>
#include <QString>

#include <optional>

namespace valto::ordens {

// The period the planner shows around its base date.
struct PeriodoPlanner {
    QDate inicio;
    QDate fim;
};
PeriodoPlanner periodoDoPlanner(const QDate &dataBase);

// Text colour of an order by its situation (0xRRGGBB); unknown situations black.
quint32 corDaSituacaoNoPlanner(const QString &situacao);
// Background of an order whose slaughter forecast is closed, when the company
// closes forecasts; nullopt keeps the planner's own colour.
std::optional<quint32> fundoDoItemNoPlanner(bool utilizaFechamentoPrevisao, const QString &situacaoEscalaOc);
inline constexpr quint32 kCorFundoPrevisaoFechada = 0xF0F0F0; // the button face

struct DadosTextoPlanner {
    qlonglong idOrdem = 0;
    QString pecuarista;
    QString assessor;
    qlonglong cabecas = 0;
    bool mercadoFuturo = false;
    QString situacaoMercadoFuturo; // 'A' accepted, 'R' refused, 'P' or empty pending
    QString statusMonitoramento;   // the order's monitoring status as the database gives it
};
// The lines an order shows in the planner, plain text separated by "\n".
QString textoDoItemNoPlanner(const DadosTextoPlanner &dados);
// The same lines as the planner's note: paragraphs separated by "\r\n", the
// status line and the futures line centred and bold on their colours. Every
// text from the order is escaped, so a name cannot add markup.
QString notaDoItemNoPlanner(const DadosTextoPlanner &dados);

// The status line: "Liberado", "Bloqueado" and "Em Análise" as the monitoring
// says, anything else "Não Solicitado"; text colour 0xRRGGBB on silver.
struct StatusNoPlanner {
    QString texto;
    quint32 cor = 0;
};
StatusNoPlanner statusDoItemNoPlanner(const QString &statusMonitoramento);
inline constexpr quint32 kCorFundoStatus = 0xC0C0C0; // silver
// Background of the futures line by the rancher's answer.
quint32 fundoMercadoFuturoNoPlanner(const QString &situacaoMercadoFuturo);

// What the checks of a slaughter-date change need, read just before the change.
struct EntradasMudancaDataAbate {
    QString situacaoLida;             // the situation the planner showed
    QString situacaoAtual;            // the situation stored now (empty: order gone)
    qlonglong codigoPecuarista = 0;   // the rancher's entity code, 0 when none
    qlonglong idProprietario = 0;     // the rancher's entity id
    qlonglong idPropriedade = 0;      // farm of the negotiation, 0 when none
    qlonglong idPropriedadeReceb = 0; // receiving farm, 0 when none
    bool propriedadeDoProprietario = true;
    bool faturada = false; // every slaughter lot of the order is billed
    std::optional<QString> bloqueioPropriedade;      // reason of a standing block
    std::optional<QString> bloqueioPropriedadeReceb; // likewise for the receiving farm
    QDate dataServidor;
    std::optional<int> diasLimiteAbate; // PARAMETROS.DIAS_LIMITE_ABATE; none: no day is allowed
    QString numeroCar;                  // the farm's rural environmental register number
    bool validaCadastroAmbiental = false;
    bool temComprador = true;
    bool informarComprador = false;
    qlonglong codigoEmpresa = 0;
    bool temParametroOrdemCompra = true;
    bool temParametros = true;
    bool rastreado = false;               // the order's RASTREADO
    bool utilizaRastreabilidade = false;  // CONFIG_VALTO.UTILIZA_RASTREABILIDADE
    QString siglaDestino;                 // code of the slaughter destination, empty when none
    bool habilitadoUe = false;            // the rancher exports to the European Union
    qlonglong idAssessor = 0;
    bool assessorAtivo = true;
    bool pecuaristaAtivo = true;
};

// How a refusal is shown: a warning box, the warning box captioned "Atenção",
// or an error box.
enum class CaixaRecusa { Aviso, AvisoAtencao, Erro };

struct RecusaMudanca {
    QString texto;
    CaixaRecusa caixa = CaixaRecusa::Aviso;
};

// nullopt when the order may go to `novaData`, otherwise the first refusal.
std::optional<RecusaMudanca> recusaMudancaDataAbate(const EntradasMudancaDataAbate &e, const QDate &novaData);

} // namespace valto::ordens
