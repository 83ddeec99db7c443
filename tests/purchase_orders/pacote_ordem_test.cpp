/*
 * Runs the valto_pec.pkg_ordem_compra_gado__ routines by SQL against a test database and reads the
 * order's situation back after the calls. The fixture seeds one order, its approver and an
 * employee as admin, then opens the connection through which the routines run. All steps of a test
 * act on that one order, so the transition table only works in its written order, while the rights
 * table puts the rows back before every case. A refusal arrives as a db::DbError, and the
 * situation is compared again to prove nothing moved.
 */
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;

namespace {

class PacoteOrdemTest : public ::testing::Test {
protected:
    // Only the keys of the order are given, so its other columns hold what the database fills in.
    // Company 2 is there for the approver row and the calcular call that use the wrong company.
    void SetUp() override {
        tdb.admin("INSERT INTO valto_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), (2, 'Filial');"
                  "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (1, 1);"
                  "INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, 'COMPRADOR');"
                  "INSERT INTO valto_rh.funcionario (codigo_funcionario, nome, username, cancelar_ordem_compra_gado)"
                  " VALUES (1, 'Comprador', 'COMPRADOR', 1);");
        database.open(tdb.settings());
    }

    QString situacao() {
        return database.scalar(QStringLiteral("SELECT situacao FROM valto_pec.ordem_compra_gado "
                                              "WHERE id_ordem_compra_gado = 1")).toString();
    }
    // Splices names into the SQL, so pass literals only: "calcular" with ", :empresa" becomes
    // pkg_ordem_compra_gado__calcular(:id, :empresa). Both values are handed over in every call,
    // even when the statement names just :id.
    void chama(const char *rotina, const char *extra = "") {
        database.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__") + QString::fromLatin1(rotina) +
                          QStringLiteral("(:id") + QString::fromLatin1(extra) + QStringLiteral(")"),
                      {{QStringLiteral("id"), 1}, {QStringLiteral("empresa"), 1}});
    }

    // Declared before the connection, so it is destroyed after it.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("PacoteOrdemDb")};
};

} // namespace

TEST_F(PacoteOrdemTest, NovaOrdemNasceCompraDeGadoPendente) {
    auto r = database.exec(QStringLiteral(
        "SELECT tipo_registro, situacao, valor_icms, peso_morto, pesar_balanca, codigo_indice, tipo_frete, tipo_abate,"
        "       valor_total, funrural_livre, cabeca, negociacao_mercado_futuro, valor_base_macho,"
        "       valto_pec.pkg_ordem_compra_gado__descricao_situacao(situacao)"
        "  FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1"));
    // Matched to the SELECT by position. A column added there needs its value here and a higher
    // loop bound; the last entry is the description of 'PE'.
    const char *esperado[] = {"C", "PE", "1", "1", "1", "1", "C", "P", "0", "0", "0", "0", "0", "Pendente"};
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(db::variantToString(r.value(0, c)), QString::fromLatin1(esperado[c])) << r.columnName(c).toStdString();
    // The seed wrote id 1 by hand without drawing from the sequence, so the first number drawn is
    // still 1.
    EXPECT_EQ(db::variantToInt(database.scalar(QStringLiteral("SELECT nextval('valto_pec.sq_ordem_compra_gado')"))), 1);
}

