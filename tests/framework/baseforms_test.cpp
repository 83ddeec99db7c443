/*
 * Checks how locked and unlocked controls look and behave, how a toolbar lays out its buttons, and
 * what Enter, Esc and F3 do in fields, grids and dialogs. Each test builds its own small widget
 * tree, calls a helper or sends key events through QTest, and then reads the widgets' state back.
 * The Enter tests share one template that puts the same four widgets into whichever dialog base it
 * is given, so two bases can be compared on equal content. The F3 test also needs its window
 * active before any key is sent, because window shortcuts and application focus depend on it.
 */
#include "framework/baseforms.h"
#include "framework/controls.h"
#include "framework/dbcontrols.h"
#include "modal.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace valto;
using namespace valto::ui;

// Line edits are locked by turning them read-only while they stay enabled; the memo, the button
// and the date field are disabled outright. The edit and the button sit one level down in a frame,
// so the walk has to go below the direct children.
TEST(Controls, HabilitaControlesReachesNestedEditsAndLeavesPanels) {
    QWidget outer;
    auto *inner = new QFrame(&outer);
    auto *edit = new QLineEdit(inner);
    auto *memo = new QPlainTextEdit(&outer);
    auto *button = new QPushButton(QStringLiteral("ok"), inner);
    auto *date = new DBDateEdit(&outer);
    HabilitaControles(&outer, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    // Qt disables a widget's children together with it, so disabling the frame would also make
    // edit->isEnabled() false. Containers therefore have to stay enabled while their contents are
    // locked.
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(outer.isEnabled());
    HabilitaControles(&outer, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled() && button->isEnabled() && date->isEnabled());
}

// Follows two edits through lock and unlock: one that starts editable and one that was read-only
// before HabilitaControles was ever called.
TEST(Controls, HabilitaControlesGivesALockedEditTheLockedLookAndBack) {
    QWidget outer;
    auto *edit = new QLineEdit(&outer);
    auto *nome = new QLineEdit(&outer); // a name shown beside its code
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    // Read before anything is locked, as the reference colour for both edits on the way back.
    const QColor antes = edit->palette().color(QPalette::Base);
    // setReadOnly alone already gives the locked colour; no Habilita call has been made yet.
    EXPECT_EQ(nome->palette().color(QPalette::Base), corSomenteLeitura());
    HabilitaControles(&outer, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit->palette().color(QPalette::Base), corSomenteLeitura());
    HabilitaControles(&outer, false); // twice: still locked, the first look kept for the way back
    HabilitaControles(&outer, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit->palette().color(QPalette::Base), antes);
    // editable now, like every edit of the container, and looking it
    EXPECT_FALSE(nome->isReadOnly());
    EXPECT_EQ(nome->palette().color(QPalette::Base), antes);
}

// HabilitaEdicao acts on the one widget it is given. A locked line edit drops out of the focus
// order, while a locked memo keeps StrongFocus, so the keyboard can still reach and scroll its
// text.
TEST(Controls, HabilitaEdicaoControleKeepsMemosReachable) {
    QWidget w;
    auto *edit = new QLineEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *other = new QPushButton(&w);
    // The casts give both elements of the list one type; without them the compiler could not
    // deduce the list from two different pointer types.
    for (QWidget *c : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo)}) HabilitaEdicao(c, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit->palette().color(QPalette::Base), corSomenteLeitura());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(memo->palette().color(QPalette::Base), corSomenteLeitura());
    HabilitaEdicao(edit, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(edit->palette().color(QPalette::Base), corEditavel());
    // a class not in the list is left alone
    const auto before = other->focusPolicy();
    HabilitaEdicao(other, false);
    EXPECT_EQ(other->focusPolicy(), before);
}

