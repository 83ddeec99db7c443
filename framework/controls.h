#pragma once
// Routines that switch groups of controls between editable and read-only, and
// lay out a tool bar. A tool bar here is a plain widget whose buttons sit at
// fixed positions; each control's place in the order is its "tag" property.

#include <QColor>
#include <QString>

#include <functional>

class QObject;
class QTabWidget;
class QToolButton;
class QWidget;

namespace valto::ui {

// Read-only (edits) or disabled (other editors, buttons, check boxes, date
// edits, lookup boxes, grids) for every control inside the container.
void HabilitaControles(QWidget *container, bool habilita);
// Editable or read-only for the edit controls inside the container; buttons
// and check boxes enabled or disabled.
void HabilitaEdicaoControles(QWidget *container, bool habilita);
// One edit control: enabled, not read-only, a tab stop and white; or
// read-only, out of the tab order (memos stay in it) and menu-coloured.
void HabilitaEdicaoControle(QWidget *controle, bool habilita);
inline void HabilitaEdicao(QWidget *controle, bool habilita) { HabilitaEdicaoControle(controle, habilita); }
// One control enabled and white, or disabled and menu-coloured.
void HabilitaComCor(QWidget *controle, bool habilita);

// Runs `acao` (through the error guard) each time `controle` gets the focus,
// as long as `dono` lives.
void aoEntrar(QWidget *controle, QObject *dono, std::function<void()> acao);

// Shows or hides the page `aba` of `abas`. A hidden page's tab stands just
// before the last shown one, and goes back to its own place when shown: a tab
// bar whose last tab is hidden scrolls to wrong places (its first tabs out of
// view, a blank band on the left).
void mostraAba(QTabWidget *abas, QWidget *aba, bool visivel);

// The colours the routines paint edit controls with.
QColor corEditavel();
QColor corSomenteLeitura();

// Places the visible controls of the tool bar from the left in the order of
// their tags 0..n-1 (n = number of controls on it).
void OrganizaToolBar(QWidget *toolBar);

// A tool-bar button placed after the controls already on the bar; its tag is
// its place among them.
QToolButton *addToolButton(QWidget *toolBar, const QString &name, const QString &caption, const QString &hint);

// F3, the search key: runs `acao` (through the exception guard) while `campo`
// has the focus, or one of its children with Qt::WidgetWithChildrenShortcut.
void aoTeclarF3(QWidget *campo, QObject *contexto, std::function<void()> acao,
                Qt::ShortcutContext alcance = Qt::WidgetShortcut);
// Pairs a field with a search button that does not stand beside it: F3 in
// the field clicks the button while it is enabled.
void aoTeclarF3(QWidget *campo, QToolButton *botao);

// In every window a field answers F3 with its search: a field with a search
// button (a "..." tool button) on its own line, after it and with no other
// editable field between them, clicks that button while it is enabled, also
// when the window itself has an F3 action; unless the field has an F3 of its
// own (aoTeclarF3 with an action). The field's search button, or nullptr:
QToolButton *botaoPesquisaDe(QWidget *campo);
// A "..." button that is no field's own search (it chooses a file, opens an
// item, or searches for a whole group of fields).
void naoPesquisa(QToolButton *botao);

} // namespace valto::ui
