/*
 * Runs the report viewer TF_Preview on a report of 120 weighings read from a test database, and
 * prints part of the same report to a PDF. Execute blocks in its own event loop, so the checks are
 * queued beforehand with a zero timer and run from inside that loop. They wait until Executed() is
 * true before touching pages. Buttons, zoom list and keys are then used as a user would, and the
 * results are read from the page number, the page box, the scroll bars and the focus.
 */
#include "framework/preview.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::report;
using valto::ui::ReportView;
using valto::ui::TF_Preview;

namespace {

// Each test gets its own table, query and report; the viewer is created later, by the test or by
// inViewer.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 1 weighs 200 + 1 * 1.5 = 201.500, which the report prints with three decimals as
        // "201,500".
        tdb.admin("CREATE TABLE public.pesagem (id integer PRIMARY KEY, peso numeric(10,3));"
                  "INSERT INTO public.pesagem SELECT g, 200 + g * 1.5 FROM generate_series(1, 120) g;"
                  "GRANT ALL ON public.pesagem TO valto_user;");
        database.open(tdb.settings());
        q = std::make_unique<db::Query>(&database);
        // The query is not opened here; laying out the report has to see to that.
        q->sql() << QStringLiteral("select id, peso from pesagem order by id");
        r.title = QStringLiteral("Pesagens");
        r.data = q.get();
        r.pageHeader.height = 10;
        r.pageHeader.add(text(QRectF(0, 0, 190, 8), QStringLiteral("Pesagens"))).size(12).setBold();
        // 120 detail bands of height 7 add up to 840, which spreads the report over the three or
        // more pages that the tests need.
        r.detail.height = 7;
        r.detail.add(field(QRectF(0, 0, 30, 7), QStringLiteral("ID")));
        r.detail.add(field(QRectF(40, 0, 40, 7), QStringLiteral("PESO"))).number(3).right();
        r.pageFooter.height = 6;
        r.pageFooter.add(text(QRectF(100, 0, 90, 6), QStringLiteral("Página {page} de {pages}"))).right();
    }

    // Runs the viewer modally and checks it from inside its own event loop.
    void inViewer(const std::function<void(TF_Preview &)> &check) {
        TF_Preview v;
        bool ran = false;
        // Queued before Execute, this fires once the viewer's loop runs. With v as its context it
        // can't fire after the viewer is gone.
        QTimer::singleShot(0, &v, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return v.Executed(); }, 5000));
            v.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
            // A fatal assertion inside check returns from check alone, so the viewer is still
            // closed below and Execute can return.
            if (v.Executed()) check(v);
            ran = true;
            v.close();
        });
        v.Execute(r);
        // Without this, a viewer that returned before the timer fired would pass with nothing
        // checked.
        EXPECT_TRUE(ran);
    }

    // Destroyed in reverse order: the report before the query it points to, the query before its
    // database, and the connection before the test database.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("PreviewTestDb")};
    std::unique_ptr<db::Query> q;
    Report r;
};

} // namespace

