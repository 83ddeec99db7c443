/*
 * Lays a report out into pages and shows them in a modal window that can page, zoom and print.
 * Execute lends the window the caller's report while the dialog runs; showEvent then arranges for
 * generate, which fills doc_ once per show for both the view and the print command. Tool buttons,
 * menu shortcuts and the page box lead to the same view and print methods. The page box is where
 * the focus normally rests: its events pass through eventFilter, which starts the layout, applies
 * a typed page and turns navigation keys into scrolling.
 */
#include "preview.h"
#include "framework/registro_janelas.h"

#include "guard.h"
#include "numedit.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace valto::ui {

namespace {

// SP_CustomBase stands for "no icon" and leaves a text button. The buttons refuse the focus, so a
// click leaves it in the page box, where the navigation keys work and where losing it would apply
// the typed page.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    B_Sair = toolButton(this, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), QStyle::SP_DialogCloseButton);
    B_Imprime = toolButton(this, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    SpeedButton3 = toolButton(this, "SpeedButton3", QString(), QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = toolButton(this, "SpeedButton4", QString(), QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    SpeedButton5 = toolButton(this, "SpeedButton5", QString(), QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = toolButton(this, "SpeedButton6", QString(), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);

    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setText(QStringLiteral("1"));
    NumEdit1->setFixedWidth(60);
    NumEdit1->installEventFilter(this);

    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});

    ppViewer1 = new ReportView(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));

    auto *paging = new QGroupBox(QStringLiteral("Paginação"), this);
    auto *pl = new QHBoxLayout(paging);
    pl->setContentsMargins(4, 0, 4, 2);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
                       static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(SpeedButton5),
                       static_cast<QWidget *>(SpeedButton6)})
        pl->addWidget(w);
    auto *zoom = new QGroupBox(QStringLiteral("Zoom"), this);
    auto *zl = new QHBoxLayout(zoom);
    zl->setContentsMargins(4, 0, 4, 2);
    zl->addWidget(AdrockComboBox1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    auto *bar = new QHBoxLayout;
    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(divider);
    bar->addWidget(paging);
    bar->addWidget(zoom);
    bar->addStretch();
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addLayout(bar);
    main->addWidget(ppViewer1, 1);
    main->addWidget(L_Status);
    setTabOrder(NumEdit1, AdrockComboBox1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto menuItem = [this](const QString &text, const QKeySequence &key, auto fn) {
        QAction *a = PopupMenu1->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        this->addAction(a);  // the shortcut works from any control of the window
        connect(a, &QAction::triggered, this, guarded([fn](bool) { fn(); }));
    };
    menuItem(QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_ImprimeClick(); });
    menuItem(QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { NumEdit1->setFocus(); });
    menuItem(QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { AdrockComboBox1->setFocus(); });
    menuItem(QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), [this] { close(); });

    connect(B_Sair, &QToolButton::clicked, this, guarded([this](bool) { close(); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this](bool) { B_ImprimeClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this](bool) { ppViewer1->firstPage(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this](bool) { ppViewer1->priorPage(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this](bool) { ppViewer1->nextPage(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this](bool) { ppViewer1->lastPage(); }));
    connect(NumEdit1, &QLineEdit::returnPressed, this, guarded([this] { gotoTypedPage(); }));
    connect(AdrockComboBox1, &QComboBox::activated, this, guarded([this](int i) { zoomChanged(i); }));
    // Setting the text does not emit returnPressed, so following the view cannot start another
    // page jump.
    connect(ppViewer1, &ReportView::pageChanged, this, [this](int page) { NumEdit1->setText(QString::number(page)); });
    connect(ppViewer1, &ReportView::statusChanged, L_Status, &QLabel::setText);
}

// The report is borrowed: exec blocks until the window closes, so it need only outlive this call.
// Clearing the pointer afterwards turns later generate calls into no-ops, while doc_ keeps the
// finished pages for document().
void TF_Preview::Execute(report::Report &report) {
    report_ = &report;
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    report_ = nullptr;
}

void TF_Preview::showEvent(QShowEvent *e) {
    // Reset before the focus moves below, because the FocusIn event can already call generate,
    // which would skip the layout while the flag is still set.
    executed_ = false;
    AdrockComboBox1->setCurrentIndex(0);
    QDialog::showEvent(e);
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // The page box normally takes the focus at once; a window shown without
    // being activated still gets its report.
    QTimer::singleShot(0, this, guarded([this] { generate(); }));
}

// Reached from the page box's FocusIn, the timer in showEvent and the print command, in whichever
// order they come; the first call does the work and the others return.
void TF_Preview::generate() {
    if (executed_ || !report_) return;
    // Set before the layout, so a call arriving while it runs does not start a second one. A
    // layout that throws is likewise not tried again until the next show.
    executed_ = true;
    doc_ = report_->layout();
    ppViewer1->setDocument(&doc_);
}

// Runs on Enter and when the box loses the focus. The box is rewritten from the view's own page
// number, so text that is no number is undone: "abc" typed on page 3 leaves the view alone and the
// box shows 3 again.
void TF_Preview::gotoTypedPage() {
    bool ok = false;
    const int page = NumEdit1->text().toInt(&ok);
    if (ok) ppViewer1->gotoPage(page);
    NumEdit1->setText(QString::number(ppViewer1->absolutePageNo()));
}

// The cases follow the order of the items added in the constructor, so inserting an entry among
// the first three means changing them too. From index 3 on, the item text is the value: "75%"
// loses its last character and gives 75.
void TF_Preview::zoomChanged(int index) {
    switch (index) {
    case 0: ppViewer1->setZoom(ReportView::Zoom::PageWidth); break;
    case 1: ppViewer1->setZoom(ReportView::Zoom::WholePage); break;
    case 2: ppViewer1->setZoom(ReportView::Zoom::Percent, 100); break;
    default: {
        QString t = AdrockComboBox1->itemText(index);
        t.chop(1);
        ppViewer1->setZoom(ReportView::Zoom::Percent, t.toInt());
    }
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// Calling generate first lets printing work even before the queued layout has run. Without pages
// no print dialog opens.
void TF_Preview::B_ImprimeClick() {
    generate();
    if (doc_.pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is built, so that it starts from the report's own paper and
    // orientation.
    printer.setPageLayout(doc_.pageLayout());
    printer.setDocName(doc_.title);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, doc_.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return;
    // The printer's page numbers count only when the user chose a range: pages 2 to 4 print as 2
    // and 4, while a full print of 12 pages passes 1 and 12.
    const bool range = printer.printRange() == QPrinter::PageRange;
    doc_.print(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : doc_.pageCount());
}

// Returns true for keys that belong to the view, even when there is nothing left to scroll, so
// they do not move the cursor in the box. Digits and other keys return false and stay with the
// box.
bool TF_Preview::pageBoxKey(QKeyEvent *k) {
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    ReportView *v = ppViewer1;
    switch (k->key()) {
    case Qt::Key_PageUp:
        if (!v->atTop()) v->scrollVertically(-10);
        else if (v->absolutePageNo() > 1) { v->priorPage(); v->scrollToBottom(); }
        return true;
    case Qt::Key_PageDown:
        // At the bottom of page 3 of 5 this opens page 4 at its top; at the bottom of page 5
        // nothing moves. Page Up mirrors it, entering the previous page at its bottom so that
        // reading backwards is continuous.
        if (!v->atBottom()) v->scrollVertically(10);
        else if (v->absolutePageNo() < v->pageCount()) { v->nextPage(); v->scrollToTop(); }
        return true;
    case Qt::Key_Home:
        if (ctrl) v->firstPage(); else v->scrollToTop();
        return true;
    case Qt::Key_End:
        if (ctrl) v->lastPage(); else v->scrollToBottom();
        return true;
    case Qt::Key_Up: v->scrollVertically(-1); return true;
    case Qt::Key_Down: v->scrollVertically(1); return true;
    case Qt::Key_Left: v->scrollHorizontally(-1); return true;
    case Qt::Key_Right: v->scrollHorizontally(1); return true;
    default: return false;
    }
}

// Focus events are acted on and still passed to the box, which needs them for its own cursor and
// selection. Key presses stop here only when pageBoxKey took them.
bool TF_Preview::eventFilter(QObject *watched, QEvent *event) {
    if (watched == NumEdit1) {
        switch (event->type()) {
        case QEvent::FocusIn: guard([this] { generate(); }); break;
        case QEvent::FocusOut: guard([this] { gotoTypedPage(); }); break;
        case QEvent::ShortcutOverride: {
            // The window's menu keys win over the box's own editing keys (Ctrl+Z).
            QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
            // Returning true without accepting the event keeps the line edit from claiming the
            // key, so Qt goes on to trigger the matching window shortcut.
            for (QAction *a : PopupMenu1->actions())
                if (a->shortcut() == key) return true;
            break;
        }
        case QEvent::KeyPress: {
            bool handled = false;
            guard([&] { handled = pageBoxKey(static_cast<QKeyEvent *>(event)); });
            if (handled) return true;
            break;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *e) {
    PopupMenu1->popup(e->globalPos());
}

VALTO_REGISTRA_JANELA(TF_Preview);

} // namespace valto::ui
