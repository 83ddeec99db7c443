// The closing weight check of an order's lot price lines and its correction.

#include "platform/db/database.h"
#include "purchase_orders/core/pesos_lote.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

TEST(PesosLote, CorrecaoUsaAMesmaFormulaEmTodosOsLotesEncontrados) {
    test::TestDatabase tdb("valto_demo_tpl");
    db::Database database(QStringLiteral("PesosLoteDb"));
    database.open(tdb.settings());

    // As the database generates them, the lines agree with the check.
    for (qlonglong ordem : {1006, 1007, 1008, 1009, 2004})
        EXPECT_TRUE(lotesPesoDivergente(database, ordem).empty()) << ordem;

    // Lot 1 of order 1006: a discount percent left out of a line's net weight.
    // A second lot: the net weight without its usable percentage.
    tdb.admin(
        "UPDATE valto_pec.lote_abate_preco SET desconto = 2, peso_liquido = peso, quantidade_acerto = 0"
        " WHERE id_lote_abate_preco = (SELECT min(id_lote_abate_preco) FROM valto_pec.lote_abate_preco"
        "                               WHERE id_lote_abate = 1);"
        "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate)"
        " VALUES (901, 1006, 1, '2026-12-17');"
        "INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
        " quantidade, quantidade_acerto, peso, desconto_peso, desconto, percentual_aproveitamento, peso_liquido) VALUES"
        " (9001, 901, 'M', 11, 10, 8, 2700, 20, 1, 50, 2653),"
        " (9002, 901, 'M', 11, 5, 5, 1000, 0, 0, NULL, 1000);");
    EXPECT_EQ(lotesPesoDivergente(database, 1006), (std::vector<qlonglong>{1, 901}));
    EXPECT_TRUE(lotesPesoDivergente(database, 1007).empty());

    EXPECT_EQ(atualizaPesosDivergentes(database, 1006), (std::vector<qlonglong>{1, 901}));
    EXPECT_TRUE(lotesPesoDivergente(database, 1006).empty()); // "update" removes the divergence

    auto txt = [&](const char *sql) {
        db::Result r = database.exec(QString::fromLatin1(sql));
        return r.value(0, 0).toString();
    };
    // (2700 - 20 - 27) x 50 % = 1326.5; the settled quantity follows the quantity.
    EXPECT_EQ(txt("SELECT peso_liquido::text || '/' || quantidade_acerto::text FROM valto_pec.lote_abate_preco"
                  " WHERE id_lote_abate_preco = 9001"),
              QStringLiteral("1326.500/10.0"));
    EXPECT_EQ(txt("SELECT peso_liquido::text FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = 9002"),
              QStringLiteral("1000.000"));
    EXPECT_EQ(txt("SELECT count(*)::text FROM valto_pec.lote_abate_preco lp WHERE lp.id_lote_abate = 1"
                  " AND lp.peso_liquido = round((lp.peso - lp.peso * 2 / 100) * coalesce(lp.percentual_aproveitamento,"
                  " 100) / 100, 3) AND lp.desconto = 2"),
              QStringLiteral("1"));
}
