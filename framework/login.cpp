/*
 * Builds the login dialogs and runs their check against a database session that belongs to the
 * dialog. Showing the dialog fills in the session user and puts the focus on the password; Enter
 * and Esc are turned into clicks, so keyboard and mouse share the same guarded handlers. A
 * successful check stores the user in the dialog's fields and accepts it. The two concrete dialogs
 * differ in what follows a failure: one reports it and stays open, the other closes as rejected.
 */
#include "login.h"
#include "framework/registro_janelas.h"

#include "dialogs.h"
#include "framework/core/relogin.h"
#include "framework/core/routines.h"
#include "guard.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace valto::ui {
namespace {

void centreOnScreen(QWidget *w) {
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        // The size must be settled before centring, because a window not yet shown has not been
        // laid out. Without a primary screen the position is left alone.
        w->adjustSize();
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}

bool isEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

TCF_Login::TCF_Login(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Login"));
    setWindowTitle(QStringLiteral("Login"));

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *tb = new QHBoxLayout(toolBar);
    tb->setContentsMargins(0, 0, 0, 0);
    B_Ok = new QPushButton(QStringLiteral("&OK"), toolBar);
    B_Ok->setObjectName(QStringLiteral("B_Ok"));
    B_Cancel = new QPushButton(QStringLiteral("&Cancel"), toolBar);
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    // Enter and Esc are the dialogs' own keys, not a default button's
    for (QPushButton *b : {B_Ok, B_Cancel}) { b->setAutoDefault(false); b->setDefault(false); }
    tb->addWidget(B_Ok);
    tb->addWidget(B_Cancel);
    tb->addStretch();

    Label1 = new QLabel(QStringLiteral("Digite o nome e a Senha do Usuário"), this);
    auto *lUser = new QLabel(QStringLiteral("Usuário"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lUser->setBuddy(Edit1);
    auto *lPwd = new QLabel(QStringLiteral("Senha"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    lPwd->setBuddy(Edit2);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(toolBar);
    lay->addWidget(Label1);
    lay->addWidget(lUser);
    lay->addWidget(Edit1);
    lay->addWidget(lPwd);
    lay->addWidget(Edit2);
    centreOnScreen(this);
}

// ---- shared by both re-login dialogs

TLoginSessao::TLoginSessao(QWidget *parent) : TCF_Login(parent) {
    // The handler is virtual and is called from the lambda at click time, when the derived dialog
    // is fully built, so connecting it in this constructor reaches the right override.
    connect(B_Ok, &QPushButton::clicked, this, guarded([this](bool) { B_OkClick(); }));
    connect(B_Cancel, &QPushButton::clicked, this, guarded([this](bool) { B_CancelClick(); }));
}

// Runs each time the dialog is shown, so a user name typed earlier is replaced by the session's
// user.
void TLoginSessao::showEvent(QShowEvent *e) {
    TCF_Login::showEvent(e);
    guard([this] {
        Edit1->setText(UsuarioBanco());
        Edit2->setFocus();
    });
}

void TLoginSessao::keyPressEvent(QKeyEvent *e) {
    if (isEnter(e)) { B_Ok->click(); return; }
    if (e->key() == Qt::Key_Escape) { B_Cancel->click(); return; }
    TCF_Login::keyPressEvent(e);
}

// Routes Qt's own ways of dismissing a dialog through the cancel handler, so they close the login
// session too. That handler calls QDialog::reject by its qualified name; a plain reject() would
// come back here without end.
void TLoginSessao::reject() { B_CancelClick(); }

bool TLoginSessao::confirma() {
    if (confirmaLogin(Database_Login, Edit1->text(), Edit2->text())) {
        // The results are stored before accept(), so they are already set when code waiting on the
        // dialog resumes. If the code lookup throws, the dialog is not accepted and conectou is
        // not set.
        codigo_user = codigoUsuario(Edit1->text());
        conectou = true;
        current_user = Edit1->text();
        accept();
        return true;
    }
    conectou = false;
    return false;
}

void TLoginSessao::B_CancelClick() {
    Database_Login.close();
    QDialog::reject();
}

// ---- TF_LoginOrdemCompra

TF_LoginOrdemCompra::TF_LoginOrdemCompra(QWidget *parent) : TLoginSessao(parent) {
    setObjectName(QStringLiteral("F_LoginOrdemCompra"));
}

void TF_LoginOrdemCompra::B_OkClick() {
    // On success confirma() has already closed the dialog. Otherwise the message comes first and
    // the focus then returns to the password, ready for another try.
    if (confirma()) return;
    error(QStringLiteral("Senha e usuário não combinam !"));
    current_user.clear();
    Edit2->setFocus();
}

// ---- TF_LoginFaturamento

TF_LoginFaturamento::TF_LoginFaturamento(QWidget *parent) : TLoginSessao(parent) {
    setObjectName(QStringLiteral("F_LoginFaturamento"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void TF_LoginFaturamento::showEvent(QShowEvent *e) {
    // The base class must still fill in the user and focus the password field, since that focus is
    // what receives the keys typed into the undrawn dialog.
    TLoginSessao::showEvent(e);
    // A visible region outside the window: nothing of the dialog is drawn.
    setMask(QRegion(-2, -2, 1, 1));
}

void TF_LoginFaturamento::B_OkClick() {
    // A single failure ends the dialog as rejected, with no message; conectou is false by then.
    if (!confirma()) QDialog::reject();
}

VALTO_REGISTRA_JANELA(TF_LoginOrdemCompra);
VALTO_REGISTRA_JANELA(TF_LoginFaturamento);

} // namespace valto::ui
