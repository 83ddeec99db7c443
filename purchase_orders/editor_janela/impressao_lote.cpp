/*
 * Puts the weighing, romaneio, reclassification and settlement buttons on the lot-price panel's
 * bar and runs them for the lot focused in Q_LoteAbate. The constructor builds the widgets and
 * fills `saidas` with the default outputs; the click handlers gather lot and order data and call
 * through it. vincula has to run once the editor's data exists, because from then on the query's
 * signals recompute which buttons are enabled. Every SpeedButton handler posts pending edits
 * first, so that the reports and tools find in the database what the grids show.
 */
#include "utilitarios_janela.h"
#include "impressao_lote.h"

#include "framework/core/routines.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "framework/login.h"
#include "framework/preview.h"
#include "liberacao_faturamento.h"
#include "lotes_ordem.h"
#include "ordem_compra_detalhe.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "precos_lote.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "settlement/core/romaneio_layout_m.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QKeySequence>
#include <QToolButton>

namespace valto::ordens {

namespace {

const QString kAtencao = QString::fromUtf8("Atenção");

// The connection comes from the lots query. The error is raised here so that callers can use the
// reference without a null test.
db::Database &bancoDe(TDadosOrdemCompraDetalhe &d) {
    db::Database *b = d.Q_LoteAbate.database();
    if (!b) throw Error(S("Banco de dados não conectado"));
    return *b;
}

// Throwing matters: the caller goes on to invoke the std::function, which must not be reached
// while it is empty.
void semFerramenta() { throw Error(S("Ferramenta de pesagem não disponível.")); }

} // namespace

// One set of tools serves all editors. It is created on the first call and handed out by
// reference, so whoever installs a tool writes straight into it.
TImpressaoLoteOrdemCompra::FerramentasAbate &TImpressaoLoteOrdemCompra::ferramentasAbate() {
    static FerramentasAbate f;
    return f;
}

// Precos must already be built, because its button gives the parent widget; LiberacaoFaturamento
// may still be null. The editor owns this object through the QObject parent.
TImpressaoLoteOrdemCompra::TImpressaoLoteOrdemCompra(TF_OrdemCompraDetalhe &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("ImpressaoLoteOrdemCompra"));
    QToolButton *precos = editor.Precos->SpeedButton1;
    QWidget *pai = precos->parentWidget();
    SpeedButton2 = botao(pai, "SpeedButton2", "Gerar Pesagem", "Gera Pesagem das Carcaças");
    SpeedButton3 = botao(pai, "SpeedButton3", "Romaneio", "Imprime Romaneio de Abate");
    SpeedButton4 = botao(pai, "SpeedButton4", "Classificação", "Alterar Classificação");
    SpeedButton5 = botao(pai, "SpeedButton5", "Acerto", "Imprimir Acerto");
    cbxReciboUnico = new QCheckBox(S("Imprimir recibo único"), pai);
    cbxReciboUnico->setObjectName(QStringLiteral("cbxReciboUnico"));
    // Starts hidden; Visualizar1Click toggles it after the billing login.
    SpeedButton2->hide();
    // on the lot-price panel's bar, after the price and billing buttons
    auto *painel = qobject_cast<QBoxLayout *>(pai->layout());
    // The bar is expected as the first item of the panel's box layout. If it is not there, the
    // buttons remain children of the panel without being placed in a layout.
    QBoxLayout *barra = painel && painel->count() ? qobject_cast<QBoxLayout *>(painel->itemAt(0)->layout()) : nullptr;
    if (barra) {
        // The tools follow the billing button, or the price button when there is no billing panel.
        // With that button at index 2 they take 3 to 7; if it is not in the bar, indexOf gives -1
        // and they start at 0.
        int i = barra->indexOf(editor.LiberacaoFaturamento ? static_cast<QWidget *>(editor.LiberacaoFaturamento->b_LiberaFaturamento)
                                                           : static_cast<QWidget *>(precos)) + 1;
        for (QWidget *w : {static_cast<QWidget *>(SpeedButton2), static_cast<QWidget *>(SpeedButton3),
                           static_cast<QWidget *>(SpeedButton4), static_cast<QWidget *>(SpeedButton5),
                           static_cast<QWidget *>(cbxReciboUnico)})
            barra->insertWidget(i++, w);
    }
    // hidden entry: only its short-cut reaches it
    Visualizar1 = new QAction(S("Visualizar Tudo"), &editor);
    Visualizar1->setObjectName(QStringLiteral("Visualizar1"));
    // The action sits in no menu, so it has to be added to the editor window for the short-cut to
    // work there. aoMostrar assigns the key.
    Visualizar1->setShortcutContext(Qt::WindowShortcut);
    editor.addAction(Visualizar1);

