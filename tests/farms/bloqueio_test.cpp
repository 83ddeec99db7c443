/*
 * Checks the blocking and releasing of a rural property against a demo PostgreSQL database: who
 * may do it, how captions and situations map to each other, and when history rows are kept or
 * undone. The calls under test run through database, logged in as an ordinary user, while tdb
 * prepares and inspects rows from the admin side. An outcome is therefore often checked twice, by
 * what the call returns and by what the history table holds.
 */
#include "farms/core/bloqueio_propriedade.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::propriedades;

namespace {

class BloqueioPropriedade : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }

    // Closes the session first because the same Database object is reused for the new login.
    // Statements sent through tdb do not go through this connection, so they are not affected by
    // the switch.
    void conectaComo(const char *usuario, const char *senha) {
        database.close();
        database.open(tdb.settings(usuario, senha));
    }

    // count(*) yields one row even when the property has no history, so stoi gets "0" rather than
    // an empty text.
    int linhasHistorico(qlonglong id) {
        return std::stoi(tdb.adminScalar(
            "SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = " +
            std::to_string(id)));
    }

    // Declared before database because members are destroyed in reverse order: the connection goes
    // away before the test database it points to.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("BloqueioPropriedadeDb")};
};

} // namespace

TEST_F(BloqueioPropriedade, PermissaoPeloFuncionarioDoUsuario) {
    EXPECT_TRUE(permiteBloquear(database));          // COMPRADOR
    conectaComo(test::kOther, test::kOtherPassword); // OUTRO: 0
    EXPECT_FALSE(permiteBloquear(database));
    // A NULL flag has to count as a refusal, just like 0.
    tdb.admin("UPDATE valto_rh.funcionario SET permite_bloquear_propriedade = NULL WHERE username = 'OUTRO'");
    EXPECT_FALSE(permiteBloquear(database));
    // The open session is still OUTRO, but no funcionario row carries that username now. A lookup
    // that finds nothing must answer false rather than throw.
    tdb.admin("UPDATE valto_rh.funcionario SET username = 'NINGUEM' WHERE username = 'OUTRO'");
    EXPECT_FALSE(permiteBloquear(database));
    EXPECT_EQ(mensagemSemPermissao(),
              QStringLiteral("Atenção! Você não tem permissão para Bloquear/Desbloquear Propriedade Rural."));
}

// The caption offers the next action while the situation records the last one, so the two maps run
// crosswise: situation B gives &Desbloquear, and that caption gives type D. The ampersand is part
// of the compared text.
TEST_F(BloqueioPropriedade, BotaoSegueASituacao) {
    EXPECT_EQ(tipoPelaLegenda(QStringLiteral("&Bloquear")), QStringLiteral("B"));
    EXPECT_EQ(tipoPelaLegenda(QStringLiteral("&Desbloquear")), QStringLiteral("D"));
    EXPECT_EQ(legendaPelaSituacao(QStringLiteral("B")), QStringLiteral("&Desbloquear"));
    EXPECT_EQ(legendaPelaSituacao(QStringLiteral("D")), QStringLiteral("&Bloquear"));
    EXPECT_EQ(legendaPelaSituacao(QString()), QStringLiteral("&Bloquear"));

    // Demo farms: Rio Verde blocked, Três Lagoas released, Boa Esperança never
    // blocked, Serra Azul blocked and released within one second.
    EXPECT_EQ(situacaoBloqueio(database, 1004), QStringLiteral("B"));
    EXPECT_EQ(situacaoBloqueio(database, 1001), QStringLiteral("D"));
    // No history gives an empty situation, distinct from D, although both lead to the caption
    // &Bloquear.
    EXPECT_EQ(situacaoBloqueio(database, 1003), QString());
    EXPECT_EQ(situacaoBloqueio(database, 1009), QStringLiteral("D"));
}

