#pragma once
// The purchase-order editor window. It keeps no copy of the order: the header
// controls are bound to the current row of the order list's dataset, handed in
// through the detail protocol, and the order's children live in the editor's
// data (TDadosOrdemCompraDetalhe).

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/pesquisaglobal.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "purchase_orders/core/partes_ordem.h"
#include "purchase_orders/core/regras_editor.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"

#include <QIcon>
#include <QPointer>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace valto::ordens {

class TFormasPagamentoOrdemCompra;
class TNegociacaoOrdemCompra;
class TTabelaDescontoOrdemCompra;
class TItensOrdemCompra;
class TMonitoramentoOrdem;
class TF_OrdemCompraAdiantamento;
class TAdiantamentosOrdemCompra;
class TContasBancariasOrdemCompra;
class TLotesOrdemCompra;
class TPrecosLoteOrdemCompra;
class TLiberacaoFaturamentoOrdemCompra;
class TPrecoContratualOrdemCompra;
class TVinculoRecebimentoOrdemCompra;
class TRecebimentoOrdemCompra;
class TImpressaoLoteOrdemCompra;

// The picture of a state button, the same in the list and the editor.
QIcon iconeEstado(Imagem imagem);

// Layout only: header parties, the page controls and the state tool bar.
class TCF_OrdemCompraDetalhe : public ui::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TCF_OrdemCompraDetalhe(QWidget *parent = nullptr);

    // Header parties
    ui::DBEdit *DBEdit1, *DBEditAssessor;         // advisor code and name
    ui::DBEdit *DBEdit2, *DBEditPecuarista;       // rancher
    ui::DBEdit *DBEdit3, *DBEditPropriedade;      // farm
    QFrame *Panel5;
    ui::DBEdit *DBEdit7, *DBEditComprador;        // buyer
    ui::DBEdit *DBEdit4, *DBEditMoeda;            // currency
    ui::DBEdit *DBEdit6, *DBEditTransportadora;   // carrier
    ui::DBEdit *DBEdt_Procedencia, *DBEditDestino; // slaughter destination
    QFrame *PNL_ResponsavelAbate;
    ui::DBEdit *DBEDT_ResponsavelAbate, *DBEditResponsavel;
    QLabel *lblFunrural;
    QWidget *ToolBar2;

    // Search buttons of the parties (F3 in their fields)
    QToolButton *SpeedButton12, *SpeedButton9, *SpeedButton10, *SpeedButton14;
    QToolButton *b_moeda, *b_transportadora, *b_destino_abate, *BTN_ResponsavelAbate;
    // "Tipo Frete": "Comprador" 'C', "Produtor" 'P'
    QGroupBox *AdrockDBRadioGroup1;
    QRadioButton *rbFreteComprador, *rbFreteProdutor;
    QLabel *lb_Comissao;
    ui::DBEdit *DBE_Comissao;            // typed commission value
    QLabel *Label27;                     // Funrural description
    ui::DBCheckBox *DBCheckBox4;         // Funrural exemption
    QFrame *pnlCartaoAssinatura;
    QLabel *lblCartaoAssinatura;
    QToolButton *bVisualizarCartaoAssinatura;

    // Pages
    QTabWidget *PageControl2;
    QWidget *TabSheet2;
    QTabWidget *PageControl1;
    QWidget *TabGeral, *TabPesoVivo, *tbPropriedadeRecebimento, *TabPesoVivoLote;
    QTabWidget *pageControlItens;
    QWidget *tabItens, *tabFormaPagamento, *tabTransporte, *tabTabelaDesconto, *TabSheetPrecosNegociados;
    QWidget *TabSheet5, *TabSheet12;
    QTabWidget *pgContratos;
    QWidget *TabSheet1, *TabSheet4;
    QWidget *TabSheet9, *tabContaBancaria, *tabApiIntegracao, *TabSheet3, *tabMonitoramento, *TbS_GuiaRecolhimentoICMS;

    ui::DbGrid *DBGridItens;
    ui::DbGrid *cxGridGuiaRecolhimento; // the order's ICMS collection slips, read only
    ui::DBEdit *edtIdOrdemCompraIntegracao;
    ui::DBMemo *DBMemoObservacaoRecebimento, *DBMemoObservacao, *DBMemoObservacaoTransporte;
    ui::DBMemo *cxDBRoteiro;

    // State buttons on ToolBar2: close, cancel, approve (each also its undo)
    // and the modification of an approved order.
    QToolButton *SpeedButton25, *SpeedButton28, *SpeedButton38, *btnModificar;

    // Order frame shown or hidden by the company's settings when the window shows.
    QLabel *lblValidadeOc;
    ui::DBEdit *DBTextValidade;                  // validity date
    QFrame *pnlOrdemRecebimento;
    ui::DBEdit *DBEditOrdemRecebimento;
    QLabel *LbCar;
    ui::DBEdit *DBCar;                           // NUMERO_CAR
    ui::DBCheckBox *DBCheckBox1;                 // transfer purchase
    ui::DBCheckBox *DBCheckBox5;                 // bonus programme
    ui::DBCheckBox *DBCheckDesconsideraDespesaAcessoria;
    ui::DBCheckBox *DBCheckRastreado;
    ui::DBCheckBox *DBCheckBoxEtiquetaCouro;
    QFrame *pnlTipoAbate;
    ui::DBComboBox *DBComboTipoAbate;            // TIPO_ABATE
    ui::DBDateEdit *AdrockDBDateTimeEdit1;       // "Data Embarque"
    ui::DBDateEdit *AdrockDBDateTimeEdit2;       // "Data Abate"
    QLabel *Label75;
    ui::DBEdit *DBValorTotal;

