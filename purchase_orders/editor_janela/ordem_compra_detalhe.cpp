/*
 * Runs the purchase order editor: the header row lives in MainTable, its child datasets in dados_,
 * and each tab or concern in a part object that gets its data through vincula. A header field's
 * exit handler puts the row in edit, asks a check function for values and a possible refusal, and
 * passes both to aplica. Header changes that affect the items are only noted in pendente_, and
 * OnCommit rewrites the items inside the order's transaction. FormShow has to call preparaDados
 * first, because the parts have no datasets before it.
 */
#include "utilitarios_janela.h"
#include "framework/acao_da_gravacao.h"
#include "framework/registro_janelas.h"
#include "ordem_compra_detalhe.h"

#include "purchase_orders/editor_janela/monitoramento_ordem_janela.h"

#include "framework/dialogs.h"
#include "framework/controls.h"
#include "framework/guard.h"
#include "framework/core/regranumero.h"
#include "formas_pagamento.h"
#include "negociacao_janela.h"
#include "tabela_desconto.h"
#include "itens_ordem.h"
#include "ordem_compra_adiantamento.h"
#include "adiantamentos_ordem.h"
#include "lotes_ordem.h"
#include "precos_lote.h"
#include "liberacao_faturamento.h"
#include "preco_contratual.h"
#include "recebimento_ordem.h"
#include "vinculo_recebimento.h"
#include "impressao_lote.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

// Points to the editor constructed last, without owning it, and becomes null when that editor is
// destroyed.
QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