// Tags are a=2, b=1 and c=0, the reverse of creation order. With b hidden the expected row is c at
// 0 and a right after it at c->width(), with no gap left for b.
TEST(Controls, OrganizaToolBarOrdersVisibleControlsByTag) {
    QWidget bar;
    bar.resize(600, 30);
    QToolButton *a = addToolButton(&bar, QStringLiteral("A"), QStringLiteral("&A"), QString());
    QToolButton *b = addToolButton(&bar, QStringLiteral("B"), QStringLiteral("&B"), QString());
    QToolButton *c = addToolButton(&bar, QStringLiteral("C"), QStringLiteral("&C"), QString());
    // Before any ordering, addToolButton has already placed each new button to the right of the
    // earlier one.
    EXPECT_LT(a->x(), b->x());
    a->setProperty("tag", 2);
    c->setProperty("tag", 0);
    b->setProperty("tag", 1);
    // The bar is never shown, so isVisible() is false for all three buttons; what sets b apart is
    // this explicit hide().
    b->hide();
    const int bLeft = b->x();
    OrganizaToolBar(&bar);
    EXPECT_EQ(c->x(), 0);
    EXPECT_EQ(a->x(), c->width());
    EXPECT_EQ(b->x(), bLeft); // invisible: keeps its place
}

namespace {

// A dialog with an edit, a memo, a grid of three columns and a last edit.
template <typename Base>
struct Dialogo : Base {
    // ClientArea comes from a base that is a template parameter, so it has to be reached through
    // this-> to be looked up when the template is instantiated.
    Dialogo() {
        auto *l = new QHBoxLayout(this->ClientArea);
        // Creation order matters: Qt chains focus in the order children are created, and the tests
        // expect Enter to go from first to memo and from memo to grid.
        first = new QLineEdit(this->ClientArea);
        memo = new QPlainTextEdit(this->ClientArea);
        grid = new QTableView(this->ClientArea);
        model.setColumnCount(3);
        model.setRowCount(2);
        // The view does not own its model. It stays a member so that a test can change the columns
        // after construction.
        grid->setModel(&model);
        last = new QLineEdit(this->ClientArea);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(memo), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(last)})
            l->addWidget(w);
    }
    QLineEdit *first, *last;
    QPlainTextEdit *memo;
    QTableView *grid;
    QStandardItemModel model;
};

// Focuses a widget, then sends Return to whatever the dialog reports as its focus widget.
// QWidget::focusWidget() also answers for a window that is not active, so the callers need not
// wait for activation.
template <typename D>
void pressEnter(D &d, QWidget *on) {
    on->setFocus();
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
}

} // namespace

