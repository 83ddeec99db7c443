#pragma once
// The laid-out report: pages of positioned items in millimetres. It is made
// once and then drawn as it is on the screen, a printer or a PDF file.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace valto::report {

struct Item {
    enum Kind { Text, Line, Rect, Image, Bars };
    Kind kind = Text;
    QRectF rect;                 // mm from the paper's top-left corner; a line runs from topLeft to bottomRight
    QString text;                // one line, already broken
    QFont font;                  // point size as printed
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;                 // rectangles: invalid for none
    double penMm = 0.2;          // lines and frames; 0 draws no frame
    QImage image;
    std::vector<QRectF> bars;    // bar codes: filled rectangles in mm

    // QFont has no move constructor: the font is shared (a copy only counts a
    // reference), never default-made, which asks the application for its font.
    Item() = default;
    Item(const Item &) = default;
    Item &operator=(const Item &) = default;
    Item(Item &&o) noexcept
        : kind(o.kind), rect(o.rect), text(std::move(o.text)), font(o.font), align(o.align), color(o.color),
          fill(o.fill), penMm(o.penMm), image(std::move(o.image)), bars(std::move(o.bars)) {}
    Item &operator=(Item &&) noexcept = default;
};

struct Page {
    std::vector<Item> items;
};

// The longest start of text that fits width mm in the font (unkerned, as
// it prints); a box too narrow for the whole text cuts it there.
QString cutToWidth(const QString &text, const QFont &font, double widthMm);

class Document {
public:
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperMm{210.0, 297.0};  // as oriented
    QMarginsF marginsMm;           // the report's margins: what lies inside is printable
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QPageLayout pageLayout() const;

    // Every text of a page, in drawing order (what a reader of the page sees).
    QStringList pageTexts(int page) const;

    // Where an item's text is inked: its measured width placed in its box by
    // its alignment, one line high.
    static QRectF textExtent(const Item &it);
    // Text printed over other text, or outside the printable area, one line
    // per fault ("página 2: ..."); empty for a sound layout.
    QStringList layoutFaults() const;

    // Draws one page with its top-left corner at the painter's origin,
    // pxPerMm device pixels to the millimetre.
    void renderPage(int page, QPainter &p, double pxPerMm) const;

    // Pages first..last (1-based, inclusive) on an open paged device.
    void print(QPagedPaintDevice &device, int first = 1, int last = -1) const;
    // Writes the whole document as PDF; throws valto::Error when the file
    // cannot be written. The file is replaced whole or left as it was.
    void writePdf(const QString &path) const;
    // The same PDF in memory, for a document stored or sent without a file.
    QByteArray pdf() const;
};

} // namespace valto::report
