/*
 * Writes documents through the report PDF writer and checks the files with separate tools:
 * pdfinfo, pdftotext, pdffonts, pdftoppm and pdfimages, which must be installed for the tests to
 * run. Small helpers build fonts, text items and a two-page document; each test saves its output
 * under its own temporary directory and then compares text, boxes, pixels or image counts. Item
 * rectangles are in millimetres from the top-left corner of the page while the tools answer in
 * points, so positions pass through kPtPerMm before they are compared. The last test lowers a
 * limit of the whole process and has to restore it.
 */
#include "platform/core/errors.h"
#include "platform/report/page.h"
#include "platform/report/pdfwriter.h"
#include "support/pdf_texto.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace valto;
using namespace valto::report;

namespace {

using valto::test::saidaDaFerramenta;

// An inch is 72 points or 25.4 mm, so one millimetre is about 2.835 points; the 210 mm width of A4
// comes to 595.3.
constexpr double kPtPerMm = 72.0 / 25.4;


// The size is in points, fractions allowed, unlike item rectangles, which are in millimetres.
QFont font(const char *family, double pt, bool bold = false, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(pt);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

Item textItem(const QRectF &mm, const QString &t, Qt::Alignment align, const QFont &f = font("Liberation Sans", 10)) {
    Item it;
    it.kind = Item::Text;
    it.rect = mm;
    it.text = t;
    it.font = f;
    it.align = align;
    return it;
}

// Words of a page as pdftotext places them: text -> box in mm from the top-left corner.
std::map<QString, QRectF> wordBoxes(const QString &pdf) {
    // With -bbox the tool writes HTML giving each word's box in points, and the final "-" sends it
    // to standard output.
    const QString html = saidaDaFerramenta(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                           QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // Groups 1 to 4 are the left, top, right and bottom edges, group 5 the word. HTML entities are
    // not decoded, so a word holding "&" would be stored under its escaped form.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::map<QString, QRectF> out;
    // The loop header has no step because m.next() in the body moves on.
    for (auto m = word.globalMatch(html); m.hasNext();) {
        auto w = m.next();
        // A repeated word keeps only its last box, so a page checked this way needs distinct
        // words. Dividing by kPtPerMm turns 141.73 points back into 50 mm.
        out[w.captured(5)] = QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()) / kPtPerMm,
                                    QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()) / kPtPerMm);
    }
    return out;
}

// The pages differ only in their number. The parentheses and the backslash are characters a PDF
// string must escape, and the Greek letter is one the writer replaces.
Document everyKind() {
    Document d;
    d.title = QStringLiteral("Relatório de Ações — 2026");
    QImage logo(30, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    for (int p = 0; p < 2; ++p) {
        Page page;
        page.items.push_back(textItem(QRectF(10, 10, 190, 8), QStringLiteral("Emissão de relatório à vista: ação"),
                                      Qt::AlignLeft | Qt::AlignVCenter));
        page.items.push_back(textItem(QRectF(10, 20, 100, 6), QStringLiteral("Serifada (negrito)"),
                                      Qt::AlignLeft | Qt::AlignTop, font("Liberation Serif", 9, true)));
        page.items.push_back(textItem(QRectF(10, 30, 100, 6), QStringLiteral("Mono itálico \\ fim"),
                                      Qt::AlignLeft | Qt::AlignBottom, font("Liberation Mono", 9, false, true)));
        page.items.push_back(textItem(QRectF(10, 40, 100, 6), QStringLiteral("Ω grego"), Qt::AlignLeft | Qt::AlignVCenter));
        Item line;
        line.kind = Item::Line;
        // Two corner points at the same height give a rectangle of zero height: a horizontal line
        // from 10 to 200 mm, 50 mm down.
        line.rect = QRectF(QPointF(10, 50), QPointF(200, 50));
        page.items.push_back(line);
        Item box;
        box.kind = Item::Rect;
        box.rect = QRectF(10, 55, 50, 10);
        box.fill = QColor(220, 220, 220);
        box.color = Qt::darkRed;
        page.items.push_back(box);
        Item img;
        img.kind = Item::Image;
        img.rect = QRectF(70, 55, 30, 10);
        img.image = logo;
        page.items.push_back(img);
        Item bars;
        bars.kind = Item::Bars;
        // Bars 0.5 mm wide start at each millimetre: the first covers 110 to 110.5 mm, the last
        // 129 to 129.5 mm.
        for (int i = 0; i < 20; ++i) bars.bars.push_back(QRectF(110 + i * 1.0, 55, 0.5, 10));
        page.items.push_back(bars);
        page.items.push_back(textItem(QRectF(10, 70, 50, 6), QStringLiteral("Página %1").arg(p + 1), Qt::AlignLeft | Qt::AlignVCenter));
        d.pages.push_back(std::move(page));
    }
    return d;
}

} // namespace

