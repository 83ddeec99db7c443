// The percentage of an order's discount line is a number from 0 to 100: the row
// dialog refuses anything else before the post, naming the field.

#include "../framework/modal.h"
#include "framework/dbcontrols.h"
#include "framework/detailgrid5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/tabela_desconto.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

namespace {

// The literals hold accented names and messages, so they are decoded as UTF-8.
QString S(const char *s) { return QString::fromUtf8(s); }

class DescontoPercentual : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        // The order id is selected twice, once under its display title and once under its plain
        // name, which is the one the test locates by.
        lista.setSql(S("SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado,"
                       " o.codigo_empresa AS \"Empresa\", o.situacao AS \"Situação\", o.id_modifica_oc,"
                       " ea.codigo_entidade AS \"Código Assessor\", o.id_propriedade_rural, o.data_compra AS \"Data\","
                       " o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", o.id_preco_originacao\n"
                       "  FROM valto_pec.ordem_compra_gado o\n"
                       "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
                       " WHERE o.codigo_empresa = 1 ORDER BY o.id_ordem_compra_gado"));
        // The update statement is only an SQL comment, so it changes no order row when the list's
        // cached row is applied.
        atualiza.modifySql = QStringList{S("/* */")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }
    // Reads the stored value through the test database, not through the editor's own datasets.
    // trim_scale drops trailing zeros, so a stored 12.50 compares as "12.5".
    std::string percentual() const {
        return tdb.adminScalar("SELECT trim_scale(percentual_desconto) FROM valto_pec.ordem_compra_tabela_desconto"
                               " WHERE id_tabela_desconto = 2 AND id_ordem_compra_gado = 1001");
    }

    // Members are destroyed in reverse order: the query goes before the database it points to, and
    // that before the test database.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

TEST_F(DescontoPercentual, ForaDeZeroACemOuNaoNumeroERecusado) {
    ASSERT_TRUE(lista.locate(S("ID_ORDEM_COMPRA_GADO"), 1001));
    const std::string antes = percentual();
    auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
    bool viu = false;
    // The callback is registered before AlteraRegistro because the modal editor holds that call
    // until it closes. The inner callback is registered before its click for the same reason.
    test::whenModal([&](QDialog *) {
        TTabelaDescontoOrdemCompra &t = *janela->TabelaDesconto;
        db::Query &q = janela->dados()->Q_TabelaDesconto;
        // The row dialog edits the current row, so this must be the same row 2 that percentual()
        // reads.
        ASSERT_TRUE(q.locate(S("ID_TABELA_DESCONTO"), 2));
        test::whenModal([&](QDialog *d) {
            auto *dlg = dynamic_cast<TF_TabelaDescontoDetalhe *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->activateWindow();
            QApplication::setActiveWindow(dlg);
            // Qt reports hasFocus() only in the active window, so the focus checks below need this
            // wait.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            ui::DBEdit *e = dlg->edtDesconto;
            const struct {
                const char *texto, *mensagem;
            } casos[] = {
                {"-5", "O campo \"% Desconto\" aceita valores de 0 a 100"},
                {"150", "O campo \"% Desconto\" aceita valores de 0 a 100"},
                {"abc", "\"abc\" não é um número válido para o campo \"% Desconto\""},
                {"1.5", "\"1.5\" não é um número válido para o campo \"% Desconto\""},
            };
            // The first two texts are numbers outside the range and the last two do not parse;
            // "1.5" is among these because the decimal sign here is a comma. After each refusal
            // the dialog stays open, the field keeps the focus and the stored value is unchanged.
            for (const auto &c : casos) {
                test::ScriptedDialogs dialogos;
                e->setFocus(Qt::TabFocusReason);
                e->selectAll();
                // Clears the text refused in the previous round, which would otherwise mix with
                // the new one.
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, S(c.texto));
                // The message must be expected before the click that raises it.
                dialogos.expect(S(c.mensagem));
                dlg->B_Grava->click();
                EXPECT_TRUE(dlg->isVisible()) << c.texto;
                EXPECT_TRUE(e->hasFocus()) << c.texto;
                EXPECT_EQ(percentual(), antes) << c.texto;
            }
            // No message is expected for the accepted value: "12,5" typed with a comma closes the
            // dialog and is read back as 12.5.
            test::ScriptedDialogs nenhum;
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, S("12,5"));
            dlg->B_Grava->click();
            EXPECT_FALSE(dlg->isVisible());
            viu = true;
        });
        t.btnAlterarTabelaDesconto->click();
    });
    janela->AlteraRegistro(lista);
    // Fails if the inner callback never ran to its end, for example when the row dialog did not
    // open.
    EXPECT_TRUE(viu);
    EXPECT_EQ(percentual(), "12.5");
}
