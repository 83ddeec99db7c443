/*
 * Drives a TPlanner through its public calls and through simulated mouse and keyboard input, then
 * checks what it shows and reports. The fixture shows a planner over fourteen days with five
 * items, one of them beyond the period, and every test starts from a fresh one. Mouse tests go
 * from an item's id to its rectangle and from there to events on the viewport; the outcome is read
 * back from the item's day, the selection and the signals. The move check is the planner's
 * question to its caller, which may refuse a drop or even replace the items while it runs.
 */
#include "framework/planner.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace valto;
using valto::ui::PlannerItem;
using valto::ui::TPlanner;

namespace {

// A Tuesday. The period runs from +0 to +13, that is 1 to 14 December 2026, so +14 is the first
// day outside it.
const QDate kInicio(2026, 12, 1);

// An empty caption becomes "Item 3" for id 3. Items made without a position share position 0.
PlannerItem item(qlonglong id, QDate day, int position = 0, QString caption = {}) {
    PlannerItem it;
    it.id = id;
    it.day = day;
    it.position = position;
    it.caption = caption.isEmpty() ? QStringLiteral("Item %1").arg(id) : caption;
    return it;
}

class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        planner.resize(800, 500);
        planner.setColumnWidth(100);
        planner.setPeriod(kInicio, kInicio.addDays(13));
        // Items 1 and 2 share a day with positions opposite to their order in the list, so the
        // expected {2, 1} can only come from the position. Item 4 lies in January, past the last
        // shown day.
        planner.setItems({item(1, kInicio.addDays(2), 1), item(2, kInicio.addDays(2), 0), item(3, kInicio.addDays(5)),
                          item(4, QDate(2027, 1, 20)), item(5, kInicio.addDays(6))});
        planner.show();
        // The tests read rectangles from the shown widget. A failure here is fatal, so gtest skips
        // the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    }

    // Rectangles from itemRect and dayRect are in viewport coordinates, so mouse events go to the
    // viewport, while key presses go to the planner itself.
    QWidget *vp() { return planner.viewport(); }

    // Presses on the item, moves past the drag distance to the day's column and releases there.
    void drag(qlonglong id, const QDate &to) {
        QPoint from = planner.itemRect(id).center();
        QRect target = planner.dayRect(to);
        // The assertion leaves only this helper; the calling test goes on to its own checks.
        ASSERT_FALSE(target.isNull());
        // Only x comes from the target day. The height stays that of the item, so the drag is
        // purely sideways.
        QPoint dest(target.center().x(), from.y());
        QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint p : {from + QPoint(10, 0), dest}) {
            // No button caused this event, but the left one is given as held, as in a real drag.
            // sendEvent delivers it before the next line runs.
            QMouseEvent move(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp(), &move);
        }
        QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, dest);
    }

    TPlanner planner;
};

} // namespace

TEST_F(PlannerTest, ItemsLandInTheirDayColumnsInOrder) {
    EXPECT_EQ(planner.dayCount(), 14);
    EXPECT_EQ(planner.itemsOfDay(kInicio.addDays(2)), (std::vector<qlonglong>{2, 1}));
    EXPECT_EQ(planner.itemsOfDay(kInicio.addDays(5)), (std::vector<qlonglong>{3}));
    EXPECT_TRUE(planner.itemsOfDay(kInicio).empty());
    for (qlonglong id : {1, 2, 3, 5}) {
        QRect r = planner.itemRect(id);
        QRect col = planner.dayRect(planner.item(id)->day);
        EXPECT_TRUE(col.contains(r.center())) << id;
        EXPECT_EQ(planner.dayAt(r.center()), planner.item(id)->day) << id;
        EXPECT_EQ(planner.itemAt(r.center()), id);
    }
    EXPECT_LT(planner.itemRect(2).top(), planner.itemRect(1).top());
    // Outside the period: kept but not shown.
    EXPECT_NE(planner.item(4), nullptr);
    EXPECT_TRUE(planner.itemRect(4).isNull());
    // dayName needs only a date: 19 December lies outside the planner's period.
    EXPECT_EQ(TPlanner::dayName(QDate(2026, 12, 13)), QStringLiteral("Domingo"));
    EXPECT_EQ(TPlanner::dayName(QDate(2026, 12, 19)), QStringLiteral("Sábado"));
}