    // The generic lambdas accept and drop the checked flag that clicked and triggered pass along.
    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton5Click(); }));
    connect(Visualizar1, &QAction::triggered, this, ui::guarded([this](auto &&...) { Visualizar1Click(); }));

    QWidget *janela = &editor_;
    // The outputs call dados() when they run, not here, since the editor may have no data yet at
    // construction.
    saidas.matricial = [this, janela](const romaneio::LoteImpressao &lote, const QString &layout) {
        romaneio::imprimeMatricial(bancoDe(dados()), lote, layout, janela);
    };
    saidas.layoutH = [this, janela](qlonglong lote) { romaneio::visualizaLayoutH(bancoDe(dados()), lote, janela); };
    // The report belongs to `m`, a local of imprimeLayoutM, so the viewer must not outlive this
    // call.
    saidas.layoutM = [janela](romaneio::RomaneioLayoutM &m) {
        ui::TF_Preview viewer(janela);
        viewer.Execute(m.relatorio());
    };
    saidas.relatorioAcerto = [this, janela](const acerto::OrigemAcerto &o) {
        acerto::abreRelatorioAcerto(bancoDe(dados()), o, janela);
    };
    // Takes a pointer to a member of FerramentasAbate and looks the tool up at each call, so a
    // tool installed after the editor was built is still found.
    auto ferramenta = [this, janela](auto membro) {
        return [this, janela, membro](qlonglong lote) {
            const auto &f = ferramentasAbate().*membro;
            if (!f) semFerramenta();
            f(bancoDe(dados()), lote, janela);
        };
    };
    saidas.layoutN = ferramenta(&FerramentasAbate::layoutN);
    saidas.geraPesagem = ferramenta(&FerramentasAbate::geraPesagem);
    saidas.reclassifica = ferramenta(&FerramentasAbate::reclassifica);
    saidas.loginFaturamento = [janela] {
        ui::TF_LoginFaturamento login(janela);
        login.exec();
        return login.conectou;
    };
}

// Abort ends the running handler when the editor has no data; code that may run without data tests
// editor_.dados() first, as focoLote does.
TDadosOrdemCompraDetalhe &TImpressaoLoteOrdemCompra::dados() {
    if (!editor_.dados()) throw Abort();
    return *editor_.dados();
}

// Call once per data object: a second call on the same query would connect the lambdas again and
// run focoLote twice per change.
void TImpressaoLoteOrdemCompra::vincula() {
    db::Query &l = dados().Q_LoteAbate;
    connect(&l, &db::Query::currentChanged, this, [this](int) { ui::guard([this] { focoLote(); }); });
    connect(&l, &db::Query::reset, this, [this] { ui::guard([this] { focoLote(); }); });
}

void TImpressaoLoteOrdemCompra::aoMostrar() {
    db::Query &p = dados().Q_Parametros;
    // A closed or empty parameter query leaves an invalid field, which clears the short-cut.
    // Otherwise the text is parsed as a key, so "F9" gives that key.
    const db::Field f = p.active() && !p.isEmpty() ? p.findField(S("FUNCAO")) : db::Field();
    Visualizar1->setShortcut(f.isValid() ? QKeySequence::fromString(f.asString().trimmed()) : QKeySequence());
    focoLote();
}

// Returns 0 when the query is closed or empty; callers test that value as "no lot".
qlonglong TImpressaoLoteOrdemCompra::loteFocado() {
    db::Query &l = dados().Q_LoteAbate;
    if (!l.active() || l.isEmpty()) return 0;
    return l.fieldByName(S("ID_LOTE_ABATE")).asInteger();
}

