/*
 * Runs the payment-forms tab of the order editor: a grid over the order's payment lines with
 * buttons to add, remove and consult cash availability. Nothing works until vincula has built
 * regras_ on the editor's data; before that the handlers return at once. Typed values arrive
 * through the dataset's field-change hook and searched ones through the two search methods, and
 * both end in the same rule calls, with aplicando_ stopping the hook from answering the rules' own
 * writes. Each tab change in the editor re-evaluates the purchase approval limit, which shows or
 * hides columns and may lock this grid along with the item and negotiation controls.
 */
#include "formas_pagamento.h"

#include "itens_ordem.h"
#include "ordem_compra_detalhe.h"
#include "negociacao_janela.h"
#include "utilitarios_janela.h"

#include "framework/controls.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor/formas_pagamento_ordem.h"
#include "settlement/disponibilidade_caixa_detalhe.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ordens {

namespace {

// The columns that offer a search. They are compared without regard to case, since the dataset may
// report field names in either.
const QString kCodigo = QStringLiteral("CODIGO_FORMA_PAGAMENTO");
const QString kEspecie = QStringLiteral("ESPECIE_TITULO");

// The cell editor of a column with a search: an ellipsis at its right end.
class DelegadoReticencias : public ui::NumberCellDelegate {
public:
    DelegadoReticencias(ui::DbGrid *grade, std::function<void(const QString &)> pesquisa)
        : ui::NumberCellDelegate(grade), grade_(grade), pesquisa_(std::move(pesquisa)) {}

    // Asks the grid for the field behind the column instead of relying on a fixed position, so the
    // ellipsis follows its column if the order changes. Other columns, and editors that are not
    // line edits, are returned as the base class made them.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override {
        QWidget *w = ui::NumberCellDelegate::createEditor(pai, opcao, indice);
        auto *linha = qobject_cast<QLineEdit *>(w);
        const QString campo = grade_->columnField(indice.column()).fieldName();
        if (linha && (campo.compare(kCodigo, Qt::CaseInsensitive) == 0 || campo.compare(kEspecie, Qt::CaseInsensitive) == 0)) {
            QAction *reticencias = linha->addAction(grade_->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                    QLineEdit::TrailingPosition);
            reticencias->setText(QStringLiteral("..."));
            reticencias->setObjectName(QStringLiteral("reticencias"));
            // createEditor is const, but emitting closeEditor and serving as the connection's
            // context need a non-const object.
            auto *self = const_cast<DelegadoReticencias *>(this);
            connect(reticencias, &QAction::triggered, self, [self, linha, campo] {
                // The cell editor is closed before the search opens, and without a commit:
                // half-typed text is dropped and can't later overwrite the value picked.
                emit self->closeEditor(linha, QAbstractItemDelegate::NoHint);
                // The search can throw a refusal of the rules; guard deals with it here, so it
                // doesn't travel through Qt's signal code.
                ui::guard([&] { self->pesquisa_(campo); });
            });
        }
        return w;
    }

private:
    ui::DbGrid *grade_;
    std::function<void(const QString &)> pesquisa_;
};

} // namespace

