// The module as the host sees it: loaded with dlopen, synchronized with a real
// connection, windows opened through its exports.
#include "framework/detailgrid5.h"
#include "framework/language.h"
#include "host/datamodule.h"
#include "host/module.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace valto;

namespace {

// Entry points of the module, looked up by exported name. The casts from dlsym are unchecked, so
// each signature here has to match the exported function's own; a mismatch would still compile and
// load.
struct Exports {
    void (*dbSync)(void *, PGconn *, void *);
    void (*ordemCompra)(void *, bool);
    void (*propriedadeRural)(void *, bool);
    void (*escala)(void *, bool);
    void (*libExit)();
};

Exports loadModule() {
    // RTLD_NOW resolves the module's undefined symbols here, so a missing one throws with
    // dlerror's text instead of failing at a first call inside some test. The handle is not
    // closed: a later dlopen of the same path gives the same loaded module, so its state carries
    // over from test to test within a process.
    void *h = dlopen(VALTO_MODULE_PATH, RTLD_NOW);
    if (!h) throw std::runtime_error(dlerror());
    Exports e{};
    e.dbSync = reinterpret_cast<decltype(e.dbSync)>(dlsym(h, "DBSync"));
    e.ordemCompra = reinterpret_cast<decltype(e.ordemCompra)>(dlsym(h, "Ex_F_OrdemCompra"));
    e.propriedadeRural = reinterpret_cast<decltype(e.propriedadeRural)>(dlsym(h, "Ex_F_PropriedadeRural"));
    e.escala = reinterpret_cast<decltype(e.escala)>(dlsym(h, "Ex_F_AlteraEscalaAbate"));
    e.libExit = reinterpret_cast<decltype(e.libExit)>(dlsym(h, "LibExit"));
    return e;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        mod = loadModule();
        // dlsym gives null for a name the module does not export; the assertion stops the test
        // body from calling through it.
        ASSERT_TRUE(mod.dbSync && mod.ordemCompra && mod.propriedadeRural && mod.escala && mod.libExit);
        conn = tdb.connect();
    }
    // Runs before the fixture's members are destroyed, so the module lets go while the connection
    // it was handed is still open.
    void TearDown() override { mod.libExit(); }

    // Inserts through conn, the same connection later passed to dbSync, because the rows are
    // visible only to the session that wrote them. The order goes into n_value, which decides the
    // reading order.
    void handOver(const std::string &name, int order, const std::string &value) {
        test::exec(conn.get(), "insert into valto.valto_session (name, n_value, c_value) values ('" + name + "', " +
                                   std::to_string(order) + ", '" + value + "')");
    }
    int sessionRows(PGconn *c) { return std::stoi(test::scalar(c, "select count(*) from valto.valto_session")); }

    // Closes the modal window the export opens, as soon as its loop runs.
    bool openModalAndClose(void (*fn)(void *, bool)) {
        bool shown = false;
        QTimer closer; // dies with this call, so it never fires into a later test
        closer.setSingleShot(true);
        // The export blocks in the window's own event loop, so the close has to come from inside
        // that loop. A zero timer fires on its first pass. If the export refuses to open and
        // returns without running a loop, the timer has not fired and the result stays false.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        closer.start(0);
        fn(nullptr, true);
        return shown;
    }

    // Declared before conn, so that conn, destroyed first, is closed while the test database
    // object still exists.
    test::TestDatabase tdb;
    test::PgConn conn;
    Exports mod{};
};

} // namespace

// Rows go in with orders 3, 1, 2 and come out as 1, 2, 3, with the marker cut from the name. The
// fourth row has the marker at the end of its name, not the start, so it is neither read nor
// deleted.
TEST_F(HostTest, HandOverRowsAreReadInOrderAndDeleted) {
    handOver("*BDE*USER NAME", 3, "comprador");
    handOver("*BDE*PASSWORD", 1, "segredo");
    handOver("*BDE*LANGUAGE", 2, "2");
    handOver("OUTRO*BDE*", 4, "fica");
    mod.dbSync(nullptr, conn.get(), nullptr);
    EXPECT_EQ(host::handOverLines(),
              (QStringList{QStringLiteral("PASSWORD=segredo"), QStringLiteral("LANGUAGE=2"), QStringLiteral("USER NAME=comprador")}));
    EXPECT_EQ(test::scalar(conn.get(), "select string_agg(name, ',') from valto.valto_session"), "OUTRO*BDE*");
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 2);
    EXPECT_EQ(host::moduleState(), host::ModuleState::Synchronized);
}

