#include "enter_key.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace valto::ui {

namespace {

template <typename T>
T *selfOrAncestor(QWidget *w, QWidget *stop) {
    for (; w && w != stop; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w)) return t;
    return nullptr;
}

// The column after `column` as the user sees the grid: in the order the
// columns stand, past the hidden ones, from the last back to the first; -1
// when no column shows.
int nextShownColumn(QAbstractItemView *grid, int column, int count) {
    QHeaderView *h = nullptr;
    if (auto *t = qobject_cast<QTableView *>(grid)) h = t->horizontalHeader();
    else if (auto *t = qobject_cast<QTreeView *>(grid)) h = t->header();
    if (!h || h->count() != count) return column < 0 ? 0 : (column + 1) % count;
    const int from = column < 0 ? -1 : h->visualIndex(column);
    for (int i = 1; i <= count; ++i) {
        const int logical = h->logicalIndex((from + i) % count);
        if (logical >= 0 && !h->isSectionHidden(logical)) return logical;
    }
    return -1;
}

} // namespace

EnterKeyNavigator::EnterKeyNavigator(QWidget *window, bool memoKeepsEnter)
    : QObject(window), window_(window), memoKeepsEnter_(memoKeepsEnter) {
    qApp->installEventFilter(this);
}

EnterKeyNavigator::~EnterKeyNavigator() { qApp->removeEventFilter(this); }

bool EnterKeyNavigator::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || w->window() != window_) return false;
    // only the first delivery, to the focused control, not its parents
    QWidget *focused = window_->focusWidget();
    if (focused && w != focused) return false;
    return handle(w);
}

bool EnterKeyNavigator::handle(QWidget *focused) {
    if (auto *grid = gridNextColumn_ ? selfOrAncestor<QAbstractItemView>(focused, window_) : nullptr) {
        QAbstractItemModel *m = grid->model();
        if (!m || m->columnCount() == 0) return true;
        QModelIndex cur = grid->currentIndex();
        const int row = cur.isValid() ? cur.row() : 0;
        const int col = nextShownColumn(grid, cur.isValid() ? cur.column() : -1, m->columnCount());
        if (col < 0) return true;
        // a grid where several rows can be chosen keeps them chosen
        const auto modo = grid->selectionMode();
        if (grid->selectionModel() &&
            (modo == QAbstractItemView::ExtendedSelection || modo == QAbstractItemView::MultiSelection))
            grid->selectionModel()->setCurrentIndex(m->index(row, col), QItemSelectionModel::NoUpdate);
        else
            grid->setCurrentIndex(m->index(row, col));
        return true;
    }
    if (selfOrAncestor<QPlainTextEdit>(focused, window_) || selfOrAncestor<QTextEdit>(focused, window_)) {
        if (memoKeepsEnter_) return false;
    }
    // the next control in tab order that can take the focus
    for (QWidget *n = focused->nextInFocusChain(); n && n != focused; n = n->nextInFocusChain()) {
        if (n->window() == window_ && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisibleTo(window_)) {
            n->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

} // namespace valto::ui
