#include "detailgrid5.h"

#include "acao_da_gravacao.h"
#include "celulas_abertas.h"
#include "controls.h"
#include "core/permissoes.h"
#include "core/sqlmarkers.h"
#include "core/sqlroutines.h"
#include "dbcontrols.h"
#include "dbgrid.h"
#include "enter_key.h"
#include "dialogs.h"
#include "guard.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QAbstractSpinBox>
#include <QHash>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QShowEvent>
#include <QTabBar>
#include <QToolButton>

namespace valto::ui {
namespace {

QString tr5(const char *text) { return QCoreApplication::translate("TF_DetailGrid5", text); }

QAction *menuAction(QObject *parent, const char *name, const QString &caption, const QKeySequence &key) {
    auto *a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    return a;
}

// Buttons Qt builds inside other controls (tab-bar arrows, calendar
// navigation) belong to those controls, not to the window.
bool insideAnotherControl(QWidget *w, QWidget *window) {
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QTabBar *>(p) || qobject_cast<QCalendarWidget *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p))
            return true;
    return false;
}

bool isMenuItem(QObject *o, QWidget *window) {
    if (o->metaObject() != &QAction::staticMetaObject) return false;
    if (auto *menu = qobject_cast<QMenu *>(o->parent())) return menu->menuAction() != o;
    return o->parent() == window;
}

// The session's rights are checked on the dataset while the editor works on
// it; the check the dataset had before comes first and is put back after.
class RightsOnDataSet {
public:
    RightsOnDataSet(db::Query &q, std::function<void(db::Query &, db::DataAction)> check)
        : q_(q), previous_(q.permissionCheck) {
        auto prev = previous_;
        q_.permissionCheck = [prev, check](db::Query &d, db::DataAction a) {
            if (prev) prev(d, a);
            check(d, a);
        };
    }
    ~RightsOnDataSet() { q_.permissionCheck = previous_; }

private:
    db::Query &q_;
    std::function<void(db::Query &, db::DataAction)> previous_;
};

// The row's own columns as text, by name, to compare two moments of one row.
QStringList rowText(db::Query &q) {
    QStringList out;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field f = q.field(i);
        if (f.def().calculated) continue;
        out << f.fieldName() + QLatin1Char('=') + db::variantToString(f.value());
    }
    return out;
}

} // namespace

