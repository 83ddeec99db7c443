#pragma once
// Which of the title editor's controls may be used: one policy over the row's
// state, its approval and origin, the settings and the editor's mode, applied
// in the order the editor's show applies its steps. The window only maps each
// control to its widgets.

#include "servico_titulo.h"

#include <QString>
#include <map>

namespace valto::titulos {

enum class Controle {
    Origem, Empresa, LocalCobranca, Especie, Numero, Fornecedor, Emissao, VencimentoOriginal, Vencimento,
    Moeda, Valor, PercentualMulta, PercentualMora, ValorJuros, Multa, MoraDiaria, Desconto, TipoDesconto,
    DataDesconto, DescontoDiario, BancoPortador, NumeroBanco, Despesas, TaxaBoleto, Observacao,
    ObservacaoPagFor, Parcela, CustoAdiciona, CustoModifica, CustoExclui, Novo,
    // open in every mode but view-only
    FechamentoCambio, Contrato, Favorecido, OrdemVenda
};

enum class EstadoLinha { Navegacao, Edicao, Insercao };

struct SituacaoEditor {
    EstadoLinha estado = EstadoLinha::Insercao;
    QString origem;                   // ORIGEM
    QString situacaoAprovacao;        // SITUACAO_APROVACAO
    bool aprovacaoPagamento = false;  // setting APROVACAO_PAGAMENTO = 1
    bool replicacaoDados = false;     // setting utiliza_replicacao_dados = 1
    bool ativaOuDesativa = true;      // false: view-only
    bool alteraDistribuicao = false;  // employee's ALTERAR_DISTRIBUICAO
    bool possuiBaixas = false;        // the title has payment-history rows
    bool habilitarDataEmissao = false; // a new hand-entered title may be dated back
    bool localCobrancaFixo = false;   // the user's collection place for the company (entry invoices)
    bool integrado = false;           // DATA_INTEGRACAO set and NUMERO_RECNO_DATAFLEX not 0
    bool metodoC = false;             // setting CALCULO_FATURAMENTO = "METODO_C"
    bool recnoDataflex = false;       // NUMERO_RECNO_DATAFLEX set
    int diasAteVencimento = 0;        // from today to DATA_VENCIMENTO_ORIGINAL
    bool abertoPeloPedido = false;    // the order editor opened the title list
    bool tributacao = false;          // SEQUENCIAL_TRIBUTACAO_ENTRADA set: the title is locked
    bool semInstrucoes = true;        // the title has no payment-instruction rows
    bool listaVisivel = false;        // the title list is on screen as a window of its own
    TravasEditor travas;              // what the opener locked
};

using Habilitacao = std::map<Controle, bool>;

Habilitacao habilitacaoEditor(const SituacaoEditor &s);

// The tab "Nota Entrada": an advance title shows its compensation totals and
// the titles settled with it under its entry invoices; any other title only
// its entry invoices, over the whole tab.
struct AbaNotaEntrada {
    bool compensacao = false;   // p_Total and gbTipoBaixa shown
    QString legenda;            // the tab's caption
    int alturaNotaEntrada = 0;  // gbNotaEntrada's height; 0: it fills the tab
};

AbaNotaEntrada abaNotaEntrada(const QString &origem);

// Whether the tab is shown at all: for invoice, contract and advance titles,
// but an approved title keeps it unless it is a forecast.
bool notaEntradaVisivel(const SituacaoEditor &s);

// The cost-row dialog's controls under the same policy: the commitment and
// cost object (edit and search each), the ordinary chart's account label and
// the accounting-history panel.
enum class ControleCusto { Empenho, ObjetoCusto, RotuloConta, PainelHistorico, Historico };

struct SituacaoLinhaCusto {
    bool doAdiantamento = false;        // the row's ORIGEM is "A"
    bool planoContasUnificado = false;  // setting plano_contas_unificado = 1
    bool visualizaHistorico = false;    // accounting parameter of the history panel = 1
    bool contaLida = false;             // the unified chart's account of the commitment was read
    bool centroCusto = false;           // that account takes a cost centre
    int objetosDaConta = 0;             // cost objects linked to it
};

using HabilitacaoCusto = std::map<ControleCusto, bool>;

HabilitacaoCusto habilitacaoLinhaCusto(const SituacaoLinhaCusto &s);

} // namespace valto::titulos
