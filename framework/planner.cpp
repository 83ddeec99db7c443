/*
 * Draws a scrollable calendar of day columns with stacked cards, and turns clicks, drags and arrow
 * keys into selections and moves. The cards live in items_. relayout files their indexes by day
 * into byDay_ and notes each one's place in slot_, and painting, hit testing and key navigation
 * read those tables. So a change of the items, a day, a position or the period must be followed by
 * relayout before the tables are read again. Cards are laid out in content coordinates, which
 * start below the header and ignore scrolling; the scroll bar values turn them into viewport
 * coordinates.
 */
#include "planner.h"

#include "guard.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace valto::ui {

namespace {
constexpr int kGap = 3;

// An item's note: images, style sheets and links in it resolve to nothing.
class NotaDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // The base class would try to read a local file named by the URL; an empty result stops that.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};
// A note wraps its long lines where the card has room for them, the upper
// lines first; a line with no room left stays one line, cut at the card's edge.
void poeNota(QTextDocument &doc, const QString &nota, const QFont &fonte, const QSize &cabe) {
    // The font and style sheet are set before setHtml because a default style sheet applies only
    // to HTML set after it.
    doc.setDefaultFont(fonte);
    doc.setDocumentMargin(0);
    doc.setDefaultStyleSheet(QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }"));
    QTextOption linhas = doc.defaultTextOption();
    linhas.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(linhas);
    doc.setHtml(nota);
    doc.setTextWidth(cabe.width());
    // Goes from the last paragraph upwards and turns wrapping off until the note fits, measuring
    // anew each time. With room for five lines and paragraphs wrapped to 3, 2 and 2 lines, the
    // last drops to one (6 in total), then the middle one (5), and the first keeps its three.
    for (QTextBlock b = doc.lastBlock(); b.isValid() && doc.size().height() > cabe.height(); b = b.previous()) {
        // A paragraph of one line would gain no height by losing its wrap, so it is passed over.
        if (!b.layout() || b.layout()->lineCount() < 2) continue;
        QTextCursor c(b);
        QTextBlockFormat f = b.blockFormat();
        f.setNonBreakableLines(true);
        c.setBlockFormat(f);
    }
}

// The same for a plain caption.
QStringList captionLines(const QString &caption, const QFont &fonte, const QSize &cabe) {
    const QFontMetrics fm(fonte);
    const QStringList linhas = caption.split(QLatin1Char('\n'));
    QStringList quebradas;
    for (const QString &l : linhas) {
        QTextLayout layout(l, fonte);
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(o);
        layout.beginLayout();
        for (QTextLine t = layout.createLine(); t.isValid(); t = layout.createLine()) {
            t.setLineWidth(cabe.width());
            quebradas << l.mid(t.textStart(), t.textLength()).trimmed();
        }
        layout.endLayout();
        if (l.isEmpty()) quebradas << QString();
    }
    // Unlike a note, a caption wraps all or nothing. With 60 pixels of height and a 12 pixel font,
    // five wrapped lines are used; a sixth would need 72, so the caption's own lines come back and
    // paintEvent shortens them with an ellipsis.
    return quebradas.size() * fm.height() <= cabe.height() ? quebradas : linhas;
}

constexpr int kMaxDays = 3660; // ten years: a period beyond that is a caller's mistake
} // namespace