namespace {

// Adds the page at the end of the tab widget, so the order of the calls is the order of the tabs.
QWidget *pagina(QTabWidget *pai, const char *nome, const char *titulo) {
    auto *w = new QWidget(pai);
    w->setObjectName(QString::fromLatin1(nome));
    pai->addTab(w, S(titulo));
    return w;
}

// A party's search button, beside its code field.
QToolButton *botaoPesquisa(QWidget *pai, const char *nome) {
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Pesquisar (F3)"));
    // The focus stays in the code field when the button is clicked, so the click alone does not
    // set off the field's exit check.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// One header line: caption, code field, its search button and the party's name.
void linha(QFormLayout *f, const char *rotulo, ui::DBEdit *codigo, ui::DBEdit *nome, QToolButton *botao = nullptr) {
    // The name takes the spare width and the code keeps its own. Without a button the two simply
    // sit side by side.
    auto *h = new QHBoxLayout;
    h->addWidget(codigo);
    if (botao) h->addWidget(botao);
    h->addWidget(nome, 1);
    f->addRow(S(rotulo), h);
}

// Any kind without a case of its own, one added later included, shows as a warning.
ui::Icon icone(TipoMensagem t) {
    switch (t) {
    case TipoMensagem::Informacao: return ui::Icon::Information;
    case TipoMensagem::Erro: return ui::Icon::Critical;
    default: return ui::Icon::Warning;
    }
}

} // namespace

// ---------------------------------------------------------------- layout

TCF_OrdemCompraDetalhe::TCF_OrdemCompraDetalhe(QWidget *parent) : ui::TF_DetailGrid5(parent) {
    // The derived constructor sets the name and title again, so these two hold only for the bare
    // layout class.
    setObjectName(QStringLiteral("CF_OrdemCompraDetalhe"));
    setWindowTitle(S("Detalhe das Ordens de Compra de Gado"));
    resize(1000, 680);

    auto *raiz = new QVBoxLayout(ClientArea);
    ToolBar2 = new QWidget(ClientArea);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    // Given a parent, the layout installs itself on ToolBar2, which is why the pointer is not
    // kept.
    new QHBoxLayout(ToolBar2);
    raiz->addWidget(ToolBar2);
    montaBotoesEstado();

    // Header: advisor, rancher, farm and the frame of the negotiation.
    auto *cabecalho = new QWidget(ClientArea);
    auto *colunas = new QHBoxLayout(cabecalho);
    auto *esquerda = new QFormLayout;
    auto *direita = new QFormLayout;
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(direita, 1);
    raiz->addWidget(cabecalho);

    DBEdit1 = edit(cabecalho, "DBEdit1", 90);
    DBEditAssessor = edit(cabecalho, "DBEditAssessor", 0, true);
    // The button is created and stored in its member inside the argument list. The same pattern
    // serves the other parties, so a member is set only because its line is built.
    linha(esquerda, "Assessor", DBEdit1, DBEditAssessor, SpeedButton12 = botaoPesquisa(cabecalho, "SpeedButton12"));
    DBEdit2 = edit(cabecalho, "DBEdit2", 90);
    DBEditPecuarista = edit(cabecalho, "DBEditPecuarista", 0, true);
    linha(esquerda, "Pecuarista", DBEdit2, DBEditPecuarista, SpeedButton9 = botaoPesquisa(cabecalho, "SpeedButton9"));
    DBEdit3 = edit(cabecalho, "DBEdit3", 90);
    DBEditPropriedade = edit(cabecalho, "DBEditPropriedade", 0, true);
    linha(esquerda, "Propriedade", DBEdit3, DBEditPropriedade, SpeedButton10 = botaoPesquisa(cabecalho, "SpeedButton10"));

    Panel5 = new QFrame(cabecalho);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *comprador = new QFormLayout(Panel5);
    comprador->setContentsMargins(0, 0, 0, 0);
    DBEdit7 = edit(Panel5, "DBEdit7", 90);
    DBEditComprador = edit(Panel5, "DBEditComprador", 0, true);
    linha(comprador, "Comprador", DBEdit7, DBEditComprador, SpeedButton14 = botaoPesquisa(Panel5, "SpeedButton14"));
    direita->addRow(Panel5);
    DBEdit4 = edit(cabecalho, "DBEdit4", 90);
    DBEditMoeda = edit(cabecalho, "DBEditMoeda", 0, true);
    linha(direita, "Moeda", DBEdit4, DBEditMoeda, b_moeda = botaoPesquisa(cabecalho, "b_moeda"));
    // the freight choice takes one row of the column, its caption beside it
    AdrockDBRadioGroup1 = new QGroupBox(cabecalho);
    AdrockDBRadioGroup1->setObjectName(QStringLiteral("AdrockDBRadioGroup1"));
    AdrockDBRadioGroup1->setFlat(true);
    AdrockDBRadioGroup1->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
    auto *frete = new QHBoxLayout(AdrockDBRadioGroup1);
    frete->setContentsMargins(0, 0, 0, 0);
    // The group box is the parent of both radio buttons, which is what makes Qt treat them as one
    // exclusive choice.
    rbFreteComprador = new QRadioButton(S("Comprador"), AdrockDBRadioGroup1);
    rbFreteComprador->setObjectName(QStringLiteral("rbFreteComprador"));
    rbFreteProdutor = new QRadioButton(S("Produtor"), AdrockDBRadioGroup1);
    rbFreteProdutor->setObjectName(QStringLiteral("rbFreteProdutor"));
    frete->addWidget(rbFreteComprador);
    frete->addWidget(rbFreteProdutor);
    frete->addStretch();
    direita->addRow(S("Tipo Frete"), AdrockDBRadioGroup1);
    DBEdit6 = edit(cabecalho, "DBEdit6", 90);
    DBEditTransportadora = edit(cabecalho, "DBEditTransportadora", 0, true);
    linha(direita, "Transportadora", DBEdit6, DBEditTransportadora, b_transportadora = botaoPesquisa(cabecalho, "b_transportadora"));
    DBEdt_Procedencia = edit(cabecalho, "DBEdt_Procedencia", 90);
    DBEditDestino = edit(cabecalho, "DBEditDestino", 0, true);
    linha(direita, "Destino Abate", DBEdt_Procedencia, DBEditDestino, b_destino_abate = botaoPesquisa(cabecalho, "b_destino_abate"));

    // A frame of its own lets caption, code, button and name appear and disappear together. It
    // stays hidden until atualizaResponsavelAbate decides otherwise from the kind of slaughter and
    // the rancher.
    PNL_ResponsavelAbate = new QFrame(cabecalho);
    PNL_ResponsavelAbate->setObjectName(QStringLiteral("PNL_ResponsavelAbate"));
    auto *responsavel = new QFormLayout(PNL_ResponsavelAbate);
    responsavel->setContentsMargins(0, 0, 0, 0);
    DBEDT_ResponsavelAbate = edit(PNL_ResponsavelAbate, "DBEDT_ResponsavelAbate", 90);
    DBEditResponsavel = edit(PNL_ResponsavelAbate, "DBEditResponsavel", 0, true);
    linha(responsavel, "Responsável Abate", DBEDT_ResponsavelAbate, DBEditResponsavel,
          BTN_ResponsavelAbate = botaoPesquisa(PNL_ResponsavelAbate, "BTN_ResponsavelAbate"));
    direita->addRow(PNL_ResponsavelAbate);
    PNL_ResponsavelAbate->setVisible(false);

    lblFunrural = new QLabel(cabecalho);
    lblFunrural->setObjectName(QStringLiteral("lblFunrural"));
    Label27 = new QLabel(cabecalho);
    Label27->setObjectName(QStringLiteral("Label27"));
    auto *funrural = new QHBoxLayout;
    funrural->addWidget(Label27);
    funrural->addWidget(lblFunrural, 1);
    // Stays hidden until DBEdit2Exit gets an answer about it from the rancher's check.
    DBCheckBox4 = new ui::DBCheckBox(S("Funrural Livre"), cabecalho);
    DBCheckBox4->setObjectName(QStringLiteral("DBCheckBox4"));
    DBCheckBox4->hide();
    funrural->addWidget(DBCheckBox4);
    esquerda->addRow(S("Alíquota Funrural"), funrural);
    lb_Comissao = new QLabel(S("Valor Comissão"), cabecalho);
    lb_Comissao->setObjectName(QStringLiteral("lb_Comissao"));
    DBE_Comissao = edit(cabecalho, "DBE_Comissao", 120);
    esquerda->addRow(lb_Comissao, DBE_Comissao);
    // Caption and field start hidden. DBEdit1Exit sets digita_comissao from the advisor's check
    // and calls DigitaValorComissao to apply it.
    lb_Comissao->hide();
    DBE_Comissao->hide();
    pnlCartaoAssinatura = new QFrame(cabecalho);
    pnlCartaoAssinatura->setObjectName(QStringLiteral("pnlCartaoAssinatura"));
    pnlCartaoAssinatura->setAutoFillBackground(true);
    auto *cartao = new QHBoxLayout(pnlCartaoAssinatura);
    lblCartaoAssinatura = new QLabel(pnlCartaoAssinatura);
    lblCartaoAssinatura->setObjectName(QStringLiteral("lblCartaoAssinatura"));
    cartao->addWidget(lblCartaoAssinatura);
    // under the rancher's rows, where the left column has room
    esquerda->addRow(pnlCartaoAssinatura);
    pnlCartaoAssinatura->hide();

    montaQuadroOrdem();

    // Pages
    PageControl2 = new QTabWidget(ClientArea);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    raiz->addWidget(PageControl2, 1);

    TabSheet2 = pagina(PageControl2, "TabSheet2", "Negociação");
    auto *negociacao = new QVBoxLayout(TabSheet2);
    PageControl1 = new QTabWidget(TabSheet2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabGeral = pagina(PageControl1, "TabGeral", "Geral");
    TabPesoVivo = pagina(PageControl1, "TabPesoVivo", "Peso Vivo");
    tbPropriedadeRecebimento = pagina(PageControl1, "tbPropriedadeRecebimento", "Propriedade Recebimento");
    TabPesoVivoLote = pagina(PageControl1, "TabPesoVivoLote", "Peso Vivo");
    negociacao->addWidget(PageControl1);
    auto *geral = new QVBoxLayout(TabGeral);
    cxDBRoteiro = new ui::DBMemo(TabGeral);
    cxDBRoteiro->setObjectName(QStringLiteral("cxDBRoteiro"));
    // The route comes from the farm's dataset and not from the order, so it is only shown.
    // DBEdit3Exit reloads it when the farm changes.
    cxDBRoteiro->setReadOnly(true);
    geral->addWidget(new QLabel(S("Roteiro"), TabGeral));
    geral->addWidget(cxDBRoteiro);

    pageControlItens = new QTabWidget(TabSheet2);
    pageControlItens->setObjectName(QStringLiteral("pageControlItens"));
    tabItens = pagina(pageControlItens, "tabItens", "&Itens");
    tabFormaPagamento = pagina(pageControlItens, "tabFormaPagamento", "Forma de Pagamento");
    tabTransporte = pagina(pageControlItens, "tabTransporte", "Transporte");
    tabTabelaDesconto = pagina(pageControlItens, "tabTabelaDesconto", "&Tabela de Descontos");
    TabSheetPrecosNegociados = pagina(pageControlItens, "TabSheetPrecosNegociados", "Preços Negociados");
    negociacao->addWidget(pageControlItens, 1);
    auto *itens = new QVBoxLayout(tabItens);
    DBGridItens = new ui::DbGrid(tabItens);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    itens->addWidget(DBGridItens);

    TabSheet5 = pagina(PageControl2, "TabSheet5", "Adiantamentos");
    TabSheet12 = pagina(PageControl2, "TabSheet12", "Lotes Abate");
    auto *lotes = new QVBoxLayout(TabSheet12);
    pgContratos = new QTabWidget(TabSheet12);
    pgContratos->setObjectName(QStringLiteral("pgContratos"));
    TabSheet1 = pagina(pgContratos, "TabSheet1", "Preço Contratual");
    TabSheet4 = pagina(pgContratos, "TabSheet4", "Acerto");
    lotes->addWidget(pgContratos);
    TabSheet9 = pagina(PageControl2, "TabSheet9", "Recebimento");
    tabContaBancaria = pagina(PageControl2, "tabContaBancaria", "Contas Bancárias");
    tabApiIntegracao = pagina(PageControl2, "tabApiIntegracao", "API Integração");
    auto *api = new QFormLayout(tabApiIntegracao);
    edtIdOrdemCompraIntegracao = edit(tabApiIntegracao, "edtIdOrdemCompraIntegracao", 200);
    api->addRow(S("Id Integração"), edtIdOrdemCompraIntegracao);
    TabSheet3 = pagina(PageControl2, "TabSheet3", "Observação");
    auto *obs = new QVBoxLayout(TabSheet3);
    DBMemoObservacaoRecebimento = new ui::DBMemo(TabSheet3);
    DBMemoObservacao = new ui::DBMemo(TabSheet3);
    DBMemoObservacaoTransporte = new ui::DBMemo(TabSheet3);
    DBMemoObservacaoRecebimento->setObjectName(QStringLiteral("DBMemoObservacaoRecebimento"));
    DBMemoObservacao->setObjectName(QStringLiteral("DBMemoObservacao"));
    DBMemoObservacaoTransporte->setObjectName(QStringLiteral("DBMemoObservacaoTransporte"));
    obs->addWidget(new QLabel(S("Observação Recebimento"), TabSheet3));
    obs->addWidget(DBMemoObservacaoRecebimento);
    obs->addWidget(new QLabel(S("Observação"), TabSheet3));
    obs->addWidget(DBMemoObservacao);
    obs->addWidget(new QLabel(S("Observação Transporte"), TabSheet3));
    obs->addWidget(DBMemoObservacaoTransporte);
    tabMonitoramento = pagina(PageControl2, "tabMonitoramento", "Monitoramento");
    TbS_GuiaRecolhimentoICMS = pagina(PageControl2, "TbS_GuiaRecolhimentoICMS", "Guia Recolhimento ICMS");
    cxGridGuiaRecolhimento = new ui::DbGrid(TbS_GuiaRecolhimentoICMS);
    cxGridGuiaRecolhimento->setObjectName(QStringLiteral("cxGridGuiaRecolhimento"));
    cxGridGuiaRecolhimento->setReadOnly(true);
    (new QVBoxLayout(TbS_GuiaRecolhimentoICMS))->addWidget(cxGridGuiaRecolhimento);

    // the card button is the tool bar's last, after B_Sair
    bVisualizarCartaoAssinatura = ui::addToolButton(ToolBar1, QStringLiteral("bVisualizarCartaoAssinatura"),
                                                    S("&Cartão Assinatura"), S("Visualizar o cartão de assinatura"));
    bVisualizarCartaoAssinatura->hide();

    FirstTabField = DBEdit1;
}

// ---------------------------------------------------------------- behaviour

TF_OrdemCompraDetalhe::TF_OrdemCompraDetalhe(QWidget *parent) : TCF_OrdemCompraDetalhe(parent) {
    // Wires the events and builds the parts, but touches no data: MainTable is set later, and
    // preparaDados connects everything to it when the editor is shown.
    setObjectName(QStringLiteral("F_OrdemCompraDetalhe"));
    setWindowTitle(S("Detalhe das Ordens de Compra de Matéria Prima"));
    F_OrdemCompraDetalhe = this;

    DBEdit1->OnExit = [this](QWidget *) { DBEdit1Exit(); };
    DBEdit2->OnExit = [this](QWidget *) { DBEdit2Exit(); };
    DBEdit3->OnExit = [this](QWidget *) { DBEdit3Exit(); };
    DBEdit7->OnExit = [this](QWidget *) { DBEdit7Exit(); };
    DBEdit4->OnExit = [this](QWidget *) { DBEdit4Exit(); };
    DBEdit6->OnExit = [this](QWidget *) { DBEdit6Exit(); };
    DBEdt_Procedencia->OnExit = [this](QWidget *) { DBEdt_ProcedenciaExit(); };
    DBEDT_ResponsavelAbate->OnExit = [this](QWidget *) { DBEDT_ResponsavelAbateExit(); };
    // The same six fields as in the table of codigoNaoNumerico. A field added there must be added
    // here too, or its focus events never reach the check.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit3),
                       static_cast<QWidget *>(DBEdit4), static_cast<QWidget *>(DBEdit6), static_cast<QWidget *>(DBEdit7)})
        w->installEventFilter(this);
    // The parts are built without datasets and get them in vincula. They exist before any handler
    // can run, because the handlers and FormShow use them without a null check.
    Itens = new TItensOrdemCompra(*this);
    Lotes = new TLotesOrdemCompra(*this);
    Precos = new TPrecosLoteOrdemCompra(*this);
    FormasPagamento = new TFormasPagamentoOrdemCompra(*this);
    TabelaDesconto = new TTabelaDescontoOrdemCompra(*this);
    Monitoramento = new TMonitoramentoOrdem(*this);
    LiberacaoFaturamento = new TLiberacaoFaturamentoOrdemCompra(*this);
    PrecoContratual = new TPrecoContratualOrdemCompra(*this);
    Negociacao = new TNegociacaoOrdemCompra(*this);
    Adiantamentos = new TAdiantamentosOrdemCompra(*this);
    ContasBancarias = new TContasBancariasOrdemCompra(*this);
    VinculoRecebimento = new TVinculoRecebimentoOrdemCompra(*this);
    Recebimento = new TRecebimentoOrdemCompra(*this);
    Impressao = new TImpressaoLoteOrdemCompra(*this);
    ligaBotoesEstado();
    ligaPartes();
    ligaCiclo();
    // The advances window has no parent widget, so this unique_ptr alone decides its lifetime. It
    // goes with the editor, and the global pointer then becomes null by itself.
    adiantamento_ = std::make_unique<TF_OrdemCompraAdiantamento>();
    F_OrdemCompraAdiantamento = adiantamento_.get();

