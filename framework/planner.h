#pragma once
// A day planner: one column per date of a period, items stacked in the column
// of their day. Items can be selected, opened (double click or Enter) and
// dragged to another day; the caller's check decides whether a drag moves the
// item. The widget knows nothing of databases; the caller fills and refills it.

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace valto::ui {

struct PlannerItem {
    qlonglong id = 0;
    QString caption; // plain text, one line per "\n"
    // Rich-text note drawn instead of the caption when set (Qt's HTML subset;
    // the caller escapes what it puts in). Nothing outside it is ever loaded.
    QString note;
    QString tooltip;
    QColor color = Qt::black;
    QColor background; // invalid: the planner's own item colour
    QDate day;
    int position = 0; // place within the day; ties keep the order given
};

class TPlanner : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Answers whether `item` may move to `day`; may show its own messages.
    using MoveCheck = std::function<bool(const PlannerItem &item, const QDate &day)>;

    explicit TPlanner(QWidget *parent = nullptr);

    void setPeriod(const QDate &first, const QDate &last);
    QDate periodStart() const { return first_; }
    QDate periodEnd() const { return last_; }
    int dayCount() const;

    // Replaces every item; the selection stays on its id when that id is still there.
    void setItems(std::vector<PlannerItem> items);
    void clearItems() { setItems({}); }
    const std::vector<PlannerItem> &items() const { return items_; }
    const PlannerItem *item(qlonglong id) const;
    // The ids of a day's items, in their order.
    std::vector<qlonglong> itemsOfDay(const QDate &day) const;

    void setMoveCheck(MoveCheck check) { moveCheck_ = std::move(check); }
    // Moves an item as a drop does: asks the check, then moves and emits itemMoved.
    // False when the item, the day or the check refuses.
    bool dropItem(qlonglong id, const QDate &day);

    qlonglong selectedId() const { return selected_; }
    void setSelectedId(qlonglong id);

    void setColumnWidth(int w);
    int columnWidth() const { return columnWidth_; }
    void setItemHeight(int h);
    int itemHeight() const { return itemHeight_; }
    int headerHeight() const;

    // Scrolls so that `day` is the first visible column.
    void scrollToDay(const QDate &day);
    QDate firstVisibleDay() const;

    // Geometry in viewport coordinates (for tests and drops).
    QRect dayRect(const QDate &day) const;
    QRect itemRect(qlonglong id) const;
    QDate dayAt(const QPoint &viewportPos) const;
    qlonglong itemAt(const QPoint &viewportPos) const; // 0 when none

    static QString dayName(const QDate &day);
    // The text of an item as its card shows it, line by line, and the room it has.
    QStringList itemLines(qlonglong id) const;
    QSize itemTextSize(qlonglong id) const { return itemTextRect(indexOf(id)).size(); }

Q_SIGNALS:
    void selectionChanged(qlonglong id);
    void itemDoubleClicked(qlonglong id);
    void itemMoved(qlonglong id, const QDate &from, const QDate &to);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool viewportEvent(QEvent *) override;

private:
    void relayout();
    void updateScrollBars();
    int indexOf(qlonglong id) const;
    int slotOf(int index) const;
    QRect contentItemRect(int index) const; // in content coordinates
    QRect itemTextRect(int index) const;    // likewise
    void ensureVisible(qlonglong id);
    void selectNeighbour(int dx, int dy);

    QDate first_, last_;
    std::vector<PlannerItem> items_;
    std::vector<std::vector<int>> byDay_; // item indexes per day column, in order
    std::vector<int> slot_;               // place of each item within its column
    MoveCheck moveCheck_;
    qlonglong selected_ = 0;
    int columnWidth_ = 160;
    int itemHeight_ = 0; // 0: five text lines
    // drag state
    qlonglong pressedId_ = 0;
    QPoint pressPos_;
    bool dragging_ = false;
    QDate dragDay_;
};

} // namespace valto::ui
