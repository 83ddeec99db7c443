/*
 * Switches groups of controls between editable and locked, lays out tool bars by tag, finds the
 * search button behind F3 and reorders tabs around hidden pages. Much of its state sits in dynamic
 * properties on the widgets themselves: the tag, the saved palette and focus policy, the paired
 * button, the tab order. Two event filters are installed on the application at start-up, one
 * painting the read-only look and one answering F3. The locking routines therefore mostly change
 * the read-only state and leave the grey to the first filter.
 */
#include "controls.h"

#include "dbcontrols.h"
#include "dbgrid.h"
#include "guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace valto::ui {
namespace {

QList<QWidget *> directChildren(QWidget *w) { return w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly); }

// Controls that are one control to these routines, whatever widgets Qt builds
// inside them.
bool isControl(QWidget *w) {
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
           qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w);
}

// Compares the class itself, so a derived class with its own meta-object does not match, unlike
// with qobject_cast.
template <typename T>
bool isExactly(const QWidget *w) {
    return w->metaObject() == &T::staticMetaObject;
}

void setBase(QWidget *w, const QColor &c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

QColor corEditavel() { return QColor(Qt::white); }
QColor corSomenteLeitura() { return QColor(0xF0, 0xF0, 0xF0); }

// An edit these routines lock leaves the tab order, and goes back to it when
// unlocked; the read-only look comes with the lock (see below).
static void travaEdit(QLineEdit *e, bool trava) {
    static const char *const kTravada = "valto_travada";
    // An edit that is already read-only is skipped, so locking twice does not overwrite the saved
    // focus policy with NoFocus.
    if (trava && !e->isReadOnly()) {
        e->setProperty(kTravada, true);
        e->setProperty("valto_foco", int(e->focusPolicy()));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return;
    }
    if (!trava) {
        e->setReadOnly(false);
        if (e->property(kTravada).isValid()) {
            e->setFocusPolicy(Qt::FocusPolicy(e->property("valto_foco").toInt()));
            // Both marks are cleared so that the next lock saves the focus policy in force at that
            // moment.
            for (const char *p : {kTravada, "valto_foco"}) e->setProperty(p, QVariant());
        }
    }
}

namespace {

// Every edit of the module that turns read-only takes the read-only look, and
// the look it had when it turns editable again, whoever switched it.
class AparenciaSomenteLeitura : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::ReadOnlyChange && o->isWidgetType()) aplica(static_cast<QWidget *>(o));
        return false;
    }

private:
    static void aplica(QWidget *w) {
        static const char *const kPaleta = "valto_paletaEditavel";
        bool somenteLeitura = false;
        if (auto *e = qobject_cast<QLineEdit *>(w)) somenteLeitura = e->isReadOnly();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) somenteLeitura = m->isReadOnly();
        else if (auto *t = qobject_cast<QTextEdit *>(w)) somenteLeitura = t->isReadOnly();
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) somenteLeitura = s->isReadOnly();
        else if (auto *c = qobject_cast<DBComboBox *>(w)) somenteLeitura = c->isReadOnly();
        else return;
        if (somenteLeitura) {
            // The palette is saved once, on the change to read-only. Saving it again on a repeated
            // event would store the grey one as the look to restore.
            if (!w->property(kPaleta).isValid()) w->setProperty(kPaleta, QVariant::fromValue(w->palette()));
            setBase(w, corSomenteLeitura());
        } else if (w->property(kPaleta).isValid()) {
            w->setPalette(w->property(kPaleta).value<QPalette>());
            w->setProperty(kPaleta, QVariant());
        }
    }
};

// Owned by the module, not the application: gone when the module unloads.
std::unique_ptr<AparenciaSomenteLeitura> g_aparencia;

void instalaAparenciaSomenteLeitura() {
    g_aparencia = std::make_unique<AparenciaSomenteLeitura>();
    qApp->installEventFilter(g_aparencia.get());
}

} // namespace

// Qt runs the function when the application object is created, or at once if it already exists, so
// qApp is valid inside it.
Q_COREAPP_STARTUP_FUNCTION(instalaAparenciaSomenteLeitura)

