/*
 * Turns a Report, its bands and its queries into a Document of pages with positioned items in
 * millimetres. Small factory functions build the elements, and Report::layout() runs an Engine
 * that walks the rows. It passes each band through render(), which fills in texts and sets heights
 * relative to the band, and then through putBody(), which finds room on the page and breaks it
 * where needed. The engine's vertical position, page state and running totals are shared by these
 * steps, so the order of calls decides what a band prints. Callbacks see rows and totals through a
 * Context.
 */
#include "report.h"

#include <array>
#include "platform/core/clock.h"

#include "barcode.h"
#include "pdfwriter.h"
#include "platform/core/brformat.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QPageSize>
#include <algorithm>
#include <array>
#include <set>

namespace valto::report {

namespace {

Element make(Element::Kind k, const QRectF &r) {
    Element e;
    e.kind = k;
    e.rect = r;
    return e;
}

// Kerning is off so that a drawn text is as wide as the sum of its character widths, which is how
// Measured::width() measures it.
QFont fontOf(const Element &e) {
    QFont f(e.family);
    f.setPointSizeF(e.pointSize);
    f.setBold(e.bold);
    f.setItalic(e.italic);
    f.setKerning(false);
    return f;
}

// A font with the widths the PDF prints it with; text is measured by adding
// up its characters' widths (nothing is kerned), so a measure is exact and
// costs no shaping. Making a QFont resolves it anew, so a layout keeps one
// per distinct font.
struct Measured {
    QString family;
    double pointSize;
    bool bold, italic;
    QFont font;
    const StdFont *metrics;
    double spaceMm;
    double lineMm;

    // textWidthPt() gives points, and 72 points are 25.4 mm.
    double width(QStringView s) const { return textWidthPt(*metrics, pointSize, s) * (25.4 / 72.0); }
};

class Fonts {
public:
    // Returns the cached entry for the element's family, size, bold and italic, or adds one.
    // Entries are held by pointer, so a returned reference stays valid when the vector grows. The
    // entry keeps the address of the StdFont, which therefore has to outlive the layout.
    const Measured &of(const Element &e) {
        for (const auto &m : fonts_)
            if (m->pointSize == e.pointSize && m->bold == e.bold && m->italic == e.italic && m->family == e.family)
                return *m;
        QFont f = fontOf(e);
        const StdFont &sf = stdFont(f);
        // Standard font widths are in thousandths of the font size. At 10 pt one unit is about
        // 0.00353 mm, so a character of width 500 takes about 1.76 mm.
        const double mmPerUnit = e.pointSize / 1000.0 * (25.4 / 72.0);
        fonts_.push_back(std::make_unique<Measured>(Measured{e.family, e.pointSize, e.bold, e.italic, f, &sf,
                                                             sf.widths[' '] * mmPerUnit,
                                                             (sf.ascent + sf.descent + sf.leading) * mmPerUnit}));
        return *fonts_.back();
    }

private:
    std::vector<std::unique_ptr<Measured>> fonts_;
};

// Breaks text into lines no wider than `width` mm; a word wider than the
// line is cut between characters.
QStringList wrap(const QString &text, const Measured &m, double width) {
    // The small allowance keeps a text that exactly fills the width from being broken by rounding.
    const double limit = width + 1e-9;
    // Most texts are one plain line that fits: measured once, nothing split.
    if (!text.isEmpty() && text.front() != QLatin1Char(' ') && text.back() != QLatin1Char(' ')) {
        // The split below drops leading, trailing and repeated blanks, so only a text without them
        // may be returned unsplit; otherwise the two ways would give different lines.
        bool plain = true;
        QChar before;
        for (QChar ch : text) {
            if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || (ch == QLatin1Char(' ') && before == ch)) {
                plain = false;
                break;
            }
            before = ch;
        }
        if (plain && m.width(text) <= limit) return {text};
    }
    QStringList lines;
    QString normalized = text;
    // Line ends are reduced to \n, with \r\n first, or each \r\n would become two breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &para : normalized.split(QLatin1Char('\n'))) {
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An empty paragraph still makes a line, so blank lines inside a text keep their height.
        // An empty text gives one empty line.
        if (words.isEmpty()) { lines << QString(); continue; }
        QString line;
        double lineWidth = 0;
        for (QString word : words) {
            double wordWidth = m.width(word);
            // With a limit of 20 mm, a blank of 1 mm and three words of 9 mm, the second word
            // brings the line to 19 mm and stays; the third would make 29 mm and starts a new
            // line.
            const double candidate = line.isEmpty() ? wordWidth : lineWidth + m.spaceMm + wordWidth;
            if (candidate <= limit) {
                if (!line.isEmpty()) line += QLatin1Char(' ');
                line += word;
                lineWidth = candidate;
                continue;
            }
            if (!line.isEmpty()) { lines << line; line.clear(); }
            // A word that is still too wide is cut piece by piece. The n > 0 test puts at least
            // one character on each piece, so the loop ends even when the width is smaller than a
            // single character.
            while (wordWidth > limit && word.size() > 1) {
                qsizetype n = 0;
                double w = 0;
                while (n < word.size()) {
                    const double c = m.width(QStringView(word).mid(n, 1));
                    if (n > 0 && w + c > limit) break;
                    w += c;
                    ++n;
                }
                lines << word.left(n);
                word = word.mid(n);
                wordWidth = m.width(word);
            }
            // What is left of the word opens the next line, and the following words may still join
            // it.
            line = word;
            lineWidth = wordWidth;
        }
        lines << line;
    }
    return lines;
}

