/*
 * Runs the password check and its dialogs against a real PostgreSQL server. The fixture opens the
 * application session first, and confirmaLogin and the dialogs then open a second connection that
 * must belong to the same user. The login dialogs report through conectou, current_user,
 * codigo_user and their own Database_Login, so the tests compare those fields with what the server
 * sees. Modal dialogs are driven by a zero timer that fires inside exec(). The mail password
 * dialog at the end uses the same fixture but is checked on its widgets and flags alone.
 */
#include "framework/autentica_senha.h"
#include "framework/core/relogin.h"
#include "framework/core/routines.h"
#include "framework/core/session.h"
#include "framework/login.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace valto;
using namespace valto::ui;

namespace {

// GoogleTest builds a new fixture object for each test, so a changed session user or an open
// connection does not carry over into the next test.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override { connectAs(test::kBuyer, test::kBuyerPassword); }

    // Replaces the session opened by SetUp, for tests that need another session user. The user
    // matters because the login check compares the typed name with the user of this session.
    void connectAs(const std::string &user, const std::string &password) {
        session.close();
        session.open(tdb.settings(user, password));
    }

    // Backends of this test's database opened by the re-login check.
    int loginBackends() {
        // Asked over the admin connection, not the session under test. current_database() leaves
        // out other databases of the cluster, and application_name separates the re-login
        // connections from the session's own.
        return std::stoi(tdb.adminScalar("select count(*) from pg_stat_activity where datname = current_database()"
                                         " and application_name = 'valto-login'"));
    }

    // Declared before session, so it is built first and destroyed last: session connects to this
    // database and must not outlive it.
    test::TestDatabase tdb;
    db::Database session{QStringLiteral("Data_Base")};
};

TEST_F(LoginTest, SecondSessionGoesToTheServerAndDatabaseOfTheSession) {
    db::ConnectionSettings s = loginSettings(QStringLiteral("comprador"), QStringLiteral("x"));
    // Returns the first value stored under the key. A missing key gives an empty string, which
    // fails the comparisons with non-empty text below.
    auto get = [&](const char *k) {
        for (const auto &[key, v] : s)
            if (key == QLatin1String(k)) return v;
        return QString();
    };
    // The expected host and port are read from the live connection, so the test holds wherever the
    // test server runs.
    EXPECT_EQ(get("host"), QString::fromUtf8(PQhost(session.handle())));
    EXPECT_EQ(get("port"), QString::fromUtf8(PQport(session.handle())));
    EXPECT_EQ(get("dbname"), QString::fromStdString(tdb.name()));
    EXPECT_EQ(get("user"), QStringLiteral("comprador"));
    EXPECT_EQ(get("password"), QStringLiteral("x"));
}

