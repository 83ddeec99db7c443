/*
 * Builds a whole PDF as one byte string and writes it to the device in a single call. Each page's
 * items become a compressed drawing stream, and the numbered objects are appended one after
 * another with their offsets noted for the cross-reference table. Pages come first because drawing
 * them reveals which fonts and images are used; the fonts and the shared resources follow. Text is
 * placed with a width table measured once from installed fonts, and the same table goes into the
 * file and serves the layout's measuring. Fonts are named, not embedded.
 */
#include "pdfwriter.h"

#include "page.h"
#include "platform/core/errors.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <cmath>
#include <string>
#include <vector>
#include <zlib.h>

namespace valto::report {

namespace {

// WinAnsi codes 0x80..0x9F and the characters they stand for.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a code equals its Unicode value. A result of 0 means the code has no
// character.
char16_t unicodeOf(int code) {
    if (code >= 0x80 && code < 0xA0) return kWinAnsiHigh[code - 0x80];
    return char16_t(code);
}

// Ordered by family in fours, and in each four as regular, bold, italic, bold italic.
// stdFontIndex() computes positions in this order: Times-Italic is 4 + 2 = 6.
constexpr const char *kBaseFonts[12] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
// Measured in place of the names above, one family for each group of four. When a family is not
// installed Qt picks another, and the widths are then that one's.
constexpr const char *kSystemFamilies[3] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};

// Measured once per process at the font's own design size, where advances
// are whole font units and nothing is hinted.
std::array<StdFont, 12> measureFonts() {
    std::array<StdFont, 12> out;
    constexpr int kPx = 2048;
    for (int i = 0; i < 12; ++i) {
        QFont f(QString::fromLatin1(kSystemFamilies[i / 4]));
        f.setPixelSize(kPx);
        f.setBold(i % 4 == 1 || i % 4 == 3);
        f.setItalic(i % 4 >= 2);
        // Without kerning an advance does not depend on its neighbour, so a text's width is the
        // plain sum of its characters' widths.
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        QFontMetricsF fm(f);
        StdFont &s = out[size_t(i)];
        s.baseFont = kBaseFonts[i];
        // Turns pixels at this size into thousandths of the font size, the unit of PDF widths: an
        // advance of 1139 pixels becomes 556.15.
        const double k = 1000.0 / kPx;
        // Codes without a character take the width of the question mark, which is what winAnsi()
        // returns for characters it cannot map.
        const double unknown = fm.horizontalAdvance(QLatin1Char('?')) * k;
        for (int c = 0; c < 256; ++c) {
            const char16_t u = c < 32 ? 0 : unicodeOf(c);
            s.widths[size_t(c)] = u ? fm.horizontalAdvance(QChar(u)) * k : unknown;
        }
        s.ascent = fm.ascent() * k;
        s.descent = fm.descent() * k;
        s.leading = fm.leading() * k;
    }
    return out;
}

// ------------------------------------------------------------- output

// Numbers to the hundredth (coordinates in points) or the thousandth
// (colour parts), without trailing zeros.
void num(std::string &o, double v, int places = 2) {
    // Works on a scaled integer, so the decimal sign never follows the locale. 12.5 becomes 1250,
    // then 12 and 50, written 12.5; -0.004 rounds to 0 and gets no minus sign.
    const int scale = places == 3 ? 1000 : 100;
    long long n = std::llround(v * scale);
    if (n < 0) { o += '-'; n = -n; }
    char buf[24];
    int len = 0;
    long long whole = n / scale;
    // Digits come out lowest first and are copied in reverse. The loop runs at least once so that
    // 0 is written.
    do { buf[len++] = char('0' + whole % 10); whole /= 10; } while (whole);
    while (len) o += buf[--len];
    int frac = int(n % scale);
    if (frac) {
        o += '.';
        // Ends when nothing is left, which drops trailing zeros but keeps inner ones: 1.05 leaves
        // 5, written as 0 and then 5.
        for (int div = scale / 10; frac; div /= 10) {
            o += char('0' + frac / div);
            frac %= div;
        }
    }
}

void integer(std::string &o, long long v) { o += std::to_string(v); }

void color(std::string &o, const QColor &c, const char *op) {
    num(o, c.redF(), 3); o += ' ';
    num(o, c.greenF(), 3); o += ' ';
    num(o, c.blueF(), 3); o += ' ';
    o += op;
    o += '\n';
}

std::string deflate(const char *data, size_t size) {
    // The bound covers data that does not shrink, so the buffer is large enough. The call replaces
    // len with the size really used.
    uLongf len = compressBound(uLong(size));
    std::string out(len, '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(data), uLong(size),
                  Z_BEST_SPEED) != Z_OK)
        throw Error(QStringLiteral("Não foi possível gerar o PDF."));
    out.resize(len);
    return out;
}