    // The item rewrites a header change asked for go into the order's own
    // transaction, so a discarded header change leaves the items untouched.
    OnCommit = [this](bool exclusao) {
        // Nothing to do for a deletion, before the data exist, or when no header change asked for
        // a rewrite.
        if (exclusao || !dados_ || pendente_.vazia()) return;
        // Reads the affected items and writes them back on the order's own connection. pendente_
        // is not cleared here, because the commit can still fail; Grava does that once the save
        // has returned.
        aplicaReescritaItens(banco(), leReescritaItens(banco(), dados_->idOrdem(), pendente_));
        // the items as rewritten, with their new versions
        db::Query &itens = dados_->Q_Item_Ordem_Compra_Gado;
        // An item still being edited is left alone, and so is a dataset that is not open.
        if (itens.active() && !itens.editing()) itens.refresh();
    };
}

TF_OrdemCompraDetalhe::~TF_OrdemCompraDetalhe() = default;

// Throws when there is no dataset or no connection, so the exit handlers can pass the result
// straight to the checks.
db::Database &TF_OrdemCompraDetalhe::banco() const {
    db::Database *d = MainTable ? MainTable->database() : nullptr;
    if (!d) throw Error(S("Banco de dados não conectado"));
    return *d;
}

// Builds the child datasets for the current MainTable, and again when another dataset has taken
// its place. With the same dataset nothing is rebuilt, so the bindings of the last show remain.
void TF_OrdemCompraDetalhe::preparaDados() {
    if (!MainTable) return;
    if (!dados_ || &dados_->MainTable != MainTable.data()) {
        // The old object is released before the new one is built. A plain assignment would
        // construct the new one first, leaving both alive for a moment on this editor.
        dados_.reset();
        dados_ = std::make_unique<TDadosOrdemCompraDetalhe>(*MainTable, banco(), this);
        vincula();
    }
}