QString TF_DetailGrid5::IDS_0() { return tr5("Deseja excluir registro?"); }
QString TF_DetailGrid5::IDS_1() { return tr5("Dados alterados. Deseja gravar o registro?"); }

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent) : TF_Global_Form5(parent, true) {
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    B_Novo = addToolButton(ToolBar1, QStringLiteral("B_Novo"), tr5("&Novo"), tr5("Gravar e inserir um registro"));
    B_Grava = addToolButton(ToolBar1, QStringLiteral("B_Grava"), tr5("&Grava"), tr5("Gravar e fechar a tela"));
    B_Sair = addToolButton(ToolBar1, QStringLiteral("B_Sair"), tr5("&Sair"), tr5("Fechar a janela"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = menuAction(PopupMenu1, "Novo1", tr5("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = menuAction(PopupMenu1, "Grava1", tr5("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Sair1 = menuAction(PopupMenu1, "Sair1", tr5("&Sair"), QKeySequence(Qt::Key_Escape));
    for (QAction *a : {Novo1, Grava1, Sair1}) {
        PopupMenu1->addAction(a);
        addAction(a); // shortcuts work anywhere in the window
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // For the grids of derived windows; they attach it themselves.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = menuAction(PopupMenu2, "Adiciona1", tr5("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = menuAction(PopupMenu2, "Modifica1", tr5("&Modifica"), QKeySequence(Qt::Key_Return));
    Exclui1 = menuAction(PopupMenu2, "Exclui1", tr5("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {Adiciona1, Modifica1, Exclui1}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PopupMenu2->addAction(a);
    }

    connect(B_Novo, &QToolButton::clicked, this, guarded([this](auto &&...) { B_NovoClick(); }));
    connect(B_Grava, &QToolButton::clicked, this, guarded([this](auto &&...) { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](auto &&...) { B_SairClick(); }));
    connect(Novo1, &QAction::triggered, this, [this] { B_Novo->click(); });
    connect(Grava1, &QAction::triggered, this, [this] { B_Grava->click(); });
    connect(Sair1, &QAction::triggered, this, [this] { B_Sair->click(); });

    navigator_ = new EnterKeyNavigator(this, true);
    OnCommit = [](bool) {};
    OnCancel = [] {};
    OnShow = [this] { FormShow(); };
    SavedObjects.resize(1);
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---------------------------------------------------------------- rights

void TF_DetailGrid5::LePermissoes() {
    db::Database *d = MainTable ? MainTable->database() : nullptr;
    if (!d) throw Error(QStringLiteral("Banco de dados não conectado"));
    const Permissoes p = lePermissoes(*d);
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TF_DetailGrid5::checkRight(db::Query &q, db::DataAction action) const {
    if (consulting_ || (viewOnly_ && action != db::DataAction::Edit)) throw Error(db::textoSomenteConsulta());
    switch (action) {
    case db::DataAction::Insert:
        if (NO_Insert) recusaSemPermissao(action);
        break;
    case db::DataAction::Edit:
        // a row still being inserted (not yet saved), or the new row this
        // window stored to complete it, is part of the insertion
        if (q.updateStatus() == db::UpdateStatus::Inserted) break;
        if (&q == MainTable.data() && acaoDaGravacao(*this) == db::DataAction::Insert) break;
        if (NO_Update || viewOnly_) recusaSemPermissao(action);
        break;
    case db::DataAction::Delete:
        if (NO_Delete) recusaSemPermissao(action);
        break;
    }
}

// ---------------------------------------------------------------- entry operations

int TF_DetailGrid5::showModal(db::Query &q, Mode mode) {
    consulting_ = mode == Mode::Consult;
    baseline_ = {};
    // viewing only: every dataset and statement of the window and its dialogs is refused a write
    struct SomenteConsulta {
        db::Database *d;
        ~SomenteConsulta() {
            if (d) d->saiSomenteConsulta();
        }
    } somenteConsulta{consulting_ || SaveObjectsNow ? q.database() : nullptr};
    if (somenteConsulta.d) somenteConsulta.d->entraSomenteConsulta();
    const int r = exec();
    baseline_ = {};
    consulting_ = false;
    viewOnly_ = false;
    return r;
}

void TF_DetailGrid5::cancelOpenEdit() {
    if (MainTable && (MainTable->state() == db::DataSetState::Insert || MainTable->state() == db::DataSetState::Edit))
        MainTable->cancel();
}

void TF_DetailGrid5::giveUpUnsaved() {
    auto mark = std::move(changesMark_);
    changesMark_.reset();
    if (MainTable && mark) MainTable->revertChangesSince(*mark);
}

namespace {
// The user's action each open window's session is.
QHash<const TF_DetailGrid5 *, db::DataAction> &acoesDasJanelas() {
    static auto *m = new QHash<const TF_DetailGrid5 *, db::DataAction>;
    return *m;
}
// For as long as the window is open.
struct SessaoDaAcao {
    const TF_DetailGrid5 *janela;
    std::optional<db::DataAction> anterior;
    SessaoDaAcao(const TF_DetailGrid5 *j, db::DataAction nova) : janela(j) {
        if (acoesDasJanelas().contains(j)) anterior = acoesDasJanelas().value(j);
        acoesDasJanelas()[j] = nova;
    }
    ~SessaoDaAcao() {
        if (anterior) acoesDasJanelas()[janela] = *anterior;
        else acoesDasJanelas().remove(janela);
    }
};
} // namespace

std::optional<db::DataAction> acaoDaGravacao(const TF_DetailGrid5 &janela) {
    const auto it = acoesDasJanelas().constFind(&janela);
    if (it == acoesDasJanelas().constEnd()) return std::nullopt;
    return *it;
}

void declaraAcaoDaGravacao(const TF_DetailGrid5 &janela, std::optional<db::AcaoDoUsuario> &acao) {
    db::Database *d = janela.MainTable ? janela.MainTable->database() : nullptr;
    const std::optional<db::DataAction> a = acaoDaGravacao(janela);
    if (!d || !a || db::emAcaoDoUsuario(*d)) return;
    try {
        acao.emplace(*d, *a);
    } catch (const db::RecusaDeDireito &) {
    }
}

void TF_DetailGrid5::NovoRegistro(db::Query &MTable) {
    MainTable = &MTable;
    RightsOnDataSet rights(MTable, [this](db::Query &q, db::DataAction a) { checkRight(q, a); });
    LePermissoes();
    if (SavedObjectsCount > 0) restoreSaved();
    changesMark_ = MTable.markChanges();
    const SessaoDaAcao sessao(this, db::DataAction::Insert);
    Novo();
    showModal(MTable, Mode::Edit);
    cancelOpenEdit();
    giveUpUnsaved();
}

void TF_DetailGrid5::AlteraRegistro(db::Query &MTable) {
    MainTable = &MTable;
    RightsOnDataSet rights(MTable, [this](db::Query &q, db::DataAction a) { checkRight(q, a); });
    LePermissoes();
    if (!OnShow) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    changesMark_ = MTable.markChanges();
    const SessaoDaAcao sessao(this, db::DataAction::Edit);
    // Without the right to update, the row is shown as it is: putting it into
    // edit would be refused by the dataset.
    if (!NO_Update) Altera();
    showModal(MTable, Mode::Edit);
    cancelOpenEdit();
    giveUpUnsaved();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, int Retorno) {
    if (Pergunta) Retorno = messageBox(IDS_0(), QString(), Icon::Question, Yes | No);
    if (Retorno != Yes) return;
    MainTable = &MTable;
    db::Database *d = MTable.database();
    if (!d) throw Error(QStringLiteral("Banco de dados não conectado"));
    // The removal is the user's action once the dataset's own checks let it
    // through; what it writes besides the row is judged as it.
    std::optional<db::AcaoDoUsuario> exclusao;
    RightsOnDataSet rights(MTable, [this, d, &exclusao](db::Query &q, db::DataAction a) {
        checkRight(q, a);
        if (a == db::DataAction::Delete && !exclusao) exclusao.emplace(*d, a);
    });
    LePermissoes();
    db::Transaction tx(*d);
    try {
        MTable.deleteRecord();
        MTable.applyUpdates();
        if (OnCommit) OnCommit(true);
        tx.commit();
    } catch (...) {
        try { tx.rollback(); } catch (...) {}
        Cancela();
        throw;
    }
}

void TF_DetailGrid5::ConsultaRegistro(db::Query &MTable) {
    MainTable = &MTable;
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    {
        RightsOnDataSet rights(MTable, [this](db::Query &q, db::DataAction a) { checkRight(q, a); });
        showModal(MTable, Mode::Consult);
    }
    B_Grava->setEnabled(grava);
    B_Novo->setEnabled(novo);
    Grava1->setEnabled(grava1);
    Novo1->setEnabled(novo1);
}

// ---------------------------------------------------------------- dataset steps

void TF_DetailGrid5::Novo() {
    if (MainTable) MainTable->insert();
}

void TF_DetailGrid5::Altera() {
    if (MainTable) MainTable->edit();
}

void TF_DetailGrid5::Cancela() {
    if (MainTable) MainTable->cancelUpdates();
}

void TF_DetailGrid5::Grava() {
    confirmaCelulasAbertas(this);
    if (!MainTable) return;
    db::Database *d = MainTable->database();
    if (!d) throw Error(QStringLiteral("Banco de dados não conectado"));
    // The save is the window's insertion or change, with what it writes to
    // complete it; inside an action already running (a state action writing
    // its outcome back) it is part of that action.
    std::optional<db::AcaoDoUsuario> acao;
    if (const auto a = acaoDaGravacao(*this); a && !db::emAcaoDoUsuario(*d)) acao.emplace(*d, *a);
    // Ours to commit when we started it; inside a caller's transaction the
    // work goes into a savepoint and the caller keeps its commit.
    db::Transaction tx(*d);
    try {
        if (MainTable->state() == db::DataSetState::Edit || MainTable->state() == db::DataSetState::Insert)
            MainTable->post();
        MainTable->applyUpdates();
        if (OnCommit) OnCommit(false);
        tx.commit();
        if (changesMark_) changesMark_ = MainTable->markChanges();
    } catch (...) {
        try { tx.rollback(); } catch (...) {}
        // back to editing with what was typed, so it can be corrected
        try { Altera(); } catch (...) {}
        throw;
    }
}

void TF_DetailGrid5::ExecutaOnExit() { executaOnExit(false); }

void TF_DetailGrid5::executaOnExit(bool onlyDataAware) {
    // a grid cell is no data-aware control: what it holds open is checked here
    confirmaCelulasAbertas(this);
    QWidget *focused = focusWidget();
    DataAware *edit = nullptr;
    QWidget *editWidget = nullptr;
    for (QWidget *w = focused; w && w != this && !edit; w = w->parentWidget())
        if ((edit = dynamic_cast<DataAware *>(w))) editWidget = w;
    if (!edit && onlyDataAware) {
        recheckRefused(nullptr);
        return;
    }
    if (edit) edit->commitEdit();
    std::function<void(QWidget *)> handler;
    if (edit) std::swap(handler, edit->OnExit);
    auto giveBack = [&] {
        if (edit) std::swap(handler, edit->OnExit);
        if (focused && focused->isEnabled() && focused->isVisible() && focused->focusPolicy() != Qt::NoFocus)
            focused->setFocus();
    };
    try {
        if (focused) focused->clearFocus();
        if (handler) handler(editWidget);
    } catch (...) {
        if (edit && edit->link()) edit->link()->exitRefused = true;
        giveBack();
        throw;
    }
    if (edit && edit->link()) edit->link()->exitRefused = false;
    giveBack();
    recheckRefused(editWidget);
}

void TF_DetailGrid5::recheckRefused(QWidget *checked) {
    // A field left with a refused value (its page turned away, say) is checked
    // again: what it refused must not be saved.
    for (QWidget *w : findChildren<QWidget *>()) {
        auto *d = dynamic_cast<DataAware *>(w);
        if (!d || w == checked || !d->exitRefused() || !w->isEnabled()) continue;
        if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly()) continue;
        try {
            d->checkExit(w);
        } catch (...) {
            focusControl(w);
            throw;
        }
    }
}

void TF_DetailGrid5::CliqueTitulo(db::Query &dataSet, const QString &fieldName) {
    if (!fieldName.isEmpty()) sortByField(dataSet, fieldName);
}

void TF_DetailGrid5::CliqueTitulo(QAbstractItemView *grid, int column) {
    auto *g = qobject_cast<DbGrid *>(grid);
    if (!g || !g->dataset()) return;
    // only the dataset's own columns can be named
    const db::Field f = g->columnField(column);
    if (f.isValid()) CliqueTitulo(*g->dataset(), f.fieldName());
}

// ---------------------------------------------------------------- buttons

void TF_DetailGrid5::B_NovoClick() {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow();
    markClean();
}

void TF_DetailGrid5::B_GravaClick() {
    ExecutaOnExit();
    Grava();
    accept();
}

void TF_DetailGrid5::B_SairClick() { close(); }

// ---------------------------------------------------------------- window events

void TF_DetailGrid5::FormShow() {
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus();
}

void TF_DetailGrid5::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (OnShow) guard([this] { OnShow(); });
    // a modal window is activated right after it shows
    guard([this] { FormActivate(); });
    markClean();
}

bool TF_DetailGrid5::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) guard([this] { FormActivate(); });
    return TF_Global_Form5::event(e);
}

void TF_DetailGrid5::FormActivate() {
    if (!SaveObjectsNow) return;
    switchToViewOnly();
}

void TF_DetailGrid5::switchToViewOnly() {
    SaveObjectsNow = false;
    viewOnly_ = true;
    if (OnShow) {
        SavedObjects[0].OnShow = OnShow;
        OnShow = nullptr;
    }
    // States saved by an earlier view-only use are still the ones to give back.
    if (SavedObjectsCount > 0) return;
    SavedObjects.resize(1);
    for (QObject *o : findChildren<QObject *>()) {
        TSavedObject s;
        s.SavedObject = o;
        if (o->metaObject() == &QToolButton::staticMetaObject) {
            auto *b = static_cast<QToolButton *>(o);
            if (b == B_Sair || insideAnotherControl(b, this)) continue;
            s.SavedClass = QStringLiteral("TSpeedButton");
            s.Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (isMenuItem(o, this)) {
            auto *a = static_cast<QAction *>(o);
            if (a == Sair1) continue;
            s.SavedClass = QStringLiteral("TMenuItem");
            s.Enabled = a->isEnabled();
            a->setEnabled(false);
        } else if (o->metaObject() == &DbGrid::staticMetaObject) {
            auto *g = static_cast<DbGrid *>(o);
            s.SavedClass = QStringLiteral("TDbGrid");
            s.ReadOnly = g->readOnly();
            g->setReadOnly(true);
        } else {
            continue;
        }
        SavedObjects.push_back(std::move(s));
    }
    SavedObjectsCount = int(SavedObjects.size());
}

void TF_DetailGrid5::restoreSaved() {
    if (SavedObjects[0].OnShow) OnShow = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount && i < int(SavedObjects.size()); ++i) {
        const TSavedObject &s = SavedObjects[size_t(i)];
        if (!s.SavedObject) continue;
        if (s.SavedClass == QLatin1String("TSpeedButton")) static_cast<QToolButton *>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("TMenuItem")) static_cast<QAction *>(s.SavedObject.data())->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("TDbGrid")) static_cast<DbGrid *>(s.SavedObject.data())->setReadOnly(s.ReadOnly);
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

// ---------------------------------------------------------------- what counts as a change

void TF_DetailGrid5::markClean() {
    baseline_ = {};
    if (MainTable && MainTable->editing() && MainTable->recNo() >= 0) {
        baseline_.taken = true;
        baseline_.state = MainTable->state();
        baseline_.row = MainTable->bookmark();
        baseline_.values = rowText(*MainTable);
    }
    watchExits();
}

bool TF_DetailGrid5::asAtBaseline() {
    return baseline_.taken && MainTable && MainTable->state() == baseline_.state &&
           MainTable->recNo() >= 0 && MainTable->bookmark() == baseline_.row && rowText(*MainTable) == baseline_.values;
}

void TF_DetailGrid5::watchExits() {
    for (QWidget *w : findChildren<QWidget *>()) {
        auto *d = dynamic_cast<DataAware *>(w);
        // controls of a dialog this window owns are that dialog's to watch
        if (!d || !d->OnExit || w->window() != this || d->OnExit.target<CleanExit>()) continue;
        d->OnExit = CleanExit{this, std::move(d->OnExit)};
    }
}

void TF_DetailGrid5::CleanExit::operator()(QWidget *w) const {
    TF_DetailGrid5 *f = form.data();
    if (!f || !f->asAtBaseline()) {
        exit(w);
        return;
    }
    // also when the exit refuses: its input is still the one the set-up left
    struct Again {
        TF_DetailGrid5 *f;
        ~Again() {
            try { f->markClean(); } catch (...) {}
        }
    } again{f};
    exit(w);
}

// Asked about are the values the user changed: the window's own set-up, the
// defaults of a new row and what an exit works out from unchanged input are
// no change, nor a row the user brought back to what is stored.
bool TF_DetailGrid5::changesPending() {
    switch (MainTable->state()) {
    case db::DataSetState::Insert: return RegistroAlterado(MainTable) && !asAtBaseline();
    case db::DataSetState::Edit:
        return (MainTable->updateStatus() != db::UpdateStatus::Unmodified || RegistroAlterado(MainTable)) &&
               !asAtBaseline();
    default: return MainTable->updatesPending();
    }
}

bool TF_DetailGrid5::FormClose() { return perguntaAoFechar(IDS_1(), true); }

bool TF_DetailGrid5::perguntaAoFechar(const QString &pergunta, bool executaOnExit) {
    if (!MainTable || NO_Update) return true;
    if (executaOnExit && (MainTable->state() == db::DataSetState::Insert || MainTable->state() == db::DataSetState::Edit))
        ExecutaOnExit();
    if (!MainTable->cachedUpdates() || !changesPending()) return true;
    const int answer = messageBox(pergunta, QString(), Icon::Question, Yes | No | Cancel);
    if (answer == Yes) {
        try {
            Grava();
        } catch (...) {
            reportError(std::current_exception());
            return false;
        }
        return true;
    }
    if (answer == No) {
        Cancela();
        return true;
    }
    return false;
}

void TF_DetailGrid5::done(int r) {
    bool close = false;
    guard([&] { close = FormClose(); });
    if (close) TF_Global_Form5::done(r);
}

} // namespace valto::ui
