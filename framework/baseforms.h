#pragma once
// Base windows for dialogs that are neither lists nor record editors: a bare
// frame with a white tool-bar panel, and the single-dialog bases that add a
// close button, Esc and Enter-to-next-field.

#include <QDialog>
#include <QPointer>

class QAction;
class QFrame;
class QMenu;
class QToolButton;

namespace valto::ui {

// Enter moves the focus to the next control of a window, as its users expect
// from the older system; in a data grid it moves to the next column (from the
// last back to the first); memos keep the key when `memoKeepsEnter`.
class EnterKeyNavigator : public QObject {
    Q_OBJECT
public:
    EnterKeyNavigator(QWidget *window, bool memoKeepsEnter);
    ~EnterKeyNavigator() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // What Enter does on `focused`; true when the key was used.
    bool handle(QWidget *focused);

private:
    QWidget *window_;
    bool memoKeepsEnter_;
};

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel;
    // Where derived dialogs put their controls (give it a layout).
    QWidget *ClientArea;

protected:
    TF_Global_Form5(QWidget *parent, bool withSeparator);
    void showEvent(QShowEvent *e) override;
    // The show step derived dialogs extend; the base one does nothing.
    virtual void FormShow() {}
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    virtual void B_SairClick();
    void Sair1Click();

protected:
    // Lets the application deliver what is pending before the dialog goes on.
    void FormCreate();
    EnterKeyNavigator *navigator_;
};

class TF_Global_Form : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget *parent = nullptr);
    // The frame's close handler.
    virtual void B_SairClick();
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget *parent = nullptr);

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    void Sair1Click();

protected:
    void FormCreate();
    EnterKeyNavigator *navigator_;
};

} // namespace valto::ui
