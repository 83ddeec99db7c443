// Setting up the stand-in with its demo data is quiet (no script adds what
// another one already made), and the demo rows hold values the windows offer.
#include "platform/db/database.h"
#include "platform/db/values.h"
#include "purchase_orders/core/adiantamentos.h"
#include "support/testdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QProcessEnvironment ambiente(const test::TestDatabase &tdb) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), QString::fromStdString(test::socketDir()));
    env.insert(QStringLiteral("PGPORT"), QStringLiteral("5432"));
    env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    env.insert(QStringLiteral("PGDATABASE"), QString::fromStdString(tdb.name()));
    return env;
}

} // namespace

TEST(MontagemDemo, ApplyWithDemoPrintsNoNotice) {
    test::TestDatabase tdb{"template0"};
    QProcess apply;
    QProcessEnvironment env = ambiente(tdb);
    env.insert(QStringLiteral("VALTO_ROLE_PASSWORD"), QStringLiteral("senha-da-instalacao"));
    apply.setProcessEnvironment(env);
    apply.start(QStringLiteral(VALTO_SOURCE_DIR "/db/apply"), {QStringLiteral("--demo")});
    ASSERT_TRUE(apply.waitForFinished(300000));
    const QString out = QString::fromUtf8(apply.readAllStandardOutput() + apply.readAllStandardError());
    EXPECT_EQ(apply.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("NOTICE"))) << out.toStdString();
    // only the salted hash of the role password is kept, and it is the one given
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_private.role_senha WHERE role_name = 'valto_user'"
                              " AND hash = encode(sha256(convert_to(salt || 'senha-da-instalacao', 'UTF8')), 'hex')"),
              "1");
}

// Without a role password every service's password would be open to any
// application login: the stand-in is not made.
TEST(MontagemDemo, ApplyRefusesWithoutARolePassword) {
    test::TestDatabase tdb{"template0"};
    QProcess apply;
    QProcessEnvironment env = ambiente(tdb);
    env.remove(QStringLiteral("VALTO_ROLE_PASSWORD"));
    apply.setProcessEnvironment(env);
    apply.start(QStringLiteral(VALTO_SOURCE_DIR "/db/apply"), {QStringLiteral("--demo")});
    ASSERT_TRUE(apply.waitForFinished(60000));
    EXPECT_NE(apply.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(apply.readAllStandardError()).contains(QStringLiteral("VALTO_ROLE_PASSWORD")));
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM pg_namespace WHERE nspname = 'valto'"), "0");
}

TEST(MontagemDemo, DemoAdvancesHoldTypesTheAdvanceWindowOffers) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    const db::Result r = database.exec(QStringLiteral(
        "SELECT id_adiantamento_compra_gado, tipo FROM valto_pec.adiantamento_compra_gado ORDER BY 1"));
    ASSERT_GT(r.rowCount(), 0);
    for (int i = 0; i < r.rowCount(); ++i)
        EXPECT_TRUE(ordens::tiposAdiantamento().contains(db::variantToString(r.value(i, 1))))
            << "adiantamento " << db::variantToString(r.value(i, 0)).toStdString() << ": "
            << db::variantToString(r.value(i, 1)).toStdString();
}
