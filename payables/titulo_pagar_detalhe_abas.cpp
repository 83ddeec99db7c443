// The title editor's "&Novo", instalments, and its tabs of payment
// instructions, occurrences and attachments.

#include "titulo_pagar_detalhe.h"
#include "gerar_parcelas_contas_pagar.h"
#include "titulo_pagar_detalhe_anexos.h"
#include "titulo_pagar_detalhe_ocorrencia.h"

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/dialogs.h"
#include "framework/guard.h"
#include "payables/instrucoes_editor_titulo.h"
#include "payables/recusa_janela.h"
#include "platform/db/values.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace valto::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// What the instruction grid shows of each instruction.
const std::vector<std::pair<const char *, const char *>> &colunasInstrucao() {
    // The first name of each pair is written in upper case because aposAbrir compares it with the
    // field name after toUpper(); a name entered in lower case would never match and its column
    // would be hidden. The same table supplies the column titles in montaAbas, so a column added
    // here gets both its title and its visibility.
    static const std::vector<std::pair<const char *, const char *>> c = {
        {"VALOR", "Valor"},
        {"MODALIDADE_PAGAMENTO", "Modalidade"},
        {"RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
        {"CNPJ_CPF_FAVORECIDO", "CPF/CNPJ"},
        {"CODIGO_BANCO_MODALIDADE", "Banco Pagador"},
        {"DESCRICAO_MODALIDADE", "Descrição Modalidade"},
        {"CODIGO_BARRA_BOLETO", "Código de Barras"},
        {"CODIGO_BANCO_FORNECEDOR", "Banco"},
        {"CODIGO_AGENCIA_FORNECEDOR", "Agência"},
        {"CONTA_CORRENTE_FORNECEDOR", "Conta Corrente"},
        {"CHAVE_PIX", "Chave PIX"}};
    return c;
}

// A grid's popup item that runs `acao`; with `botao` only while that button is enabled.
QAction *itemPopup(QWidget *grade, const char *texto, const QKeySequence &tecla, QToolButton *botao,
                   std::function<void()> acao) {
    // The grid is the action's parent, so the action lives as long as the grid and callers may
    // ignore the returned pointer.
    auto *a = new QAction(S(texto), grade);
    if (!tecla.isEmpty()) {
        // An empty sequence leaves the item reachable by menu only. With WidgetShortcut the key
        // works only while this grid has the focus, so several grids can use the same key without
        // an ambiguous shortcut.
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    grade->addAction(a);
    // With ActionsContextMenu Qt builds the popup from the grid's own action list, so items appear
    // in the order in which itemPopup is called.
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The action itself is never disabled; the button's state is looked at when the item is
    // triggered. That way the code which enables and disables the buttons need not know about the
    // popup. A null `botao` means no condition at all.
    QObject::connect(a, &QAction::triggered, grade, guarded([botao, acao = std::move(acao)](bool) {
                         if (!botao || botao->isEnabled()) acao();
                     }));
    return a;
}

// The window's "&Novo" answers Insert too: while the grid has the focus the
// key is the grid's own, and runs `acao`.
class InsertDaGrade : public QObject {
public:
    // The grid owns the filter, so it can be created without keeping a pointer. The action is only
    // borrowed and has to live as long as the grid.
    InsertDaGrade(QWidget *grade, QAction *acao) : QObject(grade), acao_(acao) { grade->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it there
        // makes the key arrive as an ordinary KeyPress at the grid instead of firing the window's
        // shortcut.
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Only the bare key counts: Ctrl+Insert or Shift+Insert returns false and goes on to the
        // grid as usual.
        if (k->key() != Qt::Key_Insert || k->modifiers() != Qt::NoModifier) return false;
        e->accept();
        // Each press passes here twice, first as ShortcutOverride and then as KeyPress. Triggering
        // on the second alone runs the action once.
        if (e->type() == QEvent::KeyPress) acao_->trigger();
        return true;
    }

private:
    QAction *acao_;
};

QToolButton *botao(QWidget *pai, const char *nome, const char *texto) {
    auto *b = new QToolButton(pai);
    b->setObjectName(S(nome));
    b->setText(S(texto));
    return b;
}

} // namespace

// Builds the tabs and wires them to queries and buttons. Instrucoes, Q_Titulo_Modalidade,
// PageControl1, the cost grid with its buttons, actions and PopupMenu2, and b_parcela are used
// here without being created, so they must exist before this runs. Ocorrencias and Anexos are
// created here, hence abasAoMostrar can only be called afterwards.
void TF_Titulo_Pagar_Detalhe::montaAbas() {
    // payment instructions
    TabSheet4 = new QWidget(PageControl1);
    TabSheet4->setObjectName(S("TabSheet4"));
    PageControl1->addTab(TabSheet4, S("Modalidade Pagamento"));
    {
        auto *lay = new QVBoxLayout(TabSheet4);
        auto *botoes = new QHBoxLayout;
        SpeedButton1 = botao(TabSheet4, "SpeedButton1", "Ad&iciona");
        SpeedButton2 = botao(TabSheet4, "SpeedButton2", "&Modifica");
        SpeedButton3 = botao(TabSheet4, "SpeedButton3", "Excl&ui");
        for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3}) botoes->addWidget(b);
        botoes->addStretch(1);
        botoes->addWidget(new QLabel(S("Valor Carteira"), TabSheet4));
        DBText17 = new QLabel(TabSheet4);
        DBText17->setObjectName(S("DBText17"));
        botoes->addWidget(DBText17);
        lay->addLayout(botoes);
        DBGrid3 = new DbGrid(TabSheet4);
        DBGrid3->setObjectName(S("DBGrid3"));
        DBGrid3->setReadOnly(true);
        DBGrid3->setDataset(Q_Titulo_Modalidade);
        lay->addWidget(DBGrid3, 1);
        for (const auto &[campo, rotulo] : colunasInstrucao())
            Q_Titulo_Modalidade->fieldSetup(S(campo)).displayLabel = S(rotulo);
    }
    Q_Total_Modalidade = new db::Query(&dados_.database(), this);
    Q_Total_Modalidade->setObjectName(S("Q_Total_Modalidade"));
    Q_Total_Modalidade->setPacketRecords(db::Query::kAllRows);
    // VALOR_TOTAL leaves out instructions having an electronic payment item whose RETORNO is 'R';
    // VALOR_MODALIDADE_BAIXADA counts only those with a row in PAGAMENTO_TITULO. With instructions
    // of 100, of 50 with such an 'R' item and of 30 already in PAGAMENTO_TITULO, the results are
    // 130 and 30. EXISTS is used instead of a join so that an instruction with several items or
    // payments is summed once, and coalesce turns the null of an empty sum into 0.
    Q_Total_Modalidade->setSql(
        S("/*PRG #4044*/ SELECT coalesce(sum(M.VALOR) FILTER (WHERE NOT EXISTS (\n"
          "         SELECT 1 FROM VALTO_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
          "          WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = 'R')), 0) AS VALOR_TOTAL,\n"
          "       coalesce(sum(M.VALOR) FILTER (WHERE EXISTS (\n"
          "         SELECT 1 FROM VALTO_FIN.PAGAMENTO_TITULO P\n"
          "          WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)), 0) AS VALOR_MODALIDADE_BAIXADA\n"
          "  FROM VALTO_FIN.TITULO_PAGAR_MODALIDADE M WHERE M.SEQUENCIAL_TITULO_PAGAR = :chave"));
    // Brings the tab in line with the instructions just read: visible columns, enabled buttons and
    // the payee part of the window. It captures `this`, so the window must outlive any opening of
    // Instrucoes.
    Instrucoes->aposAbrir = [this] {
        InstrucoesEditorTitulo &i = *Instrucoes;
        // the row holds every column of the instruction; the grid shows a summary
        QSet<QString> mostradas;
        for (const auto &c : colunasInstrucao()) mostradas.insert(S(c.first));
        // The loop runs over the fields of the opened query, not over the table above, so a column
        // added to the query stays hidden until colunasInstrucao() lists it.
        for (const QString &campo : i.Q_Titulo_Modalidade->fieldNames())
            DBGrid3->setFieldHidden(campo, !mostradas.contains(campo.toUpper()));
        // Adding needs three things at once: a window open for changes, the consent of Instrucoes
        // and no travadoTributacao_. Changing and deleting depend on the window and on there being
        // a row, not on that lock.
        SpeedButton1->setEnabled(AtivaOuDesativa && i.adicionaHabilitado() && !travadoTributacao_);
        const bool linhas = i.Q_Titulo_Modalidade->active() && !i.Q_Titulo_Modalidade->isEmpty();
        SpeedButton2->setEnabled(AtivaOuDesativa && linhas);
        SpeedButton3->setEnabled(AtivaOuDesativa && linhas);
        // The flag is renewed before aplicaFavorecido() so that the call runs with the state of
        // the instructions just read.
        semInstrucoes_ = i.favorecidoHabilitado();
        aplicaFavorecido();
    };
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](bool) { SpeedButton3Click(); }));
    // The filter triggers the very action itemPopup returns, so Insert, the menu item and the
    // button end in the same method, and the first two do nothing while SpeedButton1 is disabled.
    new InsertDaGrade(DBGrid3, itemPopup(DBGrid3, "Ad&iciona", QKeySequence(Qt::Key_Insert), SpeedButton1,
                                         [this] { SpeedButton1Click(); }));
    // "&Modifica" works also while its button is disabled
    itemPopup(DBGrid3, "&Modifica", QKeySequence(Qt::Key_Return), nullptr, [this] { SpeedButton2Click(); });
    itemPopup(DBGrid3, "Excl&ui", QKeySequence(Qt::CTRL | Qt::Key_Delete), SpeedButton3, [this] { SpeedButton3Click(); });
    // Unlike the Return item, a double click respects the disabled button.
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &) {
                if (SpeedButton2->isEnabled()) SpeedButton2Click();
            }));

    // the cost grid's popup: the three buttons' actions, each only while its button is enabled
    Adiciona1->setText(S("A&diciona"));
    Modifica1->setText(S("M&odifica"));
    Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1->setText(S("E&xclui"));
    cxGridCusto->setContextMenuPolicy(Qt::CustomContextMenu);
    // The cost grid shows a menu that already exists, so it asks for the request signal instead of
    // ActionsContextMenu. In a scroll area that position is relative to the viewport, which is why
    // the viewport and not the grid maps it to the screen.
    connect(cxGridCusto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(cxGridCusto->viewport()->mapToGlobal(p)); });
    const std::pair<QAction *, QToolButton *> custo[] = {
        {Adiciona1, b_adiciona}, {Modifica1, b_modifica}, {Exclui1, b_exclui}};
    for (const auto &[acao, b] : custo) {
        // Adding the actions to the grid as well as to the menu lets their shortcuts work without
        // the menu being open.
        cxGridCusto->addAction(acao);
        // `b = b` makes a real copy of the pointer, since before C++20 a structured binding cannot
        // be captured by name. The action clicks the button instead of calling a method, so
        // whatever is connected to the button stays the single path.
        connect(acao, &QAction::triggered, this, guarded([b = b](bool) {
                    if (b->isEnabled()) b->click();
                }));
    }
    new InsertDaGrade(cxGridCusto, Adiciona1);

    // occurrences
    Ocorrencias = new titulos::HistoricoOcorrencias(dados_, this);
    Q_HistoricoOcorrencia = Ocorrencias->Q_HistoricoOcorrencia;
    tabOcorrencias = new QWidget(PageControl1);
    tabOcorrencias->setObjectName(S("tabOcorrencias"));
    PageControl1->addTab(tabOcorrencias, S("Ocorrências"));
    {
        auto *lay = new QVBoxLayout(tabOcorrencias);
        auto *botoes = new QHBoxLayout;
        b_add_ocorrencia = botao(tabOcorrencias, "b_add_ocorrencia", "Adiciona");
        b_del_ocorrencia = botao(tabOcorrencias, "b_del_ocorrencia", "Exclui");
        botoes->addWidget(b_add_ocorrencia);
        botoes->addWidget(b_del_ocorrencia);
        botoes->addStretch(1);
        lay->addLayout(botoes);
        DBGrid4 = new DbGrid(tabOcorrencias);
        DBGrid4->setObjectName(S("DBGrid4"));
        DBGrid4->setReadOnly(true);
        DBGrid4->setDataset(Q_HistoricoOcorrencia);
        lay->addWidget(DBGrid4, 1);
    }
    // Runs at every opening of the history, so after the last occurrence is deleted and the list
    // read again, the delete button goes off by itself.
    Q_HistoricoOcorrencia->afterOpen = [this](db::Query &q) { b_del_ocorrencia->setEnabled(!q.isEmpty()); };
    connect(b_add_ocorrencia, &QToolButton::clicked, this, guarded([this](bool) { b_add_ocorrenciaClick(); }));
    connect(b_del_ocorrencia, &QToolButton::clicked, this, guarded([this](bool) {
                if (b_del_ocorrencia->isEnabled()) b_del_ocorrenciaClick();
            }));
    itemPopup(DBGrid4, "Adiciona", {}, b_add_ocorrencia, [this] { b_add_ocorrenciaClick(); });
    itemPopup(DBGrid4, "Exclui", {}, b_del_ocorrencia, [this] { b_del_ocorrenciaClick(); });
    // Only the column number is passed on; the row is taken from the query's current record in
    // DBGrid4CellClick.
    connect(DBGrid4, &QAbstractItemView::clicked, this,
            guarded([this](const QModelIndex &i) { DBGrid4CellClick(i.column()); }));

    // attachments
    Anexos = new titulos::AnexosTitulo(dados_, this);
    Q_TituloPagarAnexos = Anexos->Q_TituloPagarAnexos;
    tabAnexos = new QWidget(PageControl1);
    tabAnexos->setObjectName(S("tabAnexos"));
    PageControl1->addTab(tabAnexos, S("Anexos"));
    {
        auto *lay = new QVBoxLayout(tabAnexos);
        auto *botoes = new QHBoxLayout;
        B_AdicionaAnexos = botao(tabAnexos, "B_AdicionaAnexos", "&Adiciona");
        B_ModificaAnexos = botao(tabAnexos, "B_ModificaAnexos", "&Modifica");
        B_ExcluiAnexos = botao(tabAnexos, "B_ExcluiAnexos", "E&xclui   ");
        for (QToolButton *b : {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos}) botoes->addWidget(b);
        botoes->addStretch(1);
        lay->addLayout(botoes);
        cxGridAnexos = new DbGrid(tabAnexos);
        cxGridAnexos->setObjectName(S("cxGridAnexos"));
        cxGridAnexos->setReadOnly(true);
        cxGridAnexos->setDataset(Q_TituloPagarAnexos);
        lay->addWidget(cxGridAnexos, 1);
    }
    // Every Anexos->abre() therefore refreshes the three buttons, and the click methods need not
    // do it themselves.
    Q_TituloPagarAnexos->afterOpen = [this](db::Query &) { tabAnexosShow(); };
    connect(B_AdicionaAnexos, &QToolButton::clicked, this, guarded([this](bool) { B_AdicionaAnexosClick(); }));
    connect(B_ModificaAnexos, &QToolButton::clicked, this, guarded([this](bool) {
                if (B_ModificaAnexos->isEnabled()) B_ModificaAnexosClick();
            }));
    connect(B_ExcluiAnexos, &QToolButton::clicked, this, guarded([this](bool) {
                if (B_ExcluiAnexos->isEnabled()) B_ExcluiAnexosClick();
            }));
    itemPopup(cxGridAnexos, "&Adiciona", {}, B_AdicionaAnexos, [this] { B_AdicionaAnexosClick(); });
    itemPopup(cxGridAnexos, "&Modifica", {}, B_ModificaAnexos, [this] { B_ModificaAnexosClick(); });
    itemPopup(cxGridAnexos, "E&xclui", {}, B_ExcluiAnexos, [this] { B_ExcluiAnexosClick(); });
    connect(cxGridAnexos, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &) {
                if (B_ModificaAnexos->isEnabled()) B_ModificaAnexosClick();
            }));
    // the file column is a link
    connect(cxGridAnexos, &QAbstractItemView::clicked, this, guarded([this](const QModelIndex &i) {
                if (Q_TituloPagarAnexos->active() &&
                    Q_TituloPagarAnexos->fieldDef(i.column()).name.compare(S("NOME_ARQUIVO"), Qt::CaseInsensitive) == 0)
                    abreAnexoAtual();
            }));

    montaHistorico();
    montaNotaConversao();
    montaConsultas();

    connect(b_parcela, &QToolButton::clicked, this, guarded([this](bool) { b_parcelaClick(); }));
    // Connected last, once the tabs exist: a tab change signalled while they were still being
    // added would run PageControl1Change over pointers not yet set.
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded([this](int) { PageControl1Change(); }));
}