// Runs from query signals too, so missing data is a quiet return here rather than an Abort.
void TImpressaoLoteOrdemCompra::focoLote() {
    if (!editor_.dados()) return;
    db::Query &l = dados().Q_LoteAbate;
    const bool temLote = l.active() && !l.isEmpty();
    // This flag concerns the focused lot alone, while dados().acertoEncerrado below applies
    // whichever lot is focused.
    const bool acertoEncerrado = temLote && inteiro(l.fieldByName(S("EXISTE_ACERTO")).value()) == 1;
    // what changes the weighings stays off while the order is only shown
    const bool somenteLeitura = editor_.modoLista == QLatin1String("C") || dados().acertoEncerrado;
    // Without a lot, generating stays available in an editable order, but reclassifying needs an
    // existing lot.
    SpeedButton2->setEnabled(!acertoEncerrado && !somenteLeitura);
    SpeedButton4->setEnabled(temLote && !acertoEncerrado && !somenteLeitura);
    SpeedButton3->setEnabled(true);
    SpeedButton5->setEnabled(true);
    cbxReciboUnico->setEnabled(true);
}

// Lots are posted before their price lines. If a post throws, the click that called this stops
// before printing or opening anything.
void TImpressaoLoteOrdemCompra::gravaPendentes() {
    TDadosOrdemCompraDetalhe &d = dados();
    for (db::Query *q : {&d.Q_LoteAbate, &d.Q_LoteAbatePreco})
        if (q->active() && q->editing()) q->post();
}

// abre returns false when the lot yields no data; the user then gets the message and no preview
// opens.
void TImpressaoLoteOrdemCompra::imprimeLayoutM(qlonglong lote) {
    romaneio::RomaneioLayoutM m(bancoDe(dados()));
    if (!m.abre(lote)) {
        ui::messageBox(compra::kMsgSemDadosRomaneio, S("Informação"), ui::Icon::Information, ui::Ok);
        return;
    }
    saidas.layoutM(m);
}

// The handler is public and can be called without a click, so the button state is tested again.
void TImpressaoLoteOrdemCompra::SpeedButton3Click() {
    if (!SpeedButton3->isEnabled()) return;
    gravaPendentes();
    const qlonglong lote = loteFocado();
    const compra::EscolhaRomaneio e = compra::escolheRomaneio(ParametroConfig(S("LAYOUT_ROMANEIO_ORDEM_COMPRA")));
    db::Database &banco = bancoDe(dados());
    auto semDados = [] { ui::messageBox(compra::kMsgSemDadosRomaneio, S("Informação"), ui::Icon::Information, ui::Ok); };
    switch (e.saida) {
    // Layout H leaves before the weighings test and receives the focused lot as it is, even 0.
    case compra::SaidaRomaneio::LayoutH:
        saidas.layoutH(lote);
        return;
    case compra::SaidaRomaneio::LayoutM:
    case compra::SaidaRomaneio::LayoutN:
    case compra::SaidaRomaneio::Matricial:
        break;
    }
    // every other layout needs the lot's weighings
    if (!lote || !compra::loteTemPesagens(banco, lote)) {
        semDados();
        return;
    }
    if (e.saida == compra::SaidaRomaneio::LayoutM) {
        imprimeLayoutM(lote);
    } else if (e.saida == compra::SaidaRomaneio::LayoutN) {
        saidas.layoutN(lote);
    } else {
        romaneio::LoteImpressao l;
        l.idLoteAbate = lote;
        l.idOrdemCompra = dados().idOrdem();
        l.codigoEmpresa = int(dados().codigoEmpresa());
        // Without a main table the slaughter date keeps its default value.
        if (editor_.MainTable)
            l.dataAbate = db::variantToDateTime(campo(*editor_.MainTable, "Data Abate", "DATA_ABATE")).date();
        saidas.matricial(l, e.layout);
    }
}