void HabilitaControles(QWidget *container, bool habilita) {
    if (!container) return;
    for (QWidget *c : directChildren(container)) {
        // Containers are entered at any depth, but a spin box or combo box is not, since its inner
        // edit must follow the control as a whole.
        if (!isControl(c) && !directChildren(c).isEmpty()) HabilitaControles(c, habilita);
        if (auto *e = qobject_cast<QLineEdit *>(c)) {
            travaEdit(e, !habilita);
        } else if (qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c)) {
            c->setEnabled(habilita);
        } else if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QAbstractSpinBox *>(c) ||
                   qobject_cast<DBLookupComboBox *>(c) || qobject_cast<QAbstractItemView *>(c)) {
            c->setEnabled(habilita);
        }
    }
}

void HabilitaEdicaoControles(QWidget *container, bool habilita) {
    if (!container) return;
    for (QWidget *c : directChildren(container)) {
        // Only a container with at least two direct children is entered. A group box holding three
        // edits has each one switched, while a group box with a single child reaches the last
        // branch and is enabled or disabled whole.
        if (!isControl(c) && directChildren(c).size() > 1) {
            HabilitaEdicaoControles(c, habilita);
            continue;
        }
        if (qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QTextEdit *>(c) ||
            qobject_cast<QDateEdit *>(c) || qobject_cast<DBComboBox *>(c)) {
            HabilitaEdicaoControle(c, habilita);
        } else if (qobject_cast<QAbstractButton *>(c) || qobject_cast<QGroupBox *>(c)) {
            c->setEnabled(habilita);
        }
    }
}

void HabilitaEdicaoControle(QWidget *c, bool habilita) {
    if (!c) return;
    // The exact class is required here, so edits of other derived classes are left as they are
    // even when the container routine passes them in.
    const bool memo = isExactly<QPlainTextEdit>(c) || isExactly<QTextEdit>(c) || isExactly<DBMemo>(c);
    const bool handled = memo || isExactly<QLineEdit>(c) || isExactly<DBEdit>(c) || isExactly<QDateEdit>(c) ||
                         isExactly<DBDateEdit>(c) || isExactly<DBLookupComboBox>(c) || isExactly<DBComboBox>(c);
    if (!handled) return;
    // Locking does not touch the enabled state; unlocking enables the control even if something
    // else had disabled it.
    if (habilita) c->setEnabled(true);
    if (auto *e = qobject_cast<QLineEdit *>(c)) e->setReadOnly(!habilita);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) m->setReadOnly(!habilita);
    else if (auto *t = qobject_cast<QTextEdit *>(c)) t->setReadOnly(!habilita);
    else if (auto *d = qobject_cast<QAbstractSpinBox *>(c)) d->setReadOnly(!habilita);
    else if (auto *b = qobject_cast<DBComboBox *>(c)) b->setReadOnly(!habilita);
    c->setFocusPolicy(habilita || memo ? Qt::StrongFocus : Qt::NoFocus);
    // Only the white is painted here. Grey comes from the ReadOnlyChange event that setReadOnly
    // raises, which the application filter handles.
    if (habilita) setBase(c, corEditavel());
}

void HabilitaComCor(QWidget *c, bool habilita) {
    if (!c) return;
    c->setEnabled(habilita);
    setBase(c, habilita ? corEditavel() : corSomenteLeitura());
}

void OrganizaToolBar(QWidget *toolBar) {
    if (!toolBar) return;
    const QList<QWidget *> controls = directChildren(toolBar);
    const int n = int(controls.size());
    int left = 0;
    // Looks up one tag at a time and places the first control that has it. With widths 4, 60, 80
    // and 70 under tags 0 to 3 and tag 2 hidden, the others land at 0, 4 and 64. A control whose
    // tag is n or more is not moved, so tags should stay unique and without gaps.
    for (int tag = 0; tag < n; ++tag) {
        for (QWidget *c : controls) {
            if (c->property("tag").toInt() != tag) continue;
            if (!c->isHidden()) {
                c->move(left, c->y());
                left += c->width();
            }
            break;
        }
    }
}

