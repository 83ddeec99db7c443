// The order editor's shell: the order frame beside the header, what the
// window sets up when it shows (situation read again, tabs and boxes by the
// company's settings, view-only when the list only consults or the lot is
// settled), the tab entries and a new order from inside the editor.

#include "utilitarios_janela.h"
#include "ordem_compra_detalhe.h"
#include "recebimento_ordem.h"

#include "framework/controls.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/core/routines.h"
#include "framework/guard.h"
#include "itens_ordem.h"
#include "lotes_ordem.h"
#include "negociacao_janela.h"
#include "precos_lote.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"

#include <QScopedValueRollback>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

void mostraAba(QTabWidget *abas, QWidget *aba, bool visivel) {
    const int i = abas->indexOf(aba);
    if (i >= 0) abas->setTabVisible(i, visivel);
}

ui::DBCheckBox *caixa(QWidget *pai, const char *nome, const char *texto) {
    auto *c = new ui::DBCheckBox(S(texto), pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// A setting of a dataset's current row as a whole number; 0 when missing.
int valorInteiro(db::Query &q, const char *coluna) {
    if (!q.active() || q.isEmpty()) return 0;
    const db::Field f = q.findField(QString::fromLatin1(coluna));
    return f.isValid() ? inteiro(f.value()) : 0;
}

} // namespace

// ---------------------------------------------------------------- layout

void TCF_OrdemCompraDetalhe::montaQuadroOrdem() {
    auto *raiz = qobject_cast<QVBoxLayout *>(ClientArea->layout());
    auto *quadro = new QWidget(ClientArea);
    quadro->setObjectName(QStringLiteral("QuadroOrdem"));
    // two rows, so the editor fits a 1280-pixel screen with every control shown
    auto *linhas = new QVBoxLayout(quadro);
    linhas->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    auto *marcas = new QHBoxLayout;
    linhas->addLayout(h);
    linhas->addLayout(marcas);

    lblValidadeOc = new QLabel(S("Validade"), quadro);
    lblValidadeOc->setObjectName(QStringLiteral("lblValidadeOc"));
    DBTextValidade = edit(quadro, "DBTextValidade", 90, true);
    h->addWidget(lblValidadeOc);
    h->addWidget(DBTextValidade);
    LbCar = new QLabel(S("CAR"), quadro);
    LbCar->setObjectName(QStringLiteral("LbCar"));
    DBCar = edit(quadro, "DBCar", 0, true);
    // a whole rural-register number (state, town and 32 characters) shows
    DBCar->setFixedWidth(DBCar->fontMetrics().horizontalAdvance(QString(43, QLatin1Char('0'))) + 12);
    h->addWidget(LbCar);
    h->addWidget(DBCar);

    pnlTipoAbate = new QFrame(quadro);
    pnlTipoAbate->setObjectName(QStringLiteral("pnlTipoAbate"));
    auto *tipo = new QHBoxLayout(pnlTipoAbate);
    tipo->setContentsMargins(0, 0, 0, 0);
    tipo->addWidget(new QLabel(S("Tipo Abate"), pnlTipoAbate));
    DBComboTipoAbate = new ui::DBComboBox(pnlTipoAbate);
    DBComboTipoAbate->setObjectName(QStringLiteral("cxDBRadioGroup1"));
    DBComboTipoAbate->addValue(S("Próprio"), S("P"));
    DBComboTipoAbate->addValue(S("Terceiros"), S("T"));
    tipo->addWidget(DBComboTipoAbate);
    h->addWidget(pnlTipoAbate);
    auto data = [&](const char *nome, const char *rotulo) {
        auto *d = new ui::DBDateEdit(quadro);
        d->setObjectName(QString::fromLatin1(nome));
        d->setMaximumHeight(DBTextValidade->sizeHint().height()); // the row keeps the height of its text boxes
        h->addWidget(new QLabel(S(rotulo), quadro));
        h->addWidget(d);
        return d;
    };
    AdrockDBDateTimeEdit1 = data("AdrockDBDateTimeEdit1", "Data Embarque");
    AdrockDBDateTimeEdit2 = data("AdrockDBDateTimeEdit2", "Data Abate");

    DBCheckRastreado = caixa(quadro, "DBCheckRastreado", "Rastreado");
    DBCheckBox1 = caixa(quadro, "DBCheckBox1", "Compra/Transferência");
    DBCheckBox5 = caixa(quadro, "DBCheckBox5", "Programa Bonificação");
    DBCheckDesconsideraDespesaAcessoria =
        caixa(quadro, "DBCheckDesconsideraDespesaAcessoria", "Desconsiderar Despesas Acessórias");
    DBCheckBoxEtiquetaCouro = caixa(quadro, "DBCheckBoxEtiquetaCouro", "Imprimir Etiqueta Couro");
    for (QWidget *w : std::initializer_list<QWidget *>{DBCheckRastreado, DBCheckBox1, DBCheckBox5,
                                                       DBCheckDesconsideraDespesaAcessoria, DBCheckBoxEtiquetaCouro})
        marcas->addWidget(w);
    marcas->addStretch();

    pnlOrdemRecebimento = new QFrame(quadro);
    pnlOrdemRecebimento->setObjectName(QStringLiteral("pnlOrdemRecebimento"));
    auto *receb = new QHBoxLayout(pnlOrdemRecebimento);
    receb->setContentsMargins(0, 0, 0, 0);
    receb->addWidget(new QLabel(S("Ordem Recebimento"), pnlOrdemRecebimento));
    DBEditOrdemRecebimento = edit(pnlOrdemRecebimento, "DBEditOrdemRecebimento", 90, true);
    receb->addWidget(DBEditOrdemRecebimento);
    // the panel shows on the receiving tab

    Label75 = new QLabel(S("Valor Total"), quadro);
    Label75->setObjectName(QStringLiteral("Label75"));
    h->addWidget(Label75);
    DBValorTotal = edit(quadro, "DBValorTotal", 0, true);
    DBValorTotal->setFixedWidth(DBValorTotal->fontMetrics().horizontalAdvance(S("000.000.000,00")) + 12);
    DBValorTotal->setAlignment(Qt::AlignRight);
    h->addWidget(DBValorTotal);
    h->addStretch();
    if (raiz) raiz->addWidget(quadro);
}

// ---------------------------------------------------------------- behaviour

void TF_OrdemCompraDetalhe::ligaCiclo() {
    connect(PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this](int) { PageControl2Change(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this](int) { PageControl1Change(); }));
}

