/*
 * Checks the base windows for reports and consultations together with their exports to workbook
 * and PDF. The fixture opens a query over two settlement rows, which the exports write out and the
 * sorting test rewrites. Messages are answered by ScriptedDialogs, set up in a block just before
 * the call that raises them. The written files are then read back from outside, with unzip for
 * workbook parts and pdftotext for PDFs, so the tests judge the file and not the exporter's own
 * view of it.
 */
#include "framework/consult_form5.h"
#include "framework/guard.h"
#include "framework/print_form5.h"
#include "framework/relatorio_exportar.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// Returns what the program writes to standard output. If it can't start or takes over 30 seconds,
// the failure is recorded but the test goes on with whatever text there is, possibly none.
QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One part of an .xlsx (a zip) as text.
QString xlsxPart(const QString &file, const QString &part) {
    // A missing part comes back as empty text, which would satisfy a check that something is
    // absent. Tests therefore also look for something that must be there.
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
}

// A file that can't be opened reads as empty, so comparing with "antes" also notices a file that
// has vanished.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's whole content. It returns void because ASSERT_TRUE needs that; the file is
// closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Workbooks store a date as a count of days. Counted from 30 December 1899, 5 March 2026 is 46086.
// The time of day is the fraction: 14:30 is 14.5 / 24 = 0.604166...
int excelSerial(const QDate &d) { return int(QDate(1899, 12, 30).daysTo(d)); }

// Replaces the preview action by a counter and a hook, so that a test can run code, or throw,
// while the click is still being handled.
class ReportWindow : public TF_Print_Form5 {
public:
    std::function<void()> onPreview;
    int previews = 0;
    void B_VisualizaClick() override {
        // Counted before the hook runs, so a preview that throws is counted too.
        ++previews;
        if (onPreview) onPreview();
    }
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows cover accents, a value below 1, and nulls in the dates of one row and in the
        // note of the other.
        tdb.admin("CREATE TABLE public.acerto (id integer PRIMARY KEY, pecuarista varchar(60), valor numeric(14,2),"
                  " cabecas integer, data_abate date, fechamento timestamp(0), obs text);"
                  "INSERT INTO public.acerto VALUES"
                  " (1, 'José Araújo', 1234.56, 12, date '2026-03-05', timestamp '2026-03-06 14:30:00', null),"
                  " (2, 'Fazenda São João', 0.5, 3, null, null, 'Ação');"
                  "GRANT ALL ON public.acerto TO valto_user;");
        database.open(tdb.settings());
        q = std::make_unique<db::Query>(&database);
        // Five lines: the select, the WHERE marker and its clause, the ORDER BY marker and its
        // clause. Sorting by a title finds its place by these markers, so the tests count on this
        // order.
        q->sql() << QStringLiteral("select id, pecuarista, valor, cabecas, data_abate, fechamento, obs from acerto")
                 << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("where id > :minimo")
                 << QStringLiteral("/* Clausula ORDER BY */") << QStringLiteral("order by id");
        // Ids start at 1, so 0 lets both rows through. A later test sets 99 to get none.
        q->paramByName(QStringLiteral("minimo")).setValue(0);
        // Only these two fields get a label of their own; the others are exported under their
        // field names.
        q->fieldSetup(QStringLiteral("PECUARISTA")).displayLabel = QStringLiteral("Pecuarista");
        q->fieldSetup(QStringLiteral("VALOR")).displayLabel = QStringLiteral("Valor Líquido");
        q->open();
    }

    // The report holds a plain pointer to the fixture's query, so it must not be used after the
    // test ends.
    report::Report acertoReport() {
        report::Report r;
        r.title = QStringLiteral("Relatório de Acerto");
        r.data = q.get();
        r.pageHeader.height = 8;
        r.pageHeader.add(report::text(QRectF(0, 0, 190, 8), QStringLiteral("Relatório de Acerto")));
        r.detail.height = 6;
        r.detail.add(report::field(QRectF(0, 0, 80, 6), QStringLiteral("PECUARISTA")));
        r.detail.add(report::field(QRectF(100, 0, 40, 6), QStringLiteral("VALOR"))).number(2).right();
        return r;
    }

    // Destroyed from the bottom up, so the query goes before the connection it uses, and the
    // connection before the test database.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("PrintFormTestDb")};
    std::unique_ptr<db::Query> q;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PrintFormTest, GuardDropsASecondClickWhileTheFirstRunsAlsoAfterAnError) {
    std::vector<QString> errors;
    // The handler outlives this scope unless it is reset, and it refers to the local list of
    // errors. That is why the last line clears it; the checks in between are non-fatal, so that
    // line is reached.
    setErrorHandler([&](std::exception_ptr e) {
        try { std::rethrow_exception(e); } catch (const Error &err) { errors.push_back(err.message()); }
    });
    ReportWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(w.B_Visualiza->text(), QStringLiteral("&Visualiza"));
    EXPECT_EQ(w.B_Visualiza->toolTip(), QStringLiteral("Exibir o relatório em vídeo"));
    w.show();
    EXPECT_FALSE(w.B_Exportar->isVisible());
    EXPECT_FALSE(w.B_Envia->isVisible());
    EXPECT_TRUE(w.B_Imprime->isVisible());

    bool flagInside = false;
    w.onPreview = [&] {
        flagInside = w.BotaoClicado();
        // This click arrives while the first is still inside the hook. If it were let through, the
        // hook would call itself again and again.
        w.B_Visualiza->click();   // the impatient second click
        w.B_Imprime->click();
    };
    w.B_Visualiza->click();
    EXPECT_EQ(w.previews, 1);
    EXPECT_TRUE(flagInside);
    EXPECT_FALSE(w.BotaoClicado());

    w.onPreview = [] { throw Error(QStringLiteral("Falha na visualização")); };
    w.B_Visualiza->click();
    EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Falha na visualização")});
    // The flag must be released when the action throws as well, or the buttons would stay dead.
    // The next click shows that they still work.
    EXPECT_FALSE(w.BotaoClicado());
    w.onPreview = nullptr;
    w.B_Visualiza->click();
    // One normal preview, one that threw and one after the error; the nested click added nothing.
    EXPECT_EQ(w.previews, 3);
    setErrorHandler(nullptr);
}

