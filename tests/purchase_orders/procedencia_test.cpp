/*
 * Checks when a purchase order's destination must be refused because the order has receivings but
 * none with accepted documentation. The table test feeds plain values to recusaProcedencia, so it
 * needs no database. The fixture test runs verificaProcedenciaAssinatura on a dataset over seeded
 * tables, where the answer depends on the row's edit state, its destination as read and the
 * receivings stored for its order. Each step there puts the row in edit or insert state, picks a
 * destination, checks the result and cancels before moving on.
 */
#include "platform/db/query.h"
#include "purchase_orders/core/procedencia.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

TEST(Procedencia, RegraComoTabela) {
    struct Caso {
        // Null and 0 are separate inputs because the flag column is nullable; both must let the
        // destination through.
        std::optional<int> exige;
        bool inserida, alterado;
        // With no receivings maiorAceita is 0 as well, so recebimentos is what tells "none yet"
        // from "none accepted".
        int recebimentos, maiorAceita;
        bool recusa;
    };
    const Caso casos[] = {
        {std::nullopt, true, false, 1, 0, false}, // a null flag is no requirement
        {0, true, false, 1, 0, false},
        {2, true, false, 1, 0, false},            // only 1 requires the check
        {1, true, false, 0, 0, false},            // no receiving yet: any destination
        {1, true, false, 2, 0, true},             // receivings, none accepted
        {1, true, false, 3, 1, false},            // one accepted receiving is enough
        {1, false, true, 1, 0, true},             // destination changed on an edited row
        {1, false, false, 1, 0, false},           // saved again without a change
        {1, false, false, 0, 0, false},
    };
    for (const Caso &c : casos) {
        CasoProcedencia caso{c.exige, c.inserida, c.alterado, c.recebimentos, c.maiorAceita};
        // A null flag is printed as -1, which keeps it apart from 0 in a failure message.
        SCOPED_TRACE(std::to_string(c.exige.value_or(-1)) + " " + std::to_string(c.inserida) +
                     std::to_string(c.alterado) + " " + std::to_string(c.recebimentos) + "/" +
                     std::to_string(c.maiorAceita));
        EXPECT_EQ(recusaProcedencia(caso, QStringLiteral("UE"), QStringLiteral("15")).has_value(), c.recusa);
    }
    // Pins the whole text, with the destination and the order number passed in placed inside it.
    EXPECT_EQ(recusaProcedencia({1, true, false, 1, 0}, QStringLiteral("UE"), QStringLiteral("1009")),
              QStringLiteral("Atenção! Não é permitido informar a Procedência UE pois a Ordem de Compra 1009 possui "
                             "Recebimento sem Conferência de Assinatura ou com a Documentação Recusada."));
}

namespace {

class ProcedenciaDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destinations are inserted before the orders that use them, and signature checks before
        // the receivings that point to them.
        tdb.admin(
            "INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Teste');"
            "INSERT INTO valto_pec.destino_abate (id_destino_abate, sigla, exige_conferencia_assinatura) VALUES"
            " (1, 'UE', 1), (2, 'MI', 0), (3, 'CN', NULL);"
            "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_destino_abate) VALUES"
            " (10, 1, 1), (11, 1, NULL), (12, 1, 2);"
            "INSERT INTO valto_pec.recebimento_gado_assinatura (id_recebimento_gado_assinatura, documentacao_aceita)"
            " VALUES (1, 0), (2, 1), (3, NULL);"
            // order 10: one refused, one never checked; order 12: refused and accepted; order 11: none
            "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado,"
            " id_recebimento_gado_assinatura) VALUES (1, 10, 1), (2, 10, NULL), (3, 12, 1), (4, 12, 2);");
        database.open(tdb.settings());
        q.setSql(QStringLiteral("SELECT o.id_ordem_compra_gado, o.id_destino_abate, d.sigla\n"
                                "  FROM valto_pec.ordem_compra_gado o\n"
                                "  LEFT JOIN valto_pec.destino_abate d ON d.id_destino_abate = o.id_destino_abate\n"
                                " ORDER BY o.id_ordem_compra_gado"));
        q.setCachedUpdates(true);
        q.open();
    }

    // The initials come from the joined table and do not follow the id by themselves, so both
    // fields are set together; the refusal message quotes the initials.
    void escolhe(int destino, const char *sigla) {
        q.fieldByName(QStringLiteral("id_destino_abate")).setAsInteger(destino);
        q.fieldByName(QStringLiteral("SIGLA")).setAsString(QString::fromLatin1(sigla));
    }

    // Members are destroyed in reverse order: the query goes before the connection it points to,
    // and the connection before the test database.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("ProcedenciaDb")};
    db::Query q{&database};
};

} // namespace

TEST_F(ProcedenciaDataSetTest, DestinoAlteradoOuNovoConfereOsRecebimentosDaOrdem) {
    ASSERT_TRUE(q.locate(QStringLiteral("id_ordem_compra_gado"), 10));
    q.edit(); // saved again with its destination unchanged: no check
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    escolhe(2, "MI");
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    // Destination 1 requires the check and order 10 has no accepted receiving, so only the
    // comparison with the value read lets this pass.
    escolhe(1, "UE"); // back to the value as read
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    q.cancel();

    ASSERT_TRUE(q.locate(QStringLiteral("id_ordem_compra_gado"), 12));
    q.edit();
    escolhe(1, "UE"); // one accepted receiving is enough
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    escolhe(3, "CN"); // a destination whose flag is null
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    q.cancel();

    ASSERT_TRUE(q.locate(QStringLiteral("id_ordem_compra_gado"), 11));
    q.edit();
    escolhe(1, "UE"); // no receivings
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    q.cancel();

    // a new row of an order with receivings but none accepted
    q.append();
    q.fieldByName(QStringLiteral("id_ordem_compra_gado")).setAsInteger(10);
    escolhe(1, "UE");
    const auto msg = verificaProcedenciaAssinatura(q);
    // Stops the test here when there is no message, since the next line dereferences it.
    ASSERT_TRUE(msg.has_value());
    EXPECT_TRUE(msg->contains(QStringLiteral("Procedência UE pois a Ordem de Compra 10 possui"))) << msg->toStdString();
    escolhe(2, "MI");
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    q.fieldByName(QStringLiteral("id_destino_abate")).clear(); // no destination at all
    EXPECT_EQ(verificaProcedenciaAssinatura(q), std::nullopt);
    q.cancel();

    // an edited row of that order whose destination is set from empty
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_destino_abate = NULL WHERE id_ordem_compra_gado = 10");
    // The update bypassed the dataset. Without rereading, the row would still hold destination 1
    // as its old value, and choosing 1 again would count as no change.
    q.refresh();
    ASSERT_TRUE(q.locate(QStringLiteral("id_ordem_compra_gado"), 10));
    q.edit();
    escolhe(1, "UE");
    EXPECT_TRUE(verificaProcedenciaAssinatura(q).has_value());
    q.cancel();
}
