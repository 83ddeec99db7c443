/*
 * Checks how a Report is laid out and printed. The bands and elements of a Report are turned by
 * layout() into a Document, whose pages hold items placed in millimetres; writePdf and renderPage
 * then draw from that Document alone. Assertions read the items, the layout faults, the text of
 * the written PDF or the pixels drawn. The ReportTest cases share one query over a small purchases
 * table and start from the report built by purchases(); the ReportLayout cases need no database.
 * After the stored rows or the SQL change, the query must be closed so that the next layout reads
 * again.
 */
#include "support/relogio.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/report/barcode.h"
#include "platform/report/report.h"
#include "support/testdb.h"

#include "support/pdf_texto.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::report;

namespace {

using valto::test::saidaDaFerramenta;


// The final "-" makes pdftotext write to standard output instead of a file, and -layout keeps
// texts of one row on one line, so the tests can search the result as a plain string.
QString pdfText(const QString &path) { return saidaDaFerramenta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }

// Lines of the text items of a page, top to bottom.
std::vector<std::pair<double, QString>> lines(const Document &d, int page) {
    // Nothing is sorted here: the entries keep the order in which the page holds its items. A
    // wrapped memo gives one entry for each printed line, and tops are measured from the edge of
    // the paper, not from the margin.
    std::vector<std::pair<double, QString>> out;
    for (const Item &it : d.pages[size_t(page)].items)
        if (it.kind == Item::Text) out.emplace_back(it.rect.top(), it.text);
    return out;
}

// Compares the whole text, so a memo line is not found by its first word. Returns the first match,
// or -1 when the page has none; a test that compares two tops must keep that -1 in mind.
double topOf(const Document &d, int page, const QString &text) {
    for (auto &[y, t] : lines(d, page))
        if (t == text) return y;
    return -1;
}

// Gives the first page, counted from 0, with an item whose text equals the one asked for, or -1.
// The match is on whole items because pageTexts returns a list, not one long string.
int pageWith(const Document &d, const QString &text) {
    for (int p = 0; p < d.pageCount(); ++p)
        if (d.pageTexts(p).contains(text)) return p;
    return -1;
}

// Gives each test a new database with four purchases and a closed query over them. Tests that need
// other rows change them through tdb.admin, and layout() opens the query when a test has not done
// so.
class ReportTest : public ::testing::Test {
protected:
    // The amounts are chosen to show formatting: 1234.56 needs a thousands point, 0.44 a leading
    // zero and 2000000.10 two points and a kept final zero. Only row 3 has an observacao, and rows
    // 2 and 4 have no lots, which the sub-report test depends on.
    void SetUp() override {
        tdb.admin("CREATE TABLE public.compra (id integer PRIMARY KEY, especie varchar(20), descricao varchar(60),"
                  " valor numeric(14,2), quantidade integer, data_compra date, observacao text);"
                  "INSERT INTO public.compra VALUES"
                  " (1, 'Boi', 'Boi gordo nelore', 1234.56, 10, date '2026-03-05', null),"
                  " (2, 'Boi', 'Boi magro', 100.00, 3, date '2026-03-06', null),"
                  " (3, 'Vaca', 'Vaca de descarte à vista', 0.44, 1, date '2026-03-07', 'Observação'),"
                  " (4, 'Vaca', 'Novilha precoce', 2000000.10, 7, date '2026-12-31', null);"
                  "CREATE TABLE public.lote (id_compra integer, lote integer, cabecas integer);"
                  "INSERT INTO public.lote VALUES (1, 11, 4), (1, 12, 6), (3, 31, 1);"
                  "GRANT ALL ON public.compra, public.lote TO valto_user;");
        // The tables and grants must exist before this point, since the session opened here reads
        // them as an ordinary user.
        database.open(tdb.settings());
        q = std::make_unique<db::Query>(&database);
        // Ordering by especie keeps the rows of a group together, and id fixes the order inside
        // it. The result is ids 1, 2 (Boi), 3, 4 (Vaca), the sequence that the position checks in
        // the tests count on.
        q->sql() << QStringLiteral("select * from compra order by especie, id");
    }

