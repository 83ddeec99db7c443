#pragma once
// Asks for the password of the buyer's e-mail account before an order is
// e-mailed. It checks nothing: the caller reads what was typed.

#include "baseforms.h"

class QCheckBox;
class QLineEdit;

namespace valto::ui {

class TF_AutenticaSenha : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget *parent = nullptr);

    QLineEdit *edtEmail;
    QLineEdit *edtSenha;
    QCheckBox *cbGravaSenha;
    QToolButton *B_Confirma;

    bool Autenticou = false;

    void B_ConfirmaClick();
    void B_SairClick() override;

protected:
    void FormShow() override;
    void reject() override;
};

} // namespace valto::ui