// What the tabs read for the title shown. The instructions are read when
// their tab is chosen: reading them sets the title's uncovered amount.
void TF_Titulo_Pagar_Detalhe::abasAoMostrar() {
    // If another tab is in front, PageControl1Change reads the instructions later, when TabSheet4
    // is chosen.
    if (PageControl1->currentWidget() == TabSheet4) reabreInstrucoes();
    Ocorrencias->abre();
    Anexos->abre();
    abreHistorico();
    abreConversao();
    abreTotal();
    abreNotaEntrada();
    abreConsultas();
}

// Reads the instructions and their totals again for the current title. The state before the read
// is remembered because Instrucoes->abre() can put the title into editing.
void TF_Titulo_Pagar_Detalhe::reabreInstrucoes() {
    db::Query &t = *MainTable;
    const bool editava = t.editing();
    Instrucoes->abre();
    // a title only shown is never changed by reading its instructions
    if (!AtivaOuDesativa && !editava && t.editing()) t.cancel();
    Q_Total_Modalidade->paramByName(S("chave")).setValue(dados_.chave());
    Q_Total_Modalidade->reopen();
    // Read after the possible cancel, so the label shows the amount the record really holds.
    DBText17->setText(MainTable->fieldByName(S("VALOR_CARTEIRA")).asDecimal().toBr(2));
}

