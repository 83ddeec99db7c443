/*
 * Drives a DbGrid bound to a database query and checks that the two stay in step: a change in the
 * query must show in the grid's model and current row, and a scroll or a pick in the grid must
 * fetch from or move the query. Field setup and parameters go in while the query is closed, and
 * processEvents gives the grid its chance to lay out and scroll between steps. Two tests also hang
 * a watcher on the model and expect it to have nothing to report. The last test needs no database:
 * it checks the strip of texts laid under the columns of a plain table.
 */
#include "framework/dbgrid.h"
#include "framework/faixacolunas.h"
#include "pessoa_fixture.h"
#include "support/vigia_modelo.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QScrollBar>
#include <QTest>
#include <functional>

using namespace valto;
using namespace valto::ui;

namespace {

// Adds nothing of its own: the database the queries below open on comes from PessoaTest.
class GridTest : public test::PessoaTest {};

} // namespace

TEST_F(GridTest, ModelFetchesPagesAsTheViewScrolls) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor from pessoa order by id"));
    // The page size behind the row counts below: 50 rows after opening, more only once something
    // asks for them.
    q.setPacketRecords(50);
    q.fieldSetup(QStringLiteral("nome")).displayLabel = QStringLiteral("Nome");
    q.fieldSetup(QStringLiteral("valor")).displayFormat = QStringLiteral("#,##0.00");
    q.fieldSetup(QStringLiteral("id")).visible = false;
    q.open();

    DbGrid grid;
    grid.setDataset(&q);
    grid.resize(400, 200);
    grid.show();
    QApplication::processEvents();

    // With id hidden, model column 0 is nome and column 1 is valor. A field without a displayLabel
    // is titled with its own name.
    DatasetModel *m = grid.datasetModel();
    ASSERT_EQ(m->columnCount(), 2); // the hidden key is not a column
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("valor"));
    EXPECT_EQ(m->rowCount(), 50);
    EXPECT_TRUE(m->canFetchMore(QModelIndex()));
    // Model rows count from 0, so row 49 is the fiftieth record. The expected amounts here and at
    // row 99 both fit 10.25 per record: 50 x 10.25 = 512.50 and 100 x 10.25 = 1,025.00.
    EXPECT_EQ(m->data(m->index(49, 1)).toString(), QStringLiteral("512,50"));

    // Scrolling to the end of what is loaded asks for the next page only.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    // The lower bound proves that the scroll fetched, the upper one that it stopped before reading
    // 303 rows. Row 99 below exists only if a second page of 50 came in.
    EXPECT_GT(m->rowCount(), 50);
    EXPECT_LT(m->rowCount(), 303);
    EXPECT_EQ(m->rowCount(), q.loadedRowCount());
    EXPECT_EQ(m->data(m->index(99, 1)).toString(), QStringLiteral("1.025,00"));

    // Moving the dataset far ahead fetches as needed and the view follows.
    q.setRecNo(280);
    // recNo is zero-based like the model's rows, so record 280 is row 280 and at least 281 rows
    // must be loaded by now.
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), q.loadedRowCount());
    EXPECT_EQ(grid.currentIndex().row(), 280);

    // Picking a row in the view moves the dataset.
    grid.setCurrentIndex(m->index(10, 0));
    // Zero-based again: record 10 is the eleventh row, the one with id 11.
    EXPECT_EQ(q.recNo(), 10);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 11);

    // A reopening starts over with the first page.
    q.close();
    q.open();
    // Over 280 rows were loaded before the close. Falling back to 50 shows that the model dropped
    // them instead of adding the new page to them.
    EXPECT_EQ(m->rowCount(), 50);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(GridTest, EditsInsertsAndDeletesReachTheView) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id <= 3 order by id"));
    // Posts and the delete stay in the query's cache, so the checks see the dataset's rows and not
    // a fresh read of the table.
    q.setCachedUpdates(true);
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    DatasetModel *m = grid.datasetModel();
    ASSERT_EQ(m->rowCount(), 3);

    // Both fields are visible, so column 1 is nome. The edit is then read back from the query as
    // well as from the model, to prove that it went through to the dataset.
    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("Trocado")));
    EXPECT_EQ(q.valueAt(1, 1).toString(), QStringLiteral("Trocado"));
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("Trocado"));

    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(99);
    q.post();
    EXPECT_EQ(m->rowCount(), 4);
    // The appended record becomes the current one, and the grid's current row must move with it:
    // row 3, the last of four.
    EXPECT_EQ(grid.currentIndex().row(), 3);

    q.setRecNo(0);
    q.deleteRecord();
    EXPECT_EQ(m->rowCount(), 3);
    // Removing row 0 moves the rows up by one, so the name edited in row 1 is now found in row 0.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("Trocado"));
}