TEST_F(PrintFormTest, EnterMovesOnWrapsGridColumnsAndStaysInMemos) {
    ReportWindow w;
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    auto *grid = new QTableView(&w);
    auto *model = new QStandardItemModel(2, 3, grid);
    grid->setModel(model);
    auto *memo = new QPlainTextEdit(&w);
    for (QWidget *c : {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(grid),
                       static_cast<QWidget *>(memo)})
        w.layout()->addWidget(c);
    w.show();
    w.activateWindow();
    // Only an active window has a focus widget, so the checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    grid->setFocus();
    grid->setCurrentIndex(model->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    // The grid has columns 0 to 2. Enter goes from 1 to 2, and the keypad's Enter then wraps to
    // column 0 of the same row, not to the next row.
    EXPECT_EQ(grid->currentIndex(), model->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(grid->currentIndex(), model->index(1, 0));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("um"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("dois"));
    // In the memo Enter is text: it adds a line break and leaves the focus alone.
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("um\ndois"));
}

TEST_F(PrintFormTest, WorkbookExportWritesTypedCellsUnderTheFieldLabels) {
    ReportWindow w;
    const QString path = dir.filePath(QStringLiteral("acerto.xlsx"));
    // Moving off the starting row first makes recNo() below notice an export that walks the rows
    // and doesn't return.
    q->next();
    {
        test::ScriptedDialogs dialogs;
        // The answer is No, so the export doesn't go on to show the workbook.
        dialogs.expect(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"), ui::No);
        w.exportar_excel2(*q, path);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral(".:: Processo Concluído ::."));
    }
    EXPECT_EQ(q->recNo(), 1); // the user's row stays current

    const QString strings = xlsxPart(path, QStringLiteral("xl/sharedStrings.xml"));
    // Texts are kept in a table shared by the workbook, while numbers and dates stand in the sheet
    // itself. So this part is searched for labels and names, and the sheet for values.
    for (const char *s : {"id", "Pecuarista", "Valor Líquido", "cabecas", "José Araújo", "Fazenda São João", "Ação"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s << "\n" << strings.toStdString();
    const QString book = xlsxPart(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Relatório\" sheetId=\"1\""))) << book.toStdString();
    EXPECT_TRUE(book.contains(QStringLiteral("sheetId=\"2\"")));
    const QString sheet = xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1234.56</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>12</v>")));
    // The two dates are 46086 and 46087 as day counts, the second followed by .604166 for 14:30.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1</v>").arg(excelSerial(QDate(2026, 3, 5)))));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1.6041666666").arg(excelSerial(QDate(2026, 3, 6)))));
    // Row 1 holds the labels, so the two records end at row 3.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<row r=\"3\"")));

    // Without rows: the header only.
    q->close();
    // The query is closed, given a limit above both ids and opened again, so the export meets an
    // empty result.
    q->paramByName(QStringLiteral("minimo")).setValue(99);
    q->open();
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Exportação concluída!"), ui::No);
        // The path already holds the first workbook, yet only the closing question is scripted:
        // this export replaces a file without asking, unlike exportar_excel.
        w.exportar_excel2(*q, path);
    }
    const QString empty = xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(empty.contains(QStringLiteral("<row r=\"1\"")));
    EXPECT_FALSE(empty.contains(QStringLiteral("<row r=\"2\"")));

    // A folder that does not exist: the message, and no file anywhere.
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
        w.exportar_excel2(*q, dir.filePath(QStringLiteral("nada/acerto.xlsx")));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nada"))));
}

