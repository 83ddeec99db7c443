/*
 * Runs a short check over a database made from the demo template. It confirms that companies 1 and
 * 2 each have an order in six situations, then loads one order per company to compare the approval
 * button, and last draws a key from the order sequence.
 */
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/acoes_estado.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <set>

using namespace valto;
using namespace valto::ordens;

// The demo template is built by db/apply --demo when the test cluster starts.
TEST(DemoOrdens, TodasAsSituacoesNasDuasEmpresas) {
    test::TestDatabase tdb("valto_demo_tpl");
    db::Database database{QStringLiteral("DemoOrdensDb")};
    database.open(tdb.settings());

    // GROUP BY leaves one row per company and situation, so the set holds exactly the pairs
    // present. A pair beyond the twelve looked up below goes unnoticed.
    db::Result r = database.exec(QStringLiteral(
        "SELECT codigo_empresa, situacao FROM valto_pec.ordem_compra_gado WHERE tipo_registro = 'C' GROUP BY 1, 2"));
    std::set<std::pair<int, std::string>> vistas;
    for (int i = 0; i < r.rowCount(); ++i)
        vistas.insert({int(db::variantToInt(r.value(i, 0))), r.value(i, 1).toString().toStdString()});
    for (int empresa : {1, 2})
        for (const char *s : {"PE", "FE", "AP", "AC", "RE", "CA"})
            EXPECT_TRUE(vistas.count({empresa, s})) << "empresa " << empresa << " sem ordem " << s;

    // the demo buyer approves the Matriz's orders and not the Araguaia's
    EntradasAcaoEstado matriz = carregaEntradasAcaoEstado(database, 1004, true);
    EntradasAcaoEstado araguaia = carregaEntradasAcaoEstado(database, 2002, true);
    // Both orders must be FE, so that the differing buttons below cannot come from the situation.
    EXPECT_EQ(matriz.ordem.situacao, QStringLiteral("FE"));
    EXPECT_EQ(araguaia.ordem.situacao, QStringLiteral("FE"));
    EXPECT_TRUE(botoesEstado(Tela::Lista, matriz.ordem, matriz.parametros, matriz.direitos).aprovar.habilitado);
    EXPECT_FALSE(botoesEstado(Tela::Lista, araguaia.ordem, araguaia.parametros, araguaia.direitos).aprovar.habilitado);

    // new orders take keys after the demo rows
    EXPECT_GT(db::variantToInt(database.scalar(QStringLiteral("SELECT nextval('valto_pec.sq_ordem_compra_gado')"))), 2006);
}
