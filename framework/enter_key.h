#pragma once
// Enter moves the focus to the next control of a window, as its users expect
// from the older system. The window sees the key first; in a data grid it
// moves to the next column it shows (in their order on screen, past hidden
// ones, from the last back to the first); memos keep the key (a new line)
// when `memoKeepsEnter`.

#include <QObject>

class QWidget;

namespace valto::ui {

class EnterKeyNavigator : public QObject {
    Q_OBJECT
public:
    EnterKeyNavigator(QWidget *window, bool memoKeepsEnter);
    ~EnterKeyNavigator() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // What Enter does on `focused`; true when the key was used.
    bool handle(QWidget *focused);
    void setMemoKeepsEnter(bool on) { memoKeepsEnter_ = on; }
    // Off: in a grid too, Enter moves to the next control.
    void setGridNextColumn(bool on) { gridNextColumn_ = on; }

private:
    QWidget *window_;
    bool memoKeepsEnter_;
    bool gridNextColumn_ = true;
};

} // namespace valto::ui