// The longest start of a one-line text that fits `width` mm: the whole text
// when it fits (one measure), else found by halving, with the layout's own
// font metrics (no font is resolved again per text).
QString cutToWidth(const QString &text, const Measured &m, double width) {
    const double limit = width + 1e-6;
    if (text.isEmpty() || m.width(text) <= limit) return text;
    // `fits` is a length known to fit and `over` one known not to, and they close in until they
    // are neighbours. With 8 characters of which 5 fit, the lengths tried are 4, 6 and 5, which
    // leaves fits = 5 and over = 6. The result can be empty when not even one character fits.
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        (m.width(QStringView(text).left(mid)) <= limit ? fits : over) = mid;
    }
    // a surrogate pair is never split
    if (fits > 0 && text.at(fits - 1).isHighSurrogate()) --fits;
    return text.left(fits);
}

// A null prints as nothing in whatever format. An explicit format works on the value passed in;
// Auto prefers the display text of the query's own field, which is read from the current row, and
// falls back to the plain string when there is no such field.
QString formatValue(const QVariant &v, const Element &e, db::Query *q, const QString &fieldName) {
    if (db::isNullValue(v)) return QString();
    switch (e.format) {
    case Format::Number: {
        // A value that cannot be read as a decimal is printed as its string rather than dropped.
        auto d = db::variantToDecimal(v);
        return d ? d->toBr(e.decimals) : db::variantToString(v);
    }
    case Format::Integer: return QString::number(db::variantToInt(v));
    case Format::Date: return br::formatDate(db::variantToDateTime(v).date());
    case Format::DateTime: return br::formatDateTime(db::variantToDateTime(v));
    case Format::Text: return v.toString();
    case Format::Auto: break;
    }
    if (q) {
        db::Field f = q->findField(fieldName);
        if (f.isValid()) return f.displayText();
    }
    return db::variantToString(v);
}

} // namespace

Element text(const QRectF &mm, const QString &words) { Element e = make(Element::Text, mm); e.text = words; return e; }
Element field(const QRectF &mm, const QString &name) { Element e = make(Element::Field, mm); e.field = name; return e; }
// The element only names the field. The engine looks for Sum elements before it walks the rows and
// adds up just the fields they name.
Element sum(const QRectF &mm, const QString &name) {
    Element e = make(Element::Sum, mm);
    e.field = name;
    e.format = Format::Number;
    e.align = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}