TEST_F(PlannerTest, ScrollingKeepsGeometryInStep) {
    planner.scrollToDay(kInicio.addDays(5));
    EXPECT_EQ(planner.firstVisibleDay(), kInicio.addDays(5));
    QRect r = planner.itemRect(3);
    // Day +5 is now the leftmost column, so the item's left edge shows its inset of three pixels.
    // A point left of the viewport belongs to no day, not to the column scrolled away.
    EXPECT_EQ(r.left(), 3);
    EXPECT_EQ(planner.itemAt(r.center()), 3);
    EXPECT_FALSE(planner.dayAt(QPoint(-1, 50)).isValid());
}

TEST_F(PlannerTest, DragMovesWhenTheCheckAllowsAndNotWhenItRefuses) {
    QSignalSpy moved(&planner, &TPlanner::itemMoved);
    std::vector<std::pair<qlonglong, QDate>> asked;
    bool allow = false;
    planner.setMoveCheck([&](const PlannerItem &it, const QDate &d) {
        asked.emplace_back(it.id, d);
        return allow;
    });

    drag(3, kInicio.addDays(7));
    // A whole drag asks once, although the pointer reaches the target day in a move and again at
    // the release.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(qlonglong(3), kInicio.addDays(7)));
    EXPECT_EQ(planner.item(3)->day, kInicio.addDays(5));
    EXPECT_EQ(moved.count(), 0);

    allow = true;
    drag(3, kInicio.addDays(2));
    EXPECT_EQ(planner.item(3)->day, kInicio.addDays(2));
    // Item 3 had position 0, as item 2 has, yet it comes after both: a dropped item goes to the
    // end of its new day.
    EXPECT_EQ(planner.itemsOfDay(kInicio.addDays(2)), (std::vector<qlonglong>{2, 1, 3}));
    EXPECT_TRUE(planner.itemsOfDay(kInicio.addDays(5)).empty());
    ASSERT_EQ(moved.count(), 1);
    // The signal carries the id, the old day and the new day, in that order.
    EXPECT_EQ(moved[0][0].toLongLong(), 3);
    EXPECT_EQ(moved[0][1].toDate(), kInicio.addDays(5));
    EXPECT_EQ(moved[0][2].toDate(), kInicio.addDays(2));
    EXPECT_EQ(planner.selectedId(), 3);

    // A click without moving, or a drop on the same day, asks nothing.
    asked.clear();
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, planner.itemRect(5).center());
    drag(5, kInicio.addDays(6));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(planner.selectedId(), 5);
}

TEST_F(PlannerTest, DropOutsideThePeriodOrOfAnUnknownItemIsRefused) {
    // This check agrees to everything, so the refusals below come from dropItem itself. Days -1
    // and +14 are the nearest ones outside; +13 is the last one accepted.
    planner.setMoveCheck([](const PlannerItem &, const QDate &) { return true; });
    EXPECT_FALSE(planner.dropItem(3, kInicio.addDays(-1)));
    EXPECT_FALSE(planner.dropItem(3, kInicio.addDays(14)));
    EXPECT_FALSE(planner.dropItem(99, kInicio));
    EXPECT_TRUE(planner.dropItem(3, kInicio.addDays(13)));
    EXPECT_EQ(planner.item(3)->day, kInicio.addDays(13));
}

TEST_F(PlannerTest, CheckThatRefillsThePlannerIsSafe) {
    // A caller that reloads its items while deciding, as a database binding may.
    planner.setMoveCheck([&](const PlannerItem &it, const QDate &d) {
        // The list is replaced while dropItem is still waiting for the answer, so a pointer to the
        // old item 3 must not be used afterwards. The check reads it.id only to build the new
        // list, before setItems runs.
        planner.setItems({item(it.id, d), item(2, kInicio)});
        return true;
    });
    QSignalSpy moved(&planner, &TPlanner::itemMoved);
    EXPECT_TRUE(planner.dropItem(3, kInicio.addDays(9)));
    EXPECT_EQ(planner.item(3)->day, kInicio.addDays(9));
    // The refill already put item 3 on its new day, and the move is still announced once.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(planner.items().size(), 2u);
}

