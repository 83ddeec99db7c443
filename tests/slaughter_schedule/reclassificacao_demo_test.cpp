// The weighing review on the demo data, opened as the order editor opens it:
// a lot closed at slaughter offers no closing, the demo's open lot with a dead
// animal asks its counts and closes with them.

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "slaughter_schedule/reclassificacao_pesagens.h"
#include "framework/modal.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"
#include "support/textos_cortados.h"

#include <QHeaderView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace valto;

namespace {

class ReclassificacaoDemo : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string lote(int id) {
        return tdb.adminScalar("SELECT coalesce(qtde_mortos_viagem::text, '-') || '/' || coalesce(qtde_mortos_sequestro::text,"
                               " '-') || '/' || (data_encerramento IS NOT NULL) FROM valto_pec.lote_abate"
                               " WHERE id_lote_abate = " + std::to_string(id));
    }

    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace

TEST_F(ReclassificacaoDemo, LoteEncerradoNaoOfereceEncerrar) {
    // lot 3 was closed at slaughter and settled
    bool habilitado = true;
    test::whenModal([&](QDialog *d) {
        auto *f = qobject_cast<ui::TF_ReclassificacaoPesagens *>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(f->Q_Pesagens->recordCount(), 0);
        habilitado = f->btnEncerrarLote->isEnabled();
    });
    ui::abreReclassificacaoPesagens(database, 3);
    EXPECT_FALSE(habilitado);
}

TEST_F(ReclassificacaoDemo, LoteAbertoPedeOsMortosEEncerraComEles) {
    ASSERT_EQ(lote(531), "-/-/false");
    bool habilitado = false, contagem = false;
    test::whenModal([&](QDialog *d) {
        auto *f = qobject_cast<ui::TF_ReclassificacaoPesagens *>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Q_Pesagens->recordCount(), 10);
        habilitado = f->btnEncerrarLote->isEnabled();
        // the counts come preset from the corrals and the weighings: one dead in transit
        test::whenModal([&](QDialog *m) {
            auto *mortos = qobject_cast<ui::TF_LoteAbateQuantidadeMortos *>(m);
            ASSERT_NE(mortos, nullptr);
            contagem = true;
            EXPECT_EQ(mortos->EdtMortosViagem->text(), QStringLiteral("1"));
            EXPECT_EQ(mortos->EdtMortosSequestro->text(), QStringLiteral("0"));
            EXPECT_EQ(mortos->EdtTotalMortos->text(), QStringLiteral("1"));
            mortos->B_Grava->click();
            EXPECT_TRUE(mortos->vConfirmado);
        });
        test::ScriptedDialogs dlg;
        dlg.expect(QStringLiteral("Deseja Encerrar o Lote?"), ui::Yes);
        f->btnEncerrarLote->click();
        EXPECT_FALSE(f->isVisible());
    });
    ui::abreReclassificacaoPesagens(database, 531);
    EXPECT_TRUE(habilitado);
    EXPECT_TRUE(contagem);
    EXPECT_EQ(lote(531), "1/0/true");
}

// The review grid on the demo lots, with and without the per-side columns: no
// caption is cut, and while the columns fit the grid no typing or quality
// description is cut either.
TEST_F(ReclassificacaoDemo, GradeMostraTitulosEDescricoesInteiros) {
    for (int porLado : {0, 1}) {
        tdb.admin("UPDATE valto_pec.parametros SET utiliza_desclassificacao_banda = " + std::to_string(porLado) +
                  " WHERE codigo_empresa = 1");
        for (int lote : {3, 531}) {
            SCOPED_TRACE(std::to_string(lote) + (porLado ? " por lado" : ""));
            bool abriu = false;
            test::whenModal([&](QDialog *d) {
                auto *f = qobject_cast<ui::TF_ReclassificacaoPesagens *>(d);
                ASSERT_NE(f, nullptr);
                abriu = true;
                ui::DbGrid *g = f->CXG_PesagensDBTV;
                ASSERT_GT(g->model()->rowCount(), 0);
                const QStringList cortados = test::textosCortados(f);
                EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
                int total = 0;
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    if (!g->isColumnHidden(c)) total += g->columnWidth(c);
                EXPECT_LE(total, g->viewport()->width());
                const QAbstractItemView *v = g;
                for (const char *campo : {"TIPIFICACAO_A", "QUALIDADE_A", "TIPIFICACAO_B", "QUALIDADE_B", "CLASSIFICACAO"}) {
                    const int c = g->columnOfField(QString::fromLatin1(campo));
                    if (c < 0 || g->isColumnHidden(c)) continue;
                    EXPECT_GE(g->columnWidth(c), v->sizeHintForColumn(c)) << campo;
                }
            });
            ui::abreReclassificacaoPesagens(database, lote);
            EXPECT_TRUE(abriu);
        }
    }
}
