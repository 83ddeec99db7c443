#pragma once
// The payable-title editor: the title dataset's current row in place, its
// enabling from the widget-free policy, the amount and register exits, the
// cost-distribution tab and the close's checks.

#include "framework/detailgrid2.h"
#include "payables/core/anexos_titulo.h"
#include "payables/core/controles_titulo.h"
#include "payables/core/ocorrencias_titulo.h"
#include "payables/core/custos_titulo.h"
#include "payables/core/pesquisas_titulo.h"
#include "payables/core/satelites_titulo.h"
#include "payables/core/servico_titulo.h"
#include "payables/core/valores_titulo.h"

#include <QKeySequence>
#include <QPointer>
#include <map>
#include <memory>

namespace valto::report { class Report; }

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace valto::ui {

class DBEdit;
class DBDateEdit;
class DBComboBox;
class DBMemo;
class DbGrid;
class TF_Titulo_Pagar_Detalhe_Custo;
class InstrucoesEditorTitulo;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;
class TF_GerarParcelasContasPagar;

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe(titulos::TituloPagarDados &dados, QWidget *parent = nullptr);

    // Set by every opener; cleared for the view-only path.
    bool AtivaOuDesativa = true;
    bool altera_distribuicao = false;
    titulos::TravasEditor travas;

    titulos::TituloPagarDados &dados() { return dados_; }
    db::Query *Q_Custo_Titulo_Pagar;
    // The cost totals and the conversions the title is the destination of.
    titulos::SatelitesTitulo *Satelites;
    db::Query *Q_Total_Custo, *Q_Conversao;
    InstrucoesEditorTitulo *Instrucoes;
    db::Query *Q_Titulo_Modalidade;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *tabDistribuicao;
    QLabel *Label45, *DBText28;   // "Cotação Dia"
    QLabel *DBText1, *DBText2, *DBText16, *DBText3, *DBText4, *DBText5, *DBText7, *lblValorLiquido;
    DBEdit *DBEdit20, *DBEdit13, *DBEdit15, *DBEdit1, *DBEdit2, *DBEdit4, *DBEdit7;
    DBEdit *dbMultaPerc, *DBEdit8, *dbMoraPerc, *DBEdit9, *DBEdit12, *dbEdtTaxaBoleto;
    DBEdit *AdrockDBCalcEdit4, *DBEdit16, *DBEdit10, *DBEdit11, *DBEdit14;
    DBDateEdit *DBDateEdit1, *DBDateEdit2, *DBDateEdit3, *DBDateEdit4;
    QLabel *Label6;                       // the emission date's caption
    DBComboBox *DBComboBox1;
    DBMemo *edmObservacao, *edmObservacaoPagEletronico;
    QGroupBox *RG_Origem;
    QButtonGroup *origens_;
    QToolButton *b_Empresa, *B_Local, *B_Especie, *b_Fornecedor, *b_indice, *b_Banco;
    QToolButton *b_parcela, *b_adiciona, *b_modifica, *b_exclui;
    QLabel *lblValorTitulo, *lblTotalDistribuido, *lblADistribuir, *lblTabela;
    // The apportionment table's row, offered with the unified chart.
    QWidget *Panel12;
    // Group "Usuários": who created, stamped, approved and redirected the title, and when.
    QGroupBox *gbUsuarios;
    QLabel *lblUsuarioCriacao, *lblDataCriacao, *lblUsuarioVisto, *lblDataVisto;
    QLabel *lblUsuarioAprovacao, *lblDataAprovacao, *lblUsuarioRedirecionamento, *lblDataRedirecionamento;
    QLineEdit *Edit2;
    QToolButton *SpeedButton5;
    DbGrid *cxGridCusto;

    // Register lookups and origin-dependent controls.
    QLabel *DBText6;                      // the carrier bank's name
    QLabel *Label40;
    DBEdit *DBEdit18;                     // ID_CONTRATO
    QToolButton *B_Contrato;
    QLabel *lblDocumento;
    DBEdit *dbdtDocumento;                // DOCUMENTO, the enrolment
    QToolButton *b_Matricula;
    QWidget *tbFavorecido;
    DBEdit *edtFavorecido;                // CODIGO_FAVORECIDO
    QToolButton *btnFavorecido;
    QLabel *lblCNPJ, *lblRazaoFavorecido, *lblCgcFavorecido, *lblBancoFav, *lblAgenciaFav, *lblContaFav;
    QWidget *pnlOrdemVenda;
    DBEdit *edtOrdemExp;                  // ID_ORDEM_VENDA
    QToolButton *btnOrdemVenda;
    QLabel *lblOrdemVenda;
    QToolButton *SpeedButton4;            // the apportionment table's search

    // Where the policy puts each of its controls.
    std::map<titulos::Controle, std::vector<QWidget *>> controles() const;

    // Shows a refusal with its icon and puts the focus on its field.
    void mostraRecusa(const titulos::Recusa &r);

    // Exits.
    void DBEdit2Exit();
    void DBEdit15Exit();
    void DBEdit20Exit();
    void saiEmpresa(const char *coluna, QWidget *campo, QLabel *rotulo, const char *razao);
    void DBEdit13Exit();
    void Calcula_Valor_Liquido();
    void DBEdit4Exit();
    void DBEdit10Exit();
    void DBEdit7Exit();
    void DBEdit18Exit();
    void edtFavorecidoExit();
    void edtOrdemExpExit();
    void DBDateEdit3Exit();
    void DBComboBox1Exit();

    // Search buttons; F3 in their field presses them.
    void b_EmpresaClick();
    void B_LocalClick();
    void B_EspecieClick();
    void b_FornecedorClick();
    void b_indiceClick();
    void b_BancoClick();
    void B_ContratoClick();
    void b_MatriculaClick();
    void btnFavorecidoClick();
    void btnOrdemVendaClick();
    void SpeedButton4Click();

    // What the origin's value shows, and which origins the group still offers.
    void RG_OrigemChange();
    void RG_OrigemExit();

    void b_adicionaClick();
    void b_excluiClick();
    void b_modificaClick();
    // The cost-row dialog, created once with the editor's first use of it.
    TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo = nullptr;
    void SpeedButton5Click();

    void Grava() override;
    void B_GravaClick() override;

    // "&Novo" and the instalments (titulo_pagar_detalhe_abas.cpp).
    void B_NovoClick() override;
    void b_parcelaClick();
    // Set once instalments were generated.
    bool gerou_parcela = false;
    TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar = nullptr;
    TF_GerarParcelasContasPagar &dialogoParcelas();

    // Tab "Modalidade Pagamento": the payment-instruction window over Q_Titulo_Modalidade.
    QWidget *TabSheet4;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    DbGrid *DBGrid3;
    QLabel *DBText17;
    db::Query *Q_Total_Modalidade;
    TF_DetailGrid2 &janelaInstrucoes();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void reabreInstrucoes();

    // Tab "Ocorrências".
    QWidget *tabOcorrencias;
    DbGrid *DBGrid4;
    QToolButton *b_add_ocorrencia, *b_del_ocorrencia;
    titulos::HistoricoOcorrencias *Ocorrencias;
    db::Query *Q_HistoricoOcorrencia;
    TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
    TF_Titulo_Pagar_Detalhe_Ocorrencia &dialogoOcorrencia();
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    // A click on a cell: the "Descrição" column opens the observation.
    void DBGrid4CellClick(int coluna);
    // The title as the database holds it after an occurrence, identifying fields locked.
    void RecarregaTitulo();

    // Tab "Anexos".
    QWidget *tabAnexos;
    DbGrid *cxGridAnexos;
    QToolButton *B_AdicionaAnexos, *B_ModificaAnexos, *B_ExcluiAnexos;
    titulos::AnexosTitulo *Anexos;
    db::Query *Q_TituloPagarAnexos;
    TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos = nullptr;
    TF_Titulo_Pagar_Detalhe_Anexos &dialogoAnexos();
    void tabAnexosShow();
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    void abreAnexoAtual();

    // Tab "Histórico Pagamento" (titulo_pagar_detalhe_historico.cpp).
    QWidget *tabHistorico;
    DbGrid *DBGridBaixa;
    db::Query *Q_Baixa, *Q_Resumo;
    QWidget *pnlLegenda, *pnlNacional, *pnlCotacao, *pnlEstrangeira;
    QLabel *lbLiquidadoNacional, *DBText11, *lbCotacaoHoje, *lbMoedaEstrangeira, *lbLiquidadoEstrangeira;
    // the summary's caption and its "Liquidado" rows of foreign currencies
    db::Query *Q_ConfigValto;
    QLabel *lbMoedaNacional, *lbLiquidado1, *lbLiquidado1Valor, *lbLiquidado2, *lbLiquidado2Valor;
    QToolButton *b_imprimir;
    void abreHistorico();
    // The summary panels for a title in a foreign currency or in the national one.
    void montaPaineis(bool estrangeira);
    void mostraResumo();
    void b_imprimirClick();
    // The printed history, laid out from the open datasets.
    std::unique_ptr<report::Report> relatorioHistorico();

    // Tabs "Conversão" and "Nota Entrada" (titulo_pagar_detalhe_nota.cpp).
    QWidget *tabConversao, *tabNotaEntrada;
    db::Query *Q_ConversaoOrigem, *Q_ConversaoDestino, *Q_NotaEntrada;
    DbGrid *DBGridOrigem, *DBGridDestino, *DBGridNotaEntrada;
    QToolButton *B_AnexosNotaEntrada, *SpeedButton6;
    // An advance title's compensation on the same tab: its totals and the
    // titles settled with it.
    QGroupBox *gbNotaEntrada, *gbTipoBaixa;
    QWidget *p_Total;
    QLabel *DBTextValorAdiantamento, *DBTextCompensado, *DBTextResarcido, *DBTextSaldo;
    db::Query *Q_Total, *Q_TipoBaixa;
    DbGrid *DBGridTipoBaixa;
    void abreConversao();
    // Q_Total for the title, and the tab laid out for its origin.
    void abreTotal();
    void abreNotaEntrada();
    void B_AnexosNotaEntradaClick();
    void SpeedButton6Click();

    // Tab "Histórico Cancelamento PagFor", shown only when the title has such rows.
    QWidget *TabSheet7;
    DbGrid *DBGridCancelamentoPagFor;
    db::Query *Q_HistoricoCancelamentoPagFor;
    void abreCancelamentoPagFor();

    // Read-only tabs "Títulos de Adiantamento", "Hist. Cancelamento Baixa" and
    // "Histórico Aprovação" (titulo_pagar_detalhe_consultas.cpp).
    QWidget *tabTitulosAdiantamento, *tbHistoricoCancelamentoBaixa, *tbsHistoricoAprovacao;
    db::Query *Q_TitulosAdiantamento, *Q_HistoricoCancelamento, *Q_HistoricoAprovacao;
    DbGrid *DBGridAdiantamento, *DBGridCancelamento, *DBGridAprovacao;
    int qtde_aprovacao_financeira = 1;
    void abreConsultas();
    // The favoured party's CPF or CNPJ through the settings' mask for its person type.
    void mostraDocumentoFavorecido();

    // Another tab chosen.
    void PageControl1Change();

    // Exchange closing, collection place and the sales-order panel (titulo_pagar_detalhe_cambio.cpp).
    QWidget *pnlFechamentoCambio;
    DBDateEdit *cxDBDateEdit1;            // DATA_FECHAMENTO_CAMBIO
    DBEdit *DBEdit3;                      // VALOR_FECHAMENTO_CAMBIO
    void VerificaFechamentoCambio();
    void VerificaLocalCobranca();
    void mostraPainelOrdemVenda();

    QVariant escolhe(const titulos::PesquisaTitulo &p);
    QVariant escolheAntiga(const titulos::PesquisaTitulo &p, bool palavras);

protected:
    void FormShow() override;
    bool FormClose() override;

private:
    void montaPesquisas();
    void montaUsuarios();
    // The users' group, the chart-dependent parts of the cost tab and the
    // cancelled electronic payments (titulo_pagar_detalhe_contabil.cpp).
    void mostraUsuarios();
    void aplicaPlanoContas();
    void montaCancelamentoPagFor();
    void montaCambio();
    titulos::EstadoLinha estadoLinha() const;
    titulos::SituacaoEditor situacaoEditor();
    void montaAbas();
    void montaHistorico();
    void montaNotaConversao();
    void montaConsultas();
    void abasAoMostrar();
    void aplicaOrigens();
    void mostraNomes();
    void poeEmEdicao();
    void aplicaHabilitacao();
    // The entry taxation's lock over what the policy does not place.
    void aplicaTravaTributacao();
    // The beneficiary fields after the instructions were read.
    void aplicaFavorecido();
    void origemParaLinha();
    void reabreCustos();
    std::vector<db::Statement> leiturasDaExibicao();
    titulos::Encargos encargos();
    titulos::TituloDoCusto tituloDoCusto();
    TF_Titulo_Pagar_Detalhe_Custo &dialogoCusto();
    void gravaEncargos(const titulos::Encargos &e);

    titulos::TituloPagarDados &dados_;
    Decimal valorCarregado_;
    Decimal aDistribuir_;
    int linhasResumo_ = -1;   // rows the payment summary was last measured with
    db::UpdateSql Upd_Custo_Titulo_Pagar;
    // The origin left entry invoices behind: the save unlinks them.
    // The title has payments (read with its updated value).
    bool possuiBaixas_ = false;
    // The user's collection place for the company locks an entry invoice's.
    bool localCobrancaFixo_ = false;
    // The title has no payment instruction.
    bool semInstrucoes_ = true;
    // The controls are locked for an entry taxation's title.
    bool travadoTributacao_ = false;
    // "&Novo"'s key, taken away while a contract's title shows.
    QKeySequence atalhoNovo_;
    QPointer<QWidget> pesquisa5_, pesquisaAntiga_;
};

// How the title service opens this editor.
titulos::AbreEditor abreEditorTitulo(QWidget *parent = nullptr);

} // namespace valto::ui
