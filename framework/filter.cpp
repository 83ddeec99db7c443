#include "filter.h"

#include "dbgrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace valto::ui {

TFilter5::TFilter5(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    auto *main = new QVBoxLayout(this);
    main->addStretch();
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    for (QPushButton *b : {B_OK, B_Cancela}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    main->addLayout(bar);
    // a value being typed is finished before the dialog closes
    auto finishTyping = [this] {
        if (QWidget *w = focusWidget()) w->clearFocus();
    };
    connect(B_OK, &QPushButton::clicked, this, [this, finishTyping] {
        finishTyping();
        accept();
    });
    connect(B_Cancela, &QPushButton::clicked, this, [this, finishTyping] {
        finishTyping();
        reject();
    });
}

void TFilter5::keyPressEvent(QKeyEvent *e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(e);
        return;
    }
    QWidget *w = focusWidget();
    if (auto *grid = qobject_cast<DbGrid *>(w)) {
        QModelIndex cur = grid->currentIndex();
        const int cols = grid->model() ? grid->model()->columnCount() : 0;
        if (cur.isValid() && cols > 0) grid->setCurrentIndex(grid->model()->index(cur.row(), (cur.column() + 1) % cols));
        return;
    }
    if (memoKeepsEnter_ && (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))) return;
    focusNextChild();
}

void TFilter5::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // memos take Enter themselves, so it is caught before they see it
    if (memoKeepsEnter_) return;
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) w->installEventFilter(this);
}

bool TFilter5::eventFilter(QObject *o, QEvent *e) {
    if (!memoKeepsEnter_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

TFilter::TFilter(QWidget *parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    memoKeepsEnter_ = true;
    // OK and Cancel only close the frame
    disconnect(B_OK, nullptr, this, nullptr);
    disconnect(B_Cancela, nullptr, this, nullptr);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::close);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace valto::ui