// Binds the header controls and then every part. The names are the column names of the order's
// query, accents and spaces included, so an alias changed there has to be changed here as well.
void TF_OrdemCompraDetalhe::vincula() {
    db::Query *m = MainTable.data();
    const std::pair<ui::DataAware *, const char *> campos[] = {
        {DBEdit1, "Código Assessor"},
        {DBEditAssessor, "Assessor Pecuário"},
        {DBEdit2, "Código Pecuarista"},
        {DBEditPecuarista, "Pecuarista"},
        {DBEdit3, "ID_PROPRIEDADE_RURAL"},
        {DBEditPropriedade, "Propriedade Rural"},
        {DBEdit7, "Código Funcionário"},
        {DBEditComprador, "Comprador Ordem Compra"},
        {DBEdit4, "Código Moeda"},
        {DBEditMoeda, "Descrição Moeda"},
        {DBEdit6, "Código Transportadora"},
        {DBEditTransportadora, "Razão Social Transportadora"},
        {DBEdt_Procedencia, "SIGLA"},
        {DBEditDestino, "Descricao_Destino_Abate"},
        {DBEDT_ResponsavelAbate, "CODIGO_RESPONSAVEL_ABATE"},
        {DBEditResponsavel, "RESPONSAVEL_ABATE"},
        {edtIdOrdemCompraIntegracao, "ID_ORDEM_COMPRA_INTEGRACAO"},
        {DBMemoObservacaoRecebimento, "Observação Recebimento"},
        {DBMemoObservacao, "Observação"},
        {DBMemoObservacaoTransporte, "OBSERVACAO_TRANSPORTE"},
        {DBE_Comissao, "VALOR_COMISSAO"},
        {DBCheckBox4, "Funrural"},
        {DBTextValidade, "DATA_VALIDADE"},
        {DBCar, "NUMERO_CAR"},
        {DBValorTotal, "Valor Total"},
        {DBEditOrdemRecebimento, "ID_ORDEM_RECEBIMENTO"},
        {DBCheckBox1, "COMPRA_TRANSFERENCIA"},
        {DBCheckBox5, "PARTICIPA_PROGRAMA_BONUS"},
        {DBCheckDesconsideraDespesaAcessoria, "DESCONSIDERA_DESPESA_ACESSORIA"},
        {DBCheckRastreado, "RASTREADO"},
        {DBCheckBoxEtiquetaCouro, "IMPRIMIR_ETIQUETA_COURO"},
        {DBComboTipoAbate, "TIPO_ABATE"},
        {AdrockDBDateTimeEdit1, "Data Embarque"},
        {AdrockDBDateTimeEdit2, "Data Abate"},
    };
    for (const auto &[controle, campo] : campos) controle->bind(m, S(campo));
    // Bound to the farm's dataset, which is why dados_ has to exist before this method runs.
    cxDBRoteiro->bind(&dados_->Q_PropriedadeRural, QStringLiteral("ROTEIRO"));
    DBGridItens->setDataset(&dados_->Q_Item_Ordem_Compra_Gado);
    cxGridGuiaRecolhimento->setDataset(&dados_->Qr_OrdemComprasGuia);
    Itens->vincula();
    Lotes->vincula();
    Precos->vincula();
    FormasPagamento->vincula();
    TabelaDesconto->vincula();
    LiberacaoFaturamento->vincula();
    Negociacao->vincula();
    // The callback lives in dados_ and is lost when that is rebuilt, so it is set again with each
    // binding.
    dados_->precosNegociadosNaoInformados = [this] { Negociacao->precosNegociadosNaoInformados(); };
    Adiantamentos->vincula();
    ContasBancarias->vincula();
    VinculoRecebimento->vincula();
    Recebimento->vincula();
    Impressao->vincula();
}

