// The planner's cards on the demo data: the rancher's line (cut to 25
// characters) takes a second line where the card has room, and no line runs
// past the card's edge.
#include "framework/planner.h"
#include "platform/db/database.h"
#include "purchase_orders/planner/planner_ordem_compra.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

TEST(PlannerCartoes, NomeLongoEmDuasLinhasDentroDoCartao) {
    const QDate hoje(2026, 12, 16);
    test::TestDatabase tdb("valto_demo_tpl");
    tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(hoje, QTime(10, 0))));
    db::Database database{QStringLiteral("PlannerCartoesDb")};
    database.open(tdb.settings());
    ui::TPlanner planner; // the list window's planner keeps its own column width
    planner.resize(1280, 600);
    PlannerOrdemCompra binding(&planner, database);
    planner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    binding.atualiza(1, 0, hoje);

    const ui::PlannerItem *it = planner.item(1001);
    ASSERT_NE(it, nullptr);
    const QStringList linhas = planner.itemLines(1001);
    const QSize cabe = planner.itemTextSize(1001);
    const QFontMetrics fm = planner.fontMetrics();
    // the rancher's lines stay inside the card
    const qsizetype pec = linhas.indexOf(QStringLiteral("Pec: Agropecuária Três")) >= 0
                              ? linhas.indexOf(QStringLiteral("Pec: Agropecuária Três"))
                              : -1;
    ASSERT_GE(pec, 0) << linhas.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = pec; i < linhas.size() && !linhas[i].startsWith(QStringLiteral("Ass:")); ++i)
        EXPECT_LE(fm.horizontalAdvance(linhas[i]), cabe.width()) << linhas[i].toStdString();
    EXPECT_LE(int(linhas.size()) * fm.lineSpacing(), cabe.height());
    // the rancher's whole line reads on the card
    EXPECT_TRUE(linhas.join(QLatin1Char(' ')).contains(QStringLiteral("Pec: Agropecuária Três La")))
        << linhas.join(QLatin1Char('|')).toStdString();
}