// Only builds and connects widgets. The grid has no dataset and regras_ is null until vincula.
TFormasPagamentoOrdemCompra::TFormasPagamentoOrdemCompra(TF_OrdemCompraDetalhe &editor)
    : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("FormasPagamentoOrdemCompra"));
    QWidget *aba = editor.tabFormaPagamento;
    auto *layout = new QVBoxLayout(aba);
    auto *barra = new QWidget(aba);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    SpeedButton15 = botao(barra, "SpeedButton15", "Adicionar", "Inclui Forma de Pagamento");
    SpeedButton16 = botao(barra, "SpeedButton16", "Excluir", "Exclui Forma de Pagamento");
    btnDisponibilidadeCaixa = botao(barra, "btnDisponibilidadeCaixa", "Disponibilidade de Caixa", "Disponibilidade de Caixa");
    for (QToolButton *b : {SpeedButton15, SpeedButton16, btnDisponibilidadeCaixa}) h->addWidget(b);
    h->addStretch();
    layout->addWidget(barra);
    view_FormaPagamento = new ui::DbGrid(aba);
    view_FormaPagamento->setObjectName(QStringLiteral("view_FormaPagamento"));
    // A plain click only selects the cell; editing starts with a double click, the edit key or
    // typing.
    view_FormaPagamento->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    layout->addWidget(view_FormaPagamento, 1);

    connect(SpeedButton15, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton15Click(); }));
    connect(SpeedButton16, &QToolButton::clicked, this, ui::guarded([this](auto &&...) { SpeedButton16Click(); }));
    connect(btnDisponibilidadeCaixa, &QToolButton::clicked, this,
            ui::guarded([this](auto &&...) { btnDisponibilidadeCaixaClick(); }));
    // The ellipsis exists on just the two searchable columns, so whatever is not the payment form
    // is the title kind.
    view_FormaPagamento->setItemDelegate(new DelegadoReticencias(view_FormaPagamento, [this](const QString &campo) {
        if (campo.compare(kCodigo, Qt::CaseInsensitive) == 0) pesquisaFormaPagamento();
        else pesquisaEspecie();
    }));
    // F3 can be pressed on any column, so here both names are tested and other columns do nothing.
    // The shortcut covers child widgets because an open cell editor is a child of the grid and
    // holds the focus.
    ui::aoTeclarF3(
        view_FormaPagamento, this,
        [this] {
            const QString campo = view_FormaPagamento->columnField(view_FormaPagamento->currentIndex().column()).fieldName();
            if (campo.compare(kCodigo, Qt::CaseInsensitive) == 0) pesquisaFormaPagamento();
            else if (campo.compare(kEspecie, Qt::CaseInsensitive) == 0) pesquisaEspecie();
        },
        Qt::WidgetWithChildrenShortcut);
    QAction *adiciona = new QAction(S("Adiciona"), view_FormaPagamento);
    adiciona->setObjectName(QStringLiteral("Adiciona5"));
    QAction *exclui = new QAction(S("Exclui"), view_FormaPagamento);
    exclui->setObjectName(QStringLiteral("Exclui5"));
    view_FormaPagamento->addAction(adiciona);
    view_FormaPagamento->addAction(exclui);
    view_FormaPagamento->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu goes through the button's click, which Qt ignores on a disabled button, so locking
    // the buttons locks the menu entries too.
    connect(adiciona, &QAction::triggered, this, [this] { SpeedButton15->click(); });
    connect(exclui, &QAction::triggered, this, [this] { SpeedButton16->click(); });
    // Fires for a change to whichever tab, so the lock on the item controls is also refreshed when
    // the user goes to another page.
    connect(editor.pageControlItens, &QTabWidget::currentChanged, this,
            ui::guarded([this](int) { pageControlItensChange(); }));
}

// Defined here, where TFormaPagamentoOrdem is a complete type, as destroying it through the smart
// pointer requires.
TFormasPagamentoOrdemCompra::~TFormasPagamentoOrdemCompra() = default;

// Call it once the editor has its data; without data it returns and the tab stays inert. The
// dataset has to be set on the grid before its model and selection model are used below.
void TFormasPagamentoOrdemCompra::vincula() {
    TDadosOrdemCompraDetalhe *d = editor_.dados();
    if (!d) return;
    regras_ = std::make_unique<TFormaPagamentoOrdem>(*d);
    // Read through a callback each time the rules ask, because the flag changes while the editor
    // works; the window title on the next line is just copied once.
    regras_->atualizandoSituacao = [this] { return editor_.v_atualizando_situacao; };
    regras_->tituloEditor = editor_.windowTitle();
    db::Query &q = d->Q_Forma_Pagamento;
    q.onFieldChange = [this](db::Query &, const db::Field &f) { campoDigitado(f.fieldName()); };
    view_FormaPagamento->setDataset(&q);
    ui::DatasetModel *m = view_FormaPagamento->datasetModel();
    // habilitaGrade may have been called before there was a model, so the remembered state is
    // applied now.
    m->setEditable(editavel_);
    // Restricts only DATA; other fields depend on the grid's general editable state. The payment
    // form is looked up in the row being asked about, not the current one, so a line with a form
    // has an editable date while a line without one beside it does not.
    m->cellEditable = [this, &q](int linha, int campo) {
        if (q.fieldDef(campo).name.compare(QStringLiteral("DATA"), Qt::CaseInsensitive) != 0) return true;
        // the due date is typed once a payment form is chosen, without the daily ceiling
        const int codigo = q.fieldIndex(kCodigo);
        return regras_ && regras_->dataEditavel() && codigo >= 0 && !db::isNullValue(q.valueAt(linha, codigo));
    };
    // Colours text only, and only under the approval limit: a line whose STATUS_CX is "Excedido"
    // is red, the others black. An empty result leaves the grid's default look.
    m->rowStyle = [this, &q](int linha, int papel) -> QVariant {
        if (papel != Qt::ForegroundRole || !regras_ || !regras_->ativaAlcadaCompra()) return {};
        const int f = q.fieldIndex(QStringLiteral("STATUS_CX"));
        if (f < 0) return {};
        return db::variantToString(q.valueAt(linha, f)) == QLatin1String("Excedido") ? QVariant(QColor(Qt::red))
                                                                                     : QVariant(QColor(Qt::black));
    };
    connect(view_FormaPagamento->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                // Moving up or down within a column checks nothing; only leaving the column does.
                // guard returns false when the rules refused.
                if (anterior.isValid() && atual.column() != anterior.column())
                    if (!ui::guard([&] { colunaMudou(anterior.column(), atual.column()); }))
                        view_FormaPagamento->setCurrentIndex(anterior); // the refused column keeps the focus
            });
}