// The order matters: the datasets are created, then opened, then the parts read them. The base
// class shows the form only after that, when the controls already have their rows.
void TF_OrdemCompraDetalhe::FormShow() {
    preparaDados();
    if (!dados_) return;
    // Drops rewrites noted during an earlier showing that was never saved; otherwise the next save
    // would apply them to this order's items.
    pendente_ = {};
    // Taken before anything is opened, and decides whether the defaults of a new order are loaded
    // on top of the normal opening.
    const bool novo = MainTable->state() == db::DataSetState::Insert;
    releSituacaoAoMostrar();
    dados_->Abre();
    if (novo) dados_->AbreNovo();
    Itens->mostraTotais();
    Lotes->abre();
    // The starting point for judging a change of advisor. The event filter takes it again whenever
    // the field gets the focus.
    vAssessorAnterior = int(MainTable->findField(S("Código Assessor")).asInteger());
    // Empties the farm codes remembered from the previous order, so they are not compared with
    // this one's.
    GuardaEntradaUF.clear();
    GuardaSaidaUF.clear();
    AtivaBotoes();
    preparaPartes();
    preparaCiclo();
    PrecoContratual->abre();
    VinculoRecebimento->atualizaBotaoVinculoRecebimento(false);
    // Comes after the button update so that the lock has the last word, both for the list mode C
    // and for an order whose settlement is closed.
    if (modoLista == QLatin1String("C") || dados_->acertoEncerrado) VinculoRecebimento->bloqueia();
    Impressao->aoMostrar();
    ui::TF_DetailGrid5::FormShow();
    travaAprovacaoAoMostrar();
    FormasPagamento->pageControlItensChange();
}

