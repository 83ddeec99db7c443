// A data-aware field's exit check runs when the focus moves to another
// control, never because a message, dialog or pop-up took the focus.
#include "framework/dbcontrols.h"

#include <QApplication>
#include <QFocusEvent>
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
