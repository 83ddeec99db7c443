/*
 * Builds a base dialog whose buttons finish typing before accepting or rejecting, and a derived
 * one whose buttons merely close it. The base constructor runs first and wires the buttons; the
 * derived constructor then removes that wiring and connects its own.
 */
#include "filter.h"

#include "enter_key.h"

#include <QHBoxLayout>
#include <QPushButton>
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
        // With autoDefault off, Enter in a field does not press a button, which leaves the key to
        // the navigator.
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
    navigator_ = new EnterKeyNavigator(this, false);
}

TFilter::TFilter(QWidget *parent) : TFilter5(parent) {
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    navigator_->setMemoKeepsEnter(true);
    // OK and Cancel only close the frame
    disconnect(B_OK, nullptr, this, nullptr);
    disconnect(B_Cancela, nullptr, this, nullptr);
    // The disconnects match the connections whose receiver is this dialog, the base lambdas
    // included; left in place, those would still accept or reject besides closing.
    connect(B_OK, &QPushButton::clicked, this, &QDialog::close);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace valto::ui
