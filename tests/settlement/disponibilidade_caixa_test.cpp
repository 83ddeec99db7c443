// The cash-availability window on the demo company, with the server's day
// held at 16/12/2026.

#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "settlement/core/disponibilidade_caixa.h"
#include "settlement/disponibilidade_caixa_detalhe.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using acerto::TF_DisponibilidadeCaixaDetalhe;
using test::ScriptedDialogs;

namespace {

class DisponibilidadeCaixaTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        // The offset runs from the present second to ten in the morning of the 16th, so the clock
        // keeps moving from there and a test has hours to spare before the day could turn.
        tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(QDate(2026, 12, 16), QTime(10, 0))));
    }

    // The listed days, "dd/MM" each.
    static std::string dias(TF_DisponibilidadeCaixaDetalhe &w) {
        // The walk uses the window's own query and leaves it past the last row, so a caller that
        // reads fields afterwards has to call first() again.
        db::Query &q = *w.Q_AlcadaCompraDiaria;
        std::string s;
        for (q.first(); !q.eof(); q.next())
            s += (s.empty() ? "" : " ") + q.fieldByName(QStringLiteral("data")).asDate().toString(QStringLiteral("dd/MM")).toStdString();
        return s;
    }
    // The company and the base date go in before the search, because B_LocalizaClick is what reads
    // the list. The window is not shown, so visibility is asked with isVisibleTo(window):
    // isVisible would be false for each child of a hidden window.
    std::unique_ptr<TF_DisponibilidadeCaixaDetalhe> abre(int empresa, const QDate &base) {
        auto w = std::make_unique<TF_DisponibilidadeCaixaDetalhe>();
        w->vCodigoEmpresa = empresa;
        w->defineDataBase(base);
        w->B_LocalizaClick();
        return w;
    }

    // Members are destroyed in reverse order, so the session object goes before the test database
    // it was opened on. Keep this order of declaration.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(DisponibilidadeCaixaTest, SeteDiasUteisMesmoSemLinhasGravadas) {
    // the Araguaia plant keeps no daily rows; Christmas, its own 31/12 and New Year are holidays
    auto w = abre(2, QDate(2026, 12, 24));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Detalhes Disponibilidade Caixa para os próximos 7 dias úteis"));
    // 24/12 is a Thursday. Friday 25, the weekend, Thursday 31, Friday 1 and the next weekend drop
    // out, so the seventh business day falls on 06/01.
    EXPECT_EQ(dias(*w), "24/12 28/12 29/12 30/12 04/01 05/01 06/01");
    QStringList titulos;
    for (int c = 0; c < w->grd_AlcadaCompraDiaria->model()->columnCount(); ++c)
        titulos << w->grd_AlcadaCompraDiaria->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QString::fromUtf8("Data|Caixa Previsto|Valor Comprado|Valor Faturado|Total a Pagar|Realizado |Caixa Disponível"));
    db::Query &q = *w->Q_AlcadaCompraDiaria;
    // dias() left the query at its end, so it goes back to the first row before the field is read.
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("caixa_disponivel")).displayText(), QStringLiteral("0,00"));
    for (const char *c : {"caixa_previsto", "valor_comprado", "valor_faturado", "valor_total", "realizado", "caixa_disponivel"})
        EXPECT_EQ(w->totalRodape(QString::fromLatin1(c)), QStringLiteral("0,00")) << c;
    EXPECT_FALSE(w->b_detalhe->isVisibleTo(w.get()));
    EXPECT_FALSE(w->b_imprime->isVisibleTo(w.get()));
}

TEST_F(DisponibilidadeCaixaTest, DataBaseForaDeDiaUtilEDiasDepoisDoSetimo) {
    // a Saturday starts at the next business day
    auto w = abre(1, QDate(2026, 12, 19));
    EXPECT_EQ(dias(*w), "21/12 22/12 23/12 24/12 28/12 29/12 30/12");
    // stored rows of the weekends, of Christmas and after the seventh day stay out of the sums
    EXPECT_EQ(w->totalRodape(QStringLiteral("caixa_previsto")), QStringLiteral("10.500.000,00"));
    // The update reaches all stored rows of the company, also those outside the window. Seven days
    // of 100 + 50 give 1.050,00, while one day too many would give 1.200,00. The null realizado
    // has to add up as zero.
    tdb.admin("UPDATE valto_pec.alcada_compra_diaria SET valor_comprado = 100, valor_faturado = 50, realizado = NULL"
              " WHERE codigo_empresa = 1");
    w->B_LocalizaClick();
    EXPECT_EQ(w->totalRodape(QStringLiteral("valor_total")), QStringLiteral("1.050,00"));
    EXPECT_EQ(w->totalRodape(QStringLiteral("realizado")), QStringLiteral("0,00"));
    // a business day is the first row
    w->defineDataBase(QDate(2026, 12, 22));
    w->B_LocalizaClick();
    EXPECT_EQ(dias(*w), "22/12 23/12 24/12 28/12 29/12 30/12 31/12");
}

TEST_F(DisponibilidadeCaixaTest, DataBaseAntesDeHojeVoltaParaHoje) {
    auto w = abre(1, QDate(2026, 12, 22));
    const std::string antes = dias(*w);
    {
        ScriptedDialogs dialogos;
        dialogos.expect(acerto::kDataBaseMenor);
        w->cxDatalInicioVigencia->setDate(QDate(2026, 12, 15));
        EXPECT_EQ(w->cxDatalInicioVigencia->date(), QDate(2026, 12, 16));
    }
    {
        ScriptedDialogs dialogos;
        dialogos.expect(acerto::kDataBaseMenor);
        w->btnLimpaData->click(); // a cleared date counts as one before today
        EXPECT_EQ(w->cxDatalInicioVigencia->date(), QDate(2026, 12, 16));
    }
    {
        // No dialog is scripted in this block, because 28/12 lies after today and is accepted
        // without a message.
        ScriptedDialogs nenhum;
        w->cxDatalInicioVigencia->setDate(QDate(2026, 12, 28));
        EXPECT_EQ(dias(*w), antes); // only "Localizar" reads the list again
        w->B_Localiza->click();
        EXPECT_EQ(dias(*w).substr(0, 5), "28/12");
    }
    // The limit is strict: a null date is refused, but today itself is accepted.
    EXPECT_TRUE(acerto::dataBaseRecusada(QDate(), QDate(2026, 12, 16)));
    EXPECT_FALSE(acerto::dataBaseRecusada(QDate(2026, 12, 16), QDate(2026, 12, 16)));
}
