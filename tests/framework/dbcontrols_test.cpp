// A data-aware field's exit check runs when the focus moves to another
// control, never because a message, dialog or pop-up took the focus.
#include "framework/dbcontrols.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace valto::ui;

TEST(DbControls, ExitRunsOnlyWhenTheFocusMovesToAnotherControl) {
    struct Caso {
        Qt::FocusReason motivo;
        bool roda;
    } casos[] = {
        {Qt::TabFocusReason, true},        {Qt::BacktabFocusReason, true},
        {Qt::MouseFocusReason, true},      {Qt::OtherFocusReason, true},
        {Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false},
    };
    DBEdit edit;
    DBMemo memo;
    for (const Caso &c : casos) {
        for (QWidget *w : std::initializer_list<QWidget *>{&edit, &memo}) {
            int saidas = 0;
            dynamic_cast<DataAware *>(w)->OnExit = [&](QWidget *) { ++saidas; };
            QFocusEvent saida(QEvent::FocusOut, c.motivo);
            QApplication::sendEvent(w, &saida);
            EXPECT_EQ(saidas, c.roda ? 1 : 0) << int(c.motivo) << ' ' << w->metaObject()->className();
        }
    }
}

// A field whose label nobody tied to it is named by the label laid out
// beside it, never by its column.
TEST(DbControls, CampoSemParceiroENomeadoPeloRotuloAoLado) {
    QWidget janela;
    auto *grade = new QGridLayout;
    auto *naGrade = new DBEdit;
    grade->addWidget(new QLabel(QStringLiteral("Valor:")), 0, 0);
    grade->addWidget(naGrade, 0, 1);
    auto *acima = new DBEdit;
    grade->addWidget(new QLabel(QStringLiteral("Vencimento")), 1, 2);
    grade->addWidget(acima, 2, 2);
    auto *linha = new QHBoxLayout;
    auto *naLinha = new DBEdit;
    linha->addWidget(new QLabel(QStringLiteral("&Favorecido")));
    linha->addWidget(naLinha);
    auto *depoisDeOutro = new DBEdit;
    linha->addWidget(depoisDeOutro);
    auto *lay = new QVBoxLayout(&janela);
    lay->addLayout(grade);
    lay->addLayout(linha);
    auto *solto = new QWidget;
    lay->addWidget(solto);
    auto *rotuloSolto = new QLabel(QStringLiteral("Área"), solto);
    rotuloSolto->setGeometry(0, 0, 60, 20);
    auto *aMao = new DBEdit(solto);
    aMao->setGeometry(70, 0, 80, 20);
    aMao->setObjectName(QStringLiteral("edtArea"));
    depoisDeOutro->setObjectName(QStringLiteral("edtOutro"));
    // a value with its unit after it, the pair under one label
    auto *form = new QFormLayout;
    auto *par = new QWidget;
    auto *h = new QHBoxLayout(par);
    auto *comUnidade = new DBEdit;
    h->addWidget(comUnidade);
    h->addWidget(new QLabel(QStringLiteral("%")));
    form->addRow(QStringLiteral("Porcentagem"), par);
    lay->addLayout(form);
    EXPECT_EQ(comUnidade->caption(comUnidade), QStringLiteral("Porcentagem"));
    // a code with its search button in a row of a form
    auto *codigoENome = new QHBoxLayout;
    auto *codigo = new DBEdit;
    codigoENome->addWidget(codigo);
    codigoENome->addWidget(new QLabel(QStringLiteral("nome")));
    form->addRow(QStringLiteral("Propriedade"), codigoENome);
    EXPECT_EQ(codigo->caption(codigo), QStringLiteral("Propriedade"));
    EXPECT_EQ(naGrade->caption(naGrade), QStringLiteral("Valor"));
    EXPECT_EQ(acima->caption(acima), QStringLiteral("Vencimento"));
    EXPECT_EQ(naLinha->caption(naLinha), QStringLiteral("Favorecido"));
    EXPECT_EQ(aMao->caption(aMao), QStringLiteral("Área"));
    // a field after another field has no label of its own
    EXPECT_EQ(depoisDeOutro->caption(depoisDeOutro), QStringLiteral("edtOutro"));
}