Element count(const QRectF &mm) { Element e = make(Element::Count, mm); e.align = Qt::AlignRight | Qt::AlignVCenter; return e; }
Element computed(const QRectF &mm, std::function<QString(Context &)> f) {
    Element e = make(Element::Computed, mm);
    e.compute = std::move(f);
    return e;
}
Element memo(const QRectF &mm, const QString &name) {
    Element e = make(Element::Memo, mm);
    e.field = name;
    e.align = Qt::AlignLeft | Qt::AlignTop;
    return e;
}
// With `field` left empty, elementText() returns `text` as it stands. Placeholders such as {date}
// are not expanded here, since only Element::Text does that.
Element memoText(const QRectF &mm, const QString &words) {
    Element e = make(Element::Memo, mm);
    e.text = words;
    e.align = Qt::AlignLeft | Qt::AlignTop;
    return e;
}
Element hline(double x1, double x2, double y) { return make(Element::Line, QRectF(QPointF(x1, y), QPointF(x2, y))); }
Element vline(double x, double y1, double y2) { return make(Element::Line, QRectF(QPointF(x, y1), QPointF(x, y2))); }
Element rect(const QRectF &mm) { return make(Element::Rect, mm); }
Element image(const QRectF &mm, const QImage &img) { Element e = make(Element::Image, mm); e.image = img; return e; }
Element barcode(const QRectF &mm, const QString &name, BarcodeType type) {
    Element e = make(Element::Barcode, mm);
    e.field = name;
    e.barcode = type;
    return e;
}

// The width of the whole A4 sheet, margins included: 210 mm in portrait and 297 mm in landscape.
double Report::pageWidthMm() const {
    QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? a4.height() : a4.width();
}

// ---------------------------------------------------------------- Context

db::Query *Context::query(const QString &pipeline) const {
    if (pipeline.isEmpty()) return report_->data;
    return report_->pipelines.value(pipeline.toUpper(), nullptr);
}

// "Name.Field" reads from a pipeline only when the part before the dot is a known one; otherwise
// the whole name is taken as a field of the main query. A query that is missing, closed or empty
// gives an invalid QVariant, so bands can print before any data is open.
QVariant Context::value(const QString &name) const {
    db::Query *q = report_->data;
    QString f = name;
    int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && report_->pipelines.contains(name.left(dot).toUpper())) {
        q = report_->pipelines.value(name.left(dot).toUpper());
        f = name.mid(dot + 1);
    }
    if (!q || !q->active() || q->isEmpty()) return QVariant();
    return q->fieldByName(f).value();
}

QString Context::text(const QString &name) const {
    db::Query *q = report_->data;
    QString f = name;
    int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && report_->pipelines.contains(name.left(dot).toUpper())) {
        q = report_->pipelines.value(name.left(dot).toUpper());
        f = name.mid(dot + 1);
    }
    if (!q || !q->active() || q->isEmpty()) return QString();
    return q->fieldByName(f).displayText();
}

// Level -1 is the whole report and level g is group g, so the index is one higher than the level.
// A field no Sum element of the report names has no entry and gives a default Decimal, as does a
// field with no non-null value yet.
Decimal Context::sum(const QString &name) const {
    if (!sums_) return Decimal();
    const auto &m = (*sums_)[size_t(level_ + 1)];
    auto it = m.find(name.toUpper());
    return it == m.end() ? Decimal() : it->second;
}

int Context::count() const { return counts_ ? (*counts_)[size_t(level_ + 1)] : 0; }

// ---------------------------------------------------------------- Engine

class Engine {
public:
    explicit Engine(Report &root) : root_(root) {}