TEST(PdfWriter, EveryItemKindMakesAReadablePdfWithItsTextAndTitle) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tudo.pdf"));
    everyKind().writePdf(pdf);
    const QString info = saidaDaFerramenta(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo pads its labels to a column, so the run of spaces is part of the match.
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Relatório de Ações — 2026"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         Valto"))) << info.toStdString();

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString t = test::textoDoPdf(f.readAll());
    // "Ω grego" is expected back as "? grego"; finding both page numbers shows that both pages
    // were read.
    for (const char *want : {"Emissão de relatório à vista: ação", "Serifada (negrito)", "Mono itálico \\ fim",
                             "? grego", "Página 1", "Página 2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << t.toStdString();

    // The fonts are the standard ones, none embedded.
    const QString fonts = saidaDaFerramenta(QStringLiteral("pdffonts"), {pdf});
    // Liberation Sans, bold Serif and italic Mono map to these names. The trailing space keeps
    // "Helvetica " from matching a longer name such as Helvetica-Bold.
    for (const char *name : {"Helvetica ", "Times-Bold ", "Courier-Oblique "})
        EXPECT_TRUE(fonts.contains(QString::fromLatin1(name))) << name << "\n" << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral(" yes "))) << fonts.toStdString();

    // The page shows its frame's fill, the logo and the bars where the items are.
    saidaDaFerramenta(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("p"))});
    // pdftoppm adds the page number to the prefix "p" it was given.
    QImage page(dir.filePath(QStringLiteral("p-1.png")));
    ASSERT_FALSE(page.isNull());
    // At 72 dots per inch a pixel is one point, so kPtPerMm also gives pixels: (30, 60) mm is
    // pixel (85, 170).
    auto at = [&](double xMm, double yMm) { return page.pixelColor(int(xMm * kPtPerMm), int(yMm * kPtPerMm)); };
    EXPECT_EQ(at(30, 60), QColor(220, 220, 220));
    EXPECT_EQ(at(85, 60), QColor(Qt::blue));
    // A bar is about 1.4 pixels wide here and its edges may blend with white, so the sample sits
    // mid-bar and asks only for a dark colour.
    EXPECT_LT(at(110.25, 60).lightness(), 100);
    // 150 mm lies past the last bar, so the paper must show.
    EXPECT_EQ(at(150, 60), QColor(Qt::white));
}