// Collects the order's lots, the selected ones and the focused one, and leaves to
// compra::lotesRelatorioAcerto which of them the statement covers.
void TImpressaoLoteOrdemCompra::SpeedButton5Click() {
    if (!SpeedButton5->isEnabled()) return;
    gravaPendentes();
    TDadosOrdemCompraDetalhe &d = dados();
    db::Database &banco = bancoDe(d);
    db::Query &l = d.Q_LoteAbate;
    compra::SelecaoAcerto s;
    s.reciboUnico = cbxReciboUnico->isChecked();
    s.loteFocado = loteFocado();
    if (l.active()) {
        const int coluna = l.fieldIndex(S("ID_LOTE_ABATE"));
        for (int i = 0; i < l.recordCount(); ++i) s.lotesOrdem.push_back(db::variantToInt(l.valueAt(i, coluna)));
        // A selected grid row number is used directly as a record number of the query, hence the
        // range test before reading the lot id.
        if (editor_.Lotes)
            if (QItemSelectionModel *sel = editor_.Lotes->cxGrid2DBTableView1->selectionModel())
                for (const QModelIndex &i : sel->selectedRows())
                    if (i.row() >= 0 && i.row() < l.recordCount())
                        s.selecionados.push_back(db::variantToInt(l.valueAt(i.row(), coluna)));
    }
    // the window prints only the lots listed under key 1
    acerto::OrigemAcerto o;
    o.idOrdemCompra = d.idOrdem();
    o.possuiContrato = editor_.MainTable && inteiro(campo(*editor_.MainTable, "ID_CONTRATO_MP")) > 0;
    o.reciboUnico = s.reciboUnico;
    o.aliquotaFunrural = editor_.v_aliquota_funrural;
    o.rotuloFunrural = editor_.lblFunrural->text();
    o.agruparPorIdade = AgruparPorIdade(banco, d.codigoEmpresa());
    // The list must be stored before the window opens, because the window takes its lots from
    // there and not from `o`.
    compra::gravaLotesRelatorioAcerto(banco, compra::lotesRelatorioAcerto(banco, s));
    saidas.relatorioAcerto(o);
}

// After generating, the lots are re-read first, since price lines and billing state depend on the
// focused lot. loteFocado is asked again each time because the re-read may change the focus.
void TImpressaoLoteOrdemCompra::SpeedButton2Click() {
    if (!SpeedButton2->isEnabled()) return;
    gravaPendentes();
    saidas.geraPesagem(loteFocado());
    // the generator writes the lot's slaughter start
    if (editor_.Lotes) editor_.Lotes->releLote(loteFocado());
    if (editor_.Precos) editor_.Precos->abreLinhas();
    if (editor_.LiberacaoFaturamento) editor_.LiberacaoFaturamento->focoLote();
    SpeedButton2->setEnabled(true);
    SpeedButton3->setEnabled(true);
    // With no lot left to work on, this undoes the enabling just above and also switches off
    // pricing, billing and the commission value.
    if (!loteFocado()) {
        if (editor_.Precos) editor_.Precos->SpeedButton1->setEnabled(false);
        if (editor_.LiberacaoFaturamento) editor_.LiberacaoFaturamento->b_LiberaFaturamento->setEnabled(false);
        for (QToolButton *b : {SpeedButton2, SpeedButton3, SpeedButton4}) b->setEnabled(false);
        editor_.HabilitaValorComissao(false);
    }
}

// The price lines are reopened after the lot is re-read, so they follow the lot's new state.
void TImpressaoLoteOrdemCompra::SpeedButton4Click() {
    if (!SpeedButton4->isEnabled()) return;
    gravaPendentes();
    // an order released for settlement is refused by the reclassification's own entry
    saidas.reclassifica(loteFocado());
    // the reclassification may close the lot's weighing
    if (editor_.Lotes) editor_.Lotes->releLote(loteFocado());
    if (editor_.Precos) editor_.Precos->abreLinhas();
}

// The login is asked for at each use, for hiding as well as for showing. isHidden reflects the
// explicit hide state, whereas isVisible would also be false whenever a parent is not shown.
void TImpressaoLoteOrdemCompra::Visualizar1Click() {
    if (!saidas.loginFaturamento()) return;
    SpeedButton2->setVisible(SpeedButton2->isHidden());
}

} // namespace valto::ordens