TEST_F(GridTest, TitleClickNamesTheField) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id <= 3"));
    // Hiding the first field sets section numbers and field numbers apart: section 0 is nome, and
    // code that took it for a field number would report id.
    q.fieldSetup(QStringLiteral("id")).visible = false;
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    QString clicked;
    QObject::connect(&grid, &DbGrid::titleClicked, [&](int, const QString &name) { clicked = name; });
    // Signals are public in Qt, so emitting sectionClicked takes the place of a real mouse click,
    // and the grid need not be shown.
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(clicked, QStringLiteral("nome"));
}


TEST_F(GridTest, DatasetModelPassesQtsModelTesterWhileFetchingInsertingAndDeleting) {
    db::UpdateSql upd; // edits stay in the cache
    upd.modifySql = upd.insertSql = upd.deleteSql = {QStringLiteral("/* nada */")};
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor, nascimento, ativo from pessoa order by id"));
    // Small pages leave rows unfetched during the early steps, so that inserts and deletes are
    // tried on a partly loaded dataset.
    q.setPacketRecords(20);
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    q.fieldSetup(QStringLiteral("id")).visible = false;
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    grid.datasetModel()->setCheckField(QStringLiteral("ativo"), 1, 0);
    grid.resize(400, 200);
    grid.show();

    // Watches the model from here on. Being declared after the grid, it is destroyed first and
    // never outlives the model it watches.
    test::VigiaModelo vigia(grid.datasetModel());
    // Fills and posts the record under way, so the caller must have called insert() or append()
    // just before.
    auto novo = [&](int id) {
        q.fieldByName(QStringLiteral("id")).setValue(id);
        q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Nova %1").arg(id));
        q.post();
    };
    // The steps share one query and run in this order, each starting from what the last one left:
    // "open again", for one, needs the "close" before it.
    const std::pair<const char *, std::function<void()>> passos[] = {
        {"scroll fetches a page", [&] { grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum()); }},
        {"insert in the middle", [&] { q.setRecNo(5); q.insert(); novo(1001); }},
        {"delete while rows are still to fetch", [&] { q.setRecNo(3); q.deleteRecord(); }},
        {"insert cancelled", [&] { q.setRecNo(10); q.insert(); q.cancel(); }},
        {"edit", [&] { q.setRecNo(2); q.edit(); q.fieldByName(QStringLiteral("valor")).setValue(1); q.post(); }},
        {"scroll again", [&] { grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum()); }},
        {"append fetches the rest", [&] { q.append(); novo(1002); }},
        {"delete the last", [&] { q.last(); q.deleteRecord(); }},
        {"delete the first", [&] { q.first(); q.deleteRecord(); }},
        {"reopen", [&] { q.close(); q.open(); }},
        {"close", [&] { q.close(); }},
        {"open again", [&] { q.open(); }},
        {"other columns", [&] { q.close(); q.setSql(QStringLiteral("select id, valor from pessoa order by id desc")); q.open(); }},
    };
    for (const auto &[nome, passo] : passos) {
        SCOPED_TRACE(nome);
        passo();
        QApplication::processEvents();
        // Checked after each step, so that the trace names the step that upset the model and not
        // just the whole run.
        EXPECT_EQ(vigia.tira(), QStringList());
        EXPECT_EQ(grid.datasetModel()->rowCount(), q.loadedRowCount());
    }
}