    // Page numbers can be filled in only after the last page is closed, because the total is not
    // known before. The finished document is moved out, so an Engine is good for one run.
    Document run() {
        doc_.title = root_.title;
        doc_.orientation = root_.orientation;
        QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        doc_.paperMm = root_.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
        doc_.marginsMm = QMarginsF(root_.marginLeft, root_.marginTop, root_.marginRight, root_.marginBottom);
        // The time is read once, so {date} and {time} are the same on all pages.
        now_ = root_.printTime.isValid() ? root_.printTime : Clock::currentDateTime();
        nowDate_ = br::formatDate(now_.date());
        nowTime_ = now_.time().toString(QStringLiteral("HH:mm:ss"));
        // Body bands must end above this line. On a portrait A4 sheet with a 10 mm bottom margin
        // and a 12 mm footer it lies at 297 - 10 - 12 = 275 mm.
        footerTop_ = doc_.paperMm.height() - root_.marginBottom - root_.pageFooter.height;
        startPage();
        runReport(root_, root_.marginLeft);
        finishPage();
        const QString total = QString::number(doc_.pageCount());
        // pageVars_ holds page and item indexes. They stay valid because items are only ever
        // appended to a page.
        for (auto [page, index] : pageVars_) {
            Item &it = doc_.pages[size_t(page)].items[size_t(index)];
            it.text.replace(QLatin1String("{pages}"), total).replace(QLatin1String("{page}"), QString::number(page + 1));
            it.text = cutToWidth(it.text, it.font, it.rect.width());
        }
        return std::move(doc_);
    }

private:
    // Running totals of one report while it is walked. Every sub-report run gets its own, so its
    // rows do not add to those of the report around it.
    struct State {
        Report *report;
        std::vector<std::map<QString, Decimal>> sums;  // [0] report, [g + 1] group g
        std::vector<int> counts;
    };

    struct Laid {
        std::vector<Item> items;
        std::vector<bool> vars;   // item text carries page variables
        double height = 0;
    };

    // The context points into `s` and copies nothing: it must not outlive the State, and it shows
    // totals as they are when it is asked.
    Context context(State &s, int level) {
        Context c;
        c.report_ = s.report;
        c.level_ = level;
        c.page_ = doc_.pageCount();
        c.sums_ = &s.sums;
        c.counts_ = &s.counts;
        return c;
    }

    void startPage() {
        // pages of a report hold about as many items as the one before
        const size_t before = doc_.pages.empty() ? 0 : doc_.pages.back().items.size();
        doc_.pages.emplace_back();
        doc_.pages.back().items.reserve(before);
        y_ = root_.marginTop;
        // The first page is opened before the root report has a state, so its header is given
        // these empty totals. Later pages use the root's running ones.
        State s{&root_, std::vector<std::map<QString, Decimal>>(root_.groups.size() + 1),
                std::vector<int>(root_.groups.size() + 1, 0)};
        if (!root_.pageHeader.empty()) {
            Context c = context(rootState_ ? *rootState_ : s, -1);
            if (printable(root_.pageHeader, c)) putWhole(render(root_.pageHeader, c, root_.marginLeft));
        }
        // Set after the header, which does not count as content. While it holds, no further page
        // break is made, and this keeps out pages without a body.
        fresh_ = true;
        // Taken anew for each page, because the header may be left out by its printWhen or grow
        // with a memo.
        bodyTop_ = y_;
    }

