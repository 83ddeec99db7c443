// The slaughter-lot editor opened on an existing demo lot of the schedule:
// its sequence shows, and "Novo" opens a new lot whose order may be chosen.

#include "framework/core/session.h"
#include "framework/dbcontrols.h"
#include "framework/modal.h"
#include "platform/db/database.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/altera_escala_abate_detalhe.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

class LoteEditorNovo : public ::testing::Test {
protected:
    void SetUp() override {
        closeAutonomousDatabase();
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    void TearDown() override { closeAutonomousDatabase(); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(LoteEditorNovo, SequenciaMostradaENovoAbreAOrdem) {
    TF_AlteraEscalaAbate w;
    w.show();
    w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 20));
    w.B_LocalizaClick();
    ASSERT_FALSE(w.MainTable->isEmpty());
    QCoreApplication::processEvents(); // the grid settles on its first row
    const QString sequencia = w.MainTable->fieldByName(QStringLiteral("SEQUENCIA")).asString();
    ASSERT_FALSE(sequencia.isEmpty());
    const std::string lotes = "SELECT count(*) FROM valto_pec.lote_abate";
    const std::string antes = tdb.adminScalar(lotes);
    bool abriu = false;
    test::whenModal([&](QDialog *d) {
        auto *ed = qobject_cast<TF_AlteraEscalaAbateDetalhe *>(d);
        ASSERT_NE(ed, nullptr);
        abriu = true;
        // an existing lot: its sequence shown, its order kept
        EXPECT_EQ(ed->DBText4->text(), sequencia);
        EXPECT_TRUE(ed->DBText4->isReadOnly());
        EXPECT_TRUE(ed->DBEdit1->isReadOnly());
        EXPECT_FALSE(ed->SpeedButton2->isEnabled());

        test::ScriptedDialogs nenhum;
        ed->B_Novo->click();
        ASSERT_EQ(w.MainTable->state(), db::DataSetState::Insert);
        // the new lot's place in the day, as the schedule gives it
        EXPECT_EQ(ed->DBText4->text(), w.MainTable->fieldByName(QStringLiteral("SEQUENCIA")).asString());
        EXPECT_GT(ed->DBText4->text().toInt(), sequencia.toInt());
        EXPECT_FALSE(ed->DBEdit1->isReadOnly());
        EXPECT_TRUE(ed->DBEdit1->isEnabled());
        EXPECT_TRUE(ed->SpeedButton2->isEnabled());
        EXPECT_TRUE(ed->DBMemo1->isEnabled());
        EXPECT_TRUE(ed->edtDataAbate->isEnabled());
        w.MainTable->cancel();
        d->reject();
    });
    w.B_AlteraClick();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(tdb.adminScalar(lotes), antes);
}
