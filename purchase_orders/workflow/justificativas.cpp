#include "justificativas.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valto::ordens {

TF_JustificativaOrdemCompraGado::TF_JustificativaOrdemCompraGado(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_JustificativaOrdemCompraGado"));
    setWindowTitle(QStringLiteral("Justificativa Ordem de Compra Gado"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    B_Sair = new QPushButton(QStringLiteral("&Gravar"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(B_Sair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBMemo1);
    layout->addLayout(botoes);
    resize(480, 260);
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::accept);
}

QString TF_JustificativaOrdemCompraGado::texto() const { return DBMemo1->toPlainText(); }

void TF_JustificativaOrdemCompraGado::reject() { accept(); }

TF_OrdemCompraJustificativaPreco::TF_OrdemCompraJustificativaPreco(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_OrdemCompraJustificativaPreco"));
    setWindowTitle(QStringLiteral("Justifique Negociação Acima da Tabela de Preços"));
    MemoJustificativa = new QPlainTextEdit(this);
    MemoJustificativa->setObjectName(QStringLiteral("MemoJustificativa"));
    B_Sair = new QPushButton(QStringLiteral("&Confirmar"), this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    bCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(B_Sair);
    botoes->addWidget(bCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoJustificativa);
    layout->addLayout(botoes);
    resize(480, 260);
    connect(B_Sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_OrdemCompraJustificativaPreco::texto() const { return MemoJustificativa->toPlainText(); }

} // namespace valto::ordens
