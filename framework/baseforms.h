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

class EnterKeyNavigator;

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

// Deletes a window that may still be shown. Hiding it inside its own destructor
// would move the focus and run field-exit handlers on a half-destroyed window,
// so no focus change reaches any widget while it goes.
void destroyWindow(QWidget *window);

} // namespace valto::ui