TEST(PdfWriter, TextLandsWhereItsAlignmentPutsIt) {
    Document d;
    Page page;
    // Each item uses this box moved down by a further 20 mm, so the words cannot overlap.
    const QRectF box(50, 40, 100, 10);
    page.items.push_back(textItem(box, QStringLiteral("esquerda"), Qt::AlignLeft | Qt::AlignVCenter));
    page.items.push_back(textItem(box.translated(0, 20), QStringLiteral("1.234.567,89"), Qt::AlignRight | Qt::AlignVCenter));
    page.items.push_back(textItem(box.translated(0, 40), QStringLiteral("centro"), Qt::AlignHCenter | Qt::AlignVCenter));
    page.items.push_back(textItem(box.translated(0, 60), QStringLiteral("NEGRITO"), Qt::AlignRight | Qt::AlignVCenter,
                                  font("Liberation Sans", 14, true)));
    d.pages.push_back(page);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("alinhado.pdf"));
    d.writePdf(pdf);
    const auto words = wordBoxes(pdf);
    // A word split in two or missing changes the count, and stopping here keeps at() from throwing
    // below.
    ASSERT_EQ(words.size(), 4u);
    const QRectF left = words.at(QStringLiteral("esquerda")), right = words.at(QStringLiteral("1.234.567,89")),
                 center = words.at(QStringLiteral("centro")), bold = words.at(QStringLiteral("NEGRITO"));
    // Each word is checked only at the point its alignment fixes: an outer edge, or for the
    // centred one the middle at 100 mm.
    EXPECT_NEAR(left.left(), box.left(), 0.5);
    EXPECT_NEAR(right.right(), box.right(), 0.5);
    EXPECT_NEAR(bold.right(), box.right(), 0.5);
    EXPECT_NEAR(center.center().x(), box.center().x(), 0.5);
    // Each sits in the middle of its rectangle's height.
    EXPECT_NEAR(left.center().y(), box.center().y(), 1.0);
    // The box's middle is at 45 mm, so this word's is expected at 65 mm.
    EXPECT_NEAR(right.center().y(), box.center().y() + 20, 1.0);
    // The width the layout measures is the one the file prints.
    EXPECT_NEAR(right.width(), textWidthMm(page.items[1].font, page.items[1].text), 0.1);
    // A second face and size, bold at 14 pt, must also measure as printed.
    EXPECT_NEAR(bold.width(), textWidthMm(page.items[3].font, page.items[3].text), 0.1);
}

TEST(PdfWriter, AnImageOnEveryPageIsStoredOnce) {
    QImage logo(64, 32, QImage::Format_ARGB32);
    // Alpha 128 makes this image need a soft mask; the RGB32 one below has no alpha.
    logo.fill(QColor(0, 128, 0, 128));
    QImage other(16, 16, QImage::Format_RGB32);
    other.fill(Qt::yellow);
    Document d;
    for (int p = 0; p < 30; ++p) {
        Page page;
        Item img;
        img.kind = Item::Image;
        img.rect = QRectF(10, 10, 40, 20);
        img.image = logo;
        page.items.push_back(img);
        // The pushed item is a copy, so changing img afterwards adds a second image to this page
        // and leaves the logo in place.
        if (p == 7) {
            img.image = other;
            page.items.push_back(img);
        }
        d.pages.push_back(std::move(page));
    }
    const QByteArray bytes = d.pdf();
    // the logo, its transparency and the other image
    EXPECT_EQ(bytes.count("/Subtype /Image"), 3);
    // Counting in raw bytes works because a stream's own dictionary is never stored compressed.
    EXPECT_EQ(bytes.count("/SMask"), 1);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("logo.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString list = saidaDaFerramenta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), f.fileName()});
    // Matches rows that start with page, number and the type "image", which leaves out the header
    // and the smask rows.
    static const QRegularExpression shown(QStringLiteral(R"(^\s*\d+\s+\d+\s+image\s)"), QRegularExpression::MultilineOption);
    // The tool lists every use of an image: 30 of the logo and one of the other.
    EXPECT_EQ(list.count(shown), 31) << list.toStdString();
}

TEST(PdfWriter, AFileThatCannotBeWrittenThrowsAndKeepsTheOldOne) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("antigo.pdf"));
    {
        // The block closes the file, so its bytes are on disk before writePdf runs.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    Document d = everyKind();
    for (int i = 0; i < 5; ++i) d.pages.insert(d.pages.end(), d.pages.begin(), d.pages.begin() + 2);

    // a file system with room for only a few bytes
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit drops. The hard one stays, so the old value can be set again without
    // privileges.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        d.writePdf(pdf);
    } catch (const Error &e) {
        threw = true;
        EXPECT_TRUE(e.message().contains(QStringLiteral("Não foi possível gravar o arquivo"))) << e.message().toStdString();
    }
    // The limit holds for the whole process, so it is lifted before the expectations below and the
    // tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));

    // A folder that does not exist.
    EXPECT_THROW(d.writePdf(dir.filePath(QStringLiteral("falta/novo.pdf"))), Error);
}
