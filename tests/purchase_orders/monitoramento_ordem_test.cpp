// The order editor's monitoring rules on the demo orders: the request list
// with its key list, the click's mode, the pending refusal and the captions.

#include "framework/core/session.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/monitoramento_ordem.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

namespace {

// Order 1001 (farm 1001) gets the receiving farm 1002. Rows: 1 (demo, order
// 1001, farm 1001, answered 260091), 20 (order 1001, farm 1002, open), 21
// (farm 1002 alone, answered), 22 (farm 1003 alone, another farm).
class MonitoramentoOrdem : public ::testing::Test {
protected:
    // preencheChave25 and preencheChave26 take no database argument, so the session has to be open
    // before a test calls them. The new keys start at 20, which makes these rows newer than the
    // demo's row 1.
    void SetUp() override {
        tdb.openSession(database);
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural_receb = 1002"
                  " WHERE id_ordem_compra_gado = 1001;"
                  "INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento,"
                  " id_ordem_compra_gado, id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento)"
                  " VALUES (20, 1001, 1002, '7020', 1, NULL), (21, NULL, 1002, '7021', 2, 270021),"
                  " (22, NULL, 1003, '7022', 0, NULL)");
        lista.setSql(sqlSolicitacoesMonitoramento());
    }
    // The key list is filled before the query opens, because the query picks the farm-only rows
    // through it. Closing first makes a repeated call read the table again, which the tests need
    // after each tdb.admin change.
    void abre() {
        preencheChave25(1001, 1002);
        lista.close();
        lista.paramByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).setValue(1001);
        lista.open();
    }
    // Leaves the cursor past the last row, so a test must locate a row before it reads fields.
    std::vector<qlonglong> chaves() {
        std::vector<qlonglong> out;
        for (lista.first(); !lista.eof(); lista.next())
            out.push_back(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).asInteger());
        return out;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
};

} // namespace

// Rows 1 and 20 come in through their order, 21 through farm 1002 in the key list; 22 stays out
// because farm 1003 is neither of the order's farms.
TEST_F(MonitoramentoOrdem, TheListHoldsTheOrdersRowsAndTheFarmOnlyRowsOfItsFarmsNewestFirst) {
    abre();
    EXPECT_EQ(chaves(), (std::vector<qlonglong>{21, 20, 1}));
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 20));
    // The farm flags hold 1 or null, not 0. Row 21 is for the same farm as row 20 but has no
    // order, so its flag is null.
    EXPECT_EQ(lista.fieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO")).asInteger(), 1);
    EXPECT_TRUE(lista.fieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).isNull());
    EXPECT_EQ(lista.fieldByName(QStringLiteral("DESCRICAO_SOLICITACAO")).asString(), QStringLiteral("Em Análise"));
    EXPECT_EQ(lista.fieldByName(QStringLiteral("PROPRIEDADE_RURAL")).asString(), QStringLiteral("Sítio Santa Rita"));
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 1));
    EXPECT_EQ(lista.fieldByName(QStringLiteral("PROPRIEDADE_PRINCIPAL")).asInteger(), 1);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("DESCRICAO_MONITORAMENTO")).asString(), QStringLiteral("Liberado"));
    ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO"), 21));
    EXPECT_TRUE(lista.fieldByName(QStringLiteral("PROPRIEDADE_RECEBIMENTO")).isNull());

    // without a receiving farm only the order's own farm is in the key list
    preencheChave25(1001, QVariant());
    // The order parameter still holds 1001 from abre(). Row 21 drops out with farm 1002, while row
    // 20 stays because it belongs to the order.
    lista.close();
    lista.open();
    EXPECT_EQ(chaves(), (std::vector<qlonglong>{20, 1}));
}

TEST_F(MonitoramentoOrdem, ModeOfAClick) {
    // The cases share one database and run in order: the second reopens row 21, and the third
    // relies on that. In the second case the newest row of the whole list, 21, decides that the
    // click consults, but the cursor ends on row 1, the clicked farm's own. Farm 1004 has no row
    // to consult, so the click asks for a new request although the newest is open.
    struct Caso {
        const char *nome;
        const char *preparo;
        BotaoMonitoramento botao;
        int propriedade;
        bool consulta;
        qlonglong linha;   // the current row when consulting
    } casos[] = {
        {"mais nova respondida", "", BotaoMonitoramento::PropriedadeOrdem, 1001, false, 0},
        {"mais nova aberta, fazenda da ordem",
         "UPDATE valto_pec.ordem_compra_monitoramento SET situacao_solicitacao = 1 WHERE id_ordem_compra_monitoramento = 21",
         BotaoMonitoramento::PropriedadeOrdem, 1001, true, 1},
        {"mais nova aberta, recebimento", "", BotaoMonitoramento::PropriedadeRecebimento, 1002, true, 21},
        {"nova solicitação nunca consulta", "", BotaoMonitoramento::NovaSolicitacao, 1002, false, 0},
        {"fazenda sem linha", "", BotaoMonitoramento::PropriedadeRecebimento, 1004, false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparo) tdb.admin(c.preparo);
        abre();
        // Besides returning the mode, the call moves the list to the request to be consulted,
        // which the next check reads.
        EXPECT_EQ(consultaPeloBotao(lista, c.botao, c.propriedade), c.consulta);
        if (c.consulta) {
            EXPECT_EQ(lista.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).asInteger(), c.linha);
        }
    }
}

