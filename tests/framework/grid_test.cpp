#include "framework/dbgrid.h"
#include "pessoa_fixture.h"
#include "support/vigia_modelo.h"

#include <QHeaderView>
#include <QScrollBar>
#include <functional>

using namespace valto;
using namespace valto::ui;

namespace {

class GridTest : public test::PessoaTest {};

} // namespace

TEST_F(GridTest, ModelFetchesPagesAsTheViewScrolls) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor from pessoa order by id"));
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

    DatasetModel *m = grid.datasetModel();
    ASSERT_EQ(m->columnCount(), 2); // the hidden key is not a column
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("valor"));
    EXPECT_EQ(m->rowCount(), 50);
    EXPECT_TRUE(m->canFetchMore(QModelIndex()));
    EXPECT_EQ(m->data(m->index(49, 1)).toString(), QStringLiteral("512,50"));

    // Scrolling to the end of what is loaded asks for the next page only.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(m->rowCount(), 50);
    EXPECT_LT(m->rowCount(), 303);
    EXPECT_EQ(m->rowCount(), q.loadedRowCount());
    EXPECT_EQ(m->data(m->index(99, 1)).toString(), QStringLiteral("1.025,00"));

    // Moving the dataset far ahead fetches as needed and the view follows.
    q.setRecNo(280);
    QApplication::processEvents();
    EXPECT_EQ(m->rowCount(), q.loadedRowCount());
    EXPECT_EQ(grid.currentIndex().row(), 280);

    // Picking a row in the view moves the dataset.
    grid.setCurrentIndex(m->index(10, 0));
    EXPECT_EQ(q.recNo(), 10);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 11);

    // A reopening starts over with the first page.
    q.close();
    q.open();
    EXPECT_EQ(m->rowCount(), 50);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(GridTest, EditsInsertsAndDeletesReachTheView) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id <= 3 order by id"));
    q.setCachedUpdates(true);
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    DatasetModel *m = grid.datasetModel();
    ASSERT_EQ(m->rowCount(), 3);

    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("Trocado")));
    EXPECT_EQ(q.valueAt(1, 1).toString(), QStringLiteral("Trocado"));
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("Trocado"));

    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(99);
    q.post();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);

    q.setRecNo(0);
    q.deleteRecord();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("Trocado"));
}

TEST_F(GridTest, TitleClickNamesTheField) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id <= 3"));
    q.fieldSetup(QStringLiteral("id")).visible = false;
    q.open();
    DbGrid grid;
    grid.setDataset(&q);
    QString clicked;
    QObject::connect(&grid, &DbGrid::titleClicked, [&](int, const QString &name) { clicked = name; });
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(clicked, QStringLiteral("nome"));
}


TEST_F(GridTest, DatasetModelPassesQtsModelTesterWhileFetchingInsertingAndDeleting) {
    db::UpdateSql upd; // edits stay in the cache
    upd.modifySql = upd.insertSql = upd.deleteSql = {QStringLiteral("/* nada */")};
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome, valor, nascimento, ativo from pessoa order by id"));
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

    test::VigiaModelo vigia(grid.datasetModel());
    auto novo = [&](int id) {
        q.fieldByName(QStringLiteral("id")).setValue(id);
        q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Nova %1").arg(id));
        q.post();
    };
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
    };
    for (const auto &[nome, passo] : passos) {
        SCOPED_TRACE(nome);
        passo();
        QApplication::processEvents();
        EXPECT_EQ(vigia.tira(), QStringList());
        EXPECT_EQ(grid.datasetModel()->rowCount(), q.loadedRowCount());
    }
}