TEST_F(PreviewTest, GeneratesOnShowAndPagesFromButtonsAndPageBox) {
    inViewer([](TF_Preview &v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(v.windowState() & Qt::WindowMaximized);
        const int pages = v.ppViewer1->pageCount();
        ASSERT_GE(pages, 3);
        EXPECT_EQ(v.focusWidget(), v.NumEdit1);
        EXPECT_EQ(v.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(v.NumEdit1->text(), QStringLiteral("1"));
        EXPECT_EQ(v.L_Status->text(), QStringLiteral("Página 1 de %1").arg(pages));
        EXPECT_TRUE(v.document().pageTexts(0).contains(QStringLiteral("201,500")));

        // A button to press and the page expected afterwards. The steps run on from each other: 1,
        // 2, last, last, last - 1, 1, 1. Next on the last page and back on the first one stay
        // where they are.
        struct Step { QToolButton *button; int page; };
        for (Step s : {Step{v.SpeedButton5, 2}, Step{v.SpeedButton6, pages}, Step{v.SpeedButton5, pages},
                       Step{v.SpeedButton4, pages - 1}, Step{v.SpeedButton3, 1}, Step{v.SpeedButton4, 1}}) {
            s.button->click();
            EXPECT_EQ(v.ppViewer1->absolutePageNo(), s.page) << s.button->toolTip().toStdString();
            EXPECT_EQ(v.NumEdit1->text(), QString::number(s.page));
        }

        // Enter, or leaving the box, goes to the typed page; too far means the last one.
        v.NumEdit1->setText(QStringLiteral("3"));
        QTest::keyClick(v.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(v.ppViewer1->absolutePageNo(), 3);
        v.NumEdit1->setText(QStringLiteral("2"));
        // Moving the focus away is what makes the box apply the 2; no Enter is sent.
        v.AdrockComboBox1->setFocus();
        EXPECT_EQ(v.ppViewer1->absolutePageNo(), 2);
        v.NumEdit1->setFocus();
        v.NumEdit1->setText(QStringLiteral("999"));
        QTest::keyClick(v.NumEdit1, Qt::Key_Enter);
        EXPECT_EQ(v.ppViewer1->absolutePageNo(), pages);
        // The box is corrected too, so 999 doesn't stay there beside the last page.
        EXPECT_EQ(v.NumEdit1->text(), QString::number(pages));
        // Letters never get into the box.
        v.NumEdit1->clear();
        QTest::keyClicks(v.NumEdit1, QStringLiteral("x1"));
        EXPECT_EQ(v.NumEdit1->text(), QStringLiteral("1"));
        QTest::keyClick(v.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(v.ppViewer1->absolutePageNo(), 1);
        EXPECT_TRUE(v.Executed());
    });
}

TEST_F(PreviewTest, ZoomListScalesThePageAndReturnsFocusToThePageBox) {
    inViewer([](TF_Preview &v) {
        ReportView *view = v.ppViewer1;
        // The margin of kSpace counts on both sides of the page. Fitted sizes are compared within
        // one pixel to allow for rounding.
        const int space = 2 * ReportView::kSpace;
        EXPECT_NEAR(view->pageSizePx().width(), view->viewport()->width() - space, 1);

        // Picks a zoom entry as a user would and returns the resulting scale. setCurrentIndex
        // alone doesn't emit activated, which Qt keeps for user choices, so the signal is sent by
        // hand. The focus starts on the list; otherwise its return to the page box would prove
        // nothing.
        auto choose = [&](const QString &entry) {
            v.AdrockComboBox1->setFocus();
            const int i = v.AdrockComboBox1->findText(entry);
            v.AdrockComboBox1->setCurrentIndex(i);
            emit v.AdrockComboBox1->activated(i);
            EXPECT_EQ(v.focusWidget(), v.NumEdit1) << entry.toStdString();
            return view->pixelsPerMm();
        };
        // Dots per inch divided by 25.4 mm per inch. At 96 dpi that is about 3.78 pixels per mm,
        // so 50% gives about 1.89 and 150% about 5.67.
        const double natural = view->logicalDpiX() / 25.4;
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("Tamanho Normal")), natural);
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("100%")), natural);
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("50%")), natural / 2);
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("150%")), natural * 1.5);
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("10%")), natural / 10);
        choose(QStringLiteral("Página Inteira"));
        // The whole page must fit in both directions, whichever of the two limits the scale.
        EXPECT_LE(view->pageSizePx().height(), view->viewport()->height() - space + 1);
        EXPECT_LE(view->pageSizePx().width(), view->viewport()->width() - space + 1);
        choose(QStringLiteral("Largura da Página"));
        EXPECT_NEAR(view->pageSizePx().width(), view->viewport()->width() - space, 1);

        // The page is drawn white on the dark background.
        QImage shot = view->viewport()->grab().toImage();
        // At page width the page begins at kSpace from the left and top. Two pixels further in is
        // paper, while the point (2, 2) is still margin.
        EXPECT_EQ(shot.pixelColor(ReportView::kSpace + 2, ReportView::kSpace + 2), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(2, 2).name(), view->palette().color(QPalette::Dark).name());
    });
}

