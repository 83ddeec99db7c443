/*
 * Builds the tool bar, pop-up menu and rights check that list windows share. The constructor makes
 * the first three buttons and an empty menu; a derived window can then add its own buttons before
 * completaToolBar appends the rest, fills the menu and connects everything. Menu entries and
 * shortcuts go through the buttons, which call the virtual click handlers. LePermissoes fills the
 * NO_ flags, and the check that vigiaPermissoes puts on the dataset reads them at each insert or
 * delete.
 */
#include "entrygrid.h"

#include "controls.h"
#include "core/permissoes.h"
#include "core/session.h"
#include "enter_key.h"
#include "guard.h"
#include "listagem.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace valto::ui {

namespace {

// The menu owns the action and the window only lists it, so the shortcut works while the menu is
// closed.
QAction *menuAction(QMenu *menu, QWidget *window, const char *name, const QString &caption, const QKeySequence &key) {
    auto *a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    menu->addAction(a);
    window->addAction(a); // shortcuts work anywhere in the window
    return a;
}

} // namespace

EntryGridBase::EntryGridBase(QWidget *parent) : TF_Global_Form5(parent, true) {
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // the audit of item changes starts once a list window exists
    setAuditFlag(true);
    B_Novo = addToolButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    B_Altera = addToolButton(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = addToolButton(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
    // With false, Enter leaves a memo too instead of adding a line. In a grid it moves to the next
    // shown column.
    navigator_ = new EnterKeyNavigator(this, false);
}

// The check placed on the dataset captures this window, so it has to come off before the window
// goes, as the dataset may live longer.
EntryGridBase::~EntryGridBase() { vigiaPermissoes(nullptr); }

// Call once, after the middle buttons are in place. Until then the last three buttons and all six
// actions are null.
void EntryGridBase::completaToolBar(const QString &hintSair) {
    B_Filtro = addToolButton(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
    B_Print = addToolButton(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    B_Sair = addToolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hintSair);
    OrganizaToolBar(ToolBar1);

    Novo1 = menuAction(PopupMenu1, this, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    // EnterKeyNavigator ignores Enter pressed with Alt, so this shortcut is not taken for a move
    // to the next column.
    Altera1 = menuAction(PopupMenu1, this, "Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = menuAction(PopupMenu1, this, "Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Filtro1 = menuAction(PopupMenu1, this, "Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = menuAction(PopupMenu1, this, "Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Sair1 = menuAction(PopupMenu1, this, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4));

    // The handlers are virtual and called at click time, so a derived window's override runs
    // without connecting anything again.
    connect(B_Novo, &QToolButton::clicked, this, guarded([this](auto &&...) { B_NovoClick(); }));
    connect(B_Altera, &QToolButton::clicked, this, guarded([this](auto &&...) { B_AlteraClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, guarded([this](auto &&...) { B_ExcluiClick(); }));
    connect(B_Filtro, &QToolButton::clicked, this, guarded([this](auto &&...) { B_FiltroClick(); }));
    connect(B_Print, &QToolButton::clicked, this, guarded([this](auto &&...) { B_PrintClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](auto &&...) { B_SairClick(); }));
    const std::pair<QAction *, QToolButton *> pares[] = {{Novo1, B_Novo},   {Altera1, B_Altera}, {Exclui1, B_Exclui},
                                                         {Filtro1, B_Filtro}, {Imprime1, B_Print}, {Sair1, B_Sair}};
    // Triggers the button instead of the handler: click() does nothing on a disabled button, so
    // disabling B_Exclui also stops Exclui1 and its shortcut.
    for (const auto &[a, b] : pares) connect(a, &QAction::triggered, b, [b = b] { b->click(); });
}

void EntryGridBase::B_SairClick() { close(); }

void EntryGridBase::LePermissoes(db::Query &q) {
    db::Database *d = q.database();
    if (!d) throw Error(QStringLiteral("Banco de dados não conectado"));
    // The flags are set only once the rights have been read; if that throws, they keep their
    // earlier values.
    const Permissoes p = lePermissoes(*d);
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void EntryGridBase::vigiaPermissoes(db::Query *q) {
    // Watching the same dataset twice would save this window's own check as the earlier one and
    // wrap it again.
    if (vigiado_ == q) return;
    // Puts the saved check back whatever stands there now, so anyone who replaces permissionCheck
    // meanwhile must restore it before this runs. A dataset already destroyed has cleared the
    // QPointer and is skipped.
    if (vigiado_) vigiado_->permissionCheck = checagemAnterior_;
    checagemAnterior_ = nullptr;
    vigiado_ = q;
    if (!q) return;
    checagemAnterior_ = q->permissionCheck;
    // Changing stays with the editor, which opens view-only without the right.
    q->permissionCheck = [this, prev = checagemAnterior_](db::Query &d, db::DataAction a) {
        // The earlier check goes first; if it throws, the rights here are not consulted. The flags
        // are read through the window, so a later LePermissoes takes effect without a new hook:
        // once NO_Delete is true, the next delete is refused.
        if (prev) prev(d, a);
        if ((a == db::DataAction::Insert && NO_Insert) || (a == db::DataAction::Delete && NO_Delete))
            recusaSemPermissao(a);
    };
}

void EntryGridBase::imprimeListagem(const QString &titulo, bool antigaNaGrade) {
    // The first grid set wins, and antigaNaGrade matters only for Grid. A grid that was destroyed
    // counts as not set, so the next one is tried.
    if (Grid) {
        if (antigaNaGrade) TF_Listagem::Imprime(Grid, titulo, this);
        else TF_Listagem5::Imprime(Grid, VisaoGrade::Grade, titulo, this);
    } else if (cxGridTV) {
        TF_Listagem5::Imprime(cxGridTV, VisaoGrade::TabelaDados, titulo, this);
    } else if (cxGridBandTV) {
        TF_Listagem5::Imprime(cxGridBandTV, VisaoGrade::TabelaBandas, titulo, this);
    }
}

} // namespace valto::ui
