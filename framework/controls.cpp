#include "controls.h"

#include "dbcontrols.h"
#include "dbgrid.h"
#include "guard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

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

// An edit these routines lock takes the read-only look and leaves the tab
// order, like every locked edit; unlocking gives back the look it had.
static void travaEdit(QLineEdit *e, bool trava) {
    static const char *const kTravada = "valto_travada";
    if (trava && !e->isReadOnly()) {
        e->setProperty(kTravada, true);
        e->setProperty("valto_paleta", QVariant::fromValue(e->palette()));
        e->setProperty("valto_foco", int(e->focusPolicy()));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        setBase(e, corSomenteLeitura());
        return;
    }
    if (!trava) {
        e->setReadOnly(false);
        if (e->property(kTravada).isValid()) {
            e->setPalette(e->property("valto_paleta").value<QPalette>());
            e->setFocusPolicy(Qt::FocusPolicy(e->property("valto_foco").toInt()));
            for (const char *p : {kTravada, "valto_paleta", "valto_foco"}) e->setProperty(p, QVariant());
        }
    }
}

void HabilitaControles(QWidget *container, bool habilita) {
    if (!container) return;
    for (QWidget *c : directChildren(container)) {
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
    const bool memo = isExactly<QPlainTextEdit>(c) || isExactly<QTextEdit>(c) || isExactly<DBMemo>(c);
    const bool handled = memo || isExactly<QLineEdit>(c) || isExactly<DBEdit>(c) || isExactly<QDateEdit>(c) ||
                         isExactly<DBDateEdit>(c) || isExactly<DBLookupComboBox>(c) || isExactly<DBComboBox>(c);
    if (!handled) return;
    if (habilita) c->setEnabled(true);
    if (auto *e = qobject_cast<QLineEdit *>(c)) e->setReadOnly(!habilita);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) m->setReadOnly(!habilita);
    else if (auto *t = qobject_cast<QTextEdit *>(c)) t->setReadOnly(!habilita);
    else if (auto *d = qobject_cast<QAbstractSpinBox *>(c)) d->setReadOnly(!habilita);
    else if (auto *b = qobject_cast<DBComboBox *>(c)) b->setReadOnly(!habilita);
    c->setFocusPolicy(habilita || memo ? Qt::StrongFocus : Qt::NoFocus);
    setBase(c, habilita ? corEditavel() : corSomenteLeitura());
}

void OrganizaToolBar(QWidget *toolBar) {
    if (!toolBar) return;
    const QList<QWidget *> controls = directChildren(toolBar);
    const int n = int(controls.size());
    int left = 0;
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
    b->setProperty("tag", int(controls.size()));
    b->resize(std::max(60, b->sizeHint().width()), std::max(28, toolBar->height() - 2));
    b->move(right, 1);
    b->show();
    return b;
}

void aoTeclarF3(QWidget *campo, QObject *contexto, std::function<void()> acao, Qt::ShortcutContext alcance) {
    auto *atalho = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, alcance);
    QObject::connect(atalho, &QShortcut::activated, contexto, guarded(std::move(acao)));
}

void aoTeclarF3(QWidget *campo, QToolButton *botao) {
    aoTeclarF3(campo, botao, [botao] {
        if (botao->isEnabled()) botao->click();
    });
}

namespace {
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
    QList<QWidget *> lugar = mostradas;
    if (lugar.isEmpty()) lugar = ocultas;
    else
        for (int k = 0; k < ocultas.size(); ++k) lugar.insert(lugar.size() - 1, ocultas[k]);
    for (int destino = 0; destino < lugar.size(); ++destino) {
        const int atual = abas->indexOf(lugar[destino]);
        if (atual != destino) abas->tabBar()->moveTab(atual, destino);
    }
}

} // namespace valto::ui
