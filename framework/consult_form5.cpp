/*
 * Sets up the tool bar of the consultation windows and offers two shared steps, leaving the
 * current field before a search and sorting a query by a column. The buttons are appended after
 * the inherited close button, then retagged and laid out again so that close ends up last.
 */
#include "consult_form5.h"

#include "controls.h"
#include "dbgrid.h"
#include "guard.h"

#include <QToolButton>

namespace valto::ui {

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent) {
    B_Localiza = addToolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = addToolButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->setVisible(false);
    // the close button stays the last one on the bar
    for (QToolButton *b : {B_Localiza, b_detalhe, b_imprime, b_grafico})
        b->setProperty("tag", b->property("tag").toInt() - 1);
    // The four new buttons arrive with tags 2 to 5 and drop to 1 to 4, and close goes from 1 to 5.
    // The hidden chart button keeps its tag but takes no width.
    B_Sair->setProperty("tag", b_grafico->property("tag").toInt() + 1);
    OrganizaToolBar(ToolBar1);

    connect(B_Localiza, &QToolButton::clicked, this, guarded([this](bool) { B_LocalizaClick(); }));
}

void TF_Consult_Form5::B_LocalizaClick() {
    // Tool-bar buttons do not take the focus, so a click alone would leave the field being typed
    // in unfinished. Clearing the focus makes it run its exit handling.
    if (QWidget *w = focusWidget()) w->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(db::Query &query, const QString &fieldName) {
    sortByField(query, fieldName);
}

} // namespace valto::ui
