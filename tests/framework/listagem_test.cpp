/*
 * Builds printed listings from a data grid and checks what reaches the paper: which columns, in
 * what order, width and alignment, and with what title, logo and footer. CriaRelatorio takes the
 * columns from the grid, Relatorio().layout() turns them into pages, and the tests read these
 * either as items or as text from a written PDF. Both TF_Listagem and TF_Listagem5 go through the
 * same checks, the main difference being that the second also prints hidden columns. Caption and
 * print time are set after CriaRelatorio and before the layout that shows them.
 */
#include "framework/dbgrid.h"
#include "framework/listagem.h"
#include "framework/preview.h"
#include "pessoa_fixture.h"

#include <QBuffer>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace valto;
using namespace valto::ui;

namespace {

// A fixed print time, so that the footer can be compared with a known text: 01/04/2026 08:30:00.
const QDateTime kEmissao(QDate(2026, 4, 1), QTime(8, 30, 0));

// Gives the tests an open query over a table of 120 rows and a grid already bound to it. The grid
// is shared by the steps of a test but is not shown by the fixture.
class ListagemTest : public test::PessoaTest {
protected:
    void SetUp() override {
        PessoaTest::SetUp();
        // Row g gets values that can be worked out: valor is 1,234.56 for row 1 and 1,234.56 + 119
        // x 1000 = 120,234.56 for row 120, and abate runs from 2 January to 1 May 2026. The grant
        // is needed because the table is made through the admin connection, while the query reads
        // it through database.
        tdb.admin("CREATE TABLE public.gado (id integer PRIMARY KEY, descricao varchar(60), valor numeric(12,2),"
                  " abate date, c5 varchar(10), c6 varchar(10), c7 varchar(10), c8 varchar(10));"
                  "INSERT INTO public.gado SELECT g, 'Boi à vista nº ' || g || ' São João', 1234.56 + (g - 1) * 1000,"
                  "  date '2026-01-01' + g, 'e' || g, 'f' || g, 'g' || g, 'h' || g FROM generate_series(1, 120) g;"
                  "GRANT ALL ON public.gado TO valto_user;");
        prepara(q, QStringLiteral("id, descricao, valor, abate, c5, c6, c7, c8"));
        grid.setDataset(&q);
    }

    // Static and given its query, so that a test can prepare a second one with fewer columns.
    // Labels and format are set before open(), which ends the setup.
    static void prepara(db::Query &query, const QString &columns) {
        query.setSql(QStringLiteral("select %1 from gado order by id").arg(columns));
        query.fieldSetup(QStringLiteral("id")).displayLabel = QStringLiteral("Código");
        query.fieldSetup(QStringLiteral("descricao")).displayLabel = QStringLiteral("Descrição");
        query.fieldSetup(QStringLiteral("valor")).displayLabel = QStringLiteral("Valor Líquido");
        query.fieldSetup(QStringLiteral("valor")).displayFormat = QStringLiteral("#,##0.00");
        query.fieldSetup(QStringLiteral("abate")).displayLabel = QStringLiteral("Data Abate");
        query.open();
    }

    // The first four columns at readable widths, the other four hidden.
    void quatroColunas() {
        // Widths 110, 260, 110 and 110 with three gaps of 10, starting at 1, end at 621, well
        // within the 718 pixels of a portrait page.
        for (int c : {0, 1, 2, 3}) grid.setColumnWidth(c, c == 1 ? 260 : 110);
        for (int c : {4, 5, 6, 7}) grid.setColumnHidden(c, true);
    }

    // The listing written as PDF and read back as text, one string per page.
    QStringList paginasPdf(TF_Relatorio_Default &l) {
        l.PrintTime = kEmissao;
        // The folder and the PDF in it are deleted on return, so the text must be read before
        // then.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
        l.Relatorio().layout().writePdf(pdf);
        QProcess p;
        // With -layout the text keeps its place on the line, so a caption and its value stay
        // together for the patterns below. The last "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        // pdftotext ends each page with a form feed, so splitting three pages gives four pieces.
        // The empty last one is dropped, or the page count would be one too high.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        return pages;
    }

    // Declared before the grid, so the grid is destroyed first and its dataset is still there at
    // that moment.
    db::Query q{&database};
    DbGrid grid;
};

} // namespace