// Runs the same content through two bases. In TF_Single_Form5 a memo keeps Enter and takes a new
// line; in TF_Single_Form Enter leaves the memo untouched and moves on to the grid.
TEST(SingleForms, EnterEscAndMemosPerBase) {
    {
        Dialogo<TF_Single_Form5> d;
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("<Inserir um Título>"));
        EXPECT_EQ(d.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
        pressEnter(d, d.first);
        EXPECT_EQ(d.focusWidget(), d.memo);
        pressEnter(d, d.memo);
        EXPECT_EQ(d.focusWidget(), d.memo);
        EXPECT_EQ(d.memo->toPlainText(), QStringLiteral("\n")); // a new line
        // Row 1, column 2 is the last cell of the 2 by 3 model, so the next Enter has to wrap. It
        // wraps within row 1 and does not leave the grid.
        d.grid->setCurrentIndex(d.model.index(1, 2));
        pressEnter(d, d.grid);
        EXPECT_EQ(d.grid->currentIndex(), d.model.index(1, 0)); // last column back to the first
        pressEnter(d, d.grid);
        EXPECT_EQ(d.grid->currentIndex(), d.model.index(1, 1));
        d.Sair1->trigger(); // Esc
        EXPECT_FALSE(d.isVisible());
    }
    {
        Dialogo<TF_Single_Form> d;
        d.show();
        EXPECT_EQ(d.B_Sair->toolTip(), QStringLiteral("Cerra la pantalla"));
        EXPECT_EQ(d.Sair1->text(), QStringLiteral("&Salir"));
        // This base has the member but leaves it null, so code working with both bases must test
        // it before use.
        EXPECT_EQ(d.Panel_Separator_1, nullptr);
        pressEnter(d, d.memo);
        EXPECT_EQ(d.focusWidget(), d.grid); // memos do not keep the key here
        EXPECT_TRUE(d.memo->toPlainText().isEmpty());
        // The key goes to a child edit and not to the dialog itself, so Esc has to work from
        // inside a field.
        QTest::keyClick(d.first, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
}

// Enter follows the columns as they appear on screen, not their model numbers, and skips the
// hidden ones.
TEST(SingleForms, EnterInAGridGoesToTheNextColumnShown) {
    Dialogo<TF_Single_Form5> d;
    d.model.setColumnCount(5);
    d.show();
    // columns on screen: 0, 3, 1, 2 (hidden), 4 (hidden)
    d.grid->horizontalHeader()->moveSection(3, 1);
    d.grid->setColumnHidden(2, true);
    d.grid->setColumnHidden(4, true);
    d.grid->setCurrentIndex(d.model.index(1, 0));
    // From column 0 the shown order is 0, 3, 1: the presses give 3, then 1, then wrap to 0, and
    // the fourth starts the round again at 3.
    const int esperadas[] = {3, 1, 0, 3};
    for (int col : esperadas) {
        pressEnter(d, d.grid);
        EXPECT_EQ(d.grid->currentIndex(), d.model.index(1, col));
    }
    // with no current cell: the first column shown
    d.grid->setColumnHidden(0, true);
    // An invalid index clears the current cell. With column 0 now hidden, the first shown column
    // is 3, and the expected row is the first one, hence (0, 3) below.
    d.grid->setCurrentIndex(QModelIndex());
    pressEnter(d, d.grid);
    EXPECT_EQ(d.grid->currentIndex(), d.model.index(0, 3));
    // nothing shown: Enter stays in the grid and moves nowhere
    for (int c : {1, 3}) d.grid->setColumnHidden(c, true);
    pressEnter(d, d.grid);
    EXPECT_EQ(d.focusWidget(), d.grid);
    // The current cell stays at (0, 3) even though column 3 itself is now hidden.
    EXPECT_EQ(d.grid->currentIndex(), d.model.index(0, 3));
}

TEST(SingleForms, EscClosesAModalDialog) {
    TF_Single_Form5 d;
    // Has to be set up before exec(), which runs its own event loop and returns only when the
    // dialog is closed.
    test::whenModal([](QDialog *w) { QTest::keyClick(w, Qt::Key_Escape); }, false);
    d.exec();
    EXPECT_FALSE(d.isVisible());
}

// Whoever makes an edit read-only, it takes the read-only look, and its own
// look back when editable again.
TEST(Controls, EveryReadOnlyEditLooksReadOnly) {
    QWidget w;
    // These controls share no base class with a setReadOnly, so each case wraps its own call in a
    // function.
    struct Caso {
        const char *nome;
        QWidget *controle;
        std::function<void(bool)> somenteLeitura;
    };
    auto *linha = new QLineEdit(&w);
    auto *dbedit = new DBEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *dbmemo = new DBMemo(&w);
    auto *data = new DBDateEdit(&w);
    auto *combo = new DBComboBox(&w);
    // A colour other than the default shows that unlocking restores the look the field had and
    // does not fall back on a standard editable colour.
    QPalette amarela = dbedit->palette();
    amarela.setColor(QPalette::Base, Qt::yellow);
    dbedit->setPalette(amarela); // a window's own look of an editable field
    const Caso casos[] = {
        {"QLineEdit", linha, [=](bool on) { linha->setReadOnly(on); }},
        {"DBEdit", dbedit, [=](bool on) { dbedit->setReadOnly(on); }},
        {"QPlainTextEdit", memo, [=](bool on) { memo->setReadOnly(on); }},
        {"DBMemo", dbmemo, [=](bool on) { dbmemo->setReadOnly(on); }},
        {"DBDateEdit", data, [=](bool on) { data->setReadOnly(on); }},
        {"DBComboBox", combo, [=](bool on) { combo->setReadOnly(on); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QColor antes = c.controle->palette().color(QPalette::Base);
        c.somenteLeitura(true);
        EXPECT_EQ(c.controle->palette().color(QPalette::Base), corSomenteLeitura());
        // Locking twice must not save the look twice: a second save would record the read-only
        // colour and lose the way back.
        c.somenteLeitura(true);
        c.somenteLeitura(false);
        EXPECT_EQ(c.controle->palette().color(QPalette::Base), antes);
    }
    EXPECT_EQ(dbedit->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// F3 in a field clicks the search button of its line, before a window's own
// F3; a field with an F3 of its own keeps it; a "..." that is no search and a
// button another field stands before are not the field's.
TEST(Controls, F3InAFieldRunsTheSearchOfItsLine) {
    QWidget janela;
    auto *grade = new QGridLayout(&janela);
    // One counter per button. The index is also the button's row in the grid and its position in
    // Caso::esperado.
    int cliques[5] = {};
    // The click handler copies i, because the parameter is gone once this lambda returns, but
    // refers to cliques, which lives as long as the test.
    auto botao = [&](int i, bool pesquisa = true) {
        auto *b = new QToolButton(&janela);
        b->setText(QStringLiteral("..."));
        if (!pesquisa) naoPesquisa(b);
        QObject::connect(b, &QToolButton::clicked, [&cliques, i] { ++cliques[i]; });
        return b;
    };
    // 0: code, name shown beside it, button
    auto *codigo = new DBEdit(&janela);
    auto *nome = new QLineEdit(&janela);
    // A read-only edit between the code and its button does not cut the two apart, unlike the
    // editable second field of row 3.
    nome->setReadOnly(true);
    grade->addWidget(codigo, 0, 0);
    grade->addWidget(nome, 0, 1);
    grade->addWidget(botao(0), 0, 2);
    // 1: a field with its own F3
    auto *proprio = new QLineEdit(&janela);
    grade->addWidget(proprio, 1, 0);
    grade->addWidget(botao(1), 1, 2);
    int proprioF3 = 0;
    aoTeclarF3(proprio, &janela, [&] { ++proprioF3; });
    // 2: a file chooser
    auto *arquivo = new QLineEdit(&janela);
    grade->addWidget(arquivo, 2, 0);
    grade->addWidget(botao(2, false), 2, 2);
    // 3: the button belongs to the second field of the line
    auto *primeiro = new QLineEdit(&janela), *segundo = new QLineEdit(&janela);
    grade->addWidget(primeiro, 3, 0);
    grade->addWidget(segundo, 3, 1);
    grade->addWidget(botao(3), 3, 2);
    // 4: a date with its search
    auto *data = new DBDateEdit(&janela);
    grade->addWidget(data, 4, 0);
    grade->addWidget(botao(4), 4, 2);
    int janelaF3 = 0;
    auto *acao = new QAction(&janela);
    acao->setShortcut(Qt::Key_F3);
    // A window shortcut fires only while its window is active, which is why activation is asserted
    // before the first key.
    acao->setShortcutContext(Qt::WindowShortcut);
    janela.addAction(acao);
    QObject::connect(acao, &QAction::triggered, [&] { ++janelaF3; });
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    // Each press must end in exactly one place: a button, the field's own handler or the window's
    // action. For "primeiro da linha" the editable second field stands before button 3, so no
    // button is clicked and the window's count becomes 1.
    struct Caso {
        const char *nome;
        QWidget *campo;
        std::vector<int> esperado; // clicks of the five buttons
        int proprio, daJanela;
    } casos[] = {
        {"código", codigo, {1, 0, 0, 0, 0}, 0, 0},
        {"F3 próprio", proprio, {0, 0, 0, 0, 0}, 1, 0},
        {"arquivo", arquivo, {0, 0, 0, 0, 0}, 0, 1},
        {"primeiro da linha", primeiro, {0, 0, 0, 0, 0}, 0, 1},
        {"segundo da linha", segundo, {0, 0, 0, 1, 0}, 0, 0},
        {"data", data, {0, 0, 0, 0, 1}, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::fill(std::begin(cliques), std::end(cliques), 0);
        proprioF3 = janelaF3 = 0;
        c.campo->setFocus();
        // Sent to the widget that really holds the focus, which need not be c.campo if a control
        // hands its focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_EQ(std::vector<int>(std::begin(cliques), std::end(cliques)), c.esperado);
        EXPECT_EQ(proprioF3, c.proprio);
        EXPECT_EQ(janelaF3, c.daJanela);
    }
    // a disabled search does nothing, and the window's F3 does not run instead
    std::fill(std::begin(cliques), std::end(cliques), 0);
    janelaF3 = 0;
    botaoPesquisaDe(codigo)->setEnabled(false);
    codigo->setFocus();
    QTest::keyClick(codigo, Qt::Key_F3);
    // Counts cannot be negative, so a sum of zero proves that neither the button nor the window's
    // action ran.
    EXPECT_EQ(cliques[0] + janelaF3, 0);
}
