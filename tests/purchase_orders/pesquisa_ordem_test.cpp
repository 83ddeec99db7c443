/*
 * Drives the purchase-order search form as a user would and checks the list and totals it leaves.
 * Each test opens the list window, reaches the form through it, sets fields and calls the handlers
 * directly, since setting a value from code is not a user's click or exit from a field. The first
 * test runs a table of filters through one form, so state carries over between cases and the loop
 * has to undo it. The second covers the entity codes: names shown, mutual exclusion and refusal.
 */
#include "framework/numedit.h"
#include "purchase_orders/lista/ordem_compra_pesquisa.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The schedule demo's day of 30 orders would swamp the cases: they go to the other plant.
class PesquisaOrdemTest : public test::ListaOrdensTest {
protected:
    void SetUp() override {
        // BETWEEN includes both ends, so 501 and 531 move too. The rows move before the base
        // set-up runs.
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET codigo_empresa = 2 WHERE id_ordem_compra_gado BETWEEN 501 AND 531");
        test::ListaOrdensTest::SetUp();
    }
};

// Enters a code and then runs the exit handler, which looks it up and updates the label and the
// other fields. A valor of 0 clears the filter.
void codigo(ui::TNumEdit *e, TF_OrdemCompraPesquisa &p, int valor) {
    e->setValue(Decimal::fromDouble(valor));
    p.saidaCodigo(e);
}

} // namespace

// Each filter with the orders it leaves and the totals of their items.
TEST_F(PesquisaOrdemTest, FiltrosETotais) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    TF_OrdemCompraPesquisa &p = *w->F_OrdemCompraPesquisa;
    EXPECT_FALSE(p.isVisible());
    struct Caso {
        const char *nome;
        // Runs inside the loop, after the form is shown and before the search.
        std::function<void()> ajusta;
        std::vector<qlonglong> ordens;
        const char *totais;  // QUANTIDADE/BOI/VACA
    };
    const Caso casos[] = {
        {"padrão", [] {}, {1001, 1002, 1004, 1005, 1007, 1008, 1020}, "7/336/100"},
        {"nenhuma situação",
         [&] { for (QCheckBox *c : {p.CheckBox1, p.CheckBox2, p.CheckBox3, p.CheckBox4, p.CheckBox5}) c->setChecked(false); },
         {}, "0/0/0"},
        {"abate entre 17 e 18/12",
         [&] {
             // setChecked does not emit clicked, so the handler is called by hand.
             p.CheckBox7->setChecked(true);
             p.CheckBox7Click();
             p.AdrockDateTimeEdit1->setDate(QDate(2026, 12, 17));
             p.AdrockDateTimeEdit2->setDate(QDate(2026, 12, 18));
         },
         {1001, 1004}, "2/176/40"},
        {"datas desmarcadas ignoram o período",
         [&] {
             // Turning the period on and off again must bring back the full list of the first
             // case.
             p.CheckBox7->setChecked(true);
             p.CheckBox7Click();
             p.CheckBox7->setChecked(false);
             p.CheckBox7Click();
         },
         {1001, 1002, 1004, 1005, 1007, 1008, 1020}, "7/336/100"},
        {"número", [&] { p.NumEdit6->setValue(Decimal::fromDouble(1004)); }, {1004}, "1/96/0"},
        {"pecuarista da ordem", [&] { codigo(p.NumEdit5, p, 101); }, {1001, 1004, 1007, 1020}, "4/298/40"},
        {"pecuarista da nota", [&] { codigo(p.NumEdit1, p, 102); }, {1008}, "1/38/0"},
        {"assessor", [&] { codigo(p.NumEdit4, p, 201); }, {1001, 1004, 1007, 1020}, "4/298/40"},
        {"espécie", [&] { p.DBLookupComboBox1->setCurrentIndex(p.DBLookupComboBox1->findText(QStringLiteral("Vaca"))); },
         {1001, 1005}, "2/0/100"},
    };
    // The totals follow the filter down to the items: 1001 and 1004 give 176 BOI and 40 VACA, yet
    // the species case, which also lists 1001, expects 0 BOI.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        p.show();
        c.ajusta();
        p.SpeedButton1Click();
        EXPECT_EQ(ordens(*w), c.ordens);
        db::Query &t = *w->Q_TotalOrdemCompra;
        const std::string totais = std::to_string(t.fieldByName(QStringLiteral("QUANTIDADE")).asInteger()) + "/" +
                                   std::to_string(t.fieldByName(QStringLiteral("TOTAL BOI")).asInteger()) + "/" +
                                   std::to_string(t.fieldByName(QStringLiteral("TOTAL VACA")).asInteger());
        EXPECT_EQ(totais, c.totais);
        p.hide();
        for (QCheckBox *b : {p.CheckBox1, p.CheckBox2, p.CheckBox3, p.CheckBox4, p.CheckBox5}) b->setChecked(true);
        // Going through the exit handler matters: a code in NumEdit5 disables NumEdit1, and only
        // clearing it that way enables the field for the next case.
        for (ui::TNumEdit *e : {p.NumEdit4, p.NumEdit5, p.NumEdit1}) codigo(e, p, 0);
    }
}

// The two rancher filters exclude each other; a code of the wrong type is refused and cleared.
TEST_F(PesquisaOrdemTest, CodigosDeEntidade) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    TF_OrdemCompraPesquisa &p = *w->F_OrdemCompraPesquisa;
    p.show();
    codigo(p.NumEdit5, p, 101);
    EXPECT_EQ(p.Label7->text(), QStringLiteral("Agropecuária Três Lagoas Ltda"));
    EXPECT_FALSE(p.NumEdit1->isEnabled());
    EXPECT_FALSE(p.SpeedButton4->isEnabled());
    codigo(p.NumEdit5, p, 0);
    EXPECT_EQ(p.Label7->text(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(p.NumEdit1->isEnabled());
    codigo(p.NumEdit1, p, 102);
    EXPECT_FALSE(p.NumEdit5->isEnabled());
    struct Caso {
        ui::TNumEdit *edit;
        QLabel *label;
        int codigo;
        const char *mensagem;
    } casos[] = {{p.NumEdit4, p.Label6, 101, "O Código selecionado não é um assessor válido! "},
                 {p.NumEdit5, p.Label7, 201, "O Código selecionado não é um pecuarista válido! "}};
    // The codes are swapped on purpose: 101 is accepted above as a rancher and 201 as an adviser
    // in the first test. NumEdit5 was disabled by the 102 above, but calls from code still reach
    // it.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        ScriptedDialogs dialogs;
        // Registered before the code is entered, because the message appears during the exit
        // handler.
        dialogs.expect(QString::fromUtf8(c.mensagem));
        codigo(c.edit, p, c.codigo);
        EXPECT_EQ(c.edit->value().toDouble(), 0.0);
        EXPECT_TRUE(c.label->text().isEmpty());
    }
}
