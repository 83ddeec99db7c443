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

// Repeats until the login succeeds or the user cancels.
class TF_LoginOrdemCompra : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginOrdemCompra(QWidget *parent = nullptr);

    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    void B_OkClick();
    void B_CancelClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
};

// One attempt, typed blind into a dialog that draws nothing.
class TF_LoginFaturamento : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginFaturamento(QWidget *parent = nullptr);

    bool conectou = false;
    QString current_user;
    int codigo_user = 0;

    void B_OkClick();
    void B_CancelClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
};

} // namespace valto::ui