TEST_F(ListagemTest, BothGenerationsPrintTitleCaptionsRowsAndPageNumbers) {
    // The same listing is passed twice, once as the report and once as the holder of the grid's
    // columns. A failed ASSERT leaves only this lambda, so the other generation is still checked.
    auto verifica = [&](TF_Relatorio_Default &l, ListagemGrade &g, db::Query &query, const char *geracao) {
        SCOPED_TRACE(geracao);
        ASSERT_EQ(g.DataSet, &query);
        ASSERT_EQ(g.Colunas.size(), 4u);
        EXPECT_EQ(l.Orientation, QPageLayout::Portrait);
        l.QRLabel1.caption = QStringLiteral("Listagem Compra de Gado");
        const QStringList pages = paginasPdf(l);
        ASSERT_GE(pages.size(), 2);
        const QString all = pages.join(QLatin1Char('\n'));
        // Values of the first and the last row are both looked for, so a listing cut short at
        // either end fails.
        for (const char *t : {"Listagem Compra de Gado", "Código", "Descrição", "Valor Líquido", "Data Abate",
                              "Boi à vista nº 1 São João", "1.234,56", "02/01/2026", "Boi à vista nº 120 São João",
                              "120.234,56", "01/05/2026"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
        EXPECT_FALSE(all.contains(QStringLiteral("e17"))); // the hidden columns
        // The words stand once in each description, so the count shows that none of the 120 rows
        // was lost or printed twice, page breaks included.
        EXPECT_EQ(all.count(QStringLiteral("São João")), 120);
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_TRUE(pages[i].contains(QStringLiteral("Listagem Compra de Gado")));
            EXPECT_TRUE(pages[i].contains(QStringLiteral("Descrição")));
            EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("Emissão:\\s+01/04/2026 08:30:00"))));
            // The pattern is tied to the end of the line, so that page 1 is not found in a page
            // 12.
            EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("Página:\\s+%1\\s*$").arg(i + 1),
                                                             QRegularExpression::MultilineOption)));
        }
        // The walk over the rows leaves the grid's row where it was.
        EXPECT_EQ(query.recNo(), 4);
    };
    quatroColunas();
    // Put away from the first row before the report is built, so that a walk that failed to
    // restore the position would show.
    q.setRecNo(4);

    TF_Listagem l;
    l.CriaRelatorio(&grid);
    verifica(l, l, q, "TF_Listagem");

    // The second generation prints hidden columns too: a grid of only the four.
    db::Query q4(&database);
    prepara(q4, QStringLiteral("id, descricao, valor, abate"));
    DbGrid grid4;
    grid4.setDataset(&q4);
    for (int c : {0, 1, 2, 3}) grid4.setColumnWidth(c, c == 1 ? 260 : 110);
    q4.setRecNo(4);
    TF_Listagem5 l5;
    l5.CriaRelatorio(&grid4);
    verifica(l5, l5, q4, "TF_Listagem5");
    // the PDF carries the listing's own title, in both generations
    EXPECT_EQ(l.Relatorio().layout().title, QStringLiteral("Listagem Compra de Gado"));
    EXPECT_EQ(l5.Relatorio().layout().title, QStringLiteral("Listagem Compra de Gado"));
}