TEST_F(PreviewTest, PageBoxKeysScrollAndTurnPages) {
    inViewer([](TF_Preview &v) {
        ReportView *view = v.ppViewer1;
        v.AdrockComboBox1->setCurrentIndex(8);
        emit v.AdrockComboBox1->activated(8); // 150%: taller than the window
        QScrollBar *bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        QLineEdit *box = v.NumEdit1;

        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->singleStep());
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0);
        QTest::keyClick(box, Qt::Key_PageUp); // at the top of the first page: nowhere to go
        EXPECT_EQ(view->absolutePageNo(), 1);
        QTest::keyClick(box, Qt::Key_PageDown);
        // Page Down moves ten single steps, but no further than the end: with steps of 20 and a
        // maximum of 150 it stops at 150, not 200.
        EXPECT_EQ(bar->value(), std::min(bar->maximum(), 10 * bar->singleStep()));
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_TRUE(view->atBottom());
        // From the bottom edge Page Down turns to the top of the next page, and Page Up from there
        // returns to the bottom of the page before, so reading goes on without a gap.
        QTest::keyClick(box, Qt::Key_PageDown);
        EXPECT_EQ(view->absolutePageNo(), 2);
        EXPECT_TRUE(view->atTop());
        QTest::keyClick(box, Qt::Key_PageUp);
        EXPECT_EQ(view->absolutePageNo(), 1);
        EXPECT_TRUE(view->atBottom());
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_TRUE(view->atTop());
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view->absolutePageNo(), view->pageCount());
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(view->absolutePageNo(), 1);
        QTest::keyClick(box, Qt::Key_Right);
        // If the page fits the window's width the maximum is 0, and the expected value is then 0
        // as well.
        EXPECT_EQ(view->horizontalScrollBar()->value(), std::min(view->horizontalScrollBar()->maximum(),
                                                                  view->horizontalScrollBar()->singleStep()));

        // Window shortcuts: the zoom list, back to the page box.
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(v.focusWidget(), v.AdrockComboBox1);
        QTest::keyClick(v.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(v.focusWidget(), v.NumEdit1);
    });
}

TEST_F(PreviewTest, EscClosesFromAnyControl) {
    // inViewer isn't used here because it closes the viewer itself, which would hide an Esc that
    // does nothing.
    TF_Preview v;
    QTimer::singleShot(0, &v, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.Executed(); }, 5000));
        v.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&v));
        v.AdrockComboBox1->setFocus();
        QTest::keyClick(v.AdrockComboBox1, Qt::Key_Escape);
    });
    QTimer guardTimer;
    // Execute returns only when the viewer closes, so this timer ends the wait after 20 seconds if
    // Esc had no effect.
    QObject::connect(&guardTimer, &QTimer::timeout, &v, [&] { v.close(); }); // never leave the test hanging
    guardTimer.start(20000);
    v.Execute(r);
    EXPECT_TRUE(guardTimer.remainingTime() > 0);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(PreviewTest, PrintsAChosenPageRange) {
    Document d = r.layout();
    ASSERT_GE(d.pageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    {
        // The printer lives only in this block, so the PDF is finished before pdfinfo and
        // pdftotext read it.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // Page numbers count from 1 and both ends are included, so 2 to 3 gives two pages.
        d.print(printer, 2, 3);
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    // The footer keeps the numbers of the whole document: the first printed sheet says page 2 of
    // the full count, not 1 of 2.
    EXPECT_TRUE(t.contains(QStringLiteral("Página 2 de %1").arg(d.pageCount())));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 3 de %1").arg(d.pageCount())));
    EXPECT_FALSE(t.contains(QStringLiteral("Página 1 de")));
}