TEST_F(LoginTest, OnlyTheSessionUsersOwnPasswordConfirms) {
    struct Case {
        const char *user, *password;
        bool ok;
    } cases[] = {
        {"COMPRADOR", "comprador-senha", true},
        {" comprador ", "comprador-senha", true}, // the name in any letter case, trimmed
        {"COMPRADOR", "errada", false},
        {"COMPRADOR", "COMPRADOR-SENHA", false}, // passwords are case-sensitive
        {"COMPRADOR", "outro-senha", false},
        {"outro", "outro-senha", false},         // another user, even with the right password
        {"COMPRADOR", "", false},
        {"naoexiste", "comprador-senha", false},
    };
    // One connection object serves all cases on purpose. The second case leaves it connected, so
    // the third, with a wrong password, also proves that a refusal drops the earlier connection.
    db::Database login(QStringLiteral("Database_Login"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        EXPECT_EQ(confirmaLogin(login, QString::fromUtf8(c.user), QString::fromUtf8(c.password)), c.ok);
        EXPECT_EQ(login.connected(), c.ok);
        if (c.ok) {
            // The server itself is asked who logged in: the role is lower case and unpadded,
            // although the accepted cases typed it in capitals or with blanks.
            EXPECT_EQ(login.scalar(QStringLiteral("select session_user")).toString(), QStringLiteral("comprador"));
        }
    }
    login.close();
}

TEST_F(LoginTest, PasswordReachesTheServerExactlyAsTyped) {
    // blanks, quotes, backslashes and keyword text must not change the connection
    const std::string role = "senha_" + std::to_string(getpid());
    // In a libpq connection string a blank ends an unquoted value, and quotes and backslashes are
    // special. Pasted in unescaped, this password would turn "host=nada" into a setting of its
    // own.
    const std::string pwd = "Ab C' host=nada dbname=x \\ \"Z\"";
    // Dollar quoting takes the password literally, so its quote and backslash need no escaping
    // here. A role belongs to the whole cluster, not to the test database, hence the process id in
    // its name and the explicit drop.
    tdb.admin("CREATE ROLE " + role + " LOGIN IN ROLE valto_user PASSWORD $p$" + pwd + "$p$");
    struct Drop {
        const test::TestDatabase &t;
        std::string r;
        // Runs even when the test leaves early by an exception. A destructor must not let one
        // escape, so a failing DROP is swallowed.
        ~Drop() { try { t.admin("DROP ROLE IF EXISTS " + r); } catch (...) {} }
    } drop{tdb, role};
    {
        // The block destroys login and closes session before the drop object, declared outside it,
        // removes the role they were using.
        connectAs(role, pwd);
        db::Database login(QStringLiteral("Database_Login"));
        EXPECT_TRUE(confirmaLogin(login, QString::fromStdString(role).toUpper(), QString::fromStdString(pwd)));
        // Lower-casing changes the A, C and Z of the password, so this must be refused although
        // the user name is right.
        EXPECT_FALSE(confirmaLogin(login, QString::fromStdString(role), QString::fromStdString(pwd).toLower()));
        session.close();
    }
}

TEST_F(LoginTest, ServerThatAsksForNoPasswordConfirmsNothing) {
    // the cluster's superuser logs in without a password
    connectAs("postgres", "");
    db::Database login(QStringLiteral("Database_Login"));
    // When the server does not ask for a password, any text would connect, so a successful
    // connection proves nothing about the user. The check has to answer false and leave no
    // connection behind.
    EXPECT_FALSE(confirmaLogin(login, QStringLiteral("POSTGRES"), QStringLiteral("qualquer")));
    EXPECT_FALSE(login.connected());
}

TEST_F(LoginTest, UserCodeOnlyForTheExactName) {
    EXPECT_EQ(codigoUsuario(QStringLiteral("COMPRADOR")), CodigoUsuarioBanco());
    // Without this line the comparison above would also pass if both sides were 0, the answer for
    // an unknown name.
    EXPECT_NE(codigoUsuario(QStringLiteral("COMPRADOR")), 0);
    EXPECT_EQ(codigoUsuario(QStringLiteral("comprador")), 0);
    // % is a wildcard in SQL LIKE; a pattern match would find COMPRADOR here, an exact comparison
    // does not.
    EXPECT_EQ(codigoUsuario(QStringLiteral("COMPRADOR%")), 0);
    EXPECT_EQ(codigoUsuario(QString()), 0);
}

TEST_F(LoginTest, OrderLoginRetriesUntilTheRightPassword) {
    test::ScriptedDialogs dialogs;
    TF_LoginOrdemCompra dlg;
    dlg.show();
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("COMPRADOR"));
    // The user name is already filled in, so typing starts in the password edit.
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit2);

    // what is typed stays as typed
    QTest::keyClicks(dlg.Edit2, QStringLiteral("Errada"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("Errada"));
    EXPECT_EQ(dlg.Edit2->echoMode(), QLineEdit::Password);

    struct Attempt {
        const char *user, *password;
    } failures[] = {{"COMPRADOR", "Errada"}, {"COMPRADOR", "COMPRADOR-SENHA"}, {"outro", "outro-senha"}};
    for (const auto &a : failures) {
        SCOPED_TRACE(a.password);
        // The message is announced before the click, because mouseClick returns only after the
        // click has been handled and the message has come and gone.
        dialogs.expect(QStringLiteral("Senha e usuário não combinam !"));
        dlg.Edit1->setText(QString::fromUtf8(a.user));
        dlg.Edit2->setText(QString::fromUtf8(a.password));
        QTest::mouseClick(dlg.B_Ok, Qt::LeftButton);
        // After a failure the dialog stays open, publishes no user, holds no connection and puts
        // the focus back on the password, ready for the next attempt.
        EXPECT_FALSE(dlg.conectou);
        EXPECT_TRUE(dlg.current_user.isEmpty());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), dlg.Edit2);
        EXPECT_FALSE(dlg.Database_Login.connected());
    }
    EXPECT_EQ(dialogs.shown().back().icon, Icon::Critical);

    dlg.Edit1->setText(QStringLiteral("COMPRADOR"));
    dlg.Edit2->setText(QStringLiteral("comprador-senha"));
    // Return in the password edit has to act like the OK button.
    QTest::keyClick(dlg.Edit2, Qt::Key_Return);
    EXPECT_TRUE(dlg.conectou);
    EXPECT_EQ(dlg.current_user, QStringLiteral("COMPRADOR"));
    EXPECT_EQ(dlg.codigo_user, CodigoUsuarioBanco());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Database_Login.connected());
    // Three refused attempts came before this one, so a count of 1 also shows that none of them
    // left a connection open on the server.
    EXPECT_EQ(loginBackends(), 1);
}