TEST_F(ListagemTest, ColumnsTurnThePageLandscapeAndThoseThatStillDoNotFitAreLeftOut) {
    struct Case {
        const char *name;
        std::vector<int> widths;
        QPageLayout::Orientation orientation;
        std::vector<int> placed;   // grid columns printed
    };
    // Columns start at 1 and keep 10 pixels apart; the portrait band is 718
    // pixels wide, the landscape one 1046.
    const Case cases[] = {
        {"fits portrait", {100, 100, 100, 100, 100, 100, 57}, QPageLayout::Portrait, {0, 1, 2, 3, 4, 5, 6}},
        {"one pixel more", {100, 100, 100, 100, 100, 100, 58}, QPageLayout::Landscape, {0, 1, 2, 3, 4, 5, 6}},
        {"fits landscape", {200, 200, 200, 200, 205}, QPageLayout::Landscape, {0, 1, 2, 3, 4}},
        {"too wide", {400, 400, 300, 180, 100, 30}, QPageLayout::Landscape, {0, 1, 3, 5}},
        {"first alone too wide", {1100, 300}, QPageLayout::Landscape, {1}},
    };
    // Traced: six columns of 100, one of 57, six gaps and the start at 1 make 718, the last width
    // that fits portrait. Four of 200, one of 205 and four gaps make 1046 in the same way. In "too
    // wide" the third column would start at 821 and end at 1121, so it is skipped. The 180 one
    // takes its place up to 1001, the 100 one would end at 1111, and the 30 one ends at 1041.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 8; ++i) {
            // The grid serves all the cases, so each one sets every column's visibility again,
            // showing those that the previous case hid.
            grid.setColumnHidden(i, i >= int(c.widths.size()));
            if (i < int(c.widths.size())) grid.setColumnWidth(i, c.widths[size_t(i)]);
        }
        TF_Listagem l;
        l.CriaRelatorio(&grid);
        // Orientation is settled by the columns asked for, not by those that remain: in the last
        // case the 300 pixel column alone would fit portrait, yet the page stays landscape.
        EXPECT_EQ(l.Orientation, c.orientation);
        std::vector<int> placed;
        for (const ColunaListagem &col : l.Colunas)
            placed.push_back(grid.columnOfField(col.campo));
        EXPECT_EQ(placed, c.placed);
        // A column that was left out leaves no gap behind it.
        int left = 1;
        // In "too wide" the third printed column must start at 821, just where the skipped one
        // would have been.
        for (const ColunaListagem &col : l.Colunas) {
            EXPECT_EQ(col.left, left);
            left = col.left + col.width + 10;
        }

        // The difference between the two bands, 1046 - 718 = 328: date and page number keep their
        // distance from the right edge when the page turns.
        const int shift = c.orientation == QPageLayout::Landscape ? 328 : 0;
        EXPECT_EQ(l.QRLabel5.left, 435 + shift);
        EXPECT_EQ(l.QRSysData1.left, 496 + shift);
        EXPECT_EQ(l.QRLabel6.left, 624 + shift);
        EXPECT_EQ(l.QRSysData2.left, 676 + shift);

        l.PrintTime = kEmissao;
        const report::Document doc = l.Relatorio().layout();
        EXPECT_EQ(doc.orientation, c.orientation);
        EXPECT_NEAR(doc.paperMm.width(), c.orientation == QPageLayout::Landscape ? 297 : 210, 0.5);
        bool emissao = false;
        for (const report::Item &it : doc.pages[0].items)
            if (it.text == QStringLiteral("Emissão:")) {
                emissao = true;
                // Pixels become millimetres at 96 to the inch, after a left margin of 10 mm: 435
                // gives 10 + 115.09 = 125.09 in portrait, and 763 gives 211.88 in landscape.
                EXPECT_NEAR(it.rect.left(), 10 + (435 + shift) * 25.4 / 96, 0.01);
            }
        EXPECT_TRUE(emissao);
        // Every printed column's title is on the page (cut to its width);
        // the others are not.
        const QStringList texts = doc.pageTexts(0);
        for (int i = 0; i < int(c.widths.size()); ++i) {
            const QString title = grid.model()->headerData(i, Qt::Horizontal).toString();
            const bool printed = std::find(c.placed.begin(), c.placed.end(), i) != c.placed.end();
            // A printed title may be cut, so the text need only be the beginning of the title.
            // Asking for its first two letters keeps an empty text, which begins any title, from
            // counting as a match.
            const bool onPage = std::any_of(texts.begin(), texts.end(), [&](const QString &t) {
                return t.startsWith(title.left(2)) && title.startsWith(t);
            });
            EXPECT_EQ(onPage, printed) << title.toStdString();
        }
    }
}

