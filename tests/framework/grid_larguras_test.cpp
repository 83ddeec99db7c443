// Column widths of the data grid: every caption whole, cells sized to what
// they show (a delegate set after the dataset included), all within the grid.
#include "framework/dbgrid.h"
#include "pessoa_fixture.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

using namespace valto;
using namespace valto::ui;

namespace {

class GridLargurasTest : public test::PessoaTest {};

// Shows a long description for a short stored code, as a lookup column does.
class DescricaoLonga : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &v, const QLocale &) const override {
        return QStringLiteral("Descrição bem longa do código %1").arg(v.toString());
    }
};

int textoTitulo(const DbGrid &g, int c) {
    return g.horizontalHeader()->fontMetrics().horizontalAdvance(g.model()->headerData(c, Qt::Horizontal).toString());
}

int totalVisivel(const DbGrid &g) {
    int t = 0;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        if (!g.isColumnHidden(c)) t += g.columnWidth(c);
    return t;
}

} // namespace

TEST_F(GridLargurasTest, CaptionsWholeCellsAsShownAllWithinTheGrid) {
    struct Caso {
        const char *nome;
        const char *where;   // which people
        int largura;         // the grid's
        bool comDelegado;    // the id column shows a long description
        bool longos;         // names far longer than the grid has room for
    } casos[] = {
        {"sem linhas", "id < 0", 900, false, false},
        {"delegado posto depois", "id <= 20", 900, true, false},
        {"textos longos", "id <= 20", 760, false, true},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.longos)
            tdb.admin("UPDATE public.pessoa SET nome = 'Agropecuária Três Lagoas Ltda - Fazenda Boa Vista' WHERE id <= 20");
        db::Query q(&database);
        q.setSql(QStringLiteral("select id, nome, valor, nascimento, ativo from pessoa where %1 order by id")
                     .arg(QString::fromLatin1(k.where)));
        q.fieldSetup(QStringLiteral("id")).displayLabel = QStringLiteral("Tipificação");
        q.fieldSetup(QStringLiteral("valor")).displayLabel = QStringLiteral("Usuário Alteração do Registro");
        q.fieldSetup(QStringLiteral("nascimento")).displayLabel = QStringLiteral("Data Cancelamento");
        q.fieldSetup(QStringLiteral("ativo")).displayLabel = QStringLiteral("Qualidade da Carcaça");
        q.open();
        DbGrid grid;
        grid.resize(k.largura, 300);
        grid.show();
        grid.setDataset(&q);
        if (k.comDelegado) grid.setItemDelegateForColumn(grid.columnOfField(QStringLiteral("id")), new DescricaoLonga(&grid));
        QApplication::processEvents();

        for (int c = 0; c < grid.model()->columnCount(); ++c)
            EXPECT_GE(grid.columnWidth(c), textoTitulo(grid, c))
                << grid.model()->headerData(c, Qt::Horizontal).toString().toStdString();
        if (!k.longos) EXPECT_LE(totalVisivel(grid), grid.viewport()->width());
        if (k.comDelegado) {
            const int id = grid.columnOfField(QStringLiteral("id"));
            EXPECT_GE(grid.columnWidth(id), grid.fontMetrics().horizontalAdvance(
                                                QStringLiteral("Descrição bem longa do código 20")));
        }
    }
}

// Rows that come after the grid was seen empty still size the columns to them.
TEST_F(GridLargurasTest, RowsAfterAnEmptyShowingSizeTheColumns) {
    db::Query q(&database);
    q.setSql(QStringLiteral("select id, nome from pessoa where id <= :ate order by id"));
    q.paramByName(QStringLiteral("ate")).setValue(0);
    q.open();
    DbGrid grid;
    grid.resize(800, 300);
    grid.setDataset(&q);
    grid.show();
    QApplication::processEvents();
    tdb.admin("UPDATE public.pessoa SET nome = 'Agropecuária Três Lagoas Ltda' WHERE id = 2");
    q.close();
    q.paramByName(QStringLiteral("ate")).setValue(5);
    q.open();
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(grid.columnOfField(QStringLiteral("nome"))),
              grid.fontMetrics().horizontalAdvance(QStringLiteral("Agropecuária Três Lagoas Ltda")));
}