// Checks the title being left before starting another. A failed check ends in valto::Abort, so
// neither the base's B_NovoClick nor the enabling of fields below is reached.
void TF_Titulo_Pagar_Detalhe::B_NovoClick() {
    db::Query &t = *MainTable;
    // an entry invoice's cost rows first, so the check below sees them; a
    // title not stored yet takes them in the save that stores it
    if (AtivaOuDesativa && !t.isEmpty() && t.state() != db::DataSetState::Insert &&
        titulos::geraCustoTituloPagar(dados_, valorCarregado_))
        reabreCustos();
    // a title not stored yet has no cost rows: a species that demands them stops here too
    if (AtivaOuDesativa && !t.isEmpty()) {
        // The result is empty when the apportionment is accepted and otherwise holds the message
        // to show. The title is put back into editing before the message, so the user can correct
        // it on return.
        if (auto m = titulos::verificaRateio(dados_.database(), dados_.chave(),
                                             t.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).asInteger(),
                                             t.fieldByName(S("VALOR")).asDecimal())) {
            if (!t.editing()) t.edit();
            messageBox(*m, QString(), Icon::Critical, Ok);
            throw valto::Abort();
        }
    }
    if (!t.editing()) t.edit();
    TF_DetailGrid2::B_NovoClick();
    b_parcela->setEnabled(true);
    if (B_Novo->isEnabled()) RG_Origem->setFocus();
    // RecarregaTitulo leaves DBEdit20 and b_Empresa disabled for the title it was called on, so
    // they have to be enabled again for the new one.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit20, b_Empresa, AdrockDBCalcEdit4, DBDateEdit4,
                                                       edmObservacao, edmObservacaoPagEletronico})
        w->setEnabled(true);
}

