/*
 * Builds the frame shared by the plain dialogs: a white tool-bar panel above a client area, filled
 * in by derived classes. Both single-dialog bases pass through buildSingleDialog, which adds the
 * close button, the right-click menu, the Esc action and the Enter navigator, and then send
 * pending events. Closing runs along one path: Esc or the menu item clicks the button, and the
 * button calls the virtual B_SairClick. The file ends with a routine that deletes a window while
 * focus events are held back.
 */
#include "baseforms.h"

#include "controls.h"
#include "enter_key.h"
#include "guard.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

// ---------------------------------------------------------------- TF_Global_Form5

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : TF_Global_Form5(parent, true) {}

// The panel's fixed 37 pixels are the sum of its three strips, 3 for the top, 32 for the bar and 2
// for the bevel. Changing one height means changing the total too.
TF_Global_Form5::TF_Global_Form5(QWidget *parent, bool withSeparator) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto *bar = new QVBoxLayout(Panel_ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(3);
    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(32);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);
    bar->addWidget(Panel_TopToolBar);
    bar->addWidget(ToolBar1);
    bar->addWidget(Bevel_Panel);
    // The separator takes tag 0 and the first 4 pixels, so with it the first button gets tag 1 at
    // x 4; without it the first button gets tag 0 at x 0.
    if (withSeparator) {
        Panel_Separator_1 = new QFrame(ToolBar1);
        Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
        Panel_Separator_1->setProperty("tag", 0);
        Panel_Separator_1->setGeometry(0, 0, 4, 30);
    }

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    root->addWidget(Panel_ToolBar);
    root->addWidget(ClientArea, 1);
}

void TF_Global_Form5::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps FormShow to the shows the program asks for, and the guard
    // keeps its exceptions out of Qt's event delivery.
    if (!e->spontaneous()) guard([this] { FormShow(); });
}

// ---------------------------------------------------------------- TF_Single_Form5

namespace {

QAction *sairAction(QDialog *d, QMenu *menu, const QString &caption) {
    auto *a = new QAction(caption, d);
    a->setObjectName(QStringLiteral("Sair1"));
    a->setShortcut(QKeySequence(Qt::Key_Escape));
    a->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(a);
    // The action must belong to the dialog as well as to the menu, since the window's shortcut has
    // to work while the menu is closed.
    d->addAction(a);
    return a;
}

void popupOnRightClick(QDialog *d, QMenu *menu) {
    d->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(d, &QWidget::customContextMenuRequested, menu, [d, menu](const QPoint &p) {
        menu->popup(d->mapToGlobal(p));
    });
}

// The close button, its Esc menu item and Enter-to-next-field of both
// single-dialog bases.
template <typename Form>
EnterKeyNavigator *buildSingleDialog(Form *d, const QString &sairHint, const QString &sairCaption, bool memoKeepsEnter) {
    d->setWindowFlags(d->windowFlags() | Qt::WindowMinimizeButtonHint);
    d->setSizeGripEnabled(true);
    d->B_Sair = addToolButton(d->ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), sairHint);
    d->PopupMenu3 = new QMenu(d);
    d->PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    d->Sair1 = sairAction(d, d->PopupMenu3, sairCaption);
    popupOnRightClick(d, d->PopupMenu3);
    // The handler is looked up at click time, so an override of B_SairClick in a derived dialog is
    // the one that runs, although the connection is made during base construction.
    QObject::connect(d->B_Sair, &QToolButton::clicked, d, guarded([d](auto &&...) { d->B_SairClick(); }));
    QObject::connect(d->Sair1, &QAction::triggered, d, guarded([d](auto &&...) { d->Sair1Click(); }));
    return new EnterKeyNavigator(d, memoKeepsEnter);
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent, true) {
    navigator_ = buildSingleDialog(this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"), true);
    FormCreate();
}

void TF_Single_Form5::FormCreate() { QCoreApplication::sendPostedEvents(); }
void TF_Single_Form5::B_SairClick() { close(); }
// Goes through the button rather than calling the handler, so Esc does nothing while the button is
// disabled.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

// ---------------------------------------------------------------- TF_Global_Form / TF_Single_Form

TF_Global_Form::TF_Global_Form(QWidget *parent) : TF_Global_Form5(parent, false) {}

void TF_Global_Form::B_SairClick() { close(); }

TF_Single_Form::TF_Single_Form(QWidget *parent) : TF_Global_Form(parent) {
    navigator_ = buildSingleDialog(this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"), false);
    FormCreate();
}

void TF_Single_Form::FormCreate() { QCoreApplication::sendPostedEvents(); }
void TF_Single_Form::Sair1Click() { B_Sair->click(); }

namespace {

// Returning true stops the event before it reaches its widget. Installed on the application, this
// covers the focus events of all widgets, not just those of the window being deleted.
class SemFoco : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override {
        switch (e->type()) {
        case QEvent::FocusIn: case QEvent::FocusOut: case QEvent::FocusAboutToChange: return true;
        default: return false;
        }
    }
};

} // namespace

void destroyWindow(QWidget *window) {
    if (!window) return;
    SemFoco filtro;
    // The filter has to be in place before the delete, which hides the window and moves the focus.
    // It lives on the stack, so it is taken off again before the function returns.
    qApp->installEventFilter(&filtro);
    const QList<QWidget *> filhos = window->findChildren<QWidget *>();
    // Silences the nested children too, so that changes made to them during destruction do not
    // call slots of a window already partly gone.
    for (QWidget *w : filhos) w->blockSignals(true);
    delete window;
    qApp->removeEventFilter(&filtro);
}

} // namespace valto::ui
