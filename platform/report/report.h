#pragma once
// A band report described in code: title, page header and footer, groups with
// header and footer, detail and summary over a query (the main pipeline), with
// other queries reachable by name and detail-linked sub-reports. layout() runs
// it once into a Document.

#include "page.h"
#include "platform/core/decimal.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace valto::db { class Query; }

namespace valto::report {

class Context;
class Report;

enum class Format { Auto, Text, Number, Integer, Date, DateTime };
enum class BarcodeType { Code128, Interleaved2of5 };

// One thing printed in a band. Positions are millimetres from the band's
// top-left corner. Built with the factory functions below and the setters.
struct Element {
    enum Kind { Text, Field, Sum, Count, Computed, Memo, Line, Rect, Image, Barcode };
    Kind kind = Text;
    QRectF rect;
    QString text;          // Text: the words ("{page}", "{pages}", "{date}", "{time}" are replaced)
    QString field;         // Field, Sum, Memo, Barcode: the field; "PIPE.FIELD" reads another pipeline
    Format format = Format::Auto;
    int decimals = 2;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString family = QStringLiteral("Liberation Sans");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    QColor fill;
    double penMm = 0.2;
    bool frame = false;    // a frame around a text
    QImage image;
    BarcodeType barcode = BarcodeType::Code128;
    bool showBarcodeText = false;
    bool stretch = false;  // lines and frames: their bottom follows the band when a memo grows it
    std::function<QString(Context &)> compute;  // Computed: the text
    std::function<bool(Context &)> visibleWhen;

    Element &size(double pt) { pointSize = pt; return *this; }
    Element &setBold(bool on = true) { bold = on; return *this; }
    Element &setItalic(bool on = true) { italic = on; return *this; }
    Element &right() { align = Qt::AlignRight | Qt::AlignVCenter; return *this; }
    Element &center() { align = Qt::AlignHCenter | Qt::AlignVCenter; return *this; }
    Element &number(int places) { format = Format::Number; decimals = places; return *this; }
    Element &integer() { format = Format::Integer; return *this; }
    Element &date() { format = Format::Date; return *this; }
    Element &dateTime() { format = Format::DateTime; return *this; }
    Element &framed(bool on = true) { frame = on; return *this; }
    Element &filled(const QColor &c) { fill = c; return *this; }
    Element &pen(double mm) { penMm = mm; return *this; }
    Element &withText() { showBarcodeText = true; return *this; }
    Element &stretches() { stretch = true; return *this; }
    Element &when(std::function<bool(Context &)> f) { visibleWhen = std::move(f); return *this; }
};

Element text(const QRectF &mm, const QString &words);
Element field(const QRectF &mm, const QString &name);
Element sum(const QRectF &mm, const QString &name);      // of the enclosing group, or of the report in the summary
Element count(const QRectF &mm);                          // detail rows of the enclosing group or report
Element computed(const QRectF &mm, std::function<QString(Context &)> f);
Element memo(const QRectF &mm, const QString &name);     // grows downwards with its text
Element memoText(const QRectF &mm, const QString &words);
Element hline(double x1, double x2, double y);
Element vline(double x, double y1, double y2);
Element rect(const QRectF &mm);
Element image(const QRectF &mm, const QImage &img);
Element barcode(const QRectF &mm, const QString &name, BarcodeType type);

struct SubReport {
    std::shared_ptr<Report> report;
    // Child query parameter := master field, set before the child runs for a master row.
    std::vector<std::pair<QString, QString>> links;
    std::function<bool(Context &)> when;   // runs for the master row only when this holds
};

struct Band {
    double height = 0;     // mm; 0 with no elements prints nothing
    std::vector<Element> elements;
    std::vector<SubReport> subReports;     // laid out below the band, full width
    std::function<bool(Context &)> printWhen;
    std::function<void(Context &)> beforePrint;
    bool newPageBefore = false;

    Element &add(Element e) { elements.push_back(std::move(e)); return elements.back(); }
    bool empty() const { return height <= 0 && elements.empty() && subReports.empty(); }
};

struct Group {
    QString field;         // a new group starts when its value changes
    Band header;
    Band footer;
    bool newPage = false;  // each group after the first starts a page
};

class Report {
public:
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm, A4
    QDateTime printTime;   // "{date}" and "{time}"; now when not set

    Band titleBand, pageHeader, detail, summary, pageFooter;
    std::vector<Group> groups;   // outermost first

    db::Query *data = nullptr;                // main pipeline
    QMap<QString, db::Query *> pipelines;     // others, by upper-case name

    void addPipeline(const QString &name, db::Query *q) { pipelines.insert(name.toUpper(), q); }
    double pageWidthMm() const;   // paper width as oriented
    double printableWidthMm() const { return pageWidthMm() - marginLeft - marginRight; }

    Document layout();
};

// What a band sees while it is laid out.
class Context {
public:
    db::Query *query(const QString &pipeline = QString()) const;
    QVariant value(const QString &name) const;     // "FIELD" or "PIPE.FIELD"
    QString text(const QString &name) const;       // displayed form
    Decimal sum(const QString &name) const;        // of the current group level
    int count() const;
    int groupLevel() const { return level_; }      // -1 report, 0.. groups
    int page() const { return page_; }             // 1-based; the total is known only when drawn

private:
    friend class Engine;
    const Report *report_ = nullptr;
    int level_ = -1;
    int page_ = 1;
    const std::vector<std::map<QString, Decimal>> *sums_ = nullptr;
    const std::vector<int> *counts_ = nullptr;
};

} // namespace valto::report