TEST_F(GridTest, ReopeningWithTheSameColumnsKeepsTheHeaderAsTheUserLeftIt) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor from pessoa where id <= :ate order by id"));
    q.paramByName(QStringLiteral("ate")).setValue(10);
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
    QHeaderView *h = grid.horizontalHeader();
    // moveSection takes positions on screen, not column numbers, hence the visualIndex around the
    // column.
    h->moveSection(h->visualIndex(grid.columnOfField(QStringLiteral("valor"))), 0);

    q.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.model()->columnCount(), 3); // a closed dataset keeps its captions on screen
    q.fieldSetup(QStringLiteral("nome")).displayLabel = QStringLiteral("Nome do Fornecedor");
    q.paramByName(QStringLiteral("ate")).setValue(3);
    q.open();
    // Three rows came back, so record 2 is the last one. The current row must follow it although
    // the header was kept.
    q.setRecNo(2);
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // logicalIndex(0) gives the column standing leftmost: the moved one must still be there, while
    // the caption changed during the close must be the new one.
    EXPECT_EQ(h->logicalIndex(0), grid.columnOfField(QStringLiteral("valor")));
    EXPECT_EQ(grid.model()->headerData(grid.columnOfField(QStringLiteral("nome")), Qt::Horizontal).toString(),
              QStringLiteral("Nome do Fornecedor"));
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

// Another result with the same columns shows in the rows already on screen:
// the new values, as many rows as it has, and nothing picked among the old ones.
TEST_F(GridTest, ReopeningShowsTheNewRowsAndDropsAPickOfSeveral) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id between :de and :ate order by id"));
    q.paramByName(QStringLiteral("de")).setValue(1);
    q.paramByName(QStringLiteral("ate")).setValue(6);
    q.open();
    DbGrid grid;
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setDataset(&q);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
    test::VigiaModelo vigia(grid.datasetModel());
    const int nome = grid.columnOfField(QStringLiteral("nome"));
    // Reads the names through the model, as the grid shows them, to be held against those read
    // straight from the query.
    auto nomes = [&] {
        QStringList n;
        for (int r = 0; r < grid.model()->rowCount(); ++r) n << grid.model()->index(r, nome).data().toString();
        return n;
    };
    // Walking the query moves its current record, so the walk ends with first(), back on the row
    // that the check further down expects.
    auto nomesDoBanco = [&] {
        QStringList n;
        for (q.first(); !q.eof(); q.next()) n << q.fieldByName(QStringLiteral("nome")).asString();
        q.first();
        return n;
    };
    // Starting from six rows, the ranges give as many (11 to 16), fewer (three), more (eight),
    // none, as 41 to 40 is an empty range, and at last two rows after the empty result.
    const std::pair<int, int> faixas[] = {{11, 16}, {21, 23}, {31, 38}, {41, 40}, {1, 2}};
    for (const auto &[de, ate] : faixas) {
        SCOPED_TRACE(de);
        // The pick is made on the rows of the previous result. The Rows flag widens the two cells
        // of column 0 to whole rows.
        grid.selectionModel()->select(QItemSelection(grid.model()->index(0, 0), grid.model()->index(1, 0)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        q.paramByName(QStringLiteral("de")).setValue(de);
        q.paramByName(QStringLiteral("ate")).setValue(ate);
        q.reopen();
        QApplication::processEvents();
        EXPECT_EQ(vigia.tira(), QStringList());
        EXPECT_EQ(nomes(), nomesDoBanco());
        // An empty result has no row to be current or selected.
        if (q.isEmpty()) continue;
        EXPECT_EQ(grid.currentIndex().row(), 0);
        // Only the current row may be selected: the two rows picked before the reopening are gone.
        EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    }
}

namespace {

// The visible titles in the order they show.
QStringList titulosVisiveis(const DbGrid &grid) {
    QStringList t;
    const QHeaderView *h = grid.horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // The loop runs over places on screen, while hiding and captions go by column number, so
        // each place is translated first.
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c)) t << grid.model()->headerData(c, Qt::Horizontal).toString();
    }
    return t;
}

} // namespace