// The password check ignores the case of the name but codigoUsuario does not. Typing "comprador"
// therefore connects, keeps the name as typed and yields code 0.
TEST_F(LoginTest, OrderLoginInLowerCaseFindsNoUserCode) {
    test::ScriptedDialogs dialogs;
    TF_LoginOrdemCompra dlg;
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("comprador"));
    dlg.Edit2->setText(QStringLiteral("comprador-senha"));
    dlg.B_OkClick();
    EXPECT_TRUE(dlg.conectou);
    EXPECT_EQ(dlg.current_user, QStringLiteral("comprador"));
    EXPECT_EQ(dlg.codigo_user, 0);
}

TEST_F(LoginTest, CancellingAfterAFailureLeavesItUnconnected) {
    struct Way {
        const char *what;
        std::function<void(TF_LoginOrdemCompra &)> cancel;
    } ways[] = {
        {"button", [](TF_LoginOrdemCompra &d) { QTest::mouseClick(d.B_Cancel, Qt::LeftButton); }},
        {"escape", [](TF_LoginOrdemCompra &d) { QTest::keyClick(d.Edit2, Qt::Key_Escape); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Senha e usuário não combinam !"));
        TF_LoginOrdemCompra dlg;
        // shown modally, as the callers do
        QTimer::singleShot(0, &dlg, [&] {
            dlg.Edit2->setText(QStringLiteral("errada"));
            // The wrong password comes first, so cancelling is tested on a dialog that has already
            // failed once and shown its message.
            dlg.B_Ok->click();
            w.cancel(dlg);
        });
        // exec() blocks in its own event loop, where the queued timer step runs. It returns once
        // the step has cancelled, so the references the step captured are still valid.
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_FALSE(dlg.conectou);
        EXPECT_FALSE(dlg.Database_Login.connected());
    }
}

TEST_F(LoginTest, ReleasingTheDialogClosesItsSession) {
    auto dlg = std::make_unique<TF_LoginOrdemCompra>();
    dlg->show();
    dlg->Edit2->setText(QStringLiteral("comprador-senha"));
    dlg->B_OkClick();
    ASSERT_TRUE(dlg->conectou);
    PGconn *c = dlg->Database_Login.handle();
    // The backend's process id is read while the connection still exists; the handle must not be
    // used after the dialog is released.
    const int pid = PQbackendPID(c);
    dlg.reset();
    // the server sees the session end
    tdb.admin("DO $$ BEGIN FOR i IN 1..500 LOOP EXIT WHEN NOT EXISTS (SELECT FROM pg_stat_activity WHERE pid = " +
              std::to_string(pid) + "); PERFORM pg_sleep(0.01); END LOOP; END $$");
    EXPECT_EQ(loginBackends(), 0);
}

TEST_F(LoginTest, BillingLoginGivesOneSilentAttempt) {
    struct Case {
        const char *what, *password;
        Qt::Key key;
        bool ok;
    } cases[] = {
        {"wrong password, Enter", "errada", Qt::Key_Return, false},
        {"right password, Enter", "comprador-senha", Qt::Key_Enter, true},
        {"right password, Esc", "comprador-senha", Qt::Key_Escape, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedDialogs dialogs; // no message at all
        TF_LoginFaturamento dlg;
        EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        QTimer::singleShot(0, &dlg, [&] {
            // nothing of the dialog is drawn; the password edit has the focus
            EXPECT_FALSE(dlg.mask().isEmpty());
            // Both checks are needed. In Qt an empty mask means no mask, which would draw the
            // whole window, so the dialog has to carry a non-empty region lying outside its own
            // rectangle.
            EXPECT_FALSE(dlg.mask().intersects(dlg.rect()));
            EXPECT_EQ(dlg.focusWidget(), dlg.Edit2);
            QTest::keyClicks(dlg.Edit2, QString::fromUtf8(c.password));
            // Return and Enter are different keys in Qt and both must confirm. Esc after the right
            // password shows that typing it is not enough.
            QTest::keyClick(dlg.Edit2, c.key);
        });
        // Returns after a single key even for the wrong password. If the dialog stayed open for a
        // retry, the test would hang here.
        dlg.exec();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.conectou, c.ok);
        EXPECT_EQ(dlg.Database_Login.connected(), c.ok);
    }
}

TEST_F(LoginTest, BillingLoginAsAnotherUserFails) {
    test::ScriptedDialogs dialogs;
    TF_LoginFaturamento dlg;
    dlg.show();
    dlg.Edit1->setText(QStringLiteral("outro"));
    // This is the right password for "outro", so the refusal comes from the user not being the
    // session's. Unlike the order login, the dialog closes without a message.
    dlg.Edit2->setText(QStringLiteral("outro-senha"));
    dlg.B_OkClick();
    EXPECT_FALSE(dlg.conectou);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(LoginTest, MailPasswordDialogNeedsAPassword) {
    test::ScriptedDialogs dialogs;
    TF_AutenticaSenha dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Autenticação da Senha de Email"));
    EXPECT_FALSE(dlg.edtEmail->isEnabled());
    EXPECT_EQ(dlg.edtEmail->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dlg.edtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.B_Sair->text(), QStringLiteral("C&ancelar"));

    dlg.edtEmail->setText(QStringLiteral("comprador@exemplo.com.br"));
    dlg.cbGravaSenha->setChecked(true);
    dlg.show();
    // the cancel button comes after the confirm button
    EXPECT_LT(dlg.B_Confirma->x(), dlg.B_Sair->x());
    // A password of blanks counts as missing, yet one with blanks around it is later accepted and
    // kept untrimmed.
    for (const char *blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        dialogs.expect(QStringLiteral("Informe a senha e confirme!"));
        dlg.edtSenha->setText(QString::fromUtf8(blank));
        QTest::mouseClick(dlg.B_Confirma, Qt::LeftButton);
        EXPECT_FALSE(dlg.Autenticou);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), dlg.edtSenha);
    }
    EXPECT_EQ(dialogs.shown().back().icon, Icon::Information);

    dlg.edtSenha->setText(QStringLiteral(" Segredo1 "));
    QTest::mouseClick(dlg.B_Confirma, Qt::LeftButton);
    EXPECT_TRUE(dlg.Autenticou);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.edtSenha->text(), QStringLiteral(" Segredo1 ")); // the caller takes it as typed
    EXPECT_TRUE(dlg.cbGravaSenha->isChecked());
}

TEST_F(LoginTest, MailPasswordDialogCancels) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "button");
        TF_AutenticaSenha dlg;
        // Set to true beforehand, so the false expected below must come from cancelling and not
        // from the initial value.
        dlg.Autenticou = true;
        QTimer::singleShot(0, &dlg, [&] {
            dlg.edtSenha->setText(QStringLiteral("segredo"));
            if (escape) QTest::keyClick(dlg.edtSenha, Qt::Key_Escape);
            else QTest::mouseClick(dlg.B_Sair, Qt::LeftButton);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Autenticou);
    }
}

} // namespace