// Creates the instalment dialog on first use and returns the same one afterwards; the window is
// its parent and its callbacks refer back to the window.
TF_GerarParcelasContasPagar &TF_Titulo_Pagar_Detalhe::dialogoParcelas() {
    if (!F_GerarParcelasContasPagar) {
        F_GerarParcelasContasPagar = new TF_GerarParcelasContasPagar(dados_, this);
        F_GerarParcelasContasPagar->pesquisa = [this](const titulos::PesquisaTitulo &p) { return escolhe(p); };
        F_GerarParcelasContasPagar->gravaTitulo = [this] {
            db::Query &t = *MainTable;
            // The same three conditions as in b_parcelaClick: a window open for changes, a title
            // without DATA_BAIXA and an edit in progress. Otherwise the dialog's request to save
            // does nothing.
            if (AtivaOuDesativa && t.fieldByName(S("DATA_BAIXA")).isNull() && t.editing()) Grava();
        };
    }
    return *F_GerarParcelasContasPagar;
}

// Saves the title, runs the instalment dialog and then loads the window again from the database,
// whatever the dialog did.
void TF_Titulo_Pagar_Detalhe::b_parcelaClick() {
    db::Query &t = *MainTable;
    // Both the text in the control and the field are tested, so neither a blank control over an
    // old value nor a typed text that never reached the field gets through.
    if (DBEdit7->text().trimmed().isEmpty() || t.fieldByName(S("VALOR")).isNull()) {
        messageBox(titulos::msg::kValorDeveSerDigitado, QString(), Icon::Critical, Ok);
        DBEdit4->setFocus();
        throw valto::Abort();
    }
    // Pending changes are stored first, because dados_.abre() below reads the title again and the
    // dialog works on the stored one.
    if (AtivaOuDesativa && t.fieldByName(S("DATA_BAIXA")).isNull() && t.editing()) Grava();
    TF_GerarParcelasContasPagar &d = dialogoParcelas();
    // The dialog object is reused, so its inputs are filled anew at each call; otherwise the
    // values of the previous title would still be there.
    d.Edit1->setText(S("1"));
    d.Label7->setText(t.fieldByName(S("VALOR")).asDecimal().toBr(2));
    d.cxDateEdit1->setDate(t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).asDate());
    for (QWidget *w : std::initializer_list<QWidget *>{d.Label5, d.Label8, d.Label6, d.DBText1}) w->hide();
    d.setRegra(titulos::RegraVencimento::ProjecaoDias);
    d.exec();
    // Zero means that no title was created. With title 812 open, a v_new_sequencial of 0 reopens
    // 812, while 815 moves the window on to 815.
    const qlonglong chave = d.v_new_sequencial != 0 ? d.v_new_sequencial : dados_.chave();
    // the editor goes on with the last title created, or the same one read again
    dados_.abre(chave);
    if (!t.isEmpty() && AtivaOuDesativa) t.edit();
    // The reference value has to follow the title now loaded; B_NovoClick hands it to
    // geraCustoTituloPagar.
    valorCarregado_ = t.fieldByName(S("VALOR")).asDecimal();
    DBText1->setText(t.fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asString());
    mostraNomes();
    reabreCustos();
    // Runs before the return to TabSheet1, while the tab that was in front is still the current
    // one. The tab change that follows goes through PageControl1Change if it changes the tab.
    abasAoMostrar();
    PageControl1->setCurrentWidget(TabSheet1);
    if (DBDateEdit2->isEnabled()) DBDateEdit2->setFocus();
    // Set whenever the method gets this far, since the result of exec() is not looked at.
    gerou_parcela = true;
}