// The situation may have been changed by another process since the list read
// it: it is read again into the row, which is saved and put back into edit so
// that only what the user types counts as a change.
void TF_OrdemCompraDetalhe::releSituacaoAoMostrar() {
    if (!MainTable || !dados_ || MainTable->state() != db::DataSetState::Edit) return;
    const QScopedValueRollback<bool> volta(v_atualizando_situacao, true);
    QString situacao = dados_->situacaoGravada();
    db::Field campoSituacao = MainTable->findField(S("Situação"));
    if (situacao.isEmpty() && campoSituacao.isValid()) situacao = campoSituacao.asString().trimmed();
    // changed elsewhere: the whole row is read again, so nothing stale is written back with it;
    // values already typed are kept, and the save's row-version check refuses the stale row
    if (campoSituacao.isValid() && campoSituacao.asString().trimmed() != situacao && !MainTable->modified() &&
        MainTable->reloadCurrentRow(S("Número Ordem Compra"))) {
        Altera();
        campoSituacao = MainTable->findField(S("Situação"));
    }
    bool mudou = false;
    auto escreve = [&](const db::Field &f, const QString &valor) {
        if (!f.isValid() || db::variantToString(f.value()) == valor) return;
        f.setValue(valor);
        mudou = true;
    };
    escreve(campoSituacao, situacao);
    const db::Field descricao = MainTable->findField(S("Descrição Situação"));
    if (descricao.isValid()) escreve(descricao, descricaoSituacaoEditor(situacao, descricao.asString()));
    // nothing read differs: nothing to write
    if (!mudou) return;
    ui::TF_DetailGrid5::Grava();
    Altera();
}

