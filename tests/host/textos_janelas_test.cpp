// No window or grid of the module shows UTF-8 text read as Latin-1 ("Ã", "Â"
// where an accented letter belongs): the module's windows are shown on the
// demo data and every caption, button, tab, field and grid cell is read.
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace valto;

namespace {

// Every text a user can read in the window, each with where it is.
QStringList textos(QWidget *w) {
    QStringList out;
    auto add = [&](const QObject *o, const QString &t) {
        if (!t.isEmpty()) out << QStringLiteral("%1 [%2]: %3").arg(w->objectName(), o->objectName(), t);
    };
    add(w, w->windowTitle());
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (auto *l = qobject_cast<QLabel *>(c)) add(c, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(c)) add(c, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(c)) add(c, g->title());
        else if (auto *e = qobject_cast<QLineEdit *>(c)) add(c, e->text());
        if (auto *cb = qobject_cast<QComboBox *>(c))
            for (int i = 0; i < cb->count(); ++i) add(c, cb->itemText(i));
        if (auto *t = qobject_cast<QTabWidget *>(c))
            for (int i = 0; i < t->count(); ++i) add(c, t->tabText(i));
        if (auto *v = qobject_cast<QAbstractItemView *>(c); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int col = 0; col < m->columnCount(); ++col) {
                add(c, m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
                for (int row = 0; row < std::min(m->rowCount(), 300); ++row)
                    add(c, m->data(m->index(row, col), Qt::DisplayRole).toString());
            }
        }
    }
    return out;
}

QStringList garbled(QWidget *w) {
    QStringList bad;
    for (const QString &t : textos(w))
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            // a UTF-8 lead byte read as "Ã"/"Â" is followed by its continuation byte
            // (U+0080..U+00BF: "Ã§", "Ãº", "Â°"); "CARTÃO" is Portuguese, not that
            const char16_t c = t.at(i).unicode(), prox = t.at(i + 1).unicode();
            if ((c == 0xC3 || c == 0xC2) && prox >= 0x80 && prox <= 0xBF) {
                bad << t;
                break;
            }
        }
    return bad;
}

} // namespace

TEST(TextosJanelas, NoWindowOrGridShowsUtf8ReadAsLatin1) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QStringList bad = test::percorreJanelasDemo(database, garbled);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
}