TEST_F(PrintFormTest, OfficeExportReadsTextsAsNumbersOrDatesAndAsksBeforeOverwriting) {
    ReportWindow w;
    const QString path = dir.filePath(QStringLiteral("acerto.xlsx"));
    writeFile(path, "antes");
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"), ui::No);
        // The last argument is the number of columns to write, with 0 for all of them.
        w.exportar_excel(*q, path, 0);
    }
    // After a No the old content must still be there byte for byte.
    EXPECT_EQ(fileBytes(path), QByteArray("antes"));
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O Arquivo informado já existe."), ui::Yes);
        dialogs.expect(QStringLiteral("Relatório exportado com sucesso"));
        w.exportar_excel(*q, path, 3);
    }
    const QString strings = xlsxPart(path, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("Valor Líquido")));
    EXPECT_FALSE(strings.contains(QStringLiteral("cabecas"))); // only the first three columns
    const QString sheet = xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The sheet needs a decimal point, whatever the display format: 1234.56 here, but 1.234,56 in
    // the PDF.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1234.56</v>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>0.5</v>")));
    // Column D would be the fourth, beyond the three asked for.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"D")));
    // "Valor Líquido" (13) is wider than the default column: 13 + 3; the farm's
    // name (16 characters) widens its column to 16 + 5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"3\" max=\"3\" width=\"16.7109375\""))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=\"21.7109375\"")));

    // All columns: dates typed as dates.
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O Arquivo informado já existe."), ui::Yes);
        dialogs.expect(QStringLiteral("Relatório exportado com sucesso"));
        w.exportar_excel(*q, path, 0);
    }
    const QString all = xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // With all columns the slaughter date is included, and it must arrive as the number 46086 and
    // not as text.
    EXPECT_TRUE(all.contains(QStringLiteral("<v>%1</v>").arg(excelSerial(QDate(2026, 3, 5)))));
}

TEST_F(PrintFormTest, PdfExportAsksBeforeOverwritingAndWritesTheReport) {
    ReportWindow w;
    report::Report r = acertoReport();
    const QString path = dir.filePath(QStringLiteral("acerto.pdf"));
    writeFile(path, "antes");
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O Arquivo informado já existe."), ui::No);
        w.exportar_pdf(r, path);
        // The question about overwriting must carry the warning icon.
        EXPECT_EQ(dialogs.shown()[0].icon, ui::Icon::Warning);
    }
    EXPECT_EQ(fileBytes(path), QByteArray("antes"));
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("O Arquivo informado já existe."), ui::Yes);
        dialogs.expect(QStringLiteral("Relatório exportado com sucesso"));
        w.exportar_pdf(r, path);
    }
    const QString t = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Acerto")));
    // The report prints with a point for thousands and a comma for decimals, as its number(2)
    // field asks for two places.
    EXPECT_TRUE(t.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(t.contains(QStringLiteral("Fazenda São João")));
}

