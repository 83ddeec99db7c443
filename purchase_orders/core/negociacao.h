#pragma once
// Price negotiation of an order: the minimum term, negotiated prices above
// the table, the live-weight results of the order and of each slaughter lot,
// the futures-market controls and which order controls the negotiation lock
// frees.

#include "platform/core/decimal.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

namespace valto::compra {

// Refusal of a minimum payment term (days); empty when accepted.
QString recusaDiasPrazoNegociado(std::optional<int> dias);

// Refusal of a negotiated price once the order has items (they took their prices from it).
inline const QString kMsgNegociacaoComItens =
    QStringLiteral("Atenção! Não é possível alterar a negociação existem itens lançados!");

// A negotiated price above the table plus its tolerance is drawn in red.
bool precoNegociadoAcimaTabela(Decimal negociado, Decimal tabela, Decimal tolerancia);

// What the order's carcass weighings give its live-weight negotiation.
struct PesagensPesoVivo {
    Decimal peso_abate; // sum of both half carcasses
    int cabecas = 0;    // number of weighings
};

struct ResultadoPesoVivo {
    Decimal rendimento_real;
    Decimal quebra_peso_viagem;
    Decimal quebra_sobra;
};

// The order's results; all 0 when the order has no carcass weighing.
ResultadoPesoVivo resultadoPesoVivo(Decimal peso_origem, Decimal rendimento_negociado,
                                                   Decimal peso_liquido_balancao, const PesagensPesoVivo &pesagens);

struct ResultadoPesoVivoLote {
    Decimal peso_fazenda_liquido;
    Decimal rendimento;
};

// Net farm weight and yield of one slaughter lot.
ResultadoPesoVivoLote resultadoPesoVivoLote(Decimal peso_fazenda, Decimal desconto_quilos, Decimal peso_abate);

// A lot negotiation is written when the farm weight or the negotiated yield changed.
bool negociacaoLoteAlterada(std::optional<Decimal> peso_antes, std::optional<Decimal> peso_depois,
                            std::optional<Decimal> rendimento_antes, std::optional<Decimal> rendimento_depois);

// Refusal of a lot negotiation on a lot released for billing.
QString recusaNegociacaoLoteLiberado(bool liberado_faturamento);

// Futures-market controls for the check box's state.
struct EstadoMercadoFuturo {
    bool mostra_situacao = false; // label and refusal memo
    bool limpa = false;           // situation, answer, description and justification cleared
    bool pendente = false;        // situation becomes 'P' "Pendente" (answer and justification cleared)
    QColor cor;                   // label colour when shown
};
EstadoMercadoFuturo estadoMercadoFuturo(bool habilita, bool em_edicao, const QString &situacao);

// The controls the negotiation lock sets, by object name, and whether each is
// enabled. A container (`conteudo`) is not switched itself: its controls are,
// as ui::HabilitaControles does.
struct ControleNegociacao {
    QString nome;
    bool habilitado = false;
    bool conteudo = false;
};
std::vector<ControleNegociacao> liberaDadosNegociacao(bool libera, bool escala_fechada);

} // namespace valto::compra