TEST_F(PlannerTest, SelectionByKeyboardAndOpening) {
    QSignalSpy opened(&planner, &TPlanner::itemDoubleClicked);
    QSignalSpy selected(&planner, &TPlanner::selectionChanged);
    planner.setFocus();
    QTest::keyClick(&planner, Qt::Key_Right); // nothing selected: the first item shown
    EXPECT_EQ(planner.selectedId(), 2);
    QTest::keyClick(&planner, Qt::Key_Down);
    EXPECT_EQ(planner.selectedId(), 1);
    // Right passes over the empty days +3 and +4 to reach item 3 on day +5.
    QTest::keyClick(&planner, Qt::Key_Right);
    EXPECT_EQ(planner.selectedId(), 3);
    QTest::keyClick(&planner, Qt::Key_Right);
    EXPECT_EQ(planner.selectedId(), 5);
    QTest::keyClick(&planner, Qt::Key_Right); // the last item: stays
    EXPECT_EQ(planner.selectedId(), 5);
    QTest::keyClick(&planner, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toLongLong(), 5);
    // The changes are to 2, 1, 3 and 5. The last Right adds none, since item 4 is outside the
    // period.
    EXPECT_EQ(selected.count(), 4);

    QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, planner.itemRect(2).center());
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[1][0].toLongLong(), 2);

    // Refilling keeps the selection while its item is still there.
    planner.setItems({item(2, kInicio), item(7, kInicio)});
    EXPECT_EQ(planner.selectedId(), 2);
    planner.setItems({item(7, kInicio)});
    // 0 means that nothing is selected.
    EXPECT_EQ(planner.selectedId(), 0);
}

TEST_F(PlannerTest, ManyItemsInADayScrollVertically) {
    std::vector<PlannerItem> many;
    for (int i = 0; i < 200; ++i) many.push_back(item(1000 + i, kInicio.addDays(i % 7), i));
    planner.setItems(std::move(many));
    // 200 is 28 * 7 + 4, so the first four days hold 29 items and the others 28. The first day
    // gets i = 0, 7, up to 196.
    EXPECT_EQ(planner.itemsOfDay(kInicio).size(), 29u);
    EXPECT_GT(planner.verticalScrollBar()->maximum(), 0);
    planner.setSelectedId(1000 + 7 * 28); // the bottom item of the first day
    planner.setFocus();
    // Up and Down end on the same item, but by keyboard, which has to leave it in view.
    QTest::keyClick(&planner, Qt::Key_Up);
    QTest::keyClick(&planner, Qt::Key_Down);
    QRect r = planner.itemRect(1000 + 7 * 28);
    EXPECT_TRUE(planner.viewport()->rect().contains(r.center()));
    planner.grab(); // paints without trouble
}

// A note is drawn as rich text, but nothing it names is fetched: a picture on
// disk that a plain text document would load stays out of the item.
TEST_F(PlannerTest, NoteIsDrawnWithoutLoadingWhatItNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage vermelho(40, 40, QImage::Format_RGB32);
    vermelho.fill(QColor(255, 0, 0));
    const QString arquivo = dir.filePath(QStringLiteral("vermelho.png"));
    ASSERT_TRUE(vermelho.save(arquivo));
    const QUrl url = QUrl::fromLocalFile(arquivo);
    const QString nota = QStringLiteral("<p style=\"background-color:#00FF00\">Nota</p>"
                                        "<p><img src=\"%1\" width=\"40\" height=\"40\"></p>")
                             .arg(url.toString());
    QTextDocument comum;
    comum.setHtml(nota);
    ASSERT_TRUE(comum.resource(QTextDocument::ImageResource, url).isValid()); // what is kept out

    std::vector<PlannerItem> itens{item(3, kInicio.addDays(2))};
    itens[0].note = nota;
    planner.setItemHeight(90);
    planner.setItems(itens);
    const QImage tela = vp()->grab().toImage();
    const QRect r = planner.itemRect(3);
    int verdes = 0, vermelhos = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The mask drops the alpha byte, so that colours compare as plain RGB.
            const QRgb c = tela.pixel(x, y) & 0xFFFFFF;
            verdes += c == 0x00FF00;
            vermelhos += c == 0xFF0000;
        }
    // Green proves that the note was painted at all; without it, finding no red would prove
    // nothing.
    EXPECT_GT(verdes, 0);
    EXPECT_EQ(vermelhos, 0);
}
