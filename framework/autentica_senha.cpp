/*
 * Builds the small dialog that asks for an e-mail password and leaves the outcome in its own
 * fields. Confirming with some text typed sets Autenticou and accepts; the button, Esc and the
 * close box all end in B_SairClick, which clears the flag and rejects. The typed password and the
 * remember box stay in the widgets, to be read after the dialog closes.
 */
#include "autentica_senha.h"
#include "framework/registro_janelas.h"

#include "controls.h"
#include "dialogs.h"
#include "guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace valto::ui {

TF_AutenticaSenha::TF_AutenticaSenha(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_AutenticaSenha"));
    setWindowTitle(QStringLiteral("Autenticação da Senha de Email"));

    B_Confirma = addToolButton(ToolBar1, QStringLiteral("B_Confirma"), QStringLiteral("&Confirmar"),
                               QStringLiteral("Confirmar a Senha"));
    B_Sair->setText(QStringLiteral("C&ancelar"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela cancelando o processo"));

    edtEmail = new QLineEdit(ClientArea);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    edtEmail->setEnabled(false);
    edtEmail->setFocusPolicy(Qt::NoFocus);
    edtSenha = new QLineEdit(ClientArea);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    cbGravaSenha = new QCheckBox(QStringLiteral("Lembrar Senha"), ClientArea);
    cbGravaSenha->setObjectName(QStringLiteral("cbGravaSenha"));

    auto *grid = new QGridLayout(ClientArea);
    grid->addWidget(new QLabel(QStringLiteral("Email"), ClientArea), 0, 0);
    grid->addWidget(edtEmail, 0, 1);
    auto *lSenha = new QLabel(QStringLiteral("Senha"), ClientArea);
    lSenha->setBuddy(edtSenha);
    grid->addWidget(lSenha, 1, 0);
    grid->addWidget(edtSenha, 1, 1);
    grid->addWidget(cbGravaSenha, 2, 1);

    connect(B_Confirma, &QToolButton::clicked, this, guarded([this](bool) { B_ConfirmaClick(); }));
}

void TF_AutenticaSenha::FormShow() {
    TF_Single_Form5::FormShow();
    // cancel goes after confirm on the bar
    const int confirma = B_Confirma->property("tag").toInt();
    // The base constructor adds the close button first, so it holds tag 1 and confirm holds tag 2.
    // Swapping the two tags moves them, and since the test then fails, showing the window again
    // does not swap them back.
    const int sair = B_Sair->property("tag").toInt();
    if (sair < confirma) {
        B_Sair->setProperty("tag", confirma);
        B_Confirma->setProperty("tag", sair);
        OrganizaToolBar(ToolBar1);
    }
}

void TF_AutenticaSenha::B_ConfirmaClick() {
    // Trimming serves the test alone: a password of blanks is refused, but the text in the field
    // keeps its outer spaces.
    if (!edtSenha->text().trimmed().isEmpty()) {
        Autenticou = true;
        accept();
        return;
    }
    information(QStringLiteral("Informe a senha e confirme!"));
    edtSenha->setFocus();
}

void TF_AutenticaSenha::B_SairClick() {
    Autenticou = false;
    // Calls the QDialog version by name, because this class's reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

// Esc and the window's close box cancel as the button does.
void TF_AutenticaSenha::reject() { B_SairClick(); }

VALTO_REGISTRA_JANELA(TF_AutenticaSenha);

} // namespace valto::ui
