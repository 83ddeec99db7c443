#pragma once
// Frames of the parameter dialogs: OK and Cancel, and Enter moving to the next
// field.

#include <QDialog>

class QPushButton;

namespace valto::ui {

class EnterKeyNavigator;

class TFilter5 : public QDialog {
    Q_OBJECT
public:
    explicit TFilter5(QWidget *parent = nullptr);
    QPushButton *B_OK;
    QPushButton *B_Cancela;

protected:
    // Memos keep their Enter key in TFilter.
    EnterKeyNavigator *navigator_;
};

class TFilter : public TFilter5 {
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);
};

} // namespace valto::ui
