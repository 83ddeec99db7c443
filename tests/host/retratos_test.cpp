// Pictures of every window of the demo walk, for a person to look at: run with
// VALTO_RETRATOS set to a folder; without it there is nothing to do.
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/retratos.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;

TEST(Retratos, EveryWindowOfTheDemoAsAPicture) {
    const QString pasta = qEnvironmentVariable("VALTO_RETRATOS");
    if (pasta.isEmpty()) GTEST_SKIP() << "VALTO_RETRATOS names no folder";
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    QStringList gravados;
    test::percorreJanelasDemo(database, [&](QWidget *w) {
        gravados << test::retratos(w, pasta);
        return QStringList{};
    });
    EXPECT_FALSE(gravados.isEmpty());
}
