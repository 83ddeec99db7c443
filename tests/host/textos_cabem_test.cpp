// No window of the module cuts a grid column's caption or a label's text: the
// module's windows and editors are shown on the demo data at their opening
// size within a 1280x800 screen, every tab page in turn.
#include "support/janelas_demo.h"
#include "support/relogio.h"
#include "support/testdb.h"
#include "support/textos_cortados.h"

#include <gtest/gtest.h>

using namespace valto;

TEST(TextosCabem, NoWindowCutsACaptionOrALabel) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QStringList cortados = test::percorreJanelasDemo(database, [](QWidget *w) { return test::textosCortados(w); });
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
}