TEST_F(BloqueioPropriedade, BloqueiaEDesbloqueiaComHoraDoServidor) {
    // Minus 259200 seconds, three days back. The query further down accepts only times within 120
    // seconds of now() minus three days, so a row stamped with the unshifted time would fail it.
    tdb.setClockOffset(-3 * 86400);
    const int antes = linhasHistorico(1003);

    QString vistaPeloChamador;
    const RegistroBloqueio b = registraBloqueio(database, 1003, QStringLiteral("B"), QStringLiteral("Aftosa na região"),
                                                [&](const QString &s) { vistaPeloChamador = s; });
    EXPECT_EQ(b.situacao, QStringLiteral("B"));
    EXPECT_EQ(vistaPeloChamador, QStringLiteral("B"));
    EXPECT_EQ(situacaoBloqueio(database, 1003), QStringLiteral("B"));

    const RegistroBloqueio d = registraBloqueio(database, 1003, QStringLiteral("D"), QString());
    EXPECT_EQ(d.situacao, QStringLiteral("D"));   // same second: the higher key decides
    EXPECT_GT(d.sequencial, b.sequencial);
    EXPECT_EQ(linhasHistorico(1003), antes + 2);

    // Builds one text per row in key order. The coalesce is needed because joining a NULL motivo
    // with || would make the whole row NULL, and string_agg would silently skip it. The expected
    // <nulo> also shows that an empty reason is stored as NULL.
    const std::string linhas = tdb.adminScalar(
        "SELECT string_agg(tipo || '|' || coalesce(motivo, '<nulo>') || '|' || usuario || '|' ||"
        " (abs(extract(epoch FROM data - (now() - interval '3 days'))) < 120)::text, ';'"
        " ORDER BY sequencial_historico_bloqueio)"
        " FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 1003");
    EXPECT_EQ(linhas, "B|Aftosa na região|COMPRADOR|true;D|<nulo>|COMPRADOR|true");
    EXPECT_TRUE(b.data.isValid());
}

// The callback runs as part of the block, so whatever it throws must reach the caller unchanged
// and take the history row with it. Two exception types are used so that the undo cannot hang on
// one of them.
TEST_F(BloqueioPropriedade, FalhaAoGravarASituacaoNaoDeixaHistorico) {
    const int antes = linhasHistorico(1001);
    EXPECT_THROW(registraBloqueio(database, 1001, QStringLiteral("B"), QStringLiteral("motivo"),
                                  [](const QString &) { throw Error(QStringLiteral("Inscrição Estadual Inválida!")); }),
                 Error);
    EXPECT_THROW(registraBloqueio(database, 1001, QStringLiteral("B"), QStringLiteral("motivo"),
                                  [](const QString &) { throw Abort(); }),
                 Abort);
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(linhasHistorico(1001), antes);
    EXPECT_EQ(situacaoBloqueio(database, 1001), QStringLiteral("D"));

    // Inside a caller's transaction only the block's own writes go back.
    database.startTransaction();
    // This uncommitted phone number is the marker: if registraBloqueio rolled back the whole
    // transaction instead of its own part, the marker would vanish too.
    database.exec(QStringLiteral("UPDATE valto_pec.propriedade_rural SET telefone = '(67) 0000-0000'"
                                 " WHERE id_propriedade_rural = 1001"));
    EXPECT_THROW(registraBloqueio(database, 1001, QStringLiteral("B"), QString(),
                                  [](const QString &) { throw Error(QStringLiteral("falhou")); }),
                 Error);
    ASSERT_TRUE(database.inTransaction());
    // Read through database because the update is not committed and other sessions would not see
    // it.
    EXPECT_EQ(db::variantToString(database.scalar(QStringLiteral(
                  "SELECT telefone FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = 1001"))),
              QStringLiteral("(67) 0000-0000"));
    database.rollback();
    EXPECT_EQ(linhasHistorico(1001), antes);
}

TEST_F(BloqueioPropriedade, PrecisaDeUmaPropriedadeGravada) {
    const std::string total = tdb.adminScalar("SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade");
    // 999999 is positive but belongs to no property, so testing the sign of the id alone would not
    // be enough.
    for (qlonglong id : {0LL, -1LL, 999999LL}) {
        try {
            registraBloqueio(database, id, QStringLiteral("B"), QStringLiteral("x"));
            ADD_FAILURE() << id;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("É necessário selecionar uma Propriedade Rural já gravada para Bloquear/Desbloquear!"));
        }
    }
    EXPECT_THROW(registraBloqueio(database, 1001, QStringLiteral("X"), QString()), Error);
    // Counts the whole table, since a wrongly written row could sit under any id.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade"), total);
}
