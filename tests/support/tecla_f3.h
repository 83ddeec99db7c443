#pragma once

#include "framework/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <gtest/gtest.h>

namespace valto::test {

// F3 pressed in a field: the field's own F3 action, or else the key as the
// application's filter takes it (the field's search button).
inline void teclaF3(QWidget *campo) {
    for (QShortcut *s : campo->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        if (s->key() == QKeySequence(Qt::Key_F3)) {
            emit s->activated();
            return;
        }
    ASSERT_NE(ui::botaoPesquisaDe(campo), nullptr) << campo->objectName().toStdString();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(campo, &tecla);
}

} // namespace valto::test