TEST_F(GridTest, BandsSpanTheirShownColumnsInTheBandsOrderAndHoldOverReopening) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor, nascimento, ativo from pessoa order by id"));
    for (const char *c : {"id", "nome", "valor", "nascimento", "ativo"})
        q.fieldSetup(QString::fromLatin1(c)).displayLabel = QString::fromLatin1(c).toUpper();
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    grid.resize(900, 300);
    grid.show();
    QApplication::processEvents();
    // The height of the plain header, taken before there are bands, is the measure for two rows
    // now and for one row again at the end.
    const int umNivel = grid.horizontalHeader()->height();

    // "ativo" belongs to no band: it follows the banded columns
    grid.setBands({{QStringLiteral("Pessoa"), {QStringLiteral("nome"), QStringLiteral("id")}},
                   {QStringLiteral("Valores e datas de uma pessoa cadastrada"),
                    {QStringLiteral("nascimento"), QStringLiteral("VALOR"), QStringLiteral("sem_campo")}}});
    QApplication::processEvents();
    // The order within a band wins over that of the select, so nome comes before id. "VALOR" finds
    // its field whatever the case, and a name without a column adds nothing.
    EXPECT_EQ(titulosVisiveis(grid), (QStringList{"NOME", "ID", "NASCIMENTO", "VALOR", "ATIVO"}));
    EXPECT_GE(grid.horizontalHeader()->height(), 2 * umNivel - 1);

    const QHeaderView *h = grid.horizontalHeader();
    // Gives a column's left edge and the first pixel past its right edge. It is compared with
    // left() + width(), as QRect::right() is one pixel less. Positions are read at the call, so
    // later calls see the new layout.
    auto lado = [&](const char *campo) {
        const int c = grid.columnOfField(QString::fromLatin1(campo));
        return std::pair{h->sectionViewportPosition(c), h->sectionViewportPosition(c) + h->sectionSize(c)};
    };
    const QRect pessoa = grid.bandRect(0), valores = grid.bandRect(1);
    EXPECT_EQ(pessoa.left(), lado("nome").first);
    EXPECT_EQ(pessoa.left() + pessoa.width(), lado("id").second);
    EXPECT_EQ(valores.left(), lado("nascimento").first);
    EXPECT_EQ(valores.left() + valores.width(), lado("valor").second);
    EXPECT_LT(pessoa.bottom(), h->height() - 1); // the titles have a row of their own
    // columns were sized once shown: a long caption widens its band
    EXPECT_GE(valores.width(), h->fontMetrics().horizontalAdvance(QStringLiteral("Valores e datas de uma pessoa cadastrada")));

    // a hidden field stays hidden when the dataset is reopened (the header
    // alone forgets it), and the band shrinks to its shown column
    grid.setFieldHidden(QStringLiteral("valor"), true);
    grid.setColumnWidth(grid.columnOfField(QStringLiteral("ativo")), 321); // the user's own width
    const int larguraNome = grid.columnWidth(grid.columnOfField(QStringLiteral("nome")));
    q.close();
    q.open();
    // Read before any event is processed: the widths must already hold when open() returns.
    EXPECT_EQ(grid.columnWidth(grid.columnOfField(QStringLiteral("ativo"))), 321);
    EXPECT_EQ(grid.columnWidth(grid.columnOfField(QStringLiteral("nome"))), larguraNome);
    QApplication::processEvents();
    EXPECT_EQ(titulosVisiveis(grid), (QStringList{"NOME", "ID", "NASCIMENTO", "ATIVO"}));
    // With valor hidden, the second band must end where nascimento ends.
    EXPECT_EQ(grid.bandRect(1).left() + grid.bandRect(1).width(), lado("nascimento").second);
    grid.setFieldHidden(QStringLiteral("nascimento"), true);
    EXPECT_TRUE(grid.bandRect(1).isEmpty()); // nothing of the band shows: no caption
    grid.setFieldHidden(QStringLiteral("valor"), false);
    // valor comes back in its band's place, before ativo, and not at the end.
    EXPECT_EQ(titulosVisiveis(grid), (QStringList{"NOME", "ID", "VALOR", "ATIVO"}));

    // a click on a caption sorts nothing; on a title it names the field
    QStringList clicados;
    QObject::connect(&grid, &DbGrid::titleClicked, [&](int, const QString &f) { clicados << f; });
    QWidget *vp = grid.horizontalHeader()->viewport();
    const QRect r = grid.bandRect(0);
    const int xNome = (lado("nome").first + lado("nome").second) / 2;
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(xNome, r.center().y()));
    // Aims at the middle of the title row: r.bottom() + 1 is the first line under the caption, and
    // half of the remaining height is added. With a header 40 high and a caption 20 high from the
    // top, that is 19 + 1 + 10 = 30.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(xNome, r.bottom() + 1 + (h->height() - r.height()) / 2));
    EXPECT_EQ(clicados, (QStringList{"nome"}));

    // no bands: the plain one-row header again
    grid.setBands({});
    QApplication::processEvents();
    EXPECT_TRUE(grid.bandRect(0).isEmpty());
    EXPECT_EQ(grid.horizontalHeader()->height(), umNivel);
}