// Serves one document once: run() moves the finished bytes out. It keeps a reference, so the
// document must outlive it.
class Writer {
public:
    explicit Writer(const Document &d) : d_(d) {}

    std::string run() {
        out_.reserve(size_t(64 * 1024) * size_t(std::max(1, d_.pageCount())));
        // The second line is a comment whose bytes above 127 tell other programs to treat the file
        // as binary.
        out_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        // fixed numbers: the catalog, the page tree, the document's
        // information and the resources every page shares
        offsets_.assign(5, 0);
        const double k = 72.0 / 25.4;
        // Page sizes are whole points, so A4 becomes 595 by 842. Vertical positions are taken from
        // this rounded height.
        pageW_ = std::round(d_.paperMm.width() * k);
        pageH_ = std::round(d_.paperMm.height() * k);
        std::vector<int> pages;
        // An empty document still gets one blank page, so the page tree is never empty.
        if (d_.pages.empty()) pages.push_back(page(nullptr));
        for (const Page &p : d_.pages) pages.push_back(page(&p));

        // Its number was reserved at the start, so the page objects could already name it as their
        // parent.
        begin(kPages);
        out_ += "<< /Type /Pages /Count ";
        integer(out_, long(pages.size()));
        out_ += " /Kids [";
        for (int n : pages) { integer(out_, n); out_ += " 0 R "; }
        out_ += "] >>\nendobj\n";

        std::string fonts, images;
        for (int i = 0; i < 12; ++i) {
            // A font that no text used has no object number and is left out of the file.
            if (!fontObj_[i]) continue;
            fonts += "/F"; integer(fonts, i); fonts += ' '; integer(fonts, fontObj_[i]); fonts += " 0 R ";
            begin(fontObj_[i]);
            const StdFont &f = stdFont(i);
            out_ += "<< /Type /Font /Subtype /Type1 /BaseFont /";
            out_ += f.baseFont;
            out_ += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
            // One width for each code from 32 to 255, in code order, as FirstChar and LastChar
            // announce.
            for (int c = 32; c < 256; ++c) { num(out_, f.widths[size_t(c)]); out_ += c % 16 == 15 ? '\n' : ' '; }
            out_ += "] >>\nendobj\n";
        }
        for (auto it = imageObj_.cbegin(); it != imageObj_.cend(); ++it) {
            // An image's name carries its object number, the same one the page streams use to draw
            // it.
            images += "/Im"; integer(images, it.value()); images += ' '; integer(images, it.value()); images += " 0 R ";
        }
        begin(kResources);
        out_ += "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << " + fonts + ">> /XObject << " + images + ">> >>\nendobj\n";

        begin(kInfo);
        // FEFF marks the title as UTF-16, high byte first, with four hex digits to each unit:
        // U+00E9 is written 00E9. In hex form no character needs escaping.
        out_ += "<< /Title <FEFF";
        static const char hex[] = "0123456789ABCDEF";
        for (QChar ch : d_.title) {
            const char16_t u = ch.unicode();
            for (int shift : {12, 8, 4, 0}) out_ += hex[(u >> shift) & 0xF];
        }
        out_ += "> /Creator (Valto) /Producer (Valto) >>\nendobj\n";

        begin(kCatalog);
        out_ += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";

        const size_t xref = out_.size();
        out_ += "xref\n0 ";
        integer(out_, long(offsets_.size()));
        // Entry 0 is the head of the list of free objects, which the format requires; the real
        // objects start at 1.
        out_ += "\n0000000000 65535 f \n";
        char line[24];
        for (size_t i = 1; i < offsets_.size(); ++i) {
            // Readers find an entry by its position, so each must be exactly 20 bytes long: ten
            // digits, five digits, the letter, the blanks and the line end.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
            out_ += line;
        }
        out_ += "trailer\n<< /Size ";
        integer(out_, long(offsets_.size()));
        out_ += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
        integer(out_, long(xref));
        out_ += "\n%%EOF\n";
        return std::move(out_);
    }

private:
    // The same numbers stand as plain text in the references written above and in page(), so a
    // change here must be made there too.
    static constexpr int kCatalog = 1, kPages = 2, kInfo = 3, kResources = 4;