// Moving the focus to the first field makes the current one lose it, and so runs its exit. This is
// done only for a row in edit or insert, and only if the first field can take the focus.
bool TF_OrdemCompraDetalhe::FormClose() {
    // a pending field check runs before the close question
    if (MainTable && DBEdit1->isEnabled() &&
        (MainTable->state() == db::DataSetState::Edit || MainTable->state() == db::DataSetState::Insert))
        DBEdit1->setFocus();
    // The base class may keep the window open, and in that case the child datasets must stay open
    // too, so they are closed only after it agrees.
    if (!ui::TF_DetailGrid5::FormClose()) return false;
    if (dados_) dados_->Fecha();
    return true;
}

// Saves the header and then the child rows. An exception at any step skips the rest, so the
// children are not saved when the header was refused.
void TF_OrdemCompraDetalhe::Grava() {
    // the order with its terms, lots and lot prices is one save
    std::optional<db::AcaoDoUsuario> acao;
    // The action is held in a local of the whole method, so it covers the child rows saved at the
    // end as well as the header.
    ui::declaraAcaoDaGravacao(*this, acao);
    // The currency is checked again at the save, because the exit of its field does not run if the
    // user never goes there. A row that is not being changed is not checked.
    if (MainTable && MainTable->findField(S("Código Moeda")).isValid() &&
        (MainTable->state() == db::DataSetState::Edit || MainTable->state() == db::DataSetState::Insert)) {
        ResultadoParte moeda;
        moeda.recusa = recusaMoedaDaOrdem(banco(), valor(S("Código Moeda")));
        aplica(moeda, DBEdit4);
    }
    ui::TF_DetailGrid5::Grava();
    // Reached only when the header was saved. After a failed save the noted changes remain, so the
    // next attempt still rewrites the items.
    pendente_ = {};
    if (dados_) dados_->GravaFilhos();
    ui::guard([this] { ativaBotoesEstado(); }); // a new order, once saved, can be closed
}

// Remembers values when a field is entered and checks the typed code when it is left. Qt gives a
// filter the event before the widget itself, so a bad code is dealt with before the field handles
// the loss of focus. The event is then passed on as usual.
bool TF_OrdemCompraDetalhe::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusIn && MainTable) {
        // Keeps the advisor as it was before typing, for DBEdit1Exit to compare with the new one.
        if (o == DBEdit1) vAssessorAnterior = int(MainTable->findField(S("Código Assessor")).asInteger());
        else if (o == DBEdit3 || o == edtIdOrdemCompraIntegracao) GuardaEntradaUF = DBEdit3->text();
    }
    // A refusal throws Abort, which must not leave an event filter, hence the guard.
    if (e->type() == QEvent::FocusOut && MainTable) ui::guard([&] { codigoNaoNumerico(o); });
    return TCF_OrdemCompraDetalhe::eventFilter(o, e);
}

