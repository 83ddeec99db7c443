/*
 * Tests the rules for deleting a farm directly against the database, without windows.
 * recusaExclusao returns the reason a farm cannot go, or nothing when it is free, and
 * excluiDependentes removes its distances and block history or throws with that same reason. The
 * caller owns the transaction: it starts one, removes the dependents, deletes the farm itself and
 * then commits or rolls back. The fixture's farm 9001 and the counts from linhas() show what each
 * path left behind.
 */
#include "farms/core/exclusao_propriedade.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::propriedades;

namespace {

class ExclusaoPropriedade : public ::testing::Test {
protected:
    // Gives farm 9001 two distances and two history rows, so 1|2|2 is its untouched state in the
    // counts below.
    void SetUp() override {
        database.open(tdb.settings());
        tdb.admin("INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao)"
                  " VALUES (9001, 101, 'NOVA');"
                  "INSERT INTO valto_pec.propriedade_rural_distancia VALUES (9101, 9001, 1, 10, 2), (9102, 9001, 2, 5, 0);"
                  "INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio,"
                  " id_propriedade_rural, tipo) VALUES (9201, 9001, 'B'), (9202, 9001, 'D')");
    }
    // Returns farm, distances and history counts as one text; 0|0|0 means that nothing of farm
    // 9001 is left in the three tables.
    std::string linhas() {
        return tdb.adminScalar(
            "SELECT concat_ws('|', (SELECT count(*) FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = 9001),"
            " (SELECT count(*) FROM valto_pec.propriedade_rural_distancia WHERE id_propriedade_rural = 9001),"
            " (SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 9001))");
    }

    // Declared first so that it outlives the connection below.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("ExclusaoPropriedadeDb")};
};

} // namespace

TEST_F(ExclusaoPropriedade, UmaPropriedadeEmUsoFicaComTudo) {
    const QString prefixo = QStringLiteral("Não é possível excluir a Propriedade Rural: ela está em uso em ");
    // Each case holds the statement that puts the farm in use, the one that undoes it, and the end
    // of the expected message. The first two share a message because an order can name a farm in
    // either of two columns.
    const struct {
        const char *uso;
        const char *desfaz;
        const char *onde;
    } casos[] = {
        {"UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural = 9001 WHERE id_ordem_compra_gado = 1004",
         "UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural = 1005 WHERE id_ordem_compra_gado = 1004",
         "Ordens de Compra de Gado!"},
        {"UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural_receb = 9001 WHERE id_ordem_compra_gado = 1004",
         "UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural_receb = NULL WHERE id_ordem_compra_gado = 1004",
         "Ordens de Compra de Gado!"},
        {"INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural)"
         " VALUES (9301, 1004, 9001)",
         "DELETE FROM valto_pec.recebimento_gado WHERE id_recebimento_gado = 9301", "Recebimentos de Gado!"},
        {"INSERT INTO valto_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_propriedade_rural)"
         " VALUES (9401, 9001)",
         "DELETE FROM valto_pec.ordem_compra_monitoramento WHERE id_ordem_compra_monitoramento = 9401",
         "Monitoramentos de Fornecedor!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.onde);
        tdb.admin(c.uso);
        const QString esperada = prefixo + QString::fromUtf8(c.onde);
        // The question is asked first outside a transaction; the deletion below must then refuse
        // with the very same words.
        EXPECT_EQ(recusaExclusao(database, 9001), std::optional<QString>(esperada));
        database.startTransaction();
        try {
            excluiDependentes(database, 9001);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), esperada);
        }
        // The refusal leaves the transaction open, so the caller has to end it before the next
        // case starts another.
        database.rollback();
        EXPECT_EQ(linhas(), "1|2|2");
        // Without this the farm would stay in use, and a later case could be refused for an
        // earlier case's reason.
        tdb.admin(c.desfaz);
    }
    // With every use undone the farm is free again.
    EXPECT_EQ(recusaExclusao(database, 9001), std::nullopt);
}

TEST_F(ExclusaoPropriedade, DistanciasEHistoricoSaemNaTransacaoDoChamador) {
    database.startTransaction();
    excluiDependentes(database, 9001);
    database.exec(QStringLiteral("DELETE FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = :id"),
                  {{QStringLiteral("id"), 9001}});
    // Had excluiDependentes committed on its own, its deletions would survive this rollback and
    // the counts would differ from 1|2|2.
    database.rollback();
    EXPECT_EQ(linhas(), "1|2|2"); // all or nothing

    database.startTransaction();
    // The same steps again, ended by a commit this time; the dependents go before the farm they
    // refer to.
    excluiDependentes(database, 9001);
    database.exec(QStringLiteral("DELETE FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = :id"),
                  {{QStringLiteral("id"), 9001}});
    database.commit();
    EXPECT_EQ(linhas(), "0|0|0");
}
