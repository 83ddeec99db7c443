// The postal-code register takes a code only with its eight digits: what the
// mask shows half typed is refused in the field, never stored.
#include "farms/cep_cadastro.h"
#include "framework/dbcontrols.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "platform/db/database.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

TEST(CepIncompleto, RecusadoNoCampoENuncaGravado) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    // Cleared before the connection is opened and the window is built, so whichever of them reads
    // the setting finds it already off.
    tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    TF_CepCadastro w;
    w.show();
    TF_CepCadastroDetalhe *d = w.F_CepCadastroDetalhe;
    // Armed before the click on B_Novo below, because that click returns only when the modal
    // editor has closed.
    test::whenModal([&](QDialog *) {
        d->activateWindow();
        QApplication::setActiveWindow(d);
        // hasFocus() is false in an inactive window, so the focus checks need this. A failing
        // ASSERT here leaves only the lambda.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        DBEdit *cep = d->DBEdit1;
        ASSERT_TRUE(cep->hasFocus());
        // Four digits, then seven, which is one short of a full code.
        for (const char *incompleto : {"6864", "6864012"}) {
            test::ScriptedDialogs dialogos;
            cep->selectAll();
            QTest::keyClick(cep, Qt::Key_Delete);
            cep->setCursorPosition(0);
            QTest::keyClicks(cep, QString::fromLatin1(incompleto));
            // Leaving the field and saving are two separate ways out, so the message is queued
            // anew before each of them.
            dialogos.expect(QString::fromUtf8("O campo \"Cep\" está incompleto"));
            QTest::keyClick(cep, Qt::Key_Tab);
            EXPECT_TRUE(cep->hasFocus()) << incompleto;
            dialogos.expect(QString::fromUtf8("O campo \"Cep\" está incompleto"));
            d->B_Grava->click();
            EXPECT_TRUE(d->isVisible()) << incompleto;
            // The pattern finds a partial code with or without its hyphen: 6864 and 68640-12 both
            // match.
            EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.cep WHERE cep LIKE '6864%'"), "0") << incompleto;
        }
        cep->selectAll();
        QTest::keyClick(cep, Qt::Key_Delete);
        cep->setCursorPosition(0);
        // Typed without the hyphen, yet read back below as 68640-120.
        QTest::keyClicks(cep, QStringLiteral("68640120"));
        d->B_Grava->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.B_Novo->click();
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(cep, ',') FROM valto_fin.cep WHERE cep LIKE '6864%'"), "68640-120");
    w.close();
}