protected:
    void montaBotoesEstado();
    void montaQuadroOrdem();
};

class TF_OrdemCompraDetalhe : public TCF_OrdemCompraDetalhe {
    Q_OBJECT
    // the receiving farm's fields use the header's searches and refusals
    friend class TMonitoramentoOrdem;
    friend class TVinculoRecebimentoOrdemCompra;
public:
    explicit TF_OrdemCompraDetalhe(QWidget *parent = nullptr);
    ~TF_OrdemCompraDetalhe() override;

    // The editor's datasets; created when the window receives the list's dataset.
    TDadosOrdemCompraDetalhe *dados() const { return dados_.get(); }

    // State of the header
    int vAssessorAnterior = 0;
    bool digita_comissao = false;
    QString GuardaEntradaUF, GuardaSaidaUF;

    void Grava() override;
    // A new order is saved (with its checks) and put back into edit before
    // anything stored against it: a refusal keeps what was typed and goes no further.
    void gravaOrdemNova();

    // The items, the slaughter lots and the lot prices.
    TItensOrdemCompra *Itens = nullptr;
    TLotesOrdemCompra *Lotes = nullptr;
    TPrecosLoteOrdemCompra *Precos = nullptr;
    // The payment terms.
    TFormasPagamentoOrdemCompra *FormasPagamento = nullptr;
    // The order's discount lines.
    TTabelaDescontoOrdemCompra *TabelaDesconto = nullptr;
    // Supplier monitoring: header panel, receiving farm's number and the monitoring tab.
    TMonitoramentoOrdem *Monitoramento = nullptr;
    // The lot's billing release and the contract pricing tab.
    TLiberacaoFaturamentoOrdemCompra *LiberacaoFaturamento = nullptr;
    TPrecoContratualOrdemCompra *PrecoContratual = nullptr;
    // The price negotiation's controls.
    TNegociacaoOrdemCompra *Negociacao = nullptr;
    // The advances tab and the payee accounts tab.
    TAdiantamentosOrdemCompra *Adiantamentos = nullptr;
    TContasBancariasOrdemCompra *ContasBancarias = nullptr;
    // The receiving-order link of the order frame.
    TVinculoRecebimentoOrdemCompra *VinculoRecebimento = nullptr;
    // The receiving tab's grids.
    TRecebimentoOrdemCompra *Recebimento = nullptr;
    // The lot-price panel's printing and weighing tools.
    TImpressaoLoteOrdemCompra *Impressao = nullptr;

    // Field checks of the header parties.
    void DBEdit1Exit();
    void DBEdit2Exit();
    void DBEdit3Exit();
    void DBEdit7Exit();
    void DBEdit4Exit();
    void DBEdit6Exit();
    void DBEdt_ProcedenciaExit();
    void DBEDT_ResponsavelAbateExit();
    void atualizaResponsavelAbate();