// Gives a negative number when the grid doesn't show the field, which callers must test before
// using it as a column.
int TFormasPagamentoOrdemCompra::colunaDe(const char *campo) const {
    return view_FormaPagamento->columnOfField(QString::fromLatin1(campo));
}

// The state is stored even with no model yet, for vincula to apply; the searches consult it as
// well.
void TFormasPagamentoOrdemCompra::habilitaGrade(bool editavel) {
    editavel_ = editavel;
    if (ui::DatasetModel *m = view_FormaPagamento->datasetModel()) m->setEditable(editavel);
}

bool TFormasPagamentoOrdemCompra::gradeEditavel() const { return editavel_; }

// Only the column being left matters to the rules. Their refusal is an exception, which the caller
// turns into a return to that column.
void TFormasPagamentoOrdemCompra::colunaMudou(int anterior, int) {
    if (!regras_) return;
    regras_->saiDaColuna(view_FormaPagamento->columnField(anterior).fieldName());
}

// Runs for each field change in the dataset, whoever made it. Fields set by the rules come back
// here while aplicando_ is up and are ignored, which prevents recursion.
void TFormasPagamentoOrdemCompra::campoDigitado(const QString &campo) {
    if (aplicando_ || !regras_) return;
    db::Query &q = regras_->Q_Forma_Pagamento();
    aplicando_ = true;
    try {
        if (campo.compare(kCodigo, Qt::CaseInsensitive) == 0) {
            // False marks a typed code; the search passes true for the same rule.
            regras_->aplicaFormaPagamento(q.fieldByName(kCodigo).value(), false);
        } else if (campo.compare(kEspecie, Qt::CaseInsensitive) == 0) {
            regras_->aplicaEspecie(q.fieldByName(kEspecie).value());
        }
    } catch (...) {
        // Lowered on failure too, or a single refused value would leave every later change
        // unhandled.
        aplicando_ = false;
        throw;
    }
    aplicando_ = false;
}

// The enabled test covers calls that don't come from a click.
void TFormasPagamentoOrdemCompra::SpeedButton15Click() {
    if (!regras_ || !SpeedButton15->isEnabled()) return;
    habilitaGrade(true);
    if (!editor_.Itens->VerificaSituacao(false)) return;
    editor_.gravaOrdemNova(); // the line needs a stored order
    regras_->inclui();
    view_FormaPagamento->setFocus();
    const db::Query &q = regras_->Q_Forma_Pagamento();
    // Takes the user to the payment form of the current line, the field the due date depends on; a
    // negative record number falls back to the first row.
    view_FormaPagamento->setCurrentIndex(view_FormaPagamento->model()->index(q.recNo() < 0 ? 0 : q.recNo(), colunaDe("CODIGO_FORMA_PAGAMENTO")));
}

// The order's situation is checked before deleting, as when adding, but no order needs storing
// first.
void TFormasPagamentoOrdemCompra::SpeedButton16Click() {
    if (!regras_ || !SpeedButton16->isEnabled()) return;
    if (!editor_.Itens->VerificaSituacao(false)) return;
    regras_->exclui();
}

