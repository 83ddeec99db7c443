#pragma once
// Presses F3 in a field as the user does: its window shown and active, the
// field focused, the key through Qt's shortcut handling.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace valto::test {

inline void teclaF3(QWidget *campo) {
    QWidget *janela = campo->window();
    if (!janela->isVisible()) janela->show();
    QApplication::setActiveWindow(janela);
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo, Qt::Key_F3);
}

} // namespace valto::test