    // Purchases grouped by species with sums per group and in the summary.
    Report purchases() {
        // Returned by value, so a test can clear groups or replace the detail elements without
        // touching other tests. The query is only pointed to, however: every report built here
        // reads the same q.
        Report r;
        r.title = QStringLiteral("Relatório de Compras");
        // A fixed time makes the {date} and {time} of the footer predictable; the test of the
        // local clock clears it again.
        r.printTime = QDateTime(QDate(2026, 4, 1), QTime(8, 30));
        r.data = q.get();
        r.pageHeader.height = 12;
        r.pageHeader.add(text(QRectF(0, 0, 190, 8), QStringLiteral("Relatório de Compras"))).size(14).setBold().center();
        r.pageHeader.add(hline(0, 190, 10));
        Group g;
        g.field = QStringLiteral("ESPECIE");
        g.header.height = 6;
        g.header.add(field(QRectF(0, 0, 60, 6), QStringLiteral("ESPECIE"))).setBold();
        g.footer.height = 6;
        // Runs when the footer is printed and must still see the species of the group that has
        // ended: "Total Boi" comes after Boi magro although the next row is already a Vaca.
        g.footer.add(computed(QRectF(0, 0, 80, 6), [](Context &c) { return QStringLiteral("Total ") + c.text(QStringLiteral("ESPECIE")); }));
        // The order of these adds matters to the tests: they look for the label and expect the sum
        // one place after it and the count two places after it.
        g.footer.add(sum(QRectF(120, 0, 40, 6), QStringLiteral("VALOR")));
        g.footer.add(count(QRectF(160, 0, 20, 6)));
        // Stores a copy, so the group has to be complete by now; a later change to g would not
        // reach the report.
        r.groups.push_back(g);
        r.detail.height = 6;
        r.detail.add(field(QRectF(0, 0, 80, 6), QStringLiteral("DESCRICAO")));
        r.detail.add(field(QRectF(80, 0, 30, 6), QStringLiteral("DATA_COMPRA"))).date();
        r.detail.add(field(QRectF(120, 0, 40, 6), QStringLiteral("VALOR"))).number(2).right();
        r.summary.height = 8;
        r.summary.add(text(QRectF(0, 0, 80, 8), QStringLiteral("Total geral")));
        r.summary.add(sum(QRectF(120, 0, 40, 8), QStringLiteral("VALOR")));
        r.pageFooter.height = 6;
        r.pageFooter.add(text(QRectF(0, 0, 100, 6), QStringLiteral("Emissão: {date} {time}")));
        // The total number of pages is known only when the last row has been placed, so {pages}
        // cannot be settled while the first page is being filled.
        r.pageFooter.add(text(QRectF(130, 0, 60, 6), QStringLiteral("Página {page} de {pages}"))).right();
        return r;
    }

    // Members are destroyed in reverse order: the query goes first, then the connection it uses,
    // then the test database. Moving a declaration here would change that.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("ReportTestDb")};
    std::unique_ptr<db::Query> q;
};

} // namespace