void TF_OrdemCompraDetalhe::abasPelosParametros() {
    const ParametroCompra &p = dados_->parametroCompra;
    db::Query &par = dados_->Q_Parametros;
    mostraAba(PageControl1, TabPesoVivo, p.visualiza_negociacao_peso_vivo == 1 && p.negociacao_peso_vivo_lote == 0);
    mostraAba(PageControl1, TabPesoVivoLote, p.visualiza_negociacao_peso_vivo == 1 && p.negociacao_peso_vivo_lote == 1);
    mostraAba(pageControlItens, tabTabelaDesconto, p.controle_desconto == 1);
    mostraAba(PageControl2, tabContaBancaria, p.conta_bancaria_favorecido == 1);
    mostraAba(PageControl2, TbS_GuiaRecolhimentoICMS, p.informar_guia_recolhimento == 1);
    mostraAba(pageControlItens, TabSheetPrecosNegociados, p.preco.informar_preco_tabela_oc == 1);
    mostraAba(pgContratos, TabSheet1, p.preco.utiliza_contrato_mp == 1 || p.preco.utiliza_contrato_mp == 2);
    // the API tab follows the order's production line
    const QVariant api = banco().scalar(S("SELECT utiliza_integ_api_tarnwick FROM valto_pcp.linha_producao /*PRG# 3362*/\n"
                                          " WHERE id_linha_producao = :id_linha_producao"),
                                        {{S("id_linha_producao"), valor(S("ID_LINHA_PRODUCAO"))}});
    mostraAba(PageControl2, tabApiIntegracao, inteiro(api) == 1);

    lblValidadeOc->setVisible(inteiro(valor(S("UTILIZA_VALIDADE_OC"))) == 1);
    DBTextValidade->setVisible(!lblValidadeOc->isHidden());
    pnlOrdemRecebimento->setVisible(inteiro(ParametroConfig(S("UTILIZA_ORDEM_RECEBIMENTO"))) == 1);
    DBCheckBox1->setVisible(p.visualiza_compra_transferencia == 1);
    DBCheckDesconsideraDespesaAcessoria->setVisible(valorInteiro(par, "imprime_despesas_acessorias_oc") != 0);
    DBCheckBoxEtiquetaCouro->setVisible(valorInteiro(par, "imprimir_etiqueta_couro_p1") == 1);
    const bool bonus = p.programa_bonus == 1;
    DBCheckBox5->setVisible(bonus);
    Label75->setText(bonus ? S("Valor Bruto") : S("Valor Total"));
    LbCar->setVisible(true);
    DBCar->setVisible(true);
}

void TF_OrdemCompraDetalhe::preparaCiclo() {
    if (!MainTable || !dados_) return;
    colunaComissaoDosItens();
    // a new row names its situation too (a stored one did so when read again)
    if (MainTable->state() == db::DataSetState::Insert)
        if (const db::Field d = MainTable->findField(S("Descrição Situação")); d.isValid())
            d.setValue(descricaoSituacaoEditor(valor(S("Situação")).toString(), d.asString()));
    abasPelosParametros();
    // the lots tab by the user's right, in the list's ordinary mode
    if (modoLista == QLatin1String("O"))
        mostraAba(PageControl2, TabSheet12, dados_->lotesAbateVisivel);

    const bool consulta = modoLista == QLatin1String("C");
    if (consulta) somenteLeitura();
    if (dados_->gera_faturamento_ordem_compra != 0) {
        AtivaBotoes();
    } else if (MainTable->state() == db::DataSetState::Edit) {
        // a closed schedule keeps the rancher, the farm and the responsible party
        if (dados_->escalaAbateFechada())
            for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, SpeedButton9, DBEdit3, SpeedButton10,
                                                               DBEDT_ResponsavelAbate, BTN_ResponsavelAbate})
                w->setEnabled(false);
        // a lot already settled: the order is only shown
        if (dados_->acertoEncerrado) somenteLeitura();
    }
    AdrockDBRadioGroup1->setEnabled(!consulta && !dados_->acertoEncerrado);
    habilitaDespesaAcessoria();
    ui::HabilitaEdicaoControle(DBCheckRastreado, false);
    DBCheckRastreado->setEnabled(false);
    if (!consulta && !dados_->acertoEncerrado) DBComboTipoAbate->setEnabled(!dados_->existeAbateLiberado());

    if (Negociacao) Negociacao->aoMostrar();
    PageControl2->setCurrentWidget(TabSheet2);
    PageControl1->setCurrentWidget(TabGeral);
    pageControlItens->setCurrentIndex(0);
    // the lot-price pages follow the order's weighing in the lot prices' own set-up
}