TPlanner::TPlanner(QWidget *parent) : QAbstractScrollArea(parent) {
    // Strong focus lets the planner take the keyboard by Tab as well as by click, which the arrow
    // keys and Enter need.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, which is enough for
    // dragging.
    viewport()->setMouseTracking(false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

QString TPlanner::dayName(const QDate &day) {
    static const char *const names[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    // An invalid date has day of week 0 and would index before the table. Valid ones run from 1
    // for Monday to 7 for Sunday, hence the minus one.
    if (!day.isValid()) return {};
    return QString::fromUtf8(names[day.dayOfWeek() - 1]);
}

// Both ends count, so the 3rd to the 9th gives 7. Zero means there is no usable period, and the
// other methods test for it before they touch byDay_.
int TPlanner::dayCount() const {
    if (!first_.isValid() || !last_.isValid() || last_ < first_) return 0;
    // The limit is applied in 64 bits, before the narrowing to int. Days past it get no column,
    // though periodEnd still returns the date that was set.
    return int(std::min<qint64>(first_.daysTo(last_) + 1, kMaxDays));
}

void TPlanner::setPeriod(const QDate &first, const QDate &last) {
    // Items and selection are left alone here; a selected item may therefore end up outside the
    // period, with no card to show.
    first_ = first;
    last_ = last;
    relayout();
}

int TPlanner::headerHeight() const { return fontMetrics().height() * 2 + 2 * kGap; }

void TPlanner::setColumnWidth(int w) {
    // The floor of 40 also keeps the divisions by columnWidth_ in dayAt, firstVisibleDay and
    // paintEvent away from zero.
    columnWidth_ = std::max(40, w);
    updateScrollBars();
    viewport()->update();
}

void TPlanner::setItemHeight(int h) {
    // Negative heights become 0, which stands for the automatic height of five text lines.
    itemHeight_ = std::max(0, h);
    updateScrollBars();
    viewport()->update();
}

void TPlanner::setItems(std::vector<PlannerItem> items) {
    items_ = std::move(items);
    // indexOf gives -1 for id 0 too, so the second test keeps the signal from going out when
    // nothing was selected.
    if (indexOf(selected_) < 0 && selected_ != 0) {
        selected_ = 0;
        Q_EMIT selectionChanged(0);
    }
    // A press begun on the old items is forgotten, so letting the button go afterwards drops
    // nothing.
    pressedId_ = 0;
    dragging_ = false;
    relayout();
}

// The pointer leads into items_ and is good only until the items are replaced.
const PlannerItem *TPlanner::item(qlonglong id) const {
    int i = indexOf(id);
    return i < 0 ? nullptr : &items_[size_t(i)];
}

int TPlanner::indexOf(qlonglong id) const {
    // Id 0 is reserved for "no item", so an item carrying it can't be found, selected or dragged.
    // If two items share an id, the first one is found.
    if (id == 0) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return int(i);
    return -1;
}

std::vector<qlonglong> TPlanner::itemsOfDay(const QDate &day) const {
    std::vector<qlonglong> ids;
    int n = dayCount();
    if (!day.isValid() || n == 0) return ids;
    qint64 d = first_.daysTo(day);
    if (d < 0 || d >= n) return ids;
    for (int i : byDay_[size_t(d)]) ids.push_back(items_[size_t(i)].id);
    return ids;
}

// Rebuilds both tables from scratch. Items with no column keep slot -1, which contentItemRect
// turns into an empty rectangle.
void TPlanner::relayout() {
    int n = dayCount();
    byDay_.assign(size_t(n), {});
    slot_.assign(items_.size(), -1);
    for (size_t i = 0; i < items_.size(); ++i) {
        const QDate &d = items_[i].day;
        if (n == 0 || !d.isValid()) continue;
        qint64 c = first_.daysTo(d);
        if (c < 0 || c >= n) continue; // outside the period: kept, not shown
        byDay_[size_t(c)].push_back(int(i));
    }
    for (auto &col : byDay_) {
        // For one day's items 0, 1 and 2 with positions 2, 0 and 2, the column becomes 1, 0, 2 and
        // their slots 1, 0 and 2. The stable sort keeps item 0 ahead of item 2.
        std::stable_sort(col.begin(), col.end(),
                         [this](int a, int b) { return items_[size_t(a)].position < items_[size_t(b)].position; });
        for (size_t s = 0; s < col.size(); ++s) slot_[size_t(col[s])] = int(s);
    }
    updateScrollBars();
    viewport()->update();
}

int TPlanner::slotOf(int index) const { return index < 0 ? -1 : slot_[size_t(index)]; }

void TPlanner::updateScrollBars() {
    // contentItemRect works out the same height; change both together, or the scroll range no
    // longer matches the cards.
    int ih = itemHeight_ > 0 ? itemHeight_ : fontMetrics().height() * 5 + 2 * kGap;
    size_t tallest = 0;
    for (const auto &col : byDay_) tallest = std::max(tallest, col.size());
    int contentW = dayCount() * columnWidth_;
    // The fullest day sets the height. Three cards of 70 pixels need 3 * 73 + 3 = 222; with 150
    // visible below the header, the bar runs from 0 to 72.
    int contentH = int(tallest) * (ih + kGap) + kGap;
    QSize vp = viewport()->size();
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setRange(0, std::max(0, contentW - vp.width()));
    int visibleH = std::max(0, vp.height() - headerHeight());
    verticalScrollBar()->setPageStep(visibleH);
    verticalScrollBar()->setRange(0, std::max(0, contentH - visibleH));
}

// With columns of 160 and cards of 70 pixels, column 2 and slot 1 give x = 323, y = 3 + 73 = 76
// and a width of 154.
QRect TPlanner::contentItemRect(int index) const {
    int s = slotOf(index);
    if (s < 0) return {};
    int ih = itemHeight_ > 0 ? itemHeight_ : fontMetrics().height() * 5 + 2 * kGap;
    int col = int(first_.daysTo(items_[size_t(index)].day));
    return QRect(col * columnWidth_ + kGap, kGap + s * (ih + kGap), columnWidth_ - 2 * kGap, ih);
}

QRect TPlanner::itemRect(qlonglong id) const {
    QRect r = contentItemRect(indexOf(id));
    if (r.isNull()) return r;
    // The header doesn't scroll vertically, so its height is added and the scrolled distance taken
    // off.
    return r.translated(-horizontalScrollBar()->value(), headerHeight() - verticalScrollBar()->value());
}

QRect TPlanner::dayRect(const QDate &day) const {
    int n = dayCount();
    if (n == 0 || !day.isValid()) return {};
    qint64 c = first_.daysTo(day);
    if (c < 0 || c >= n) return {};
    // The rectangle takes in the header and may lie partly or wholly outside the view when the day
    // is scrolled away.
    return QRect(int(c) * columnWidth_ - horizontalScrollBar()->value(), 0, columnWidth_, viewport()->height());
}

QDate TPlanner::dayAt(const QPoint &p) const {
    int n = dayCount();
    // Only x is checked: a point on the header, or above or below the viewport, still names its
    // column's day, so a drag may end there.
    if (n == 0 || p.x() < 0 || p.x() >= viewport()->width()) return {};
    int x = p.x() + horizontalScrollBar()->value();
    // Scrolled by 200 with columns of 160, x = 150 gives 350 / 160 = 2, the third day.
    int c = x / columnWidth_;
    if (c < 0 || c >= n) return {};
    return first_.addDays(c);
}

qlonglong TPlanner::itemAt(const QPoint &p) const {
    // Cards scrolled upwards still have rectangles beneath the header, and must not be hit through
    // it.
    if (p.y() < headerHeight()) return 0;
    QDate d = dayAt(p);
    if (!d.isValid()) return 0;
    for (int i : byDay_[size_t(first_.daysTo(d))])
        if (itemRect(items_[size_t(i)].id).contains(p)) return items_[size_t(i)].id;
    return 0;
}

QDate TPlanner::firstVisibleDay() const {
    if (dayCount() == 0) return {};
    // The division rounds down, so a column partly scrolled off at the left still counts as the
    // first visible one.
    return first_.addDays(horizontalScrollBar()->value() / columnWidth_);
}

void TPlanner::scrollToDay(const QDate &day) {
    int n = dayCount();
    if (n == 0 || !day.isValid()) return;
    // A day outside the period goes to its nearest end. Close to the last day the bar's own
    // maximum can stop the scroll earlier, leaving the day further right.
    qint64 c = std::clamp<qint64>(first_.daysTo(day), 0, n - 1);
    horizontalScrollBar()->setValue(int(c) * columnWidth_);
}

void TPlanner::setSelectedId(qlonglong id) {
    // An unknown id clears the selection. Setting the current id again emits nothing, so a handler
    // that sets the same selection back causes no loop.
    if (indexOf(id) < 0) id = 0;
    if (id == selected_) return;
    selected_ = id;
    viewport()->update();
    Q_EMIT selectionChanged(id);
}

void TPlanner::ensureVisible(qlonglong id) {
    QRect r = contentItemRect(indexOf(id));
    if (r.isNull()) return;
    auto *h = horizontalScrollBar();
    auto *v = verticalScrollBar();
    int vw = viewport()->width();
    int vh = std::max(0, viewport()->height() - headerHeight());
    // Scrolls no further than needed. In a view 400 wide at scroll 0, a card from 483 to 636 moves
    // the bar to 636 - 400 + 3 = 239.
    if (r.left() < h->value()) h->setValue(r.left() - kGap);
    else if (r.right() > h->value() + vw) h->setValue(r.right() - vw + kGap);
    if (r.top() < v->value()) v->setValue(r.top() - kGap);
    else if (r.bottom() > v->value() + vh) v->setValue(r.bottom() - vh + kGap);
}

bool TPlanner::dropItem(qlonglong id, const QDate &day) {
    int i = indexOf(id);
    int n = dayCount();
    if (i < 0 || !day.isValid() || n == 0) return false;
    qint64 c = first_.daysTo(day);
    if (c < 0 || c >= n) return false;
    // Taken before the check runs, since the item may have another day afterwards and itemMoved
    // has to report the old one.
    QDate from = items_[size_t(i)].day;
    if (from == day) return false;
    if (moveCheck_) {
        // The check gets a copy because it may call setItems, which would leave a reference into
        // items_ dangling.
        PlannerItem copy = items_[size_t(i)];
        if (!moveCheck_(copy, day)) return false;
        i = indexOf(id); // the check may have refilled the planner
        if (i < 0) return false;
    }
    // If the check has already put the item on the new day, its position is left as it is, but
    // itemMoved still goes out.
    if (items_[size_t(i)].day != day) {
        items_[size_t(i)].day = day;
        // goes below the day's items
        int last = 0;
        // One more than the highest position there: a day holding 0 and 4 gives 5, an empty day 0.
        for (int j : byDay_[size_t(c)]) last = std::max(last, items_[size_t(j)].position + 1);
        items_[size_t(i)].position = last;
        relayout();
    }
    Q_EMIT itemMoved(id, from, day);
    return true;
}

void TPlanner::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    // The scroll ranges depend on the viewport's size, so they are worked out again.
    updateScrollBars();
}

void TPlanner::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    const QPalette &pal = palette();
    const int n = dayCount();
    const int hx = horizontalScrollBar()->value();
    const int vy = verticalScrollBar()->value();
    const int hh = headerHeight();
    const int w = viewport()->width();
    const int h = viewport()->height();
    const QFontMetrics fm = fontMetrics();
    if (n == 0) return;

    // Painting is limited to the columns that touch the view, so a long period costs no more than
    // a short one.
    int c0 = std::max(0, hx / columnWidth_);
    int c1 = std::min(n - 1, (hx + w) / columnWidth_);

    // items, clipped below the header
    p.save();
    // Keeps cards that are scrolled up from being painted into the header area.
    p.setClipRect(0, hh, w, h - hh);
    for (int c = c0; c <= c1; ++c) {
        int x = c * columnWidth_ - hx;
        if (dragging_ && dragDay_ == first_.addDays(c)) p.fillRect(x, hh, columnWidth_, h - hh, pal.alternateBase());
        for (int i : byDay_[size_t(c)]) {
            const PlannerItem &it = items_[size_t(i)];
            QRect r = contentItemRect(i).translated(-hx, hh - vy);
            if (r.bottom() < hh || r.top() > h) continue;
            p.fillRect(r, it.background.isValid() ? it.background : QColor(255, 255, 240));
            bool sel = it.id == selected_;
            p.setPen(QPen(sel ? pal.highlight().color() : QColor(160, 160, 160), sel ? 2 : 1));
            // drawRect puts its right and bottom lines one pixel beyond the rectangle's size;
            // taking one off keeps the outline on the card.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(it.color);
            QRect tr = itemTextRect(i).translated(-hx, hh - vy);
            if (!it.note.isEmpty()) {
                NotaDocument doc;
                poeNota(doc, it.note, font(), tr.size());
                p.save();
                p.translate(tr.topLeft());
                // Intersecting keeps the clip set above in force; replacing it would let a
                // scrolled note run over the header.
                p.setClipRect(QRect(QPoint(0, 0), tr.size()), Qt::IntersectClip);
                QAbstractTextDocumentLayout::PaintContext ctx;
                // The document layout takes its text colour from this palette, not from the
                // painter's pen.
                ctx.palette.setColor(QPalette::Text, it.color);
                ctx.clip = QRectF(0, 0, tr.width(), tr.height());
                doc.documentLayout()->draw(&p, ctx);
                p.restore();
                continue;
            }
            int y = tr.top();
            for (const QString &line : captionLines(it.caption, font(), tr.size())) {
                // bottom() is the last pixel row inside, hence the plus one. A text area from 6 to
                // 65 with 12 pixel lines takes a fifth line ending at 66 and stops before a sixth.
                if (y + fm.height() > tr.bottom() + 1) break;
                p.drawText(QRect(tr.left(), y, tr.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(line, Qt::ElideRight, tr.width()));
                y += fm.height();
            }
        }
    }
    p.restore();

    // grid lines and the header with the day name and date
    p.setPen(pal.mid().color());
    // The extra step draws the right-hand border of the last column.
    for (int c = c0; c <= c1 + 1; ++c) {
        int x = c * columnWidth_ - hx;
        p.drawLine(x, 0, x, h);
    }
    for (int c = c0; c <= c1; ++c) {
        QDate d = first_.addDays(c);
        QRect r(c * columnWidth_ - hx, 0, columnWidth_, hh);
        // Leaves the leftmost pixel free so the grid line drawn before stays visible between
        // headers.
        p.fillRect(r.adjusted(1, 0, 0, 0), pal.button());
        p.setPen(pal.buttonText().color());
        p.drawText(QRect(r.left(), kGap, r.width(), fm.height()), Qt::AlignCenter, dayName(d));
        p.drawText(QRect(r.left(), kGap + fm.height(), r.width(), fm.height()), Qt::AlignCenter,
                   d.toString(QStringLiteral("dd/MM/yyyy")));
    }
    p.setPen(pal.mid().color());
    p.drawLine(0, hh - 1, w, hh - 1);
}

void TPlanner::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    qlonglong id = itemAt(e->position().toPoint());
    // A press on empty space gives id 0 and so clears the selection.
    setSelectedId(id);
    pressedId_ = id;
    pressPos_ = e->position().toPoint();
    dragging_ = false;
}

void TPlanner::mouseMoveEvent(QMouseEvent *e) {
    if (pressedId_ == 0 || !(e->buttons() & Qt::LeftButton)) return;
    QPoint pos = e->position().toPoint();
    // Small movements of the hand during a click don't count as a drag. Once the distance is
    // passed, the drag goes on even if the pointer comes back.
    if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    QDate d = dayAt(pos);
    // Repaints only when the pointer enters another column, as the highlight covers a whole
    // column.
    if (d != dragDay_) {
        dragDay_ = d;
        viewport()->update();
    }
    viewport()->setCursor(d.isValid() ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TPlanner::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
    qlonglong id = pressedId_;
    bool wasDragging = dragging_;
    QDate day = dayAt(e->position().toPoint());
    // The drag state is cleared before dropItem, because its check may show messages and the
    // planner would otherwise still look in mid-drag behind them.
    pressedId_ = 0;
    dragging_ = false;
    dragDay_ = QDate();
    viewport()->unsetCursor();
    viewport()->update();
    if (wasDragging && id != 0 && day.isValid()) guard([&] { dropItem(id, day); });
}

// The second press of a double click comes here instead of to mousePressEvent; pressedId_ stays 0,
// so it can't start a drag.
void TPlanner::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    qlonglong id = itemAt(e->position().toPoint());
    if (id == 0) return;
    setSelectedId(id);
    Q_EMIT itemDoubleClicked(id);
}

void TPlanner::selectNeighbour(int dx, int dy) {
    int n = dayCount();
    if (n == 0) return;
    int i = indexOf(selected_);
    // A selected item outside the period has no slot to move from, so it is treated like no
    // selection.
    if (i < 0 || slotOf(i) < 0) {
        // start at the first item from the first visible day on
        for (int c = int(first_.daysTo(firstVisibleDay())); c < n; ++c)
            if (!byDay_[size_t(c)].empty()) {
                setSelectedId(items_[size_t(byDay_[size_t(c)].front())].id);
                ensureVisible(selected_);
                return;
            }
        return;
    }
    int col = int(first_.daysTo(items_[size_t(i)].day));
    int s = slotOf(i);
    if (dy != 0) {
        int t = s + dy;
        const auto &v = byDay_[size_t(col)];
        // Up and Down stop at the ends of the day's column and don't wrap round.
        if (t >= 0 && t < int(v.size())) setSelectedId(items_[size_t(v[size_t(t)])].id);
    } else {
        // Days without items are stepped over; with none left in that direction the selection
        // stays.
        for (int c = col + dx; c >= 0 && c < n; c += dx) {
            const auto &v = byDay_[size_t(c)];
            if (v.empty()) continue;
            // Keeps the same height in the stack where possible: from slot 4 to a day of two
            // items, min(4, 1) picks slot 1.
            int t = std::min(s, int(v.size()) - 1);
            setSelectedId(items_[size_t(v[size_t(t)])].id);
            break;
        }
    }
    // Runs even when the selection didn't change, so a key press brings a scrolled-away card back
    // into view.
    ensureVisible(selected_);
}

void TPlanner::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Left: selectNeighbour(-1, 0); break;
    case Qt::Key_Right: selectNeighbour(1, 0); break;
    case Qt::Key_Up: selectNeighbour(0, -1); break;
    case Qt::Key_Down: selectNeighbour(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected_ != 0) Q_EMIT itemDoubleClicked(selected_);
        break;
    // Other keys go to the base class, and returning here leaves it to decide whether the event is
    // accepted.
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    e->accept();
}