// Goes through the real PDF and an outside reader, so it also covers what the item list cannot
// show: accented letters that can be extracted as text, and the size of the sheet.
TEST_F(ReportTest, PdfCarriesTitleBrazilianNumbersDatesAccentsAndPages) {
    Report r = purchases();
    Document d = r.layout();
    ASSERT_EQ(d.pageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("compras.pdf"));
    d.writePdf(pdf);
    const QString t = pdfText(pdf);
    for (const char *want : {"Relatório de Compras", "1.234,56", "2.000.000,10", "0,44", "05/03/2026", "31/12/2026",
                             "Vaca de descarte à vista", "Emissão: 01/04/2026 08:30:00", "Página 1 de 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << t.toStdString();
    // PDF sizes are in points of 1/72 inch: 210 mm / 25.4 * 72 is 595 and 297 mm / 25.4 * 72 is
    // 842.
    EXPECT_TRUE(saidaDaFerramenta(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("595 x 842 pts (A4)")));

    // The same document turned sideways.
    r.orientation = QPageLayout::Landscape;
    // Orientation is read at layout, so a new Document is needed; the one made before stays
    // upright.
    Document wide = r.layout();
    EXPECT_DOUBLE_EQ(wide.paperMm.width(), 297.0);
    wide.writePdf(pdf);
    EXPECT_TRUE(saidaDaFerramenta(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts (A4)")));
}

// Boi adds 1234.56 + 100.00 = 1.334,56 and Vaca 0.44 + 2000000.10 = 2.000.000,54; together they
// make 2.001.335,10. A sum that was not reset between groups would show the grand total in the
// second footer.
TEST_F(ReportTest, GroupFootersAndSummarySumTheirOwnRows) {
    Report r = purchases();
    q->open();
    // Row 2 is neither the first nor the last, so a layout that left the query at either end after
    // walking through it would be noticed.
    q->setRecNo(2);
    Document d = r.layout();
    EXPECT_EQ(q->recNo(), 2); // the caller's row stays current
    const QStringList t = d.pageTexts(0);
    // Each footer follows its own rows and shows their sum and count.
    const int boi = int(t.indexOf(QStringLiteral("Total Boi")));
    const int vaca = int(t.indexOf(QStringLiteral("Total Vaca")));
    // Stops here when a footer is missing, because indexOf would then give -1 and the lookups
    // below would read unrelated texts.
    ASSERT_GE(boi, 0);
    ASSERT_GT(vaca, boi);
    EXPECT_EQ(t[boi + 1], QStringLiteral("1.334,56"));
    EXPECT_EQ(t[boi + 2], QStringLiteral("2"));
    EXPECT_EQ(t[vaca + 1], QStringLiteral("2.000.000,54"));
    EXPECT_EQ(t[vaca + 2], QStringLiteral("2"));
    EXPECT_LT(t.indexOf(QStringLiteral("Boi magro")), boi);
    EXPECT_GT(t.indexOf(QStringLiteral("Novilha precoce")), boi);
    const int total = int(t.indexOf(QStringLiteral("Total geral")));
    EXPECT_EQ(t[total + 1], QStringLiteral("2.001.335,10"));
    // The footer is the last thing on the page, at the bottom margin.
    EXPECT_NEAR(topOf(d, 0, QStringLiteral("Página 1 de 1")), 297.0 - 10 - 6, 1e-6);

    // An empty query prints title bands and a zero total, never a group.
    q->close();
    // The condition removes the rows but keeps the columns, so the fields named by the bands still
    // exist. The report needs no change because it points to the same query.
    q->setSql(QStringLiteral("select * from compra where false"));
    Document empty = r.layout();
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_FALSE(empty.pageTexts(0).contains(QStringLiteral("Total Boi")));
    EXPECT_TRUE(empty.pageTexts(0).contains(QStringLiteral("0,00")));
}

// Rows with an empty observacao keep the 6 mm band, which gives the baseline for the two longer
// texts tried afterwards: one that runs over several pages and one that grows but stays on the
// first.
TEST_F(ReportTest, GrowingMemoPushesLaterBandsDownAndBreaksPages) {
    Report r = purchases();
    r.groups.clear();
    r.detail.elements.clear();
    r.detail.height = 6;
    r.detail.add(field(QRectF(0, 0, 80, 6), QStringLiteral("DESCRICAO")));
    r.detail.add(memo(QRectF(80, 0, 60, 6), QStringLiteral("OBSERVACAO")));
    // Lies exactly on the lower edge of the band, so it has to move down with the memo's growth,
    // while the column line below keeps its top and becomes longer.
    r.detail.add(hline(0, 190, 6));
    r.detail.add(vline(78, 0, 6)).stretches();

    // A short text keeps the band at its height.
    Document small = r.layout();
    const double y1 = topOf(small, 0, QStringLiteral("Boi gordo nelore"));
    EXPECT_NEAR(topOf(small, 0, QStringLiteral("Boi magro")) - y1, 6.0, 1e-6);

    // A long one on the third row pushes the fourth down and onto later pages.
    QStringList words;
    // Numbered words make each one distinct, so a word lost, repeated or out of order at a page
    // break shows up when the printed list is compared.
    for (int i = 1; i <= 900; ++i) words << QStringLiteral("palavra%1").arg(i);
    tdb.admin("UPDATE public.compra SET observacao = '" + words.join(QLatin1Char(' ')).toStdString() + "' WHERE id = 3");
    // The query was left with the rows of the earlier layout; closing it makes the next layout
    // read the new text.
    q->close();
    Document d = r.layout();
    ASSERT_GE(d.pageCount(), 2);
    EXPECT_EQ(pageWith(d, QStringLiteral("Vaca de descarte à vista")), 0);
    const int last = pageWith(d, QStringLiteral("Novilha precoce"));
    EXPECT_EQ(last, d.pageCount() - 1);
    EXPECT_GT(last, 0);
    // Every word is printed once, in order, and no line crosses into the footer.
    QStringList printed;
    for (int p = 0; p < d.pageCount(); ++p) {
        for (auto &[y, t] : lines(d, p)) {
            if (t.startsWith(QStringLiteral("palavra"))) {
                // Memo lines break between words, so splitting every line at its spaces and
                // joining the pages in order must give back the original list.
                printed += t.split(QLatin1Char(' '));
                // 297 - 10 - 6 = 281 mm is where the page footer begins: sheet height less the
                // bottom margin and the footer's own height.
                EXPECT_LE(y, 297.0 - 10 - 6);
            }
        }
        EXPECT_TRUE(d.pageTexts(p).contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(d.pageCount())));
        EXPECT_TRUE(d.pageTexts(p).contains(QStringLiteral("Relatório de Compras")));
    }
    EXPECT_EQ(printed, words);
    // The next row starts below the memo's last line.
    double lastWord = -1;
    for (auto &[y, t] : lines(d, last))
        if (t.contains(QStringLiteral("palavra900"))) lastWord = y;
    ASSERT_GE(lastWord, 0);
    EXPECT_GT(topOf(d, last, QStringLiteral("Novilha precoce")), lastWord);

    // A medium text: the row's rule moves below it and the column line follows it.
    tdb.admin("UPDATE public.compra SET observacao = '" + words.mid(0, 40).join(QLatin1Char(' ')).toStdString() + "' WHERE id = 3");
    q->close();
    Document mid = r.layout();
    ASSERT_EQ(mid.pageCount(), 1);
    const double rowTop = topOf(mid, 0, QStringLiteral("Vaca de descarte à vista"));
    const double nextTop = topOf(mid, 0, QStringLiteral("Novilha precoce"));
    // More than twice the designed 6 mm, so the band has clearly grown and the positions checked
    // below differ from the designed ones.
    EXPECT_GT(nextTop - rowTop, 12.0);
    int rules = 0, columns = 0;
    for (const Item &it : mid.pages[0].items) {
        if (it.kind != Item::Line) continue;
        // The grown row's rule is at the band's new bottom, which is also the top of the next row.
        // Rules of the other rows lie at other heights, so exactly one may match.
        if (it.rect.height() == 0 && std::abs(it.rect.top() - nextTop) < 1e-6) ++rules;
        if (it.rect.width() == 0 && std::abs(it.rect.top() - rowTop) < 1e-6) {
            ++columns;
            EXPECT_NEAR(it.rect.bottom(), nextTop, 1e-6);
        }
    }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(columns, 1);
}

// Row 1 prints lots 11 and 12 and the total 10, row 3 prints lot 31, and row 4 has no lots but
// still prints its summary. Row 2 is left out by the condition, which differs from having no lots:
// not even the summary appears.
TEST_F(ReportTest, SubReportListsTheRowsLinkedToEachMasterRow) {
    db::Query lotes(&database);
    lotes.sql() << QStringLiteral("select lote, cabecas from lote where id_compra = :id_compra order by lote");
    auto child = std::make_shared<Report>();
    child->data = &lotes;
    child->detail.height = 5;
    child->detail.add(computed(QRectF(10, 0, 60, 5), [](Context &c) {
        return QStringLiteral("Lote %1: %2 cab.").arg(c.text(QStringLiteral("LOTE")), c.text(QStringLiteral("CABECAS")));
    }));
    child->summary.height = 5;
    child->summary.add(sum(QRectF(10, 0, 40, 5), QStringLiteral("CABECAS"))).integer();

    Report r = purchases();
    r.groups.clear();
    // An entry holds the child report, the links from a parameter of the child query to a field of
    // the master row, and the condition. The child query has to run again for each master row with
    // that row's ID.
    r.detail.subReports.push_back({child, {{QStringLiteral("id_compra"), QStringLiteral("ID")}},
                                   [](Context &c) { return c.text(QStringLiteral("DESCRICAO")) != QStringLiteral("Boi magro"); }});
    const QStringList t = r.layout().pageTexts(0);
    auto at = [&](const char *s) { return int(t.indexOf(QString::fromUtf8(s))); };
    EXPECT_LT(at("Boi gordo nelore"), at("Lote 11: 4 cab."));
    EXPECT_EQ(at("Lote 11: 4 cab.") + 1, at("Lote 12: 6 cab."));
    EXPECT_EQ(t[at("Lote 12: 6 cab.") + 1], QStringLiteral("10"));
    EXPECT_LT(at("Lote 12: 6 cab."), at("Boi magro"));
    EXPECT_LT(at("Vaca de descarte à vista"), at("Lote 31: 1 cab."));
    // A row without lots prints the empty total; the row the condition skips prints nothing.
    EXPECT_EQ(t.count(QStringLiteral("0")), 1);
    // Boi magro is followed by its own date and value, so the next description is three places on.
    // Had its sub-report been printed, a total would stand there instead.
    EXPECT_EQ(t[at("Boi magro") + 3], QStringLiteral("Vaca de descarte à vista"));
}

// Bars are first checked alone, against the rectangle they were given, and then as part of a page
// together with an image.
TEST_F(ReportTest, BarCodesAndImagesBecomeDrawnItems) {
    struct Case { BarcodeType type; const char *data; bool ok; };
    // Interleaved 2 of 5 encodes digits only, in pairs. The refused value has an even length, so
    // its letter is the reason for the error.
    for (const Case &c : {Case{BarcodeType::Code128, "OC-000123", true},
                          Case{BarcodeType::Interleaved2of5, "23793381286000000000300000000401", true},
                          Case{BarcodeType::Interleaved2of5, "12A4", false}}) {
        if (!c.ok) {
            EXPECT_THROW(barcodeBars(c.type, QString::fromLatin1(c.data), QRectF(0, 0, 100, 12)), Error) << c.data;
            continue;
        }
        auto bars = barcodeBars(c.type, QString::fromLatin1(c.data), QRectF(10, 20, 100, 12));
        ASSERT_GT(bars.size(), 10u) << c.data;
        for (const QRectF &b : bars) {
            EXPECT_GE(b.left(), 10 - 1e-6);
            EXPECT_LE(b.right(), 110 + 1e-6);
            EXPECT_NEAR(b.top(), 20, 1e-3);
        }
    }

    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Report r;
    r.titleBand.height = 40;
    r.titleBand.add(image(QRectF(0, 0, 30, 30), logo));
    // add returns the element stored in the band, so the data set through it reaches the report;
    // the next line uses back() to reach the same element and ask for the readable text, which
    // becomes a third item.
    r.titleBand.add(barcode(QRectF(40, 0, 80, 15), QString(), BarcodeType::Code128)).text = QStringLiteral("12345");
    r.titleBand.elements.back().withText();
    Document d = r.layout();
    std::vector<Item::Kind> kinds;
    for (const Item &it : d.pages[0].items) kinds.push_back(it.kind);
    EXPECT_EQ(kinds, (std::vector<Item::Kind>{Item::Image, Item::Bars, Item::Text}));
    // The 40 x 20 logo in a 30 x 30 box is scaled by 30/40, giving 30 x 15, and stays at the top
    // of the box. The two tens are the left and top margins.
    EXPECT_EQ(d.pages[0].items[0].rect, QRectF(10, 10, 30, 15)); // kept its proportions
    EXPECT_EQ(d.pages[0].items[2].text, QStringLiteral("12345"));

    // The page draws its logo where the model says.
    QImage out(210, 297, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // At scale 1.0 on a 210 x 297 image one pixel is one millimetre. The logo covers 10 to 40
    // across and 10 to 25 down, so (20, 15) is inside it and (5, 5) is in the margin.
    d.renderPage(0, p, 1.0);
    p.end();
    EXPECT_EQ(out.pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(ReportTest, WithoutAPrintTimeThePagesCarryTheLocalClock) {
    Report r = purchases();
    r.printTime = QDateTime();
    Document d;
    {
        // The clock is fixed only inside this block. The PDF is written after it ends, so the
        // expected time appears only if layout() has already put it into the items.
        test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(7, 5, 9)));
        d = r.layout();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("compras.pdf"));
    d.writePdf(pdf);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Emissão: 16/12/2026 07:05:09")));
}

// An element moves when its top is at or below the designed bottom of a memo, even if it stands in
// another column. Growths of memos one under the other add up; of memos side by side only the
// larger counts. Expected positions are functions of the measured growths, so they do not depend
// on the font's line height.
TEST(ReportLayout, GrowingMemosMoveWhatLiesBelowThem) {
    auto words = [](const char *stem, int n) {
        QStringList w;
        for (int i = 1; i <= n; ++i) w << QString::fromLatin1(stem) + QString::number(i);
        return w.join(QLatin1Char(' '));
    };
    const Element a = memoText(QRectF(0, 0, 60, 5), words("alfa", 30));
    using Expected = std::function<double(double gA, double gB)>;
    struct Case {
        const char *name;
        std::vector<Element> elements;
        std::vector<std::pair<QString, Expected>> tops;  // text (or memo's first word) -> top in the band
        Expected lineBottom;                               // of the stretching line from 0 to 15
        Expected next;                                     // top of the next band
    };
    const std::vector<Case> cases{
        {"stacked memos add their growths",
         {a, memoText(QRectF(0, 5, 60, 5), words("beta", 15)), text(QRectF(0, 10, 60, 5), QStringLiteral("abaixo")),
          text(QRectF(70, 5, 30, 5), QStringLiteral("ao lado de beta"))},
         {{QStringLiteral("beta1"), [](double gA, double) { return 5 + gA; }},
          {QStringLiteral("abaixo"), [](double gA, double gB) { return 10 + gA + gB; }},
          {QStringLiteral("ao lado de beta"), [](double gA, double) { return 5 + gA; }}},
         [](double gA, double gB) { return 15 + gA + gB; },
         [](double gA, double gB) { return 15 + gA + gB; }},
        {"memos side by side move by the larger growth",
         {a, memoText(QRectF(70, 0, 60, 5), words("beta", 15)), text(QRectF(0, 5, 60, 5), QStringLiteral("abaixo"))},
         {{QStringLiteral("beta1"), [](double, double) { return 0; }},
          {QStringLiteral("abaixo"), [](double gA, double gB) { return 5 + std::max(gA, gB); }}},
         [](double gA, double gB) { return 15 + std::max(gA, gB); },
         [](double gA, double gB) { return 15 + std::max(gA, gB); }},
        {"beside a memo, not under it, stays",
         {a, text(QRectF(70, 2, 60, 5), QStringLiteral("ao lado")), text(QRectF(70, 5, 60, 5), QStringLiteral("abaixo"))},
         {{QStringLiteral("ao lado"), [](double, double) { return 2; }},
          {QStringLiteral("abaixo"), [](double gA, double) { return 5 + gA; }}},
         [](double gA, double) { return 15 + gA; },
         [](double gA, double) { return 15 + gA; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.titleBand.height = 15;
        for (const Element &e : c.elements) r.titleBand.add(e);
        r.titleBand.add(vline(65, 0, 15)).stretches();
        r.summary.height = 5;
        r.summary.add(text(QRectF(0, 0, 30, 5), QStringLiteral("depois")));
        const Document d = r.layout();
        ASSERT_EQ(d.pageCount(), 1);
        // There is no page header, so the title band starts at the top margin and subtracting it
        // gives positions inside the band.
        const double top = r.marginTop;
        // A memo's growth: its lines' height beyond the 5 mm it was given.
        auto growth = [&](const QString &stem) {
            int n = 0;
            double lh = 0;
            for (const Item &it : d.pages[0].items)
                if (it.kind == Item::Text && it.text.startsWith(stem)) { ++n; lh = it.rect.height(); }
            // With four lines of 4 mm the growth would be 4 * 4 - 5 = 11. A stem that no item
            // starts with, such as beta in the last case, gives 0 and not -5.
            return std::max(0.0, n * lh - 5);
        };
        const double gA = growth(QStringLiteral("alfa")), gB = growth(QStringLiteral("beta"));
        // Without real growth every expected top would equal the designed one, and the cases would
        // pass with nothing moved.
        ASSERT_GT(gA, 5.0);
        auto firstTop = [&](const QString &t) {
            for (const Item &it : d.pages[0].items)
                if (it.kind == Item::Text && (it.text == t || it.text.startsWith(t + QLatin1Char(' ')))) return it.rect.top() - top;
            return -1.0;
        };
        for (const auto &[t, expected] : c.tops) EXPECT_NEAR(firstTop(t), expected(gA, gB), 1e-6) << t.toStdString();
        EXPECT_NEAR(firstTop(QStringLiteral("depois")), c.next(gA, gB), 1e-6);
        int lines = 0;
        for (const Item &it : d.pages[0].items) {
            if (it.kind != Item::Line) continue;
            ++lines;
            EXPECT_NEAR(it.rect.top() - top, 0, 1e-6);
            EXPECT_NEAR(it.rect.bottom() - top, c.lineBottom(gA, gB), 1e-6);
        }
        EXPECT_EQ(lines, 1);
    }
}

TEST(ReportLayout, TextStaysInItsBoxAndFaultsAreFound) {
    const QString longo = QStringLiteral("Agropecuária Três Lagoas do Norte e Associados");
    Report r;
    r.titleBand.height = 20;
    // not a memo: cut at its box; a memo of the same text wraps instead
    r.titleBand.add(text(QRectF(0, 0, 30, 5), longo));
    r.titleBand.add(text(QRectF(32, 0, 30, 5), QStringLiteral("Currais")));
    r.titleBand.add(memoText(QRectF(0, 6, 30, 5), longo));
    Document d = r.layout();
    const QStringList t = d.pageTexts(0);
    ASSERT_GE(t.size(), 3);
    EXPECT_TRUE(longo.startsWith(t[0]) && t[0].size() < longo.size()) << t[0].toStdString();
    // Once in the cut text and once in the wrapped memo: the name's first word survives the cut
    // and is not repeated by the wrapping.
    EXPECT_EQ(t.join(QString()).count(QStringLiteral("Agropecuária")), 2);
    for (const Item &it : d.pages[0].items) {
        // Measures the ink of the text as drawn, not its box, so a text that was not cut to its
        // width would be found here.
        const QRectF e = Document::textExtent(it);
        EXPECT_LE(e.right(), it.rect.right() + 1e-6) << it.text.toStdString();
    }
    EXPECT_TRUE(d.layoutFaults().isEmpty()) << d.layoutFaults().join(QLatin1Char('\n')).toStdString();

    // what the check finds: text over text (boxes overlapping with ink in
    // both) and text outside the margins; boxes that overlap only in blank
    // space are no fault
    struct Caso {
        const char *nome;
        std::vector<Element> elementos;
        int faltas;
    };
    // What counts is where the letters are. Two boxes may coincide, as with 299,00 on the left and
    // Não on the right of the same 30 mm, until the texts are long enough to meet. The box
    // starting at 185 begins 195 mm from the paper's edge and ends at 215, beyond the 210 mm
    // sheet.
    const std::vector<Caso> casos{
        {"heads run together", {text(QRectF(0, 0, 20, 5), QStringLiteral("Lote")), text(QRectF(5, 0, 20, 5), QStringLiteral("Currais"))}, 1},
        {"right-aligned value over a left one",
         {text(QRectF(0, 0, 30, 5), QStringLiteral("299,00")), text(QRectF(0, 0, 30, 5), QStringLiteral("Não")).right()}, 0},
        {"same box, both long", {text(QRectF(0, 0, 30, 5), QStringLiteral("Observação longa")), text(QRectF(0, 0, 30, 5), QStringLiteral("Outra observação")).right()}, 1},
        {"past the right margin", {text(QRectF(185, 0, 20, 5), QStringLiteral("Obs. Recebimento"))}, 1},
        {"boxes overlap in blank space", {text(QRectF(0, 0, 40, 5), QStringLiteral("Lote")), text(QRectF(20, 0, 20, 5), QStringLiteral("Curral"))}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Report rc;
        rc.titleBand.height = 10;
        for (const Element &e : c.elementos) rc.titleBand.add(e);
        EXPECT_EQ(rc.layout().layoutFaults().size(), c.faltas) << rc.layout().layoutFaults().join(QLatin1Char('\n')).toStdString();
    }
}
