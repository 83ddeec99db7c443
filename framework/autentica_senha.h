#pragma once
// Asks for the password of the buyer's e-mail account before an order is
// e-mailed. It checks nothing: the caller reads what was typed.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace valto::ui {

class TF_AutenticaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget *parent = nullptr);

    QLineEdit *edtEmail;
    QLineEdit *edtSenha;
    QCheckBox *cbGravaSenha;
    QPushButton *B_Confirma;
    QPushButton *B_Sair;

    bool Autenticou = false;

    void B_ConfirmaClick();
    void B_SairClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
};

} // namespace valto::ui