    // State actions (ordem_compra_detalhe_estado.cpp).
    // While set, the order row is being rewritten with what the database holds.
    bool v_atualizando_situacao = false;
    // The re-login of the approval and the modification; empty: the actions' own dialog.
    std::function<std::optional<QString>()> relogin;
    // Enables the state buttons for the order's situation and the user's rights,
    // then the items, parties and negotiation controls by the button rules.
    void AtivaBotoes();
    // The approval lock at the end of the set-up.
    void travaAprovacaoAoMostrar();
    void SpeedButton25Click();
    void SpeedButton28Click();
    void SpeedButton38Click();
    void btnModificarClick();
    // Reads the order back into the list's row and puts the list on it again.
    void atualizarSituacao();
    // Searches of the parties; a chosen value goes into the field and its
    // check runs.
    void SpeedButton12Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton14Click();
    void b_moedaClick();
    void b_transportadoraClick();
    void b_destino_abateClick();
    void BTN_ResponsavelAbateClick();
    // Freight payer, commission value, Funrural rate and signature card.
    void AdrockDBRadioGroup1Click();
    void DigitaValorComissao();
    void HabilitaValorComissao(bool habilita);
    void atualizaAliquotaFunrural();
    void atualizaCartaoAssinatura();
    void bVisualizarCartaoAssinaturaClick();
    void habilitaAssessorResponsavel(bool habilita);
    Decimal v_aliquota_funrural;

    // Shell (ordem_compra_detalhe_ciclo.cpp).
    // The list's mode: "O" ordinary, "C" consultation (everything read-only).
    QString modoLista = QStringLiteral("O");
    void B_NovoClick() override;
    void B_SairClick() override;
    void PageControl2Change();
    void PageControl1Change();
    // The accessory-expense switch: only while the order has no live settlement.
    void habilitaDespesaAcessoria();
    // Every control read-only but B_Sair; grid menus off.
    void somenteLeitura();
    // The items grid shows "Comissão (%)" only for an advisor paid by species.
    void colunaComissaoDosItens();
    bool comissaoPorEspecie = false;

protected:
    void FormShow() override;
    bool FormClose() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The header's searches, freight group and card button (ordem_compra_detalhe_partes.cpp).
    void ligaPartes();
    // Set-up of the header when the window shows.
    void preparaPartes();
    void leTipoFrete();
    ui::TF_PesquisaGlobal5 &pesquisa5();
    ui::TF_PesquisaGlobal &pesquisaAntiga();
    QPointer<ui::TF_PesquisaGlobal5> pesquisa5_;
    QPointer<ui::TF_PesquisaGlobal> pesquisaAntiga_;

    // Set-up of the shell when the window shows, around the header's.
    void releSituacaoAoMostrar();
    void preparaCiclo();
    void abasPelosParametros();
    void ligaCiclo();
    void preparaDados();
    void vincula();
    db::Database &banco() const;
    QVariant valor(const QString &campo) const;
    void emEdicao();
    // Writes the values into the order row, then shows the refusal (focus back
    // to `campo`, Abort when it asks).
    void aplica(const ResultadoParte &r, QWidget *campo);
    void codigoNaoNumerico(QObject *o);
    void ligaBotoesEstado();
    void ativaBotoesEstado();
    // Inputs of the editor's control rules, read from the editor's datasets.
    EntradasRegrasEditor entradasRegras(const EntradasAcaoEstado &e);
    std::optional<EntradasRegrasEditor> entradasRegrasDaOrdem();
    // Applies a rule set to the controls the editor has; a window that only
    // shows the order takes the locks and none of the openings.
    void aplicaRegras(const EstadoControles &regras);
    void gravaAntesDaAcao(bool sempre);
    void reabreLista(qlonglong idOrdem);
    template <typename Acao> bool executaAcaoEstado(Acao acao);

    std::unique_ptr<TDadosOrdemCompraDetalhe> dados_;
    // The advances window, created with the editor and released with it; not
    // a child widget, so the editor's control routines leave it alone.
    std::unique_ptr<TF_OrdemCompraAdiantamento> adiantamento_;
    // Item rewrites asked for by header changes, applied in the order's save.
    ReescritaPendente pendente_;
};

// The editor of the latest list action; empty once that editor is gone.
extern QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

} // namespace valto::ordens
