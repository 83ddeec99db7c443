// The title editor as its user sees it, offscreen, on demo titles with costs,
// instructions, occurrences and payments: every tab fits a 1280x800 screen,
// the tool-bar buttons stand side by side, and no grid column is titled with
// its raw column name.

#include "framework/dbgrid.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The shown column titles of `g` that are the raw name of their field.
QStringList titulosCrus(ui::DbGrid *g) {
    // Collects instead of stopping at the first hit, so a failure lists the wrong titles of the
    // grid together.
    QStringList crus;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
        const db::Field f = g->columnField(c);
        // An underscore is enough to count as raw. Without one, the title must equal the field
        // name and be entirely in upper or lower case: VALOR for field VALOR is reported, Valor is
        // not. A column without a valid field gets the underscore test alone.
        if (titulo.contains(QLatin1Char('_')) || (f.isValid() && titulo.compare(f.fieldName(), Qt::CaseSensitive) == 0 &&
                                                  (titulo == titulo.toUpper() || titulo == titulo.toLower())))
            crus << titulo;
    }
    return crus;
}

} // namespace

TEST(TelasEditor, CadaAbaCabeNaTelaComTitulosDeColunaELinhaDeBotoesSemSobreposicao) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    database.open(tdb.settings());
    // Sets the company on the new connection before the titles are opened.
    database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    test::ScriptedDialogs nenhum;
    for (int chave : {1, 3, 902}) {
        SCOPED_TRACE(chave);
        titulos::TituloPagarDados dados(database);
        dados.abre(chave);
        ui::TF_Titulo_Pagar_Detalhe e(dados);
        e.show();
        // Lets Qt handle the pending show and layout events, so that the geometry read below is
        // the final one.
        QApplication::processEvents();

        QList<QToolButton *> botoes;
        for (QToolButton *b : e.ToolBar1->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisible()) botoes << b;
        // Also makes sure the list is not empty, in which case the comparison of pairs would pass
        // without checking anything.
        ASSERT_TRUE(botoes.contains(e.b_parcela));
        for (QToolButton *a : botoes)
            for (QToolButton *b : botoes)
                if (a != b) EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->text().toStdString() << " / "
                                                                                   << b->text().toStdString();

        int abas = 0;
        for (int i = 0; i < e.PageControl1->count(); ++i) {
            if (!e.PageControl1->isTabVisible(i)) continue;
            ++abas;
            // A grid on a page that is not current is not visible and would be skipped below, so
            // each tab is brought to the front first.
            e.PageControl1->setCurrentIndex(i);
            QApplication::processEvents();
            const std::string aba = e.PageControl1->tabText(i).toStdString();
            // The minimum size hint is the least space the layout asks for; above 1280 by 800 the
            // window could not shrink to fit the screen.
            EXPECT_LE(e.minimumSizeHint().width(), 1280) << aba;
            EXPECT_LE(e.minimumSizeHint().height(), 800) << aba;
            for (ui::DbGrid *g : e.PageControl1->widget(i)->findChildren<ui::DbGrid *>())
                if (g->isVisible() && g->dataset() && g->dataset()->active())
                    EXPECT_EQ(titulosCrus(g).join(S(", ")).toStdString(), "") << aba << " " << g->objectName().toStdString();
        }
        // Keeps the loop from passing with few or no visible tabs.
        EXPECT_GE(abas, 9);
        e.hide();
    }
}