// A party code typed that is no number never reaches the row, which kept the
// last number typed: the row's code is cleared with the screen, the field's
// check refuses the text, and its exit then clears what hangs on the code.
void TF_OrdemCompraDetalhe::codigoNaoNumerico(QObject *o) {
    // One entry per numeric code: its field, its column and the check that explains the refusal.
    struct Codigo {
        ui::DBEdit *campo;
        const char *coluna;
        std::function<ResultadoParte(const QString &)> verifica;
    };
    // Rancher and farm have no check here: their code is only cleared, and their exit handlers do
    // the rest, as these need more than the text. The advisor's check returns a wider result, cut
    // down to the common part because DBEdit1Exit asks for the commission flags itself.
    const Codigo codigos[] = {
        {DBEdit1, "Código Assessor", [this](const QString &t) -> ResultadoParte { return verificaAssessor(banco(), t); }},
        {DBEdit2, "Código Pecuarista", nullptr},
        {DBEdit3, "ID_PROPRIEDADE_RURAL", nullptr},
        {DBEdit7, "Código Funcionário", [this](const QString &t) { return verificaComprador(banco(), t); }},
        {DBEdit4, "Código Moeda", [this](const QString &t) { return verificaMoeda(banco(), t); }},
        {DBEdit6, "Código Transportadora", [this](const QString &t) { return verificaTransportadora(banco(), t); }},
    };
    for (const Codigo &c : codigos) {
        if (o != c.campo) continue;
        const QString texto = c.campo->text().trimmed();
        // a number the field's own rule refuses (a decimal in a code) is left to it
        const bool numero = lidoComoNumero(texto);
        const db::Field f = MainTable->findField(S(c.coluna));
        // An empty field is left to the exit handler, and a text column can hold letters. For
        // example, abc typed as the advisor goes on to be cleared and refused, while 12 returns
        // here.
        if (texto.isEmpty() || numero || !f.isValid() || f.dataType() == db::FieldType::String) return;
        emEdicao();
        // Cleared before the check because aplica may throw Abort, and the old number must be gone
        // from the row by then.
        f.clear();
        if (c.verifica) aplica(c.verifica(texto), c.campo);
        return;
    }
}

// ---------------------------------------------------------------- header parties

QVariant TF_OrdemCompraDetalhe::valor(const QString &campo) const {
    // A missing dataset or an unknown column gives an invalid value and no error. DBEdit1Exit
    // relies on this when it tries two names for the same column.
    const db::Field f = MainTable ? MainTable->findField(campo) : db::Field();
    return f.isValid() ? f.value() : QVariant();
}

void TF_OrdemCompraDetalhe::emEdicao() {
    // Comes first in the exit handlers because they write to the row. With no dataset there is
    // nothing to check, and Abort stops the handler quietly.
    if (!MainTable) throw Abort();
    if (MainTable->state() != db::DataSetState::Edit && MainTable->state() != db::DataSetState::Insert)
        MainTable->edit();
}

// Writes the values a check returned and then shows its refusal, if any. The values are stored
// even when the check refuses, so a refused code can still clear the name beside it. Columns the
// row does not have are skipped.
void TF_OrdemCompraDetalhe::aplica(const ResultadoParte &r, QWidget *campo) {
    for (const auto &[coluna, v] : r.valores) {
        const db::Field f = MainTable->findField(coluna);
        if (f.isValid()) f.setValue(v);
    }
    if (!r.recusa) return;
    ui::messageBox(r.recusa->mensagem, r.recusa->titulo, icone(r.recusa->tipo), ui::Ok);
    if (campo && campo->isVisible()) campo->setFocus();
    // Only some refusals abort. After the others the caller carries on, so a handler that needs an
    // accepted code must ask for it, as DBEdit1Exit does with aceito().
    if (r.recusa->aborta) throw Abort();
}

void TF_OrdemCompraDetalhe::DBEdit1Exit() {
    emEdicao();
    // Switched off before the check: if aplica aborts, the setting of the previous advisor is not
    // kept.
    digita_comissao = false;
    const QVariant codigo = valor(S("Código Assessor"));
    const ResultadoAssessor r = verificaAssessor(banco(), codigo);
    aplica(r, DBEdit1);
    digita_comissao = r.digitaComissao;
    DigitaValorComissao();
    // Decides whether the change of advisor must reach the commission of the items already
    // entered. It is skipped when the code was refused without an abort.
    if (r.atualizaComissao && r.aceito() && dados_) {
        CasoComissao caso;
        caso.situacao = valor(S("SITUACAO")).toString();
        // The situation may come under either column name, so the second is tried when the first
        // gives nothing.
        if (caso.situacao.isEmpty()) caso.situacao = valor(S("Situação")).toString();
        caso.idModificaOc = valor(S("ID_MODIFICA_OC")).toLongLong();
        caso.podeIncluirItens = caso.situacao.trimmed() == QLatin1String("PE");
        caso.codigoAssessor = db::isNullValue(codigo) ? QString() : codigo.toString().trimmed();
        // Both codes are compared as text, and 0 stands for no previous advisor. Going from 15 to
        // 20 passes 15 and 20; on an order that had none, the previous one is empty.
        caso.assessorAnterior = vAssessorAnterior ? QString::number(vAssessorAnterior) : QString();
        caso.temItens = dados_->Q_Item_Ordem_Compra_Gado.recordCount() > 0;
        // Only the request is noted here. The items change in OnCommit, so giving up the header
        // change leaves them as they were.
        if (reescreveComissao(caso)) pendente_.comissao = comissaoEspecie(banco(), caso.codigoAssessor);
    }
    colunaComissaoDosItens();
}