    // Reserves a number before its object is written, so others can refer to it. A reserved number
    // must get its begin() later, or its table entry stays at offset 0.
    int next() {
        offsets_.push_back(0);
        return int(offsets_.size() - 1);
    }
    // Notes where the object starts, so it must be called exactly when the object's text is about
    // to follow, and not while another object is open.
    void begin(int obj) {
        offsets_[size_t(obj)] = out_.size();
        integer(out_, obj);
        out_ += " 0 obj\n";
    }

    double x(double mm) const { return mm * (72.0 / 25.4); }
    // PDF counts upward from the bottom edge, the items downward from the top: 25.4 mm down on a
    // page of 842 points is 770.
    double y(double mm) const { return pageH_ - mm * (72.0 / 25.4); }

    int page(const Page *p) {
        s_.clear();
        inText_ = false;
        // A new page starts in the viewer with black colours and no font. The remembered state
        // must start over as well, or the first change would be taken as already made. The values
        // of -1 match no real width or size, which forces the first one to be written.
        fill_ = stroke_ = QColor(Qt::black);
        lineWidth_ = -1;
        font_ = -1;
        fontSize_ = -1;
        if (p)
            for (const Item &it : p->items) item(it);
        if (inText_) s_ += "ET\n";

        const std::string z = deflate(s_.data(), s_.size());
        // Drawing an image writes its own objects to out_, so the contents object can begin only
        // after all items are done.
        const int contents = next();
        begin(contents);
        out_ += "<< /Length ";
        integer(out_, long(z.size()));
        out_ += " /Filter /FlateDecode >>\nstream\n";
        out_ += z;
        out_ += "\nendstream\nendobj\n";
        const int obj = next();
        begin(obj);
        out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        num(out_, pageW_); out_ += ' '; num(out_, pageH_);
        out_ += "] /Resources 4 0 R /Contents ";
        integer(out_, contents);
        out_ += " 0 R >>\nendobj\n";
        return obj;
    }

    // Lines, rectangles and images may not stand inside a text block. Texts that follow one
    // another share a block until another kind of item closes it.
    void endText() {
        if (inText_) { s_ += "ET\n"; inText_ = false; }
    }
    // Writes a colour only when it changes, so fill_ must match what the stream last set.
    void setFill(const QColor &c) {
        if (c == fill_) return;
        fill_ = c;
        color(s_, c, "rg");
    }
    void setStroke(const QColor &c, double widthPt) {
        if (c != stroke_) { stroke_ = c; color(s_, c, "RG"); }
        if (widthPt != lineWidth_) { lineWidth_ = widthPt; num(s_, widthPt); s_ += " w\n"; }
    }
    void rect(const QRectF &r) {
        // The rectangle is given by its lower left corner and its size. x() serves for the lengths
        // too, as it only converts units.
        num(s_, x(r.left())); s_ += ' '; num(s_, y(r.bottom())); s_ += ' ';
        num(s_, x(r.width())); s_ += ' '; num(s_, x(r.height())); s_ += " re\n";
    }

    void item(const Item &it) {
        switch (it.kind) {
        case Item::Text: text(it); break;
        case Item::Line:
            endText();
            setStroke(it.color, x(it.penMm));
            num(s_, x(it.rect.left())); s_ += ' '; num(s_, y(it.rect.top())); s_ += " m ";
            num(s_, x(it.rect.right())); s_ += ' '; num(s_, y(it.rect.bottom())); s_ += " l S\n";
            break;
        case Item::Rect: {
            const bool frame = it.penMm > 0, filled = it.fill.isValid();
            if (!frame && !filled) break;
            endText();
            if (filled) setFill(it.fill);
            if (frame) setStroke(it.color, x(it.penMm));
            // Negative sizes are turned positive first, so that the bottom edge is the lower one
            // on paper.
            rect(it.rect.normalized());
            // B fills and strokes, S only strokes and f only fills.
            s_ += frame && filled ? "B\n" : frame ? "S\n" : "f\n";
            break;
        }
        case Item::Image: {
            if (it.image.isNull()) break;
            endText();
            const int obj = image(it.image);
            s_ += "q ";
            // PDF draws an image in a square of side 1. The matrix stretches it to the item's size
            // and moves it to the lower left corner; q and Q keep that matrix from reaching later
            // items.
            num(s_, x(it.rect.width())); s_ += " 0 0 "; num(s_, x(it.rect.height())); s_ += ' ';
            num(s_, x(it.rect.left())); s_ += ' '; num(s_, y(it.rect.bottom())); s_ += " cm /Im";
            integer(s_, obj);
            s_ += " Do Q\n";
            break;
        }
        case Item::Bars:
            if (it.bars.empty()) break;
            endText();
            setFill(it.color);
            // The bars are gathered into one path and filled together, with a single fill command.
            for (const QRectF &b : it.bars) rect(b);
            s_ += "f\n";
            break;
        }
    }