    // The footer goes to its fixed place wherever the body ended. This overwrites y_, so
    // startPage() must come before another body band is placed.
    void finishPage() {
        if (root_.pageFooter.empty()) return;
        State s{&root_, std::vector<std::map<QString, Decimal>>(root_.groups.size() + 1),
                std::vector<int>(root_.groups.size() + 1, 0)};
        Context c = context(rootState_ ? *rootState_ : s, -1);
        if (!printable(root_.pageFooter, c)) return;
        y_ = footerTop_;
        putWhole(render(root_.pageFooter, c, root_.marginLeft));
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // beforePrint runs first, so it can prepare what printWhen tests, and it runs even if
    // printWhen then refuses the band. An empty band calls neither.
    static bool printable(const Band &b, Context &c) {
        if (b.empty()) return false;
        if (b.beforePrint) b.beforePrint(c);
        return !b.printWhen || b.printWhen(c);
    }

    QString elementText(const Element &e, Context &c, bool &vars) {
        switch (e.kind) {
        case Element::Text: {
            // Only texts of the report itself are marked as carrying variables. A field whose data
            // happens to contain "{page}" is printed as it is.
            vars = e.text.contains(QLatin1Char('{'));
            if (!vars) return e.text;
            QString t = e.text;
            t.replace(QLatin1String("{date}"), nowDate_).replace(QLatin1String("{time}"), nowTime_);
            return t;
        }
        case Element::Field:
        case Element::Memo:
        case Element::Barcode: {
            if (e.field.isEmpty()) return e.text;
            QString f = e.field;
            db::Query *q = c.query();
            int dot = f.indexOf(QLatin1Char('.'));
            // Splits the name by the same rule as Context::value(), so that the field whose
            // display text is used belongs to the query the value came from.
            if (dot > 0 && c.query(f.left(dot))) { q = c.query(f.left(dot)); f = f.mid(dot + 1); }
            return formatValue(c.value(e.field), e, q, f);
        }
        case Element::Sum: {
            Decimal d = c.sum(e.field);
            // Halves round away from zero: 2.5 prints as 3 and -2.5 as -3.
            if (e.format == Format::Integer) return QString::number(d.toInt64(Rounding::HalfAwayFromZero));
            return d.toBr(e.decimals);
        }
        case Element::Count: return QString::number(c.count());
        case Element::Computed: return e.compute ? e.compute(c) : QString();
        default: return QString();
        }
    }

    // The band's items with y relative to the band's top; memos grow and
    // push down what lies below them.
    Laid render(const Band &b, Context &c, double x0) {
        Laid out;
        // A memo that needs more room than its rectangle; `by` is what it adds.
        struct Growth { double top; double bottom; double by; };
        std::vector<Growth> growths;
        // Items go straight into the band's list in element order; `owner` keeps
        // each item's element for the shift pass (bands are laid out per row,
        // so no per-element lists are made).
        std::vector<size_t> owner;
        out.items.reserve(b.elements.size());
        owner.reserve(b.elements.size());
        for (size_t i = 0; i < b.elements.size(); ++i) {
            const Element &e = b.elements[i];
            if (e.visibleWhen && !e.visibleWhen(c)) continue;
            QRectF r = e.rect.translated(x0, 0);
            // The item, its variable flag and its owner are added together, since the later passes
            // use one index for all three lists.
            auto add = [&](Item &&it, bool v = false) {
                out.items.push_back(std::move(it));
                out.vars.push_back(v);
                owner.push_back(i);
            };
            if (e.kind == Element::Line) {
                Item it = blank_; it.kind = Item::Line; it.rect = r; it.penMm = e.penMm; it.color = e.color;
                add(std::move(it));
                continue;
            }
            // The frame or fill is added before the text of the same element and so comes earlier
            // in the item list. A fill without a frame gets pen width 0.
            if (e.kind == Element::Rect || e.frame || e.fill.isValid()) {
                Item it = blank_; it.kind = Item::Rect; it.rect = r; it.penMm = (e.kind == Element::Rect || e.frame) ? e.penMm : 0;
                it.fill = e.fill; it.color = e.color;
                add(std::move(it));
                if (e.kind == Element::Rect) continue;
            }
            if (e.kind == Element::Image) {
                if (e.image.isNull()) continue;
                Item it = blank_; it.kind = Item::Image; it.image = e.image;
                // The picture is scaled to fit the box without distortion and stays at its top
                // left corner, so it may leave room at the right or below.
                QSizeF sz = QSizeF(e.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                it.rect = QRectF(r.topLeft(), sz);
                add(std::move(it));
                continue;
            }
            bool v = false;
            QString t = elementText(e, c, v);
            if (e.kind == Element::Barcode) {
                if (t.isEmpty()) continue;
                QRectF area = r;
                const Measured &m = fonts_.of(e);
                const QFont &f = m.font;
                // The caption takes one line from the bottom of the box, but at least 1 mm of
                // height is kept for the bars.
                if (e.showBarcodeText) area.setHeight(std::max(1.0, r.height() - m.lineMm));
                Item bars = blank_; bars.kind = Item::Bars; bars.color = e.color; bars.bars = barcodeBars(e.barcode, t, area);
                add(std::move(bars));
                if (e.showBarcodeText) {
                    Item it = blank_; it.kind = Item::Text; it.font = f; it.text = t; it.align = Qt::AlignHCenter | Qt::AlignBottom;
                    it.rect = QRectF(r.left(), area.bottom(), r.width(), r.bottom() - area.bottom());
                    add(std::move(it));
                }
                continue;
            }
            const Measured &m = fonts_.of(e);
            const QFont &f = m.font;
            if (e.kind == Element::Memo) {
                const double lh = m.lineMm;
                QStringList lines = wrap(t, m, r.width());
                while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
                for (int k = 0; k < lines.size(); ++k) {
                    Item it = blank_; it.kind = Item::Text; it.font = f; it.text = lines[k]; it.color = e.color;
                    it.align = (e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    it.rect = QRectF(r.left(), r.top() + k * lh, r.width(), lh);
                    add(std::move(it));
                }
                // Blank lines at the end have been removed and do not count. A memo shorter than
                // its box keeps the box's height; nothing moves up.
                double need = lines.size() * lh;
                if (need > r.height()) growths.push_back({e.rect.top(), e.rect.bottom(), need - r.height()});
                continue;
            }
            // a text that is no memo is cut at its box, never painted over its neighbours
            Item it = blank_; it.kind = Item::Text; it.font = f; it.text = v ? t : cutToWidth(t, m, r.width());
            // A text with page variables is not cut yet, because the placeholders are not as wide
            // as the numbers that replace them.
            it.align = e.align; it.color = e.color; it.rect = r;
            add(std::move(it), v);
        }
        // An element at or below a growing memo's bottom moves down by that
        // memo's growth plus however far the memo itself was moved, so growth
        // adds up through a stack; memos side by side move what is below them
        // by the larger growth. Width is not looked at: labels sit beside the
        // memos they name and follow the memo above as the memo does.
        std::stable_sort(growths.begin(), growths.end(), [](const Growth &a, const Growth &b) { return a.top < b.top; });
        // Finds the largest shift among the first `upTo` growths that end at or above `top`. Say a
        // memo from 0 to 5 grows by 10 and one from 5 to 10 by 3: the second gets 3 + 10 = 13, and
        // an element at 10 moves down by 13.
        auto shiftAt = [&](double top, size_t upTo) {
            double shift = 0;
            for (size_t j = 0; j < upTo; ++j)
                if (top >= growths[j].bottom - 1e-6) shift = std::max(shift, growths[j].by);
            return shift;
        };
        // `by` becomes the memo's own shift plus its growth, so one pass over
        // the growths above decides where anything ends up.
        for (size_t j = 0; j < growths.size(); ++j) growths[j].by += shiftAt(growths[j].top, j);
        double growth = 0;
        for (const Growth &g : growths) growth = std::max(growth, g.by);
        double height = b.height + growth;
        for (size_t k = 0; k < out.items.size(); ++k) {
            const Element &e = b.elements[owner[k]];
            const double shift = growths.empty() ? 0 : shiftAt(e.rect.top(), growths.size());
            // A stretched line or box grows by the band's whole growth instead of moving, so
            // column rules and frames reach the band's new bottom.
            Item &it = out.items[k];
            if (e.stretch && (it.kind == Item::Line || it.kind == Item::Rect))
                it.rect.setBottom(it.rect.bottom() + growth);
            else if (shift > 0 && it.kind != Item::Bars)
                it.rect.translate(0, shift);
            for (QRectF &bar : it.bars) bar.translate(0, shift);
            // An item that reaches below the band's declared height makes the band taller, so the
            // next band starts beneath it.
            height = std::max(height, it.rect.bottom());
        }
        out.height = height;
        return out;
    }

    // Moves an item from band to page coordinates. The index is noted before the item is appended,
    // so it is the place the item is about to take.
    void place(Item it, bool vars, double dy) {
        it.rect.translate(0, dy);
        for (QRectF &bar : it.bars) bar.translate(0, dy);
        auto &items = doc_.pages.back().items;
        if (vars) pageVars_.push_back({doc_.pageCount() - 1, int(items.size())});
        items.push_back(std::move(it));
    }

    // Page header and footer: placed as they are, never split.
    void putWhole(Laid l) {
        for (size_t i = 0; i < l.items.size(); ++i) place(std::move(l.items[i]), l.vars[i], y_);
        y_ += l.height;
    }

    // A body band: on the current page when it fits, else on the next; a band
    // taller than a whole page continues over as many pages as it needs, cut
    // between its lines.
    // Each item is placed once, so it is moved out of the band.
    void putBody(Laid l) {
        // A band that would fit on an empty page moves there whole; a taller
        // one starts here and continues.
        if (y_ + l.height > footerTop_ + 1e-6 && !fresh_ && l.height <= footerTop_ - bodyTop_ + 1e-6) newPage();
        if (l.height <= footerTop_ - y_ + 1e-6) {
            for (size_t i = 0; i < l.items.size(); ++i) place(std::move(l.items[i]), l.vars[i], y_);
            y_ += l.height;
            fresh_ = false;
            return;
        }
        // `offset` is how much of the band lies on earlier pages. With a body from 20 to 280 and
        // y_ at 200, a band of 300 mm has 80 mm of room; the rest continues with offset 80 at 20
        // on the next page and ends at 20 + 220 = 240.
        double offset = 0;
        std::vector<size_t> left(l.items.size());
        for (size_t i = 0; i < left.size(); ++i) left[i] = i;
        while (true) {
            const double room = footerTop_ - y_;
            if (l.height - offset <= room + 1e-6 || left.empty()) {
                for (size_t i : left) place(std::move(l.items[i]), l.vars[i], y_ - offset);
                y_ += l.height - offset;
                break;
            }
            const double cut = offset + room;
            std::vector<size_t> next;
            for (size_t i : left) {
                const Item &it = l.items[i];
                // A line of text goes over whole if its bottom passes the cut. Any other item is
                // judged by its top and stays on the page where it begins.
                bool splitsOff = it.kind == Item::Text ? it.rect.bottom() > cut + 1e-6 : it.rect.top() >= cut - 1e-6;
                if (splitsOff) next.push_back(i);
                else place(std::move(l.items[i]), l.vars[i], y_ - offset);
            }
            double nextOffset = cut;
            if (!next.empty()) {
                // The next page begins at the highest item carried over. A text line from 78 to 83
                // with the cut at 80 gives 78, so it starts at the top of the body; a gap after
                // the cut is skipped in the same way.
                nextOffset = l.items[next.front()].rect.top();
                for (size_t i : next) nextOffset = std::min(nextOffset, l.items[i].rect.top());
            }
            if (next.size() == left.size() && fresh_ && nextOffset <= offset + 1e-6) {
                // Nothing fits even on an empty page: print it as it is.
                for (size_t i : next) place(std::move(l.items[i]), l.vars[i], y_ - offset);
                y_ += l.height - offset;
                break;
            }
            left = std::move(next);
            // The offset never goes back, even if a carried item begins above what was already
            // passed.
            offset = std::max(offset, nextOffset);
            newPage();
        }
        fresh_ = false;
    }

    // Prints one body band and then its sub-reports, beneath it and at the same left edge. A band
    // that is not printed takes its sub-reports with it.
    void band(const Band &b, State &s, int level, double x0) {
        Context c = context(s, level);
        if (!printable(b, c)) return;
        if (b.newPageBefore && !fresh_) newPage();
        // The break above may have added a page after the context was made, so the number is
        // refreshed before callbacks read it.
        c.page_ = doc_.pageCount();
        putBody(render(b, c, x0));
        for (const SubReport &sub : b.subReports) {
            if (!sub.report || (sub.when && !sub.when(c))) continue;
            Report &child = *sub.report;
            if (child.data && !sub.links.empty()) {
                // A linked query is closed, given the master row's values and opened again, so it
                // runs once per master band. Without links its query is left as it is, and its
                // rows are walked again each time.
                child.data->close();
                for (const auto &[param, masterField] : sub.links) child.data->paramByName(param).setValue(c.value(masterField));
                child.data->open();
            }
            runReport(child, x0);
        }
    }

    // Names are put in upper case, as Context::sum() looks them up that way. Sub-reports are not
    // scanned, as each collects its own when it runs.
    static std::set<QString> summedFields(const Report &r) {
        std::set<QString> out;
        auto scan = [&](const Band &b) {
            for (const Element &e : b.elements)
                if (e.kind == Element::Sum) out.insert(e.field.toUpper());
        };
        scan(r.titleBand); scan(r.pageHeader); scan(r.detail); scan(r.summary); scan(r.pageFooter);
        for (const Group &g : r.groups) { scan(g.header); scan(g.footer); }
        return out;
    }

    // Prints the title, then for each row the headers of the groups that begin, the detail and the
    // footers of the groups that end, and last the summary. A report without a query prints just
    // title and summary.
    void runReport(Report &r, double x0) {
        const size_t groups = r.groups.size();
        State s{&r, std::vector<std::map<QString, Decimal>>(groups + 1), std::vector<int>(groups + 1, 0)};
        State *outer = rootState_;
        // Page headers and footers belong to the root report, so a page break inside a sub-report
        // prints them with the root's totals, not the sub-report's.
        if (&r == &root_) rootState_ = &s;
        const std::set<QString> summed = summedFields(r);

        band(r.titleBand, s, -1, x0);
        db::Query *q = r.data;
        if (q) {
            if (!q->active()) q->open();
            q->fetchAll();
            // The walk leaves the caller's row current and its controls quiet.
            struct Position {
                db::Query *q;
                int row;
                Position(db::Query *query) : q(query), row(query->recNo()) { q->disableControls(); }
                ~Position() {
                    // Going back to the row may throw, and an exception leaving a destructor would
                    // end the program. The row is checked first because the query may have had no
                    // current one.
                    try { if (row >= 0 && row < q->recordCount()) q->setRecNo(row); } catch (...) {}
                    q->enableControls();
                }
            } keep(q);
            const int n = q->recordCount();
            std::vector<int> groupCols;
            for (const Group &g : r.groups) groupCols.push_back(q->fieldByName(g.field).index());
            // Gives the outermost group whose value differs between two rows, or the number of
            // groups if none does. With groups region and city, a new city in the same region
            // gives 1 and a new region gives 0, which restarts the city as well. The rows are
            // compared without moving the cursor.
            auto changedLevel = [&](int a, int b) {
                for (size_t g = 0; g < groups; ++g)
                    if (!db::valuesEqual(q->valueAt(a, groupCols[g]), q->valueAt(b, groupCols[g]))) return int(g);
                return int(groups);
            };
            for (int i = 0; i < n; ++i) {
                q->setRecNo(i);
                const int from = i == 0 ? 0 : changedLevel(i - 1, i);
                for (size_t g = size_t(from); g < groups; ++g) {
                    // Totals are cleared before the header prints, so a header sees its group at
                    // zero while the outer groups keep theirs.
                    s.sums[g + 1].clear();
                    s.counts[g + 1] = 0;
                    if (r.groups[g].newPage && i > 0 && !fresh_) newPage();
                    band(r.groups[g].header, s, int(g), x0);
                }
                // The row is added before its detail band prints, so a Sum or Count in the detail
                // is a running total that includes this row. A null, or a field the query lacks,
                // adds nothing.
                for (const QString &f : summed) {
                    db::Field fld = q->findField(f);
                    if (!fld.isValid() || fld.isNull()) continue;
                    Decimal v = fld.asDecimal();
                    for (auto &m : s.sums) m[f] += v;
                }
                for (int &cnt : s.counts) ++cnt;
                // The detail prints at the level of the innermost group, or at report level (-1)
                // when there are no groups.
                band(r.detail, s, int(groups) - 1, x0);
                // Looking ahead to the next row closes groups while their last row is still
                // current, so footers can show its fields. They print from the innermost outwards,
                // and the last row closes all of them.
                const int to = i == n - 1 ? 0 : changedLevel(i, i + 1);
                for (int g = int(groups) - 1; g >= to; --g) band(r.groups[size_t(g)].footer, s, g, x0);
            }
        }
        band(r.summary, s, -1, x0);
        if (&r == &root_) rootState_ = outer;
    }

    Report &root_;
    Fonts fonts_;
    // a new item is copied from this one: a default font is looked up in the
    // application each time, a copied one is shared
    const Item blank_{};
    Document doc_;
    QDateTime now_;
    QString nowDate_, nowTime_;
    double y_ = 0;
    double footerTop_ = 0;
    bool fresh_ = true;
    double bodyTop_ = 0;
    State *rootState_ = nullptr;
    std::vector<std::pair<int, int>> pageVars_;
};

Document Report::layout() {
    return Engine(*this).run();
}

} // namespace valto::report
