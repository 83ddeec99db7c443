// The demo is walked without any outside service: the roads a new user takes
// that would otherwise ask one (the taxpayer registry on a company rancher's
// new order, the traceability service on a day's closing) work on the demo
// data as it comes, and nothing is sent anywhere.
#include "framework/core/session.h"
#include "framework/detailgrid5.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "platform/db/database.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using test::ScriptedDialogs;

namespace {

class DemoSemServicos : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(QDate(2026, 12, 16), QTime(10, 0))));
        closeAutonomousDatabase();
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    void TearDown() override { closeAutonomousDatabase(); }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

// The Matriz's new order for a company rancher saves with no registry set up.
TEST_F(DemoSemServicos, NovaOrdemDePecuaristaEmpresaGrava) {
    ASSERT_EQ(sql("SELECT count(*) FROM valto_nfe.parametros"), "0"); // no registry is configured
    ASSERT_EQ(sql("SELECT cpf_cnpj FROM valto_ven.entidade WHERE id_entidade = 101"), "45.723.174/0001-10");
    const std::string logs = sql("SELECT count(*) FROM valto_mat.integracao_log");
    ordens::TF_OrdemCompra w;
    w.show();
    const int i = w.DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_GE(i, 0);
    w.DBLookupComboBox1->setCurrentIndex(i);
    w.cxDatePeriodo->setDate(QDate(2026, 12, 16));
    w.B_LocalizaClick();
    bool passou = false;
    test::whenModal([&](QDialog *d) {
        auto *ed = qobject_cast<ordens::TF_OrdemCompraDetalhe *>(d);
        ASSERT_NE(ed, nullptr);
        db::Query &m = *w.MainTable;
        // what the user picks in the editor's searches
        m.fieldByName(QStringLiteral("Código Pecuarista")).setValue(101);
        m.fieldByName(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")).setValue(101);
        m.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(1001);
        m.fieldByName(QStringLiteral("ID_DESTINO_ABATE")).setValue(1);
        m.fieldByName(QStringLiteral("SIGLA")).setValue(QStringLiteral("MI"));
        {
            ScriptedDialogs dialogos; // none: no registry is asked
            ed->B_Grava->click();
        }
        EXPECT_FALSE(ed->isVisible());
        if (ed->isVisible()) {
            ScriptedDialogs sair;
            sair.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
            ed->B_Sair->click();
        }
        passou = true;
    });
    w.B_Novo->click();
    ASSERT_TRUE(passou);
    EXPECT_EQ(sql("SELECT string_agg(id_entidade_proprietario || '/' || id_propriedade_rural, ' ')"
                  " FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado > 2006"),
              "101/1001");
    EXPECT_EQ(sql("SELECT count(*) FROM valto_mat.integracao_log"), logs);
}

// The demo's open day closes, and is opened again, from the schedule window.
TEST_F(DemoSemServicos, EscalaDoDiaFechaEDesfaz) {
    const std::string logs = sql("SELECT count(*) FROM valto_mat.integracao_log");
    QStringList erros;
    ui::setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            erros << QString::fromUtf8(x.what());
        }
    });
    ui::TF_AlteraEscalaAbate w;
    w.show();
    w.AdrockDateTimeEdit1->setDate(QDate(2027, 1, 20));
    w.DBLookupComboBoxLinha->setCurrentIndex(w.DBLookupComboBoxLinha->findData(1));
    w.B_LocalizaClick();
    ASSERT_GT(w.MainTable->recordCount(), 0);
    ASSERT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    {
        ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja fechar a escala de abate de 20/01/2027 ?"), ui::Yes);
        w.SpeedButton4->click();
    }
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("&Desfazer Fechar"));
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.lote_abate l JOIN valto_pec.ordem_compra_gado o"
                  " USING (id_ordem_compra_gado) WHERE l.data = '2027-01-20' AND o.id_linha_producao = 1"
                  " AND l.data_fechamento IS NULL"),
              "0");
    {
        ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja desfazer o fechamento da escala de abate de 20/01/2027 ?"), ui::Yes);
        w.SpeedButton4->click();
    }
    EXPECT_EQ(w.SpeedButton4->text(), QStringLiteral("Fec&har"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sql("SELECT count(*) FROM valto_mat.integracao_log"), logs);
    ui::setErrorHandler(nullptr);
}