TEST_F(PacoteOrdemTest, TransicoesDaSituacao) {
    struct Passo {
        const char *rotina;
        const char *extra;
        const char *depois; // nullptr: the routine refuses and nothing changes
    };
    // Each row starts where the last accepted one ended. The first two are refused on PE, fechar
    // gives FE, a second fechar is refused and leaves FE. The walk ends on AP, which the stamp
    // checks below rely on.
    const Passo passos[] = {
        {"desfazer_fechar", "", nullptr},
        {"aprovar", "", nullptr},
        {"fechar", "", "FE"},
        {"fechar", "", nullptr},
        {"desfazer_fechar", "", "PE"},
        {"fechar", "", "FE"},
        {"aprovar", "", "AP"},
        {"cancelar", "", "CA"},
        {"cancelar", "", nullptr},
        {"desfazer_cancelar", "", "AP"},   // back where it was cancelled from
        {"desfazer_aprovar", "", "FE"},
        {"aprovar", "", "AP"},
        {"calcular", ", :empresa", "AC"},
        {"calcular", ", :empresa", nullptr},
        {"cancelar", "", nullptr},
        {"desfazer_calcular", "", "AP"},
        {"desfazer_cancelar", "", nullptr},
    };
    // Moves only on an accepted step, so after a refusal the check at the loop's end compares with
    // the situation before the call.
    QString atual = QStringLiteral("PE");
    for (const Passo &p : passos) {
        SCOPED_TRACE(std::string(p.rotina) + " from " + atual.toStdString());
        if (p.depois) {
            chama(p.rotina, p.extra);
            atual = QString::fromLatin1(p.depois);
        } else {
            try {
                chama(p.rotina, p.extra);
                ADD_FAILURE() << "accepted";
            } catch (const db::DbError &e) {
                // A business error means the routine itself refused; a mistyped routine name or
                // broken SQL should not pass as a refusal.
                EXPECT_TRUE(e.isBusinessError()) << e.message().toStdString();
            }
        }
        EXPECT_EQ(situacao(), atual);
    }
    // approving stamps the date and the user; undoing clears them
    auto r = database.exec(QStringLiteral("SELECT usuario_aprovacao, data_aprovacao IS NOT NULL "
                                          "FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1"));
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("COMPRADOR"));
    EXPECT_TRUE(r.value(0, 1).toBool());
    chama("desfazer_aprovar");
    r = database.exec(QStringLiteral("SELECT usuario_aprovacao, data_aprovacao FROM valto_pec.ordem_compra_gado "
                                     "WHERE id_ordem_compra_gado = 1"));
    EXPECT_TRUE(r.isNull(0, 0));
    EXPECT_TRUE(r.isNull(0, 1));

    // only an approver of the order's company, by exact name, approves or undoes
    tdb.admin("UPDATE valto_pec.permissao_aprovacao SET usuario = 'COMPRADOR2';"
              "INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (2, 'COMPRADOR'),"
              " (1, 'comprador');");
    // Each routine gets the situation it normally accepts, FE for aprovar and AP for its undo, so
    // the refusal can only come from the approver rows.
    for (const char *rotina : {"desfazer_aprovar", "aprovar"}) {
        tdb.admin(rotina[0] == 'a' ? "UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE'"
                                   : "UPDATE valto_pec.ordem_compra_gado SET situacao = 'AP'");
        try {
            chama(rotina);
            ADD_FAILURE() << rotina << " accepted";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Usuário sem permissão para esta operação!")) << rotina;
        }
    }

    // calculating for another company is refused
    EXPECT_THROW(database.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__calcular(1, 2)")), db::DbError);
    // An order that does not exist must raise an error instead of passing as an update of no rows.
    EXPECT_THROW(database.exec(QStringLiteral("SELECT valto_pec.pkg_ordem_compra_gado__fechar(42)")), db::DbError);
}

// The routines refuse a user whose changes are restricted, and cancelling or
// undoing a cancellation needs the employee's cancel right, by exact name.
TEST_F(PacoteOrdemTest, RotinasConferemDireitosDoUsuario) {
    // The rows also hold the opposite cases: a restriction row with no_update 0 does not restrict,
    // and losing the cancel right does not stop fechar.
    struct Caso {
        const char *restricao; // SQL run as admin before the call
        const char *inicial;   // situation before
        const char *rotina;
        const char *depois;    // nullptr: refused, nothing changes
    } casos[] = {
        {"", "PE", "fechar", "FE"},
        {"", "FE", "desfazer_fechar", "PE"},
        {"", "PE", "cancelar", "CA"},
        {"", "CA", "desfazer_cancelar", "PE"},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "PE", "fechar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "FE", "desfazer_fechar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "PE", "cancelar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "CA", "desfazer_cancelar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "FE", "aprovar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 1)", "AP", "desfazer_aprovar", nullptr},
        {"INSERT INTO valto_private.usuario_restricao (usuario, no_update) VALUES ('COMPRADOR', 0)", "PE", "fechar", "FE"},
        {"UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 0", "PE", "cancelar", nullptr},
        {"UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 0", "CA", "desfazer_cancelar", nullptr},
        {"UPDATE valto_rh.funcionario SET username = 'comprador'", "PE", "cancelar", nullptr},
        {"UPDATE valto_rh.funcionario SET username = 'COMPRADOR_'", "CA", "desfazer_cancelar", nullptr},
        {"UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 0", "PE", "fechar", "FE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.rotina) + " after " + c.restricao);
        // The case's own SQL goes last so that it overrides the reset. With situacao_anterior
        // cleared, undoing a cancellation has no earlier situation to return to and is expected to
        // give PE.
        tdb.admin(std::string("DELETE FROM valto_private.usuario_restricao;"
                              "UPDATE valto_rh.funcionario SET username = 'COMPRADOR', cancelar_ordem_compra_gado = 1;"
                              "UPDATE valto_pec.ordem_compra_gado SET situacao = '") + c.inicial +
                  "', situacao_anterior = NULL;" + c.restricao);
        if (c.depois) {
            chama(c.rotina);
            EXPECT_EQ(situacao(), QString::fromLatin1(c.depois));
        } else {
            try {
                chama(c.rotina);
                ADD_FAILURE() << "accepted";
            } catch (const db::DbError &e) {
                // A restricted user and a missing cancel right give the same message, so this
                // cannot tell which of the two refused.
                EXPECT_EQ(e.message(), QStringLiteral("Usuário sem permissão para esta operação!"));
            }
            EXPECT_EQ(situacao(), QString::fromLatin1(c.inicial));
        }
    }
}
