/*
 * Draws, prints, saves and checks a report whose items are already placed in millimetres. Screen
 * and printer share one drawing routine, which takes a scale in device pixels per millimetre,
 * while both PDF outputs go through the separate PDF writer. Cutting and checking text use that
 * writer's font widths rather than the painter's, so they agree with what the PDF shows. These
 * methods leave the document unchanged.
 */
#include "page.h"

#include <QBuffer>

#include "pdfwriter.h"
#include "platform/core/errors.h"

#include <QPageSize>
#include <algorithm>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

namespace valto::report {

// Margins are zero because item positions count from the paper's corner and already include the
// report's margins.
QPageLayout Document::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QStringList Document::pageTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    for (const Item &it : pages[size_t(page)].items)
        if (it.kind == Item::Text) out << it.text;
    return out;
}

// Drops one character at a time from the end and measures again. Three characters of 5 mm in a 12
// mm box go from 15 to 10 mm, so two remain. The tiny allowance keeps rounding from cutting text
// that fits exactly.
QString cutToWidth(const QString &text, const QFont &font, double widthMm) {
    if (text.isEmpty() || textWidthMm(font, text) <= widthMm + 1e-6) return text;
    int n = int(text.size());
    while (n > 0 && textWidthMm(font, QStringView(text).left(n)) > widthMm + 1e-6) --n;
    // a surrogate pair is never split
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

// Trailing blanks are ignored. Leading blanks count when the text is aligned but are left out of
// the returned rectangle.
QRectF Document::textExtent(const Item &it) {
    QString t = it.text;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    int lead = 0;
    while (lead < t.size() && t.at(lead).isSpace()) ++lead;
    const double full = textWidthMm(it.font, t);
    const double inked = textWidthMm(it.font, QStringView(t).mid(lead));
    const StdFont &f = stdFont(it.font);
    const double pt = it.font.pointSizeF() > 0 ? it.font.pointSizeF() : 9.0;
    // Font heights are thousandths of the point size: 1100 units at 10 points are 11 points, or
    // 3.88 mm. A lower box limits the line to its own height.
    const double line = std::min(it.rect.height(), (f.ascent + f.descent) * pt / 1000.0 * 25.4 / 72.0);
    double x = it.rect.left();
    if (it.align & Qt::AlignRight) x = it.rect.right() - full;
    else if (it.align & Qt::AlignHCenter) x = it.rect.left() + (it.rect.width() - full) / 2;
    double y = it.rect.top();
    if (it.align & Qt::AlignBottom) y = it.rect.bottom() - line;
    else if (it.align & Qt::AlignVCenter) y = it.rect.top() + (it.rect.height() - line) / 2;
    // Skips the leading blanks. With a full width of 20 mm, 18 mm of it inked, right-aligned at
    // 100 mm, the line starts at 80 and the ink at 82.
    return QRectF(x + (full - inked), y, inked, line);
}

QStringList Document::layoutFaults() const {
    // a hair of touching is no fault: glyph boxes carry some blank around the ink
    constexpr double tol = 0.3;
    const QRectF printable = QRectF(QPointF(0, 0), paperMm).marginsRemoved(marginsMm).adjusted(-tol, -tol, tol, tol);
    QStringList faults;
    for (int p = 0; p < pageCount(); ++p) {
        std::vector<std::pair<QRectF, const Item *>> texts;
        for (const Item &it : pages[size_t(p)].items) {
            if (it.kind != Item::Text || it.text.trimmed().isEmpty()) continue;
            const QRectF e = textExtent(it);
            if (!printable.contains(e))
                faults << QStringLiteral("página %1: \"%2\" fora da área de impressão").arg(p + 1).arg(it.text);
            texts.emplace_back(e, &it);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                // Each pair is compared once. Rectangles that lie apart give an empty
                // intersection, and the overlap must pass the tolerance in both directions to be
                // reported.
                const QRectF o = texts[i].first.intersected(texts[j].first);
                if (o.width() > tol && o.height() > tol)
                    faults << QStringLiteral("página %1: \"%2\" sobre \"%3\"").arg(p + 1).arg(texts[i].second->text, texts[j].second->text);
            }
    }
    return faults;
}

void Document::renderPage(int page, QPainter &p, double s) const {
    if (page < 0 || page >= pageCount()) return;
    // Fonts are sized in points by the device; scale them to the page's zoom.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    // Makes the text grow with the page, not with the device's resolution. At 4 pixels per mm and
    // 96 dpi the factor is 1.058, so 10 points become 14.1 pixels, which is 3.53 mm at that scale.
    const double fontScale = 25.4 * s / dpi;
    auto scaled = [s](const QRectF &r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item &it : pages[size_t(page)].items) {
        switch (it.kind) {
        case Item::Text: {
            // unkerned, as the layout measured it and the PDF shows it
            QFont f = it.font;
            f.setKerning(false);
            f.setPointSizeF(it.font.pointSizeF() * fontScale);
            p.setFont(f);
            p.setPen(it.color);
            p.drawText(scaled(it.rect), int(it.align) | Qt::TextSingleLine | Qt::TextDontClip, it.text);
            break;
        }
        case Item::Line:
            // A flat cap ends the line exactly at its end points instead of half a pen width
            // beyond.
            p.setPen(QPen(it.color, it.penMm * s, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(it.rect.left() * s, it.rect.top() * s), QPointF(it.rect.right() * s, it.rect.bottom() * s));
            break;
        case Item::Rect:
            // Qt draws a pen of width 0 as a one-pixel line, so a frame of 0 needs NoPen to
            // vanish.
            p.setPen(it.penMm > 0 ? QPen(it.color, it.penMm * s) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(scaled(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case Item::Image:
            if (!it.image.isNull()) p.drawImage(scaled(it.rect), it.image);
            break;
        case Item::Bars:
            p.setPen(Qt::NoPen);
            p.setBrush(it.color);
            for (const QRectF &b : it.bars) p.drawRect(scaled(b));
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
    p.restore();
}

void Document::print(QPagedPaintDevice &device, int first, int last) const {
    if (pages.empty()) return;
    // Out-of-range limits are pulled in: with 5 pages, 2 and -1 print pages 2 to 5.
    if (last < 0 || last > pageCount()) last = pageCount();
    if (first < 1) first = 1;
    // Full page mode puts the origin at the paper's corner, where the items count from. This and
    // the layout are set before the painter begins, so that the first page has them too.
    if (auto *printer = dynamic_cast<QPrinter *>(&device)) printer->setFullPage(true);
    device.setPageLayout(pageLayout());
    QPainter p;
    if (!p.begin(&device)) throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    const double s = device.logicalDpiX() / 25.4;
    for (int i = first; i <= last; ++i) {
        // Beginning the painter already opened the first page, so a new one is asked for only
        // between pages.
        if (i > first) device.newPage();
        renderPage(i - 1, p, s);
    }
    p.end();
}

void Document::writePdf(const QString &path) const {
    QSaveFile file(path);
    // Unbuffered: a write the disk cuts short shows in its count, where a
    // buffered one would be committed cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
    // The writer knows only a device, so its error is replaced by one that names the path. Leaving
    // by a throw skips the commit, and QSaveFile then discards its temporary file.
    try {
        report::writePdf(*this, file);
    } catch (const Error &) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
}

// A failure in the writer passes to the caller as it is.
QByteArray Document::pdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::writePdf(*this, buffer);
    buffer.close();
    return bytes;
}

} // namespace valto::report
