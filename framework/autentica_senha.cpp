#include "autentica_senha.h"

#include "dialogs.h"
#include "guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto::ui {

TF_AutenticaSenha::TF_AutenticaSenha(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_AutenticaSenha"));
    setWindowTitle(QStringLiteral("Autenticação da Senha de Email"));

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *tb = new QHBoxLayout(toolBar);
    tb->setContentsMargins(0, 0, 0, 0);
    B_Confirma = new QPushButton(QStringLiteral("&Confirmar"), toolBar);
    B_Confirma->setObjectName(QStringLiteral("B_Confirma"));
    B_Confirma->setToolTip(QStringLiteral("Confirmar a Senha"));
    B_Sair = new QPushButton(QStringLiteral("C&ancelar"), toolBar);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela cancelando o processo"));
    for (QPushButton *b : {B_Confirma, B_Sair}) { b->setAutoDefault(false); b->setDefault(false); }
    tb->addWidget(B_Confirma);
    tb->addWidget(B_Sair);
    tb->addStretch();

    edtEmail = new QLineEdit(this);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    edtEmail->setEnabled(false);
    edtEmail->setFocusPolicy(Qt::NoFocus);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    cbGravaSenha = new QCheckBox(QStringLiteral("Lembrar Senha"), this);
    cbGravaSenha->setObjectName(QStringLiteral("cbGravaSenha"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Email"), this), 0, 0);
    grid->addWidget(edtEmail, 0, 1);
    auto *lSenha = new QLabel(QStringLiteral("Senha"), this);
    lSenha->setBuddy(edtSenha);
    grid->addWidget(lSenha, 1, 0);
    grid->addWidget(edtSenha, 1, 1);
    grid->addWidget(cbGravaSenha, 2, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(toolBar);
    lay->addLayout(grid);

    connect(B_Confirma, &QPushButton::clicked, this, guarded([this](bool) { B_ConfirmaClick(); }));
    connect(B_Sair, &QPushButton::clicked, this, guarded([this](bool) { B_SairClick(); }));
}

void TF_AutenticaSenha::B_ConfirmaClick() {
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
    QDialog::reject();
}

void TF_AutenticaSenha::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) { B_Sair->click(); return; }
    QDialog::keyPressEvent(e);
}

void TF_AutenticaSenha::reject() { B_SairClick(); }

} // namespace valto::ui