TEST_F(PrintFormTest, ExportDialogSavesAsChosen) {
    report::Report r = acertoReport();
    TF_RelatorioExportar d;
    // The dialog gets plain pointers to the query and the report; both are declared before it and
    // so outlive it.
    d.Q_Registro = q.get();
    d.ppRelatorio = &r;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(d.B_Localiza->text(), QStringLiteral("&Salvar"));
    EXPECT_FALSE(d.b_detalhe->isVisible());
    EXPECT_FALSE(d.b_imprime->isVisible());
    EXPECT_EQ(d.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    {
        test::ScriptedDialogs dialogs;
        // No path has been entered yet, so saving ends in this message.
        dialogs.expect(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        d.B_Localiza->click();
    }
    const QString base = dir.filePath(QStringLiteral("saida"));
    d.caminho->setText(base);
    d.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Relatório exportado com sucesso"));
        d.B_Localiza->click();
    }
    // The PDF export added ".pdf" to the name typed without an extension.
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {base + QStringLiteral(".pdf"), QStringLiteral("-")})
                    .contains(QStringLiteral("Relatório de Acerto")));
    d.cxComboFormaExportar->setCurrentText(QStringLiteral("Excel"));
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Exportação concluída!"), ui::No);
        d.B_Localiza->click();
    }
    // The workbook, in contrast, is found under the bare name that was typed.
    EXPECT_TRUE(xlsxPart(base, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("José Araújo")));
}

TEST_F(PrintFormTest, SortingByATitleRewritesOnlyTheOrderByClause) {
    TF_Consult_Form5::CliqueTitulo(*q, QStringLiteral("VALOR"));
    // The first three lines are skipped, as sorting must not touch them. The title VALOR becomes
    // the column name in lower case and in quotes.
    EXPECT_EQ(q->sql().mid(3), (QStringList{QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"valor\"")}));
    // In rising order 0.5 comes before 1234.56, so the record with id 2 is now first.
    EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).asInteger(), 2);
    TF_Consult_Form5::CliqueTitulo(*q, QStringLiteral("pecuarista"));
    // Still five lines: the second sort replaced the clause of the first instead of adding
    // another.
    EXPECT_EQ(q->sql().size(), 5);
    EXPECT_EQ(q->sql().last(), QStringLiteral("ORDER BY \"pecuarista\""));
    EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).asInteger(), 2); // "Fazenda" before "José"
    EXPECT_EQ(q->recordCount(), 2); // the WHERE clause and its parameter still apply

    // Without a marker the WHERE marker comes first; only the query's own fields sort.
    db::Query plain(&database);
    plain.sql() << QStringLiteral("select id, valor from acerto");
    plain.open();
    TF_Consult_Form5::CliqueTitulo(plain, QStringLiteral("valor"));
    // One line becomes four: both markers and the new clause are added after the select.
    EXPECT_EQ(plain.sql(), (QStringList{QStringLiteral("select id, valor from acerto"), QStringLiteral("/* Clausula WHERE */"),
                                        QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"valor\"")}));
    EXPECT_THROW(TF_Consult_Form5::CliqueTitulo(plain, QStringLiteral("valor; drop table acerto")), Error);
    // The refused title left the SQL as it was, still at four lines.
    EXPECT_EQ(plain.sql().size(), 4);
}

TEST_F(PrintFormTest, ConsultationBaseClosesOnEsc) {
    TF_Consult_Form5 c;
    c.show();
    EXPECT_FALSE(c.b_grafico->isVisible());
    // The positions are compared after show(), once the layout has placed the buttons.
    EXPECT_LT(c.B_Localiza->x(), c.B_Sair->x()); // the close button stays last
    EXPECT_EQ(c.b_imprime->toolTip(), QStringLiteral("Imprimir os dados da consulta"));
    // The key goes to the window itself, with no particular control chosen first.
    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
}