void TF_OrdemCompraDetalhe::colunaComissaoDosItens() {
    if (!MainTable || !dados_) return;
    const QVariant codigo = valor(S("Código Assessor"));
    comissaoPorEspecie =
        comissaoEspecie(banco(), db::isNullValue(codigo) ? QString() : db::variantToString(codigo).trimmed()).utiliza == 1;
    db::Query &itens = dados_->Q_Item_Ordem_Compra_Gado;
    if (!itens.active()) return;
    itens.fieldSetup(S("ALIQUOTA_COMISSAO")).visible = comissaoPorEspecie;
    if (ui::DatasetModel *m = DBGridItens->datasetModel()) m->refresh();
}

void TF_OrdemCompraDetalhe::somenteLeitura() {
    ui::HabilitaControles(this, false);
    DBComboTipoAbate->setEnabled(false);
    for (QAction *a : findChildren<QAction *>())
        if (a != Sair1 && qobject_cast<QMenu *>(a->parent())) a->setEnabled(false);
    B_Sair->setEnabled(true);
    Sair1->setEnabled(true);
}

void TF_OrdemCompraDetalhe::habilitaDespesaAcessoria() {
    if (!dados_) return;
    const bool semAcerto = !dados_->existeAcerto();
    if (modoLista == QLatin1String("C") || dados_->acertoEncerrado) return; // read-only stays so
    DBCheckDesconsideraDespesaAcessoria->setEnabled(semAcerto);
}

void TF_OrdemCompraDetalhe::PageControl2Change() {
    if (!MainTable || !dados_) return;
    QWidget *aba = PageControl2->currentWidget();
    if (aba == TabSheet2) {
        dados_->AtivaQuery();
        colunaComissaoDosItens();
    } else if (aba == TabSheet9) {
        Recebimento->abre();
    } else if (aba == TabSheet12) {
        // the lots are made from the saved order: save it first while nothing is settled
        if (MainTable->state() == db::DataSetState::Edit && !dados_->existeAcerto()) {
            Grava();
            Altera();
        }
        dados_->AbreLotes();
        if (Lotes) Lotes->abre();
        DigitaValorComissao();
        if (Precos) {
            Precos->bloqueiaGradePrecosLote();
            Precos->permite_alterar_precos_lote = false;
        }
    }
    if (modoLista != QLatin1String("C") && !dados_->acertoEncerrado)
        DBComboTipoAbate->setEnabled(!dados_->existeAbateLiberado());
}

void TF_OrdemCompraDetalhe::PageControl1Change() {
    if (Negociacao) Negociacao->PageControl1Change();
}

void TF_OrdemCompraDetalhe::B_SairClick() {
    // a lot being typed in the grid is finished before the window closes
    if (PageControl2->currentWidget() == TabSheet12 && Lotes) {
        QWidget *grade = Lotes->cxGrid2DBTableView1;
        if (grade && grade->isVisible() && grade->isEnabled() && grade->focusPolicy() != Qt::NoFocus) grade->setFocus();
    }
    ui::TF_DetailGrid5::B_SairClick();
}

void TF_OrdemCompraDetalhe::B_NovoClick() {
    ui::TF_DetailGrid5::B_NovoClick();
    if (!MainTable || !dados_) return;
    mostraAba(PageControl2, TabSheet12, dados_->lotesAbateVisivel);
    if (Negociacao) Negociacao->liberaDadosNegociacao(true);
    PageControl2->setCurrentWidget(TabSheet2);
    ui::HabilitaControles(this, true);
    // what only shows the order stays so
    for (ui::DBEdit *e : {DBEditAssessor, DBEditPecuarista, DBEditPropriedade, DBEditComprador, DBEditMoeda,
                          DBEditTransportadora, DBEditDestino, DBEditResponsavel, DBTextValidade, DBCar})
        e->setReadOnly(true);
    cxDBRoteiro->setReadOnly(true);
    DBCheckRastreado->setEnabled(false);
    AtivaBotoes();
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit7, DBEdit1, DBEdit2, DBEDT_ResponsavelAbate, DBEdit3})
        w->setEnabled(true);
    if (DBEdit1->isVisible()) DBEdit1->setFocus();
    if (AdrockDBRadioGroup1->isEnabled()) AdrockDBRadioGroup1Click();
    dados_->AbreNovo();
}

} // namespace valto::ordens