TEST_F(MonitoramentoOrdem, PendingRequestsAndCaptions) {
    abre();
    EXPECT_FALSE(solicitacaoPendente(lista, 1002));   // its newest row (21) is answered
    // The newest row of farm 1001 is answered, and farm 1004 has no row at all; neither counts as
    // pending.
    EXPECT_FALSE(solicitacaoPendente(lista, 1001));
    EXPECT_FALSE(solicitacaoPendente(lista, 1004));
    // the newest row is the receiving farm's farm-only row: no flag, captions stay
    LegendasMonitoramento l = legendasMonitoramento(lista);
    EXPECT_TRUE(l.propriedade.isEmpty());
    EXPECT_TRUE(l.recebimento.isEmpty());

    // Without row 21 the open row 20 is the newest, so farm 1002 now has a pending request and the
    // receiving button gets a caption. An empty caption means that the button keeps its text.
    tdb.admin("DELETE FROM valto_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 21");
    abre();
    EXPECT_TRUE(solicitacaoPendente(lista, 1002));
    l = legendasMonitoramento(lista);
    EXPECT_TRUE(l.propriedade.isEmpty());
    EXPECT_EQ(l.recebimento, QStringLiteral("Consultar Monitoramento"));

    // The status of row 20 is still 1; only its number is new. The caption turns to "Solicitar"
    // all the same, so here the number counts and not the status.
    tdb.admin("UPDATE valto_pec.ordem_compra_monitoramento SET id_propriedade_rural = 1001, id_monitoramento = 5"
              " WHERE id_ordem_compra_monitoramento = 20");
    abre();
    l = legendasMonitoramento(lista);
    EXPECT_EQ(l.propriedade, QStringLiteral("Solicitar Monitoramento"));
    EXPECT_TRUE(l.recebimento.isEmpty());
}

TEST_F(MonitoramentoOrdem, KeyListOfTheDialogAndTheGreatestNumber) {
    // Sorted by number, so the comparison does not depend on the order of insertion.
    auto chave26 = [&] {
        return tdb.adminScalar("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM valto_private.clausula_in"
                               " WHERE chave = 26");
    };
    // A new request offers both farms and returns an invalid value, as no farm is fixed yet; the
    // two farm buttons return their own farm. Each call replaces the former list, and a receiving
    // farm of 0 is left out.
    EXPECT_FALSE(preencheChave26(BotaoMonitoramento::NovaSolicitacao, 1001, 1002).isValid());
    EXPECT_EQ(chave26(), "1001,1002");
    EXPECT_FALSE(preencheChave26(BotaoMonitoramento::NovaSolicitacao, 1001, 0).isValid());
    EXPECT_EQ(chave26(), "1001");
    EXPECT_EQ(preencheChave26(BotaoMonitoramento::PropriedadeRecebimento, 1001, 1002).toInt(), 1002);
    EXPECT_EQ(chave26(), "1002");
    EXPECT_EQ(preencheChave26(BotaoMonitoramento::PropriedadeOrdem, 1001, 1002).toInt(), 1001);
    EXPECT_EQ(chave26(), "1001");

    // Request 5501 now has 260091 and 260095 under order 1001, and 999999 under order 1002. The
    // result is 260095, so the greatest number is sought within the order only.
    tdb.admin("INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado,"
              " id_propriedade_rural, id_solicitacao, situacao_solicitacao, id_monitoramento) VALUES"
              " (30, 1001, 1001, '5501', 2, 260095), (31, 1002, 1002, '5501', 2, 999999)");
    EXPECT_EQ(maiorNumeroMonitoramento(database, 1001, QStringLiteral("5501")).toLongLong(), 260095);
    // A request without rows gives an invalid value, not 0.
    EXPECT_FALSE(maiorNumeroMonitoramento(database, 1001, QStringLiteral("0000")).isValid());
}
