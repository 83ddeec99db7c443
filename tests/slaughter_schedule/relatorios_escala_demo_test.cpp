// The schedule reports on the demo data, printed from the schedule window that
// the module's entry opens: the plant layouts' company header and the lots'
// observations.

#include "framework/core/session.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/preview.h"
#include "host/module.h"
#include "platform/db/database.h"
#include "slaughter_schedule/altera_escala_abate.h"
#include "slaughter_schedule/relatorios_escala.h"
#include "slaughter_schedule/core/relatorios_escala.h"
#include "platform/db/values.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>
#include <cmath>

using namespace valto;
using namespace valto::ui;

namespace {

// Runs each test against the demo database through the real schedule window. Exceptions that reach
// the framework's error handler are gathered in erros instead of ending the test at once, and
// TearDown turns them into a failure.
class RelatoriosEscalaDemo : public ::testing::Test {
protected:
    void SetUp() override {
        closeAutonomousDatabase();
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // The handler captures this fixture, so it may stay installed only while the fixture
        // lives. Only types derived from std::exception are recorded; anything else is thrown on
        // out of the handler.
        setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    void TearDown() override {
        // Removed before the fixture is destroyed, because the handler writes to its erros member.
        setErrorHandler(nullptr);
        closeAutonomousDatabase();
        // Without this check an exception swallowed by the handler would leave the test green.
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    }

    // The schedule of the day and line 1, its print button, the selector's
    // choice and OK: the document the preview shows.
    report::Document imprime(const QDate &dia, bool previsao) {
        Ex_F_AlteraEscalaAbate(nullptr, false);
        // The QPointer turns null if the window is destroyed by its own close(), so the delete at
        // the end never frees it twice.
        QPointer<QDialog> janela = host::F_AlteraEscalaAbate;
        auto *w = qobject_cast<ui::TF_AlteraEscalaAbate *>(janela.data());
        report::Document doc;
        if (!w) {
            ADD_FAILURE() << "no schedule window";
            return doc;
        }
        w->AdrockDateTimeEdit1->setDate(dia);
        // Looks the line up by its item data, not its position; if the data is missing findData
        // gives -1 and the box is left with no choice.
        w->DBLookupComboBoxLinha->setCurrentIndex(w->DBLookupComboBoxLinha->findData(1));
        w->B_LocalizaClick();
        bool visto = false;
        // Armed before the click, as a modal dialog holds the caller until it closes. An ASSERT in
        // these lambdas returns from the lambda only, so visto tells the outer function whether
        // the preview was really reached.
        test::whenModal([&](QDialog *d) {
            auto *sel = qobject_cast<ui::TF_SelTipoEscalaAbate *>(d);
            ASSERT_NE(sel, nullptr);
            test::whenModal([&](QDialog *v) {
                auto *preview = qobject_cast<ui::TF_Preview *>(v);
                ASSERT_NE(preview, nullptr);
                doc = preview->document();
                visto = true;
            });
            (previsao ? sel->RBtn_Previsao : sel->RBtn_Recebimento)->setChecked(true);
            sel->B_OK->click();
        });
        w->B_Print->click();
        EXPECT_TRUE(visto);
        w->close();
        delete janela.data();
        return doc;
    }

    // Declared before database so that it is destroyed after it: the connection goes first, then
    // the database it was opened on.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    QStringList erros;
};

} // namespace

// Each pass changes the layout and opens the window anew. The texts are matched as whole page
// items, so an address printed as part of a longer text would not count.
TEST_F(RelatoriosEscalaDemo, LayoutsDaPlantaTrazemOEnderecoDaEmpresa) {
    // 03/12/2026: the closed day of lot 3
    for (const char *layout : {"B", "C", "E"}) {
        SCOPED_TRACE(layout);
        tdb.admin(std::string("UPDATE valto.config_valto SET layout_escala_abate = '") + layout + "'");
        const QStringList textos = imprime(QDate(2026, 12, 3), false).pageTexts(0);
        for (const char *t : {"Frigorífico Serra do Boi S.A.", "SIF 1234", "Rodovia BR-262, km 12, S/N", "Três Lagoas - MS",
                              "José Aparecido Moreira"})
            EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << textos.join(QLatin1Char('|')).toStdString();
    }
    // layout A keeps no company header
    tdb.admin("UPDATE valto.config_valto SET layout_escala_abate = 'A'");
    EXPECT_FALSE(imprime(QDate(2026, 12, 3), false).pageTexts(0).contains(QStringLiteral("Rodovia BR-262, km 12, S/N")));
}

TEST_F(RelatoriosEscalaDemo, ObservacoesDoLoteSaemSoSobOLoteQueAsTem) {
    // 20/01/2027, line 1: the second lot carries observations, its neighbours none
    tdb.admin("UPDATE valto.config_valto SET layout_escala_abate = 'C';"
              "UPDATE valto_pec.lote_abate SET observacoes = 'Separar os animais mancos' WHERE id_lote_abate = 504");
    const report::Document doc = imprime(QDate(2027, 1, 20), true);
    // Guards the access to pages[0] below.
    ASSERT_GE(doc.pageCount(), 1);
    // the top of each row by its sequence (the first column) and the observation's
    std::map<int, double> linha;
    double obs = -1;
    int vezes = 0;
    // A sequence is a text that is wholly an integer, starts left of 11 and lies below 25, which
    // leaves out numbers in other columns and at the top of the page. Only the first hit per
    // number is kept.
    for (const report::Item &i : doc.pages[0].items) {
        if (i.kind != report::Item::Text) continue;
        if (i.text == QStringLiteral("Separar os animais mancos")) {
            obs = i.rect.top();
            ++vezes;
        }
        bool ok = false;
        const int seq = i.text.toInt(&ok);
        if (ok && i.rect.left() < 11 && i.rect.top() > 25 && !linha.count(seq)) linha[seq] = i.rect.top();
    }
    // Checked before the lookups below, since operator[] on a missing row would insert a top of 0.
    ASSERT_TRUE(linha.count(1) && linha.count(2) && linha.count(3) && linha.count(4));
    EXPECT_EQ(vezes, 1);
    EXPECT_GT(obs, linha[2]);
    EXPECT_LT(obs, linha[3]);
    // Lot 2's observations lie below its own top, so rows 1 and 2 give the plain row step. With
    // tops 30 and 35 the step is 5, and row 3 must then start below 43.
    const double passo = linha[2] - linha[1];
    EXPECT_NEAR(linha[4] - linha[3], passo, 0.01);    // no room left for observations a lot lacks
    EXPECT_GT(linha[3] - linha[2], passo + 3);          // the observations' room under lot 2
}

namespace {

// Layouts C and E print the farm-scale net weight of the weighings the order's
// receivings name, on each slaughtered order of the demo.
TEST_F(RelatoriosEscalaDemo, PesoBalancaoSomaAsPesagensDosRecebimentos) {
    for (qlonglong ordem : {1008, 1009, 2005}) {
        SCOPED_TRACE(ordem);
        const db::Result l = database.exec(QStringLiteral(
            "SELECT l.data, o.codigo_empresa FROM valto_pec.lote_abate l JOIN valto_pec.ordem_compra_gado o"
            " ON o.id_ordem_compra_gado = l.id_ordem_compra_gado WHERE l.id_ordem_compra_gado = :o"), {{QStringLiteral("o"), ordem}});
        // One lot per order, so row 0 alone gives the day and the company for the selection.
        ASSERT_EQ(l.rowCount(), 1);
        // the receivings' weighings, one by one
        const db::Result r = database.exec(QStringLiteral(
            "SELECT id_pesagem_gado FROM valto_pec.recebimento_gado WHERE id_ordem_compra_gado = :o AND id_pesagem_gado IS NOT NULL"),
            {{QStringLiteral("o"), ordem}});
        // Makes sure the expected weight is a sum of at least one weighing.
        ASSERT_GT(r.rowCount(), 0);
        Decimal esperado;
        for (int i = 0; i < r.rowCount(); ++i)
            esperado += *db::variantToDecimal(database.exec(QStringLiteral(
                "SELECT peso_liquido FROM valto_pec.pesagem_gado WHERE id_pesagem_gado = :p"), {{QStringLiteral("p"), r.value(i, 0)}}).value(0, 0));
        escala::Selecao sel{l.value(0, 0).toDate(), l.value(0, 1).toInt(), 0};
        const db::Result q = database.exec(escala::sqlDataset(QStringLiteral("Q_EscAbate_LC")), escala::parametrosEscala(sel));
        // The dataset covers the whole day, so the order's row is searched for; achou proves that
        // the comparison took place.
        bool achou = false;
        for (int i = 0; i < q.rowCount(); ++i)
            if (db::variantToInt(q.value(i, QStringLiteral("ID_ORDEM_COMPRA_GADO"))) == ordem) {
                achou = true;
                EXPECT_EQ(db::variantToDecimal(q.value(i, QStringLiteral("PESO_LIQUIDO_BALANCAO"))), esperado);
            }
        EXPECT_TRUE(achou);
    }
}

} // namespace