QToolButton *addToolButton(QWidget *toolBar, const QString &name, const QString &caption, const QString &hint) {
    const QList<QWidget *> controls = directChildren(toolBar);
    int right = 0;
    for (QWidget *c : controls)
        if (!c->isHidden()) right = std::max(right, c->x() + c->width());
    auto *b = new QToolButton(toolBar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // tool-bar buttons never take the focus from the fields
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The list was taken before the button was created, so its size is the new button's zero-based
    // place. On a bar holding just the separator it is 1.
    b->setProperty("tag", int(controls.size()));
    b->resize(std::max(60, b->sizeHint().width()), std::max(28, toolBar->height() - 2));
    b->move(right, 1);
    b->show();
    // the bar has no layout: it claims its buttons' width, so no window cuts one
    toolBar->setMinimumWidth(std::max(toolBar->minimumWidth(), b->x() + b->width()));
    return b;
}

void aoTeclarF3(QWidget *campo, QObject *contexto, std::function<void()> acao, Qt::ShortcutContext alcance) {
    // The shortcut is a child of the field and goes with it; the connection also ends when the
    // context object is destroyed.
    auto *atalho = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, alcance);
    QObject::connect(atalho, &QShortcut::activated, contexto, guarded(std::move(acao)));
}

namespace {
const char *const kPesquisa = "valto_botaoPesquisa";
const char *const kNaoPesquisa = "valto_naoPesquisa";

bool ehBotaoPesquisa(const QToolButton *b) {
    // The caption is what marks a search button, so changing "..." to something else also takes
    // away its F3.
    return b->text() == QLatin1String("...") && !b->property(kNaoPesquisa).toBool();
}

// A control the user types into (a button beyond it belongs to it).
bool campoEditavel(const QWidget *w) {
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return !e->isReadOnly() && e->isEnabled();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w)) return !s->isReadOnly() && s->isEnabled();
    if (auto *c = qobject_cast<const QComboBox *>(w)) return c->isEnabled();
    return false;
}

// The control a key went to: the edit inside a date or number box is the box.
QWidget *campoDe(QObject *o) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w) return nullptr;
    if (auto *pai = w->parentWidget(); pai && (qobject_cast<QAbstractSpinBox *>(pai) || qobject_cast<QComboBox *>(pai)))
        w = pai;
    if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QComboBox *>(w))
        return nullptr;
    return w;
}

// The field's own F3 (aoTeclarF3 with an action, or an action of the field).
std::function<void()> f3Proprio(QWidget *campo) {
    const QKeySequence f3(Qt::Key_F3);
    // The caller consumes the key, so the shortcut would not fire by itself and its signal is
    // emitted by hand. The weak pointers cover a shortcut or action deleted before the call.
    for (QShortcut *s : campo->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        if (s->key() == f3 && s->isEnabled()) return [s = QPointer<QShortcut>(s)] { if (s) emit s->activated(); };
    for (QAction *a : campo->actions())
        if (a->shortcut() == f3 && a->isEnabled()) return [a = QPointer<QAction>(a)] { if (a) a->trigger(); };
    return {};
}

// Handles the key in two steps. Qt first sends ShortcutOverride, and accepting it makes Qt deliver
// a plain KeyPress instead of trying shortcuts; that KeyPress then runs the search. Without the
// first step a window's F3 action would take the key.
class TeclaPesquisa : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_F3 || k->modifiers() != Qt::NoModifier) return false;
        QWidget *campo = campoDe(o);
        if (!campo) return false;
        std::function<void()> acao = f3Proprio(campo);
        if (!acao) {
            QToolButton *b = botaoPesquisaDe(campo);
            if (!b) return false;
            acao = [botao = QPointer<QToolButton>(b)] {
                // A disabled or hidden button is not clicked, yet the key still counts as handled,
                // so it does not fall through to the window's F3.
                if (botao && botao->isEnabled() && !botao->isHidden()) botao->click();
            };
        }
        if (e->type() == QEvent::ShortcutOverride) {
            // the field's search comes before a window's own F3
            e->accept();
            return true;
        }
        acao();
        return true;
    }
};

std::unique_ptr<TeclaPesquisa> g_teclaPesquisa;

