/*
 * Varies the base editor's steps: Grava runs the exit checks itself, so the buttons and a Yes to
 * the closing question all reach them through that one virtual call.
 */
#include "detailgrid2.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

namespace valto::ui {

namespace {

QString tr2(const char *text) { return QCoreApplication::translate("TF_DetailGrid2", text); }

} // namespace

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent) : TF_DetailGrid5(parent) {
    // only the pop-up entries follow the language
    B_Novo->setText(QStringLiteral("&Novo"));
    B_Novo->setToolTip(QStringLiteral("Grava e insere um novo registro"));
    B_Grava->setText(QStringLiteral("&Grava"));
    B_Grava->setToolTip(QStringLiteral("Grava e fecha a tela"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    Novo1->setText(tr2("&Novo"));
    Sair1->setText(tr2("&Sair"));
    Grava1->setText(QStringLiteral("&Grava"));
    Adiciona1->setText(tr2("&Adiciona"));
    Modifica1->setText(QStringLiteral("&Modifica"));
    // Replaces the plain Return set by the base constructor.
    Modifica1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1->setText(tr2("&Exclui"));
}

void TF_DetailGrid2::ExcluiRegistro(db::Query &MTable) {
    const int resposta = messageBox(QStringLiteral("Deseja excluir registro?"), QString(), Icon::Question, Yes | No);
    // False keeps the base from asking again; any answer but Yes returns before the dataset is
    // touched.
    TF_DetailGrid5::ExcluiRegistro(MTable, false, resposta);
}

void TF_DetailGrid2::ConsultaRegistro(db::Query &MTable) {
    TF_DetailGrid5::ConsultaRegistro(MTable);
    // The base has just restored the states it found; this enables all four even if they were
    // disabled before.
    for (QToolButton *b : {B_Grava, B_Novo}) b->setEnabled(true);
    for (QAction *a : {Grava1, Novo1}) a->setEnabled(true);
}

// With no data-aware control focused, focus stays put and only open cells and refused fields are
// checked.
void TF_DetailGrid2::ExecutaOnExit() { executaOnExit(true); }

void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    TF_DetailGrid5::Grava();
}

void TF_DetailGrid2::B_NovoClick() {
    Grava();
    Novo();
    if (OnShow) OnShow();
    // Must follow OnShow, so values it fills in don't count as changes.
    markClean();
}

void TF_DetailGrid2::B_GravaClick() {
    // A refused save throws, skipping accept, so the window stays open.
    Grava();
    accept();
}

bool TF_DetailGrid2::FormClose() {
    return perguntaAoFechar(QStringLiteral("Dados alterados. Deseja gravar o registro?"), false);
}

} // namespace valto::ui