TEST_F(HostTest, LanguageDefaultsToPortuguese) {
    // The first case leaves 3 active, so the second shows that a value that is no number goes back
    // to 1 rather than keeping the previous language. The null case writes no row at all.
    struct Case { const char *value; int expected; } cases[] = {{"3", 3}, {"x", 1}, {nullptr, 1}};
    for (const auto &c : cases) {
        if (c.value) handOver("*BDE*LANGUAGE", 1, c.value);
        mod.dbSync(nullptr, conn.get(), nullptr);
        EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), c.expected) << (c.value ? c.value : "none");
    }
}

TEST_F(HostTest, LanguageTranslatesTheBaseFormTexts) {
    // Portuguese comes last, so it is checked as a return from another language and not just as
    // the starting state.
    struct Case { const char *language; const char *novo; const char *pergunta; } cases[] = {
        {"2", "&Nuevo", "Desea borrar el registro?"},
        {"3", "&New", "Do you delete record?"},
        {"1", "&Novo", "Deseja excluir registro?"},
    };
    for (const auto &c : cases) {
        handOver("*BDE*LANGUAGE", 1, c.language);
        mod.dbSync(nullptr, conn.get(), nullptr);
        ui::TF_DetailGrid5 form;
        EXPECT_EQ(form.B_Novo->text(), QString::fromUtf8(c.novo)) << c.language;
        EXPECT_EQ(ui::TF_DetailGrid5::IDS_0(), QString::fromUtf8(c.pergunta)) << c.language;
        EXPECT_EQ(form.B_Grava->text(), QStringLiteral("&Grava")) << c.language; // no translation: Portuguese stays
    }
}

TEST_F(HostTest, HandOverRowsArePrivateToTheirSession) {
    handOver("*BDE*LANGUAGE", 1, "3");
    test::PgConn other = tdb.connect(test::kOther, test::kOtherPassword);
    EXPECT_EQ(sessionRows(other.get()), 0);
    // Run from another session, this delete must match nothing; the row is still counted through
    // conn below and still sets the language.
    test::exec(other.get(), "delete from valto.valto_session where name like '*BDE*%'");
    // A second connection with the same login as conn sees no row either, so the privacy goes by
    // session and not by user.
    test::PgConn sameUser = tdb.connect();
    EXPECT_EQ(sessionRows(sameUser.get()), 0);
    EXPECT_EQ(sessionRows(conn.get()), 1);
    mod.dbSync(nullptr, conn.get(), nullptr);
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 3);
}

TEST_F(HostTest, ModalOpeningChecksTheServerClock) {
    mod.dbSync(nullptr, conn.get(), nullptr);
    // The limit lies between 10740 seconds (2 h 59 min) and 10860 seconds (3 h 1 min), in both
    // directions. The minute on each side keeps the test's own running time from tipping a case
    // over.
    struct Case { long long offset; bool opens; } cases[] = {
        {2 * 3600 + 59 * 60, true}, {3 * 3600 + 60, false}, {-(2 * 3600 + 59 * 60), true}, {-(3 * 3600 + 60), false}};
    for (const auto &c : cases) {
        tdb.setClockOffset(c.offset);
        test::ScriptedDialogs dialogs;
        if (!c.opens) dialogs.expect(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_EQ(openModalAndClose(mod.ordemCompra), c.opens) << c.offset;
        EXPECT_TRUE(host::F_OrdemCompra.isNull()); // freed either way
        if (!c.opens) {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].icon, ui::Icon::Warning);
        }
    }
}

