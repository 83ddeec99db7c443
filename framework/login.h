#pragma once
// Re-login dialogs: the person at the keyboard types the session user's
// password again, which a second database session of the dialog's own checks.

#include "platform/db/database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace valto::ui {

// Layout both re-login dialogs share.
class TCF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1; // user name
    QLineEdit *Edit2; // password
    QPushButton *B_Ok;
    QPushButton *B_Cancel;
    db::Database Database_Login{QStringLiteral("Database_Login")};
};

// What both re-login dialogs share: the session user filled in, Enter and Esc,
// the check on a second session of their own, and what a success leaves.
class TLoginSessao : public TCF_Login {
    Q_OBJECT
public:
    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    virtual void B_OkClick() = 0;
    void B_CancelClick();

protected:
    explicit TLoginSessao(QWidget *parent);
    // Checks the typed credentials; on success records them and closes.
    bool confirma();
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
};

// Repeats until the login succeeds or the user cancels.
class TF_LoginOrdemCompra : public TLoginSessao {
    Q_OBJECT
public:
    explicit TF_LoginOrdemCompra(QWidget *parent = nullptr);
    void B_OkClick() override;
};

// One attempt, typed blind into a dialog that draws nothing.
class TF_LoginFaturamento : public TLoginSessao {
    Q_OBJECT
public:
    explicit TF_LoginFaturamento(QWidget *parent = nullptr);
    void B_OkClick() override;

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace valto::ui