void instalaTeclaPesquisa() {
    g_teclaPesquisa = std::make_unique<TeclaPesquisa>();
    qApp->installEventFilter(g_teclaPesquisa.get());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(instalaTeclaPesquisa)

void aoTeclarF3(QWidget *campo, QToolButton *botao) {
    campo->setProperty(kPesquisa, QVariant::fromValue(QPointer<QObject>(botao)));
}

void naoPesquisa(QToolButton *botao) { botao->setProperty(kNaoPesquisa, true); }

QToolButton *botaoPesquisaDe(QWidget *campo) {
    if (!campo) return nullptr;
    // An explicit pairing settles the matter: if the paired button has been destroyed the answer
    // is null, and no button is looked for beside the field.
    if (const QVariant v = campo->property(kPesquisa); v.isValid())
        return qobject_cast<QToolButton *>(v.value<QPointer<QObject>>().data());
    QWidget *pai = campo->parentWidget();
    if (!pai || campo->isWindow()) return nullptr;
    // the field's line: what stands to its right within its height
    const QRect r = campo->geometry();
    QToolButton *achado = nullptr;
    int xAchado = 0;
    for (QToolButton *b : pai->findChildren<QToolButton *>()) {
        if (!ehBotaoPesquisa(b) || b->isHidden()) continue;
        const QRect g(b->mapTo(pai, QPoint(0, 0)), b->size());
        // The button's centre must lie within the field's rows and its left edge not before the
        // field's last pixel. A field at x 10, y 20, sized 100 by 24, covers rows 20 to 43 and
        // ends at 109, so a button at x 112 with its centre at row 31 fits. The leftmost fitting
        // button wins.
        if (g.center().y() < r.top() || g.center().y() > r.bottom() || g.left() < r.right()) continue;
        if (!achado || g.left() < xAchado) {
            achado = b;
            xAchado = g.left();
        }
    }
    if (!achado) return nullptr;
    // another field between them owns the button
    for (QWidget *w : pai->findChildren<QWidget *>()) {
        // Read-only or disabled fields do not count, so a description shown between a code and its
        // button leaves the button to the code. The campoDe test skips the edit inside a spin box
        // or combo box, which the box already represents.
        if (w == campo || w->isHidden() || !campoEditavel(w) || campoDe(w) != w) continue;
        const QRect g(w->mapTo(pai, QPoint(0, 0)), w->size());
        if (g.center().y() >= r.top() && g.center().y() <= r.bottom() && g.left() > r.right() && g.right() < xAchado)
            return nullptr;
    }
    return achado;
}

namespace {
// Being a child of the owner, the filter is deleted with it and Qt then stops calling it. The
// event is passed on, so the control still gets its focus normally.
class FiltroEntrada : public QObject {
public:
    FiltroEntrada(QObject *dono, std::function<void()> acao) : QObject(dono), acao_(std::move(acao)) {}
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::FocusIn) guard(acao_);
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> acao_;
};
} // namespace

void aoEntrar(QWidget *controle, QObject *dono, std::function<void()> acao) {
    controle->installEventFilter(new FiltroEntrada(dono, std::move(acao)));
}

void mostraAba(QTabWidget *abas, QWidget *aba, bool visivel) {
    // the pages in the order the window gave them, kept from the first call
    const char *chave = "valto_ordemAbas";
    QObjectList ordem = abas->property(chave).value<QObjectList>();
    // Pages not yet in the saved list are appended, so a page added later is remembered after the
    // earlier ones, wherever its tab stood.
    for (int i = 0; i < abas->count(); ++i)
        if (!ordem.contains(abas->widget(i))) ordem << abas->widget(i);
    abas->setProperty(chave, QVariant::fromValue(ordem));
    const int i = abas->indexOf(aba);
    if (i < 0) return;
    abas->setTabVisible(i, visivel);

    QList<QWidget *> mostradas, ocultas;
    for (QObject *o : ordem) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || abas->indexOf(w) < 0) continue;
        (abas->isTabVisible(abas->indexOf(w)) ? mostradas : ocultas) << w;
    }
    // Hidden pages are inserted one by one before the last shown page and keep their own order.
    // With A, B, C, D and both B and D hidden, the shown list A, C becomes A, B, C and then A, B,
    // D, C. If no page is shown, the remembered order is used as it is.
    QList<QWidget *> lugar = mostradas;
    if (lugar.isEmpty()) lugar = ocultas;
    else
        for (int k = 0; k < ocultas.size(); ++k) lugar.insert(lugar.size() - 1, ocultas[k]);
    // Places are filled from the left, so each move takes a tab from further right and leaves the
    // settled ones alone. The tab widget moves its pages along with the tabs, which is why indexOf
    // is asked again each time.
    for (int destino = 0; destino < lugar.size(); ++destino) {
        const int atual = abas->indexOf(lugar[destino]);
        if (atual != destino) abas->tabBar()->moveTab(atual, destino);
    }
}

} // namespace valto::ui
