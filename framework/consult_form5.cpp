#include "consult_form5.h"

#include "enter_key.h"
#include "guard.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addStretch();
    B_Localiza = addToolButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton("b_detalhe", QStringLiteral("&Detalhes"), QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton("b_imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = addToolButton("b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"));
    B_Sair = addToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    b_grafico->setVisible(false);

    PopupMenu3 = new QMenu(this);
    QAction *sair = PopupMenu3->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(sair);
    connect(sair, &QAction::triggered, B_Sair, &QToolButton::click);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(ToolBar1);
    new EnterMovesFocus(this);
    QCoreApplication::processEvents();

    connect(B_Localiza, &QToolButton::clicked, this, guarded([this](bool) { B_LocalizaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { B_SairClick(); }));
}

QToolButton *TF_Consult_Form5::addToolButton(const char *name, const QString &text, const QString &hint) {
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    static_cast<QBoxLayout *>(ToolBar1->layout())->insertWidget(ToolBar1->layout()->count() - 1, b);
    return b;
}

void TF_Consult_Form5::B_LocalizaClick() {
    if (QWidget *w = focusWidget()) w->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(db::Query &query, const QString &fieldName) {
    const int index = query.fieldIndex(fieldName);
    if (index < 0) throw Error(QStringLiteral("Campo \"%1\" não pertence à consulta.").arg(fieldName));
    const QString name = query.fieldDef(index).name;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QStringList &sql = query.sql();
        int marker = -1;
        for (int i = int(sql.size()) - 1; i > 0; --i)
            if (sql[i].contains(QLatin1String("/* Clausula ORDER BY */"))) { marker = i; break; }
        if (marker > 0) {
            while (sql.size() > marker) sql.removeLast();
        } else {
            sql << QStringLiteral("/* Clausula WHERE */");
        }
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        sql << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
        query.close();
        query.open();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace valto::ui