void TF_OrdemCompraDetalhe::DBEdit2Exit() {
    emEdicao();
    const db::Field codigo = MainTable->findField(S("Código Pecuarista"));
    ContextoPecuarista c;
    c.linhaNova = MainTable->state() == db::DataSetState::Insert;
    // The stored code, and not the one just typed, lets the check tell a real change of rancher
    // from a field that was merely visited.
    c.codigoGravado = codigo.isValid() ? codigo.oldValue() : QVariant();
    c.tipoAbate = valor(S("TIPO_ABATE")).toString();
    const ResultadoPecuarista r = verificaPecuarista(banco(), valor(S("Código Pecuarista")), c);
    // the card follows the rancher even when the check then refuses him
    for (const auto &[coluna, v] : r.valores)
        if (const db::Field f = MainTable->findField(coluna); f.isValid()) f.setValue(v);
    if (r.mostraFunrural) DBCheckBox4->setVisible(*r.mostraFunrural);
    // Must come before aplica, which may throw Abort and leave the card of the previous rancher on
    // the screen. aplica then writes the same values once more.
    if (r.atualizaCartao) atualizaCartaoAssinatura();
    aplica(r, DBEdit2);
    // Depends on the rancher's fields written above, and is not reached when the check aborts.
    if (r.atualizaResponsavel) atualizaResponsavelAbate();
}

// Checks the farm against the owner and the company, reloads the route when the check asks for it,
// and notes a change of state for the items.
void TF_OrdemCompraDetalhe::DBEdit3Exit() {
    emEdicao();
    const ResultadoPropriedade r = verificaPropriedade(banco(), valor(S("ID_ENTIDADE_PROPRIETARIO")),
                                                       valor(S("ID_PROPRIEDADE_RURAL")), valor(S("Empresa")));
    aplica(r, DBEdit3);
    // Despite the names, this pair holds the farm's code as typed, on entering and on leaving the
    // field, and not a state.
    GuardaSaidaUF = DBEdit3->text();
    if (r.recarregaRoteiro && dados_) {
        // The query is closed and opened again because a new parameter has no effect on rows
        // already read.
        dados_->Q_PropriedadeRural.close();
        dados_->Q_PropriedadeRural.paramByName(S("ID_PROPRIEDADE_RURAL")).setValue(valor(S("ID_PROPRIEDADE_RURAL")));
        dados_->Q_PropriedadeRural.open();
    }
    // UF is read after aplica, so it belongs to the new farm. Going from farm 31 to 45 with MS in
    // that column notes MS for the items; with no state in the row, nothing is asked for.
    if (propriedadeMudou(GuardaEntradaUF, GuardaSaidaUF)) {
        const QString uf = valor(S("UF")).toString();
        if (!uf.isEmpty()) pendente_.ufPauta = uf;
    }
}

void TF_OrdemCompraDetalhe::DBEdit7Exit() {
    emEdicao();
    aplica(verificaComprador(banco(), valor(S("Código Funcionário"))), DBEdit7);
}

// Checks the currency as soon as its field is left; Grava applies a rule of its own to it again
// before saving.
void TF_OrdemCompraDetalhe::DBEdit4Exit() {
    emEdicao();
    aplica(verificaMoeda(banco(), valor(S("Código Moeda"))), DBEdit4);
}

void TF_OrdemCompraDetalhe::DBEdit6Exit() {
    emEdicao();
    aplica(verificaTransportadora(banco(), valor(S("Código Transportadora"))), DBEdit6);
}

// The values and the signature card are brought up to date before aplica, because a refused
// destination may abort and would leave the old card showing.
void TF_OrdemCompraDetalhe::DBEdt_ProcedenciaExit() {
    emEdicao();
    const ResultadoParte r = verificaDestino(banco(), valor(S("SIGLA")));
    for (const auto &[coluna, v] : r.valores)
        if (const db::Field f = MainTable->findField(coluna); f.isValid()) f.setValue(v);
    atualizaCartaoAssinatura();
    aplica(r, DBEdt_Procedencia);
}

void TF_OrdemCompraDetalhe::DBEDT_ResponsavelAbateExit() {
    emEdicao();
    // Checks the text on the screen and not the row's value, together with the owner of the order.
    aplica(verificaResponsavelAbate(banco(), DBEDT_ResponsavelAbate->text(), valor(S("ID_ENTIDADE_PROPRIETARIO"))),
           DBEDT_ResponsavelAbate);
}

void TF_OrdemCompraDetalhe::atualizaResponsavelAbate() {
    // The namespace is needed because this method has the same name as the function and hides it.
    // The function is also told whether the field is enabled.
    const ResultadoResponsavel r = ordens::atualizaResponsavelAbate(
        banco(), valor(S("TIPO_ABATE")).toString(), valor(S("CODIGO_RESPONSAVEL_ABATE")),
        valor(S("Código Pecuarista")), valor(S("ID_PECUARISTA")), DBEDT_ResponsavelAbate->isEnabled());
    PNL_ResponsavelAbate->setVisible(r.painelVisivel);
    // No field is passed, so a refusal here shows its message without moving the focus.
    aplica(r, nullptr);
}

VALTO_REGISTRA_JANELA(TF_OrdemCompraDetalhe);

} // namespace valto::ordens