    void text(const Item &it) {
        if (it.text.isEmpty()) return;
        // items of one element share their font: mapping it once is enough
        if (!(it.font == lastFont_)) { lastFont_ = it.font; lastIndex_ = stdFontIndex(it.font); }
        const int fi = lastIndex_;
        const StdFont &f = stdFont(fi);
        // Fonts sized in pixels are taken at 96 dpi: 16 pixels are 12 points.
        const double size = it.font.pointSizeF() > 0 ? it.font.pointSizeF() : it.font.pixelSize() * 0.75;
        bytes_.clear();
        double units = 0;
        const QChar *chars = it.text.constData();
        const qsizetype n = it.text.size();
        qsizetype trailing = n;   // blanks at the end do not count when aligning
        while (trailing > 0 && chars[trailing - 1] == QLatin1Char(' ')) --trailing;
        for (qsizetype i = 0; i < n; ++i) {
            char16_t u = chars[i].unicode();
            // A surrogate pair is one character to the reader, so its second half is skipped and
            // the pair becomes one question mark, as textWidthPt() counts it.
            if (QChar::isHighSurrogate(u) && i + 1 < n && chars[i + 1].isLowSurrogate()) ++i;
            unsigned char c = winAnsi(u);
            // Trailing blanks are still written to the page but add nothing to the width used for
            // alignment.
            if (i < trailing) units += f.widths[c];
            // Parentheses and backslashes have a meaning inside a PDF string. The added backslash
            // is not printed and so does not count in the width.
            if (c == '(' || c == ')' || c == '\\') bytes_ += '\\';
            bytes_ += char(c);
        }
        const double width = units * size / 1000.0;   // points
        const QRectF &r = it.rect;
        double left = x(r.left());
        if (it.align & Qt::AlignRight) left = x(r.right()) - width;
        else if (it.align & Qt::AlignHCenter) left = x(r.left()) + (x(r.width()) - width) / 2;
        const double ascent = f.ascent * size / 1000.0, height = (f.ascent + f.descent) * size / 1000.0;
        double top = x(r.top());   // distance from the paper's top, in points
        if (it.align & Qt::AlignBottom) top = x(r.bottom()) - height;
        else if (it.align & Qt::AlignVCenter) top = x(r.top()) + (x(r.height()) - height) / 2;
        // PDF places text by its baseline, which lies one ascent below the line's top. At 10
        // points with ascent 900 and descent 200, centred in a box from 100 to 120, the line is 11
        // high, its top is at 104.5 and the baseline on a page of 842 is 728.5.
        const double base = pageH_ - top - ascent;

        // The first use only reserves the number; run() writes the font's object after the pages.
        if (!fontObj_[fi]) fontObj_[fi] = next();
        if (!inText_) { s_ += "BT\n"; inText_ = true; }
        if (fi != font_ || size != fontSize_) {
            font_ = fi;
            fontSize_ = size;
            s_ += "/F"; integer(s_, fi); s_ += ' '; num(s_, size); s_ += " Tf\n";
        }
        setFill(it.color);
        // Sets the position outright, so a text does not depend on where the one before it ended.
        s_ += "1 0 0 1 "; num(s_, left); s_ += ' '; num(s_, base); s_ += " Tm (";
        s_ += bytes_;
        s_ += ") Tj\n";
    }