TEST_F(HostTest, ModalOpeningComparesTheServerWithTheLocalClock) {
    mod.dbSync(nullptr, conn.get(), nullptr);
    // Here the server stays at true time and the local clock moves, so a check that looked at the
    // server's offset alone would fail.
    tdb.setClockOffset(0);
    struct Case { long long local; bool opens; } cases[] = {
        {2 * 3600 + 59 * 60, true}, {3 * 3600 + 60, false}, {-(3 * 3600 + 60), false}};
    for (const auto &c : cases) {
        // The fixed clock lasts for one case; the next case again starts from the real time.
        test::RelogioFixo relogio(QDateTime::currentDateTime().addSecs(c.local));
        test::ScriptedDialogs dialogs;
        if (!c.opens) dialogs.expect(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        EXPECT_EQ(openModalAndClose(mod.ordemCompra), c.opens) << c.local;
    }
}

TEST_F(HostTest, ModelessOpeningReturnsAndKeepsTheNewestWindow) {
    mod.dbSync(nullptr, conn.get(), nullptr);
    mod.propriedadeRural(nullptr, false);
    // A QPointer turns null when its window is deleted, which lets the check after close() tell a
    // hidden window from a freed one.
    QPointer<QDialog> first = host::F_PropriedadeRural;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    mod.propriedadeRural(nullptr, false);
    EXPECT_NE(host::F_PropriedadeRural.data(), first.data());
    first->close();
    EXPECT_FALSE(first.isNull()); // closing only hides it
    // A modal window can still open and close while a modeless one is on screen.
    EXPECT_TRUE(openModalAndClose(mod.escala));
}

TEST_F(HostTest, LibExitLeavesTheHostConnectionUsable) {
    handOver("*BDE*LANGUAGE", 1, "1");
    mod.dbSync(nullptr, conn.get(), nullptr);
    mod.libExit();
    EXPECT_EQ(host::moduleState(), host::ModuleState::Exited);
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK);
    // PQstatus only reports the state libpq last noted, so a real query proves that the session
    // still answers.
    EXPECT_EQ(test::scalar(conn.get(), "select 40 + 2"), "42");
    mod.dbSync(nullptr, conn.get(), nullptr); // the module can be synchronized again
    EXPECT_EQ(host::moduleState(), host::ModuleState::Synchronized);
}

TEST(GridTexts, TranslationFileUsesItsSecondLanguage) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ENU]\ncxSFilterBoxCaption=Filter\n[PTB]\ncxSFilterBoxCaption=Filtro\n[ESP]\ncxSFilterBoxCaption=Filtro ES\n");
    // Closing flushes the buffered text to disk, which load needs before it reads the file by
    // name.
    f.close();
    auto &loc = ui::GridLocalizer::instance();
    ASSERT_TRUE(loc.load(file));
    EXPECT_EQ(loc.languageName(), QStringLiteral("PTB"));
    EXPECT_EQ(loc.text(QStringLiteral("cxSFilterBoxCaption"), QStringLiteral("x")), QStringLiteral("Filtro"));
    EXPECT_EQ(loc.text(QStringLiteral("outro"), QStringLiteral("padrão")), QStringLiteral("padrão"));
    // A failed load also drops the texts loaded before: the key that gave "Filtro" now gives the
    // caller's default.
    EXPECT_FALSE(loc.load(dir.filePath(QStringLiteral("nada.ini"))));
    EXPECT_EQ(loc.text(QStringLiteral("cxSFilterBoxCaption"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(DataModule, OwnConnectionProvesTheRolePasswordFromTheSettings) {
    test::TestDatabase tdb;
    // The table holds a salt and the hex SHA-256 of salt plus password, so ConnectOwn has to
    // supply the password itself, taken from the environment.
    tdb.admin("DELETE FROM valto_private.role_senha; INSERT INTO valto_private.role_senha VALUES ('valto_user', 'sal', "
              "encode(sha256(convert_to('sal' || 'Senha-Da-Role', 'UTF8')), 'hex'))");
    qputenv("PGHOST", QByteArray::fromStdString(test::socketDir()));
    qputenv("PGPORT", "5432");
    host::TDataModule_Library dm;
    dm.Database1.params() = {QStringLiteral("SERVER NAME=") + QString::fromStdString(tdb.name()),
                             QStringLiteral("USER NAME=comprador"), QStringLiteral("PASSWORD=comprador-senha"),
                             QStringLiteral("DEFAULT COMPANY=2")};
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end for later tests.
    const QByteArray senhaDoCluster = qgetenv("VALTO_ROLE_PASSWORD");
    qputenv("VALTO_ROLE_PASSWORD", "senha-da-role");
    EXPECT_THROW(dm.ConnectOwn(), db::DbError); // passwords are case-sensitive
    qputenv("VALTO_ROLE_PASSWORD", "Senha-Da-Role");
    dm.ConnectOwn();
    // The login was another user, so this shows that the session has switched to the role; the
    // next line shows that the default company reached it.
    EXPECT_EQ(dm.Database1.scalar(QStringLiteral("select current_user")).toString(), QStringLiteral("valto_user"));
    EXPECT_EQ(dm.Database1.scalar(QStringLiteral("select valto.pkg_valto__get_empresa()")).toInt(), 2);
    qputenv("VALTO_ROLE_PASSWORD", senhaDoCluster);
    qunsetenv("PGHOST");
    qunsetenv("PGPORT");
}