TEST_F(ListagemTest, HiddenColumnsAndAlignmentByGeneration) {
    quatroColunas();
    grid.setColumnHidden(2, true);   // "Valor Líquido"
    grid.horizontalHeader()->moveSection(3, 0); // the date first

    TF_Listagem l;
    l.CriaRelatorio(&grid);
    // The listing follows the order on screen, not the column numbers: the date moved to the front
    // comes first, and hidden columns are passed over.
    ASSERT_EQ(l.Colunas.size(), 3u);
    EXPECT_EQ(l.Colunas[0].campo, QStringLiteral("abate"));
    EXPECT_EQ(l.Colunas[1].campo, QStringLiteral("id"));
    EXPECT_EQ(l.Colunas[2].campo, QStringLiteral("descricao"));
    // In this generation a title takes its alignment from the grid's header, while the cell text
    // goes by the kind of field: numbers to the right, text and dates to the left.
    EXPECT_EQ(l.Colunas[0].alinhamentoTitulo, grid.horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask);
    EXPECT_EQ(l.Colunas[0].alinhamentoTexto, Qt::AlignLeft);
    EXPECT_EQ(l.Colunas[1].alinhamentoTexto, Qt::AlignRight);
    EXPECT_EQ(l.Colunas[2].alinhamentoTexto, Qt::AlignLeft);
    QString all = paginasPdf(l).join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("Valor Líquido")));
    EXPECT_FALSE(all.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(all.contains(QStringLiteral("02/01/2026")));

    // The second generation takes every column of the grid, hidden ones too.
    struct Case { VisaoGrade visao; Qt::Alignment texto, data, numero; };
    // The grid's kind decides the alignment: a Grade puts text and dates to the left and numbers
    // to the right, and the two table kinds put all three to the right.
    for (Case c : {Case{VisaoGrade::Grade, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight},
                   Case{VisaoGrade::TabelaDados, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight},
                   Case{VisaoGrade::TabelaBandas, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}}) {
        SCOPED_TRACE(int(c.visao));
        TF_Listagem5 l5;
        l5.CriaRelatorio(&grid, c.visao);
        ASSERT_GE(l5.Colunas.size(), 5u);
        const char *order[] = {"abate", "id", "descricao", "valor", "c5"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(l5.Colunas[size_t(i)].campo, QLatin1String(order[i]));
        EXPECT_EQ(l5.Colunas[2].alinhamentoTexto, c.texto);
        // Unlike the first generation, the title is aligned as its cells are, not as the grid's
        // header.
        EXPECT_EQ(l5.Colunas[2].alinhamentoTitulo, c.texto);
        EXPECT_EQ(l5.Colunas[0].alinhamentoTexto, c.data);
        EXPECT_EQ(l5.Colunas[1].alinhamentoTexto, c.numero);
        EXPECT_EQ(l5.Colunas[3].alinhamentoTexto, c.numero);
        EXPECT_EQ(l5.Colunas[3].alinhamentoTitulo, c.numero);
        EXPECT_EQ(l5.Colunas[3].width, 110); // the width it had before it was hidden
        // Taking the width of a hidden column must not leave that column showing in the grid.
        EXPECT_TRUE(grid.isColumnHidden(2));
    }
    TF_Listagem5 l5;
    // No kind is given here, so the default one is used. The hidden amounts must reach the paper,
    // not just the list of columns.
    l5.CriaRelatorio(&grid);
    all = paginasPdf(l5).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Valor Líquido")));
    EXPECT_TRUE(all.contains(QStringLiteral("1.234,56")));
}

TEST_F(ListagemTest, GridWithoutDatasetGivesTitleLogoAndFooterOnly) {
    // A small picture made in memory and saved as PNG. It goes into the company's row as hex,
    // which decode turns back into bytes.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES (1, 'Frigorífico', "
              "decode('" + png.toHex().toStdString() + "', 'hex'));");
    // Run through database, the connection the queries use, with the code of the company just
    // inserted.
    database.exec(QStringLiteral("select valto.pkg_valto__set_empresa(1)"));

    DbGrid vazio;
    for (int gen : {1, 5}) {
        SCOPED_TRACE(gen);
        // Owns the listing through the common base, so the checks after the branches serve both
        // generations. Between new and reset only EXPECT is used, because an ASSERT would return
        // with the object not yet owned.
        std::unique_ptr<TF_Relatorio_Default> l;
        if (gen == 1) {
            auto *g = new TF_Listagem;
            g->CriaRelatorio(&vazio);
            EXPECT_TRUE(g->Colunas.empty());
            EXPECT_EQ(g->DataSet, nullptr);
            l.reset(g);
        } else {
            auto *g = new TF_Listagem5;
            g->CriaRelatorio(&vazio, VisaoGrade::TabelaDados);
            EXPECT_TRUE(g->Colunas.empty());
            l.reset(g);
        }
        l->QRLabel1.caption = QStringLiteral("Listagem Vazia");
        l->PrintTime = kEmissao;
        const report::Document doc = l->Relatorio().layout();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.orientation, QPageLayout::Portrait);
        int images = 0;
        for (const report::Item &it : doc.pages[0].items) images += it.kind == report::Item::Image;
        // One image is the logo. No rows and no columns still make one page, with title and
        // footer.
        EXPECT_EQ(images, 1);
        // The tag goes to 1 once the logo has been read. It stays 0 further down, where the logo
        // is disabled.
        EXPECT_EQ(l->QRImage1.tag, 1);
        const QStringList texts = doc.pageTexts(0);
        for (const char *t : {"Listagem Vazia", "Valto", "Emissão:", "01/04/2026 08:30:00", "Página:", "1"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
        // The logo is read once per report, even when the company changes it.
        tdb.admin("UPDATE valto_fis.empresa SET logotipo = NULL");
        // The logo is gone from the table, but a second layout of the same report must have as
        // many items as the first.
        EXPECT_EQ(l->Relatorio().layout().pages[0].items.size(), doc.pages[0].items.size());
        // Put back for the next pass, whose new report has to read it again.
        tdb.admin("UPDATE valto_fis.empresa SET logotipo = decode('" + png.toHex().toStdString() + "', 'hex')");
    }
    // A disabled logo is not read.
    TF_Listagem5 semLogo;
    // Must come before Relatorio(), the call after which the tag tells whether the logo was read.
    semLogo.QRImage1.enabled = false;
    semLogo.Relatorio();
    EXPECT_EQ(semLogo.QRImage1.tag, 0);
    EXPECT_TRUE(semLogo.QRImage1.picture.isNull());
}

TEST_F(ListagemTest, ImprimeShowsTheListingInTheViewerAndFreesIt) {
    quatroColunas();
    for (int gen : {1, 5}) {
        SCOPED_TRACE(gen);
        bool seen = false;
        // Set up before Imprime, which returns only when the viewer is closed. The checks
        // therefore run inside that call, and the lambda may use the locals by reference.
        whenModal([&](QWidget *w) {
            auto *v = qobject_cast<TF_Preview *>(w);
            ASSERT_NE(v, nullptr);
            // The document is read only after the viewer reports that it has run, with a wait of
            // up to five seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
            // The global pointer is set while the viewer is open, which is the only time the
            // listing made by Imprime can be looked at. Both pointers must be null again
            // afterwards.
            if (gen == 1) {
                ASSERT_NE(F_Listagem, nullptr);
                EXPECT_EQ(F_Listagem->Colunas.size(), 4u);
            } else {
                ASSERT_NE(F_Listagem5, nullptr);
                EXPECT_GT(F_Listagem5->Colunas.size(), 4u); // the hidden ones too
            }
            const QStringList texts = v->document().pageTexts(0);
            EXPECT_TRUE(texts.contains(QStringLiteral("Listagem Gado")));
            EXPECT_TRUE(texts.contains(QStringLiteral("1.234,56")));
            seen = true;
            // Closing the viewer lets Imprime return.
            v->close();
        });
        if (gen == 1)
            TF_Listagem::Imprime(&grid, QStringLiteral("Listagem Gado"));
        else
            TF_Listagem5::Imprime(&grid, VisaoGrade::Grade, QStringLiteral("Listagem Gado"));
        // Without this check the test would pass even if no viewer had ever opened, since the
        // checks above would not have run.
        EXPECT_TRUE(seen);
        EXPECT_EQ(F_Listagem, nullptr);
        EXPECT_EQ(F_Listagem5, nullptr);
    }
}

TEST_F(ListagemTest, TitlesOfAGridNeverShownArePrintedWhole) {
    const QString longo = QStringLiteral("Peso Médio por Cabeça Abatida");
    // Changes the caption on the field of the open query, so the model has to be refreshed to take
    // it up.
    q.fieldByName(QStringLiteral("c5")).def().displayLabel = longo;
    grid.datasetModel()->refresh();
    // Leaves six columns to print, the long caption over c5 among them.
    for (int c : {6, 7}) grid.setColumnHidden(c, true);
    // The case rests on this: the grid has had no showing in which its columns could be sized, so
    // the listing must still find room for whole titles.
    ASSERT_FALSE(grid.isVisible());
    for (int geracao : {1, 5}) {
        SCOPED_TRACE(geracao);
        std::unique_ptr<TF_Relatorio_Default> l;
        if (geracao == 1) {
            auto *l1 = new TF_Listagem;
            l1->CriaRelatorio(&grid);
            l.reset(l1);
        } else {
            auto *l5 = new TF_Listagem5;
            l5->CriaRelatorio(&grid, VisaoGrade::Grade);
            l.reset(l5);
        }
        // value(0) gives an empty text if there are no pages, so the checks fail with a message
        // instead of reading past the end.
        const QString texto = paginasPdf(*l).value(0);
        EXPECT_TRUE(texto.contains(longo)) << texto.left(600).toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Valor Líquido")));
    }
}