    // One image object per distinct image of the document, however many
    // pages show it.
    int image(const QImage &img) {
        // Copies that share their pixels have the same key. Equal pictures loaded separately have
        // different keys and are stored twice.
        const qint64 key = img.cacheKey();
        auto found = imageObj_.constFind(key);
        if (found != imageObj_.cend()) return found.value();
        const int w = img.width(), h = img.height();
        int mask = 0;
        // RGB data has no room for transparency, so it goes into a grey image of its own, written
        // first so that the colour image can name its number.
        if (img.hasAlphaChannel()) {
            const QImage a = img.convertToFormat(QImage::Format_Alpha8);
            std::string raw;
            raw.reserve(size_t(w) * size_t(h));
            for (int row = 0; row < h; ++row) raw.append(reinterpret_cast<const char *>(a.constScanLine(row)), size_t(w));
            mask = next();
            imageObject(mask, w, h, "/DeviceGray", deflate(raw.data(), raw.size()), 0);
        }
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        std::string raw;
        raw.reserve(size_t(w) * size_t(h) * 3);
        // Copied row by row because QImage pads its lines to 4 bytes and PDF expects none: 5
        // pixels take 15 bytes in a line of 16.
        for (int row = 0; row < h; ++row) raw.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), size_t(w) * 3);
        const int obj = next();
        imageObject(obj, w, h, "/DeviceRGB", deflate(raw.data(), raw.size()), mask);
        imageObj_.insert(key, obj);
        return obj;
    }

    void imageObject(int obj, int w, int h, const char *space, const std::string &data, int mask) {
        begin(obj);
        out_ += "<< /Type /XObject /Subtype /Image /Width ";
        integer(out_, w);
        out_ += " /Height ";
        integer(out_, h);
        out_ += " /ColorSpace ";
        out_ += space;
        out_ += " /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode /Length ";
        integer(out_, long(data.size()));
        // 0 stands for no mask, which is unambiguous because next() never gives out that number.
        if (mask) { out_ += " /SMask "; integer(out_, mask); out_ += " 0 R"; }
        out_ += " >>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }

    const Document &d_;
    // The whole file, the current page's stream before compression, and a scratch buffer for one
    // text, kept as a member to reuse its memory.
    std::string out_, s_, bytes_;
    std::vector<size_t> offsets_;
    double pageW_ = 0, pageH_ = 0;
    // Object numbers by font index, with 0 for a font not used so far.
    int fontObj_[12] = {};
    QHash<qint64, int> imageObj_;
    bool inText_ = false;
    QColor fill_, stroke_;
    double lineWidth_ = -1;
    int font_ = -1;
    double fontSize_ = -1;
    QFont lastFont_{QString()};
    int lastIndex_ = 0;
};

} // namespace

// ASCII and the upper Latin range keep their values; other characters are searched in the table,
// where position i means code 0x80 + i, so 0x20AC gives 0x80. The range test spares most other
// characters the search and keeps 0 from matching an unassigned entry.
unsigned char winAnsi(char16_t u) {
    if (u >= 0x20 && u < 0x7F) return (unsigned char)u;
    if (u >= 0xA0 && u <= 0xFF) return (unsigned char)u;
    if (u == '\t') return ' ';
    if (u >= 0x2000 || (u >= 0x0152 && u <= 0x02DC))
        for (int i = 0; i < 32; ++i)
            if (kWinAnsiHigh[i] == u) return (unsigned char)(0x80 + i);
    return '?';
}

// The order of the tests matters: fixed-width names come first, and serif counts only without
// sans, so Sans Serif stays in the first group. Liberation Serif in bold italic gives 4 + 1 + 2 =
// 7. An unknown family falls to the first group.
int stdFontIndex(const QFont &f) {
    const QString family = f.family();
    int base = 0;
    if (family.contains(QLatin1String("mono"), Qt::CaseInsensitive) ||
        family.contains(QLatin1String("courier"), Qt::CaseInsensitive))
        base = 8;
    else if (family.contains(QLatin1String("times"), Qt::CaseInsensitive) ||
             (family.contains(QLatin1String("serif"), Qt::CaseInsensitive) &&
              !family.contains(QLatin1String("sans"), Qt::CaseInsensitive)))
        base = 4;
    return base + (f.bold() ? 1 : 0) + (f.italic() ? 2 : 0);
}

// The fonts are measured at the first call, which needs a running application because Qt must load
// them. The index is not checked and must be 0 to 11.
const StdFont &stdFont(int index) {
    static const std::array<StdFont, 12> fonts = measureFonts();
    return fonts[size_t(index)];
}

// Must count characters as the PDF text does: one width for each, no kerning, and a surrogate pair
// once, through its first half.
double textWidthPt(const StdFont &f, double pointSize, QStringView text) {
    double units = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u < 0x7F) units += f.widths[u];
        else if (!ch.isLowSurrogate()) units += f.widths[winAnsi(u)];
    }
    return units * pointSize / 1000.0;
}

double textWidthMm(const QFont &f, QStringView text) {
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    // 5000 units at 10 points are 50 points, or 17.64 mm.
    return textWidthPt(stdFont(f), pt, text) * 25.4 / 72.0;
}

void writePdf(const Document &d, QIODevice &out) {
    // The file is complete in memory before the device gets a byte, so an error while building
    // leaves the device untouched.
    const std::string bytes = Writer(d).run();
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw Error(QStringLiteral("Não foi possível gerar o PDF."));
}

} // namespace valto::report
