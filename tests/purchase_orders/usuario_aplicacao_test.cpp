// A login role made an application user with `db/apply --usuario` works with
// the order list of the company it was given, and only that one.
#include "framework/core/session.h"
#include "platform/db/database.h"
#include "framework/core/funcionario.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace valto;

namespace {

// A name that needs quoting as an identifier and as a literal.
constexpr const char *kNovo = "Maria d'Ávila";
constexpr const char *kNovoSenha = "maria-senha";

class UsuarioAplicacaoTest : public test::ListaOrdensTest {
protected:
    void SetUp() override {
        // Roles belong to the whole server and outlive a test database, so the role is created
        // only when an earlier run has not left it there.
        tdb.admin("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'Maria d''Ávila') THEN"
                  " CREATE ROLE \"Maria d'Ávila\" LOGIN PASSWORD 'maria-senha'; END IF; END $$;");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script is pointed at this test's own database through the PG variables, running as
        // the administrator because it sets up another user.
        env.insert(QStringLiteral("PGHOST"), QString::fromStdString(test::socketDir()));
        env.insert(QStringLiteral("PGPORT"), QStringLiteral("5432"));
        env.insert(QStringLiteral("PGDATABASE"), QString::fromStdString(tdb.name()));
        env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
        QProcess apply;
        apply.setProcessEnvironment(env);
        apply.start(QStringLiteral(VALTO_SOURCE_DIR "/db/apply"),
                    {QStringLiteral("--usuario"), QString::fromUtf8(kNovo), QStringLiteral("--empresa"), QStringLiteral("1")});
        // A fatal failure in SetUp skips the test body, so no check runs against a half-prepared
        // user.
        ASSERT_TRUE(apply.waitForFinished(60000));
        ASSERT_EQ(apply.exitCode(), 0) << apply.readAllStandardError().toStdString();

        // From here on the session is the new user's, so the list and the rights are seen as that
        // login sees them.
        tdb.openSession(database, kNovo, kNovoSenha);
        closeAutonomousDatabase();
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
};

} // namespace

TEST_F(UsuarioAplicacaoTest, VeLinhasEOrdensDaEmpresaConcedida) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    EXPECT_FALSE(ordens(*w).empty());
    // findText gives -1 for an absent entry: the company that was not granted is not even offered.
    EXPECT_EQ(w->DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Araguaia")), -1);

    // The name is upper-cased for the lookup. The user gets the order permission but not the right
    // to cancel orders.
    const DireitosFuncionario d = leDireitosFuncionario(database, QString::fromUtf8(kNovo).toUpper());
    EXPECT_TRUE(d.existe);
    EXPECT_EQ(d.permissao_ordem_compra_gado, 1);
    EXPECT_EQ(d.cancelar_ordem_compra_gado, 0);
}