bool TPlanner::viewportEvent(QEvent *e) {
    if (e->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(e);
        // Where no card lies under the pointer, itemAt gives 0 and item(0) is null, which hides
        // the tip.
        const PlannerItem *it = item(itemAt(he->pos()));
        // plain text always: a name never becomes markup
        if (it && !it->tooltip.isEmpty())
            QToolTip::showText(he->globalPos(), Qt::convertFromPlainText(it->tooltip), viewport());
        else QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

QRect TPlanner::itemTextRect(int index) const {
    // The extra pixel at the sides clears the outline. Taking the gap off above and below leaves
    // exactly five lines at the automatic height: with 12 pixel lines, 66 - 6 = 60.
    return contentItemRect(index).adjusted(kGap + 1, kGap, -kGap - 1, -kGap);
}

QStringList TPlanner::itemLines(qlonglong id) const {
    const int i = indexOf(id);
    if (i < 0) return {};
    const PlannerItem &it = items_[size_t(i)];
    const QSize cabe = itemTextRect(i).size();
    // Uses the same wrapping and room as paintEvent, but gives the lines whole, before they are
    // shortened or left out for lack of room.
    if (it.note.isEmpty()) return captionLines(it.caption, font(), cabe);
    NotaDocument doc;
    poeNota(doc, it.note, font(), cabe);
    QStringList linhas;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        for (int n = 0; l && n < l->lineCount(); ++n)
            linhas << b.text().mid(l->lineAt(n).textStart(), l->lineAt(n).textLength()).trimmed();
    }
    return linhas;
}

} // namespace valto::ui