TF_DetailGrid2 &TF_Titulo_Pagar_Detalhe::janelaInstrucoes() { return Instrucoes->janela(); }

// If the title is not being edited no instruction is opened, but the last two steps still run: the
// title goes into editing if the window allows it, and the grid is read again.
void TF_Titulo_Pagar_Detalhe::SpeedButton1Click() {
    db::Query &t = *MainTable;
    if (SpeedButton1->isEnabled() && t.editing()) {
        // the instruction refers to a stored title
        Grava();
        // Grava() can leave the title out of editing, so the state is restored before the
        // instruction window opens.
        if (!t.editing()) t.edit();
        janelaInstrucoes().NovoRegistro(*Q_Titulo_Modalidade);
    }
    if (AtivaOuDesativa && !t.editing()) t.edit();
    reabreInstrucoes();
}

// Does not look at SpeedButton2, because the popup item calls it with the button disabled as well;
// what it does require is an open query with a row.
void TF_Titulo_Pagar_Detalhe::SpeedButton2Click() {
    db::Query &t = *MainTable;
    // A title still being inserted is stored and the instructions are read again for it, so that
    // the test below sees its own rows.
    if (t.state() == db::DataSetState::Insert) {
        Grava();
        if (!t.editing()) t.edit();
        reabreInstrucoes();
    }
    if (Q_Titulo_Modalidade->active() && !Q_Titulo_Modalidade->isEmpty())
        janelaInstrucoes().AlteraRegistro(*Q_Titulo_Modalidade);
    reabreInstrucoes();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click() {
    if (!SpeedButton3->isEnabled() || !Q_Titulo_Modalidade->active() || Q_Titulo_Modalidade->isEmpty()) return;
    janelaInstrucoes().ExcluiRegistro(*Q_Titulo_Modalidade);
    reabreInstrucoes();
}

// Created on first use and kept. It works on the same Ocorrencias object as the tab, so both share
// one query.
TF_Titulo_Pagar_Detalhe_Ocorrencia &TF_Titulo_Pagar_Detalhe::dialogoOcorrencia() {
    if (!F_Titulo_Pagar_Detalhe_Ocorrencia) {
        F_Titulo_Pagar_Detalhe_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(dados_, *Ocorrencias, this);
        F_Titulo_Pagar_Detalhe_Ocorrencia->pesquisa = [this](const titulos::PesquisaTitulo &p, bool palavras) {
            return escolheAntiga(p, palavras);
        };
    }
    return *F_Titulo_Pagar_Detalhe_Ocorrencia;
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick() {
    db::Query &t = *MainTable;
    // A new title is saved always, an existing one only while DATA_BAIXA is null. A title in
    // editing with DATA_BAIXA filled goes to the dialog with its changes unsaved.
    if (t.state() == db::DataSetState::Insert ||
        (t.state() == db::DataSetState::Edit && t.fieldByName(S("DATA_BAIXA")).isNull())) {
        Grava();
        if (!t.editing()) t.edit();
        Ocorrencias->abre();
    }
    if (!Q_HistoricoOcorrencia->active()) Ocorrencias->abre();
    dialogoOcorrencia().NovoRegistro(*Q_HistoricoOcorrencia);
    // The title is read again after the dialog, since an occurrence can change the title itself,
    // and only then put back into editing.
    RecarregaTitulo();
    if (AtivaOuDesativa && !t.editing()) t.edit();
    Ocorrencias->abre();
}

// Refusals are handled twice: verificaExclusao() may refuse before anything is saved, and
// ExcluiRegistro may still refuse afterwards. Both show the reason and abort.
void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick() {
    db::Query &t = *MainTable;
    if (!Q_HistoricoOcorrencia->active() || Q_HistoricoOcorrencia->isEmpty()) return;
    try {
        Ocorrencias->verificaExclusao();
    } catch (const titulos::Recusa &r) {
        mostraRecusaTitulo(r);
        throw valto::Abort();
    }
    if (t.state() == db::DataSetState::Edit && t.fieldByName(S("DATA_BAIXA")).isNull()) {
        // Saving and reopening the list loses the current row. The id is kept and located again;
        // without that, the deletion would act on whichever row the reopened list stands on, not
        // the chosen one.
        const QVariant id = Q_HistoricoOcorrencia->fieldByName(S("ID_HISTORICO_OCORRENCIA")).value();
        Grava();
        if (!t.editing()) t.edit();
        Ocorrencias->abre();
        Q_HistoricoOcorrencia->locate(S("ID_HISTORICO_OCORRENCIA"), id);
    }
    try {
        dialogoOcorrencia().ExcluiRegistro(*Q_HistoricoOcorrencia);
    } catch (const titulos::Recusa &r) {
        mostraRecusaTitulo(r);
        // The list is read again before aborting, so the grid shows what is stored after the
        // refused deletion.
        Ocorrencias->abre();
        throw valto::Abort();
    }
    RecarregaTitulo();
    if (AtivaOuDesativa && !t.editing()) t.edit();
    Ocorrencias->abre();
}

// Opens the full text for a click on the description column only. An occurrence whose
// OBSERVACAO_MOSTRAR is empty opens nothing.
void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(int coluna) {
    db::Query &h = *Q_HistoricoOcorrencia;
    if (!h.active() || h.isEmpty()) return;
    if (h.fieldDef(coluna).name.compare(S("DESCRICAO_OCORRENCIA"), Qt::CaseInsensitive) != 0) return;
    const QString texto = h.fieldByName(S("OBSERVACAO_MOSTRAR")).asString();
    if (texto.isEmpty()) return;
    // A new viewer is built for each click and destroyed once closed, unlike the dialogs kept in
    // members.
    auto *viewer = new TF_Titulo_Pagar_Ocorrencia(this);
    viewer->mObservacao->setPlainText(texto);
    viewer->exec();
    destroyWindow(viewer);
}

// Does nothing if recarregaTitulo returns false. Otherwise it refreshes what depends on the title
// and disables the fields that identify and value it.
void TF_Titulo_Pagar_Detalhe::RecarregaTitulo() {
    if (!titulos::recarregaTitulo(dados_)) return;
    db::Query &t = *MainTable;
    // the value as stored: one typed and kept is still to be saved
    valorCarregado_ = db::variantToDecimal(t.fieldByName(S("VALOR")).oldValue()).value_or(Decimal());
    reabreCustos();
    mostraNomes();
    for (QWidget *w : std::initializer_list<QWidget *>{RG_Origem, DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1,
                                                       DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2,
                                                       b_Fornecedor})
        w->setEnabled(false);
}

TF_Titulo_Pagar_Detalhe_Anexos &TF_Titulo_Pagar_Detalhe::dialogoAnexos() {
    if (!F_Titulo_Pagar_Detalhe_Anexos) F_Titulo_Pagar_Detalhe_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(*Anexos, this);
    return *F_Titulo_Pagar_Detalhe_Anexos;
}

// Called both when the tab is chosen and after each opening of the query. The lock disables all
// three buttons; changing and deleting also need a row.
void TF_Titulo_Pagar_Detalhe::tabAnexosShow() {
    B_AdicionaAnexos->setEnabled(!travadoTributacao_);
    const bool linhas = Q_TituloPagarAnexos->active() && !Q_TituloPagarAnexos->isEmpty();
    B_ModificaAnexos->setEnabled(linhas && !travadoTributacao_);
    B_ExcluiAnexos->setEnabled(linhas && !travadoTributacao_);
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick() {
    db::Query &t = *MainTable;
    if (B_AdicionaAnexos->isEnabled() && t.editing()) {
        // Only a title still being inserted has to be saved, because the attachment row points to
        // the title's key. An existing title keeps its pending edit, whereas SpeedButton1Click
        // saves in either case.
        if (t.state() == db::DataSetState::Insert) {
            Grava();
            if (!t.editing()) t.edit();
            Anexos->abre();
        }
        dialogoAnexos().NovoRegistro(*Q_TituloPagarAnexos);
    }
    if (AtivaOuDesativa && !t.editing()) t.edit();
    Anexos->abre();
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick() {
    db::Query &t = *MainTable;
    if (t.state() == db::DataSetState::Insert) {
        Grava();
        if (!t.editing()) t.edit();
        Anexos->abre();
    }
    if (!Q_TituloPagarAnexos->active() || Q_TituloPagarAnexos->isEmpty()) return;
    // Reading the list again loses the position, so the id brings the user back to the attachment
    // just changed.
    const QVariant id = Q_TituloPagarAnexos->fieldByName(S("ID_TITULO_PAGAR_ANEXOS")).value();
    dialogoAnexos().AlteraRegistro(*Q_TituloPagarAnexos);
    Anexos->abre();
    Q_TituloPagarAnexos->locate(S("ID_TITULO_PAGAR_ANEXOS"), id);
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick() {
    if (!Q_TituloPagarAnexos->active() || Q_TituloPagarAnexos->isEmpty()) return;
    dialogoAnexos().ExcluiRegistro(*Q_TituloPagarAnexos, true);
    // Reopening fires afterOpen, so deleting the last attachment also disables the change and
    // delete buttons.
    Anexos->abre();
}

void TF_Titulo_Pagar_Detalhe::abreAnexoAtual() {
    if (!Q_TituloPagarAnexos->active() || Q_TituloPagarAnexos->isEmpty()) return;
    abreAnexo(dados_.database(), titulos::OrigemAnexo::Titulo,
              Q_TituloPagarAnexos->fieldByName(S("ID_TITULO_PAGAR_ANEXOS")).value());
}

// Refreshes only the tab being entered, apart from aplicaOrigens(), which runs at every change and
// after the cost rows are read.
void TF_Titulo_Pagar_Detalhe::PageControl1Change() {
    QWidget *aba = PageControl1->currentWidget();
    if (aba == TabSheet4) reabreInstrucoes();
    if (aba == tabDistribuicao) reabreCustos();
    aplicaOrigens();
    if (aba == tbFavorecido) mostraDocumentoFavorecido();
    // Only the buttons are recalculated here; the attachment rows are those of the last
    // Anexos->abre().
    if (aba == tabAnexos) tabAnexosShow();
    if (aba == tabHistorico) abreHistorico();
}

} // namespace valto::ui