void TFormasPagamentoOrdemCompra::pesquisaFormaPagamento() {
    if (!regras_ || !editavel_) return;
    db::Params parametros;
    // Fills the parameters as well as returning the text, so it must run before Open.
    const QString sql = regras_->sqlPesquisaFormaPagamento(parametros);
    const QVariant codigo = ui::F_PesquisaGlobal5->Open(sql, parametros, 1, 1, 1, ui::pgWordSearch);
    if (!codigo.isValid() || codigo.isNull()) return;
    // The rules write the chosen value into the row themselves; without the flag the hook would
    // apply it a second time, as if typed.
    aplicando_ = true;
    try {
        regras_->aplicaFormaPagamento(codigo, true);
    } catch (...) {
        aplicando_ = false;
        throw;
    }
    aplicando_ = false;
    // Repaints the whole grid, since a row's colour depends on STATUS_CX and not just on the cell
    // edited.
    view_FormaPagamento->viewport()->update();
}

// Same course as the payment-form search, except that its query is fixed and takes no parameters.
void TFormasPagamentoOrdemCompra::pesquisaEspecie() {
    if (!regras_ || !editavel_) return;
    const QVariant codigo =
        ui::F_PesquisaGlobal5->Open(TFormaPagamentoOrdem::sqlPesquisaEspecie(), 2, 1, 1, ui::pgWordSearch);
    if (!codigo.isValid() || codigo.isNull()) return;
    aplicando_ = true;
    try {
        regras_->aplicaEspecie(codigo);
    } catch (...) {
        aplicando_ = false;
        throw;
    }
    aplicando_ = false;
    view_FormaPagamento->viewport()->update();
}

void TFormasPagamentoOrdemCompra::btnDisponibilidadeCaixaClick() {
    if (!regras_) return;
    db::Query &q = regras_->Q_Forma_Pagamento();
    auto janela = std::make_unique<acerto::TF_DisponibilidadeCaixaDetalhe>(&editor_);
    janela->vCodigoEmpresa = double(editor_.dados()->codigoEmpresa());
    // Starts from the due date of the current line, or from a null date when there are no lines.
    janela->defineDataBase(q.active() && !q.isEmpty() ? q.fieldByName(QStringLiteral("DATA")).asDate() : QDate());
    // Searches before the window is shown, so it opens already filled.
    janela->B_LocalizaClick();
    janela->exec();
}

// The limit's columns and the cash button appear only when the approval limit is active. A column
// missing from the grid is skipped.
void TFormasPagamentoOrdemCompra::pageControlItensChange() {
    if (!regras_) return;
    const bool alcada = regras_->ativaAlcadaCompra();
    for (const char *campo : {"VALOR_PARCELA", "CAIXA_DISPONIVEL", "STATUS_CX"}) {
        const int c = colunaDe(campo);
        if (c >= 0) view_FormaPagamento->setColumnHidden(c, !alcada);
    }
    btnDisponibilidadeCaixa->setVisible(alcada);
    bloqueiaFormaPagamentoAlcada();
}

// Without an active limit it returns early and leaves every control as it was. Otherwise it sets
// both ways: a blocked order makes the item grid read-only, this grid not editable and the five
// buttons disabled, and a released one undoes all that.
void TFormasPagamentoOrdemCompra::bloqueiaFormaPagamentoAlcada() {
    if (!regras_ || !regras_->ativaAlcadaCompra()) return;
    const bool libera = !regras_->bloqueadoPelaAlcada();
    editor_.DBGridItens->setReadOnly(!libera);
    habilitaGrade(libera);
    for (QToolButton *b : {editor_.Itens->SpeedButton6, editor_.Itens->SpeedButton11, editor_.Itens->SpeedButton13,
                           SpeedButton15, SpeedButton16})
        b->setEnabled(libera);
    // The negotiation part may not exist, so it is tested before being locked with the rest.
    if (editor_.Negociacao) {
        editor_.Negociacao->habilitaValorNegociado(libera);
        editor_.Negociacao->cxButtonAlteraPrecoNegociado->setEnabled(libera);
    }
}

} // namespace valto::ordens
