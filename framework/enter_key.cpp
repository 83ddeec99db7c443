#include "enter_key.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace valto::ui {

EnterMovesFocus::EnterMovesFocus(QWidget *window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

EnterMovesFocus::~EnterMovesFocus() {
    qApp->removeEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w != QApplication::focusWidget() || w->window() != window_) return false;

    for (QWidget *p = w; p && p != window_; p = p->parentWidget()) {
        if (qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QTextEdit *>(p)) return false;
        if (auto *grid = qobject_cast<QAbstractItemView *>(p)) {
            QModelIndex cur = grid->currentIndex();
            if (!grid->model() || !cur.isValid()) return false;
            const int columns = grid->model()->columnCount(cur.parent());
            grid->setCurrentIndex(cur.siblingAtColumn(columns > 0 ? (cur.column() + 1) % columns : 0));
            grid->setFocus();
            return true;
        }
    }
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() == window_ && (n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled()) {
            n->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

} // namespace valto::ui