// The strip under a grid draws each text under its run of columns and follows
// a column's new width.
TEST(FaixaColunasTest, TextosSeguemAsColunas) {
    // Declared first to be destroyed last: the table and the strip are its children on the stack,
    // and a parent that went first would try to delete them.
    QWidget janela;
    // Four columns, 0 to 3, so the run 7 to 7 defined below has nothing to stand under.
    QStandardItemModel modelo(2, 4);
    QTableView grade(&janela);
    grade.setModel(&modelo);
    grade.setGeometry(0, 0, 500, 150);
    FaixaColunas faixa(&grade, &janela);
    faixa.setGeometry(0, 150, 500, 20);
    janela.resize(500, 170);
    janela.show();
    faixa.defineFaixas({{1, 1, QStringLiteral("10,00")}, {2, 3, QStringLiteral("Total")}, {7, 7, QStringLiteral("x")}},
                       Qt::AlignRight);
    QHeaderView *h = grade.horizontalHeader();
    // Section positions count from the header's own viewport. The table's frame and row header
    // come before it, and the strip starts at the same x as the table, so x0 turns them into strip
    // positions.
    const int x0 = grade.frameWidth() + grade.verticalHeader()->width();
    const QRect um = faixa.retangulo(faixa.faixas()[0]);
    EXPECT_EQ(um.left(), x0 + h->sectionViewportPosition(1));
    // A text's area stops one pixel short of its last column's edge: a column 100 wide gives 99. A
    // run of two columns loses that pixel once, at its end.
    EXPECT_EQ(um.width(), h->sectionSize(1) - 1);
    const QRect dois = faixa.retangulo(faixa.faixas()[1]);
    EXPECT_EQ(dois.left(), x0 + h->sectionViewportPosition(2));
    EXPECT_EQ(dois.right() + 1, x0 + h->sectionViewportPosition(3) + h->sectionSize(3) - 1);
    EXPECT_TRUE(faixa.retangulo(faixa.faixas()[2]).isEmpty()) << "no such column";
    h->resizeSection(0, h->sectionSize(0) + 40);
    // The rectangle is asked for anew after the resize: column 0 grew by 40, so the text under
    // column 1 starts 40 further right.
    EXPECT_EQ(faixa.retangulo(faixa.faixas()[0]).left(), um.left() + 40);
}
