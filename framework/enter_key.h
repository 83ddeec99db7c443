#pragma once
// Enter as the report and consultation windows take it: the window sees the
// key first; in a data grid it moves to the next column (from the last back
// to the first), in a memo it stays a new line, elsewhere it moves the focus
// to the next control.

#include <QObject>

class QWidget;

namespace valto::ui {

class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget *window);
    ~EnterMovesFocus() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
};

} // namespace valto::ui
