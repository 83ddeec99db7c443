// The purchase-order list on the demo orders, as the buyer of the Matriz.
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/planner.h"
#include "host/module.h"
#include "platform/db/database.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class ListaOrdemTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        database.params() = {QStringLiteral("USER NAME=") + QString::fromLatin1(test::kBuyer),
                             QStringLiteral("PASSWORD=") + QString::fromLatin1(test::kBuyerPassword),
                             QStringLiteral("SERVER NAME=") + QString::fromStdString(tdb.name())};
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        closeAutonomousDatabase();
    }
    void TearDown() override { closeAutonomousDatabase(); }

    // The list shown, on the production line called `linha`.
    std::unique_ptr<TF_OrdemCompra> abre(const QString &linha) {
        auto w = std::make_unique<TF_OrdemCompra>();
        w->show();
        const int i = w->DBLookupComboBox1->findText(linha);
        EXPECT_GE(i, 0) << linha.toStdString();
        w->DBLookupComboBox1->setCurrentIndex(i);
        w->cxDatePeriodo->setDate(QDate(2026, 12, 16)); // the demo orders' fortnight
        w->B_LocalizaClick();
        return w;
    }

    static std::vector<qlonglong> ordens(TF_OrdemCompra &w) {
        std::vector<qlonglong> ids;
        db::Query &q = *w.MainTable;
        for (q.first(); !q.eof(); q.next()) ids.push_back(q.fieldByName(QStringLiteral("Número Ordem Compra")).asInteger());
        return ids;
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

// The session's company comes first; each line shows its own orders of the
// planner's period in the grid and in the planner.
TEST_F(ListaOrdemTest, AbreComAsOrdensDaEmpresaDaSessao) {
    TF_OrdemCompra w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ordens de Compra de Matéria Prima"));
    ASSERT_EQ(w.DBLookupComboBox1->count(), 3); // the rendering line is not offered
    EXPECT_EQ(w.empresaSelecionada(), 1);
    EXPECT_EQ(w.cxDatePeriodo->date(), QDate::fromString(QString::fromStdString(tdb.adminScalar("SELECT sysdate()::date::text")), Qt::ISODate));
    EXPECT_EQ(w.MainTable->sql().join(QLatin1Char('\n')).count(QStringLiteral("/*PRG# 3356*/")), 1);

    auto exportacao = abre(QStringLiteral("Abate Bovino - Exportação"));
    EXPECT_EQ(ordens(*exportacao), (std::vector<qlonglong>{1003, 1006, 1009}));
    auto matriz = abre(QStringLiteral("Abate Bovino - Matriz"));
    EXPECT_EQ(ordens(*matriz), (std::vector<qlonglong>{1001, 1002, 1004, 1005, 1007, 1008, 1010}));
    EXPECT_EQ(matriz->DBPlanner2->periodStart(), QDate(2026, 12, 2));
}

// The workflow bar follows the situation of the current row.
TEST_F(ListaOrdemTest, BotoesPelaSituacao) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    struct Caso {
        qlonglong ordem;
        bool fechar, cancelar, calcular, aprovar;
    } casos[] = {
        {1001, true, true, false, false},   // PE
        {1004, true, false, false, true},   // FE, the buyer approves for the Matriz
        {1007, false, false, false, true},  // AP: undo the approval
        {1008, false, false, false, false}, // AC
        {1010, false, true, false, false},  // CA: undo the cancellation
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), c.ordem)) << c.ordem;
        EXPECT_EQ(w->SpeedButton1->isEnabled(), c.fechar) << c.ordem;
        EXPECT_EQ(w->SpeedButton2->isEnabled(), c.cancelar) << c.ordem;
        EXPECT_EQ(w->SpeedButton3->isEnabled(), c.calcular) << c.ordem;
        EXPECT_EQ(w->SpeedButton4->isEnabled(), c.aprovar) << c.ordem;
    }
}

// Approving from the list runs the whole action and shows the approved row.
TEST_F(ListaOrdemTest, AprovaPelaLista) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    w->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
        w->SpeedButton4->click();
    }
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger(), 1004);
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Situação")).asString(), QStringLiteral("AP"));
    EXPECT_EQ(tdb.adminScalar("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004"),
              "AP");
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_TRUE(w->SpeedButton4->isEnabled()); // now the undo

    // a failed re-login leaves the order as it is
    w->relogin = [] { return std::optional<QString>(); };
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Usuário e Senha não conferem!"));
        w->SpeedButton4->click();
    }
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Situação")).asString(), QStringLiteral("AP"));
}

TEST_F(ListaOrdemTest, ExportAbreALista) {
    Ex_F_OrdemCompra(nullptr, false);
    QPointer<QDialog> janela = host::F_OrdemCompra;
    ASSERT_TRUE(janela);
    auto *lista = qobject_cast<TF_OrdemCompra *>(janela.data());
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    delete janela.data();
}
