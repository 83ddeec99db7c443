// The order editor on the demo orders: the total beside its caption, the lot
// prices in their display format and the buyer locked with the other parties.
#include "../framework/modal.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "support/testdb.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>

using namespace valto;
using namespace valto::ordens;

namespace {

// The order id is selected twice, once under its caption and once under its own name, which is the
// name the fixture looks orders up by. The left joins keep an order in the list even when its
// assessor or pecuarista has no matching entity.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao, o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", o.id_preco_originacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

class EditorLeiauteTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.open(tdb.settings());
        lista.setSql(QString::fromUtf8(kLista));
        lista.open();
    }

    // Runs `passo` inside the editor's modal loop on an order.
    void editaOrdem(int ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        // ASSERT_TRUE returns only from this helper, so when the order is missing no editor opens
        // but the calling test carries on.
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
        bool passou = false;
        // Must be registered before AlteraRegistro, which does not return until the modal loop
        // ends. An ASSERT that fails inside passo leaves only that lambda, so passou still becomes
        // true.
        test::whenModal([&](QDialog *) {
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        // Without this check, an editor that never opened would skip every expectation in passo
        // and the test would still pass.
        EXPECT_TRUE(passou);
    }

    // Declaration order matters: members are destroyed in reverse, so lista goes before the
    // database it points to, and tdb goes last.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
};

} // namespace

TEST_F(EditorLeiauteTest, ValorTotalAoLadoDaLegenda) {
    editaOrdem(1001, [&](TF_OrdemCompraDetalhe &w) {
        ASSERT_TRUE(w.Label75->isVisible());
        ASSERT_TRUE(w.DBValorTotal->isVisible());
        // lista still stands on the located order, so its displayText is the expected string. The
        // next check rules out a match between two empty texts.
        EXPECT_EQ(w.DBValorTotal->text(), lista.fieldByName(QStringLiteral("Valor Total")).displayText());
        EXPECT_FALSE(w.DBValorTotal->text().isEmpty());
        // right of its caption, on the same row
        const QPoint legenda = w.Label75->mapTo(&w, QPoint(0, 0)), valor = w.DBValorTotal->mapTo(&w, QPoint(0, 0));
        // Measures the caption's text rather than the label's width, since a label can be wider
        // than what it shows.
        EXPECT_GT(valor.x(), legenda.x() + w.Label75->fontMetrics().horizontalAdvance(w.Label75->text()));
        // Compares vertical centres, so differing heights do not matter; up to 5 pixels apart
        // passes.
        EXPECT_LT(std::abs((valor.y() + w.DBValorTotal->height() / 2) - (legenda.y() + w.Label75->height() / 2)), 6);
        EXPECT_TRUE(w.DBValorTotal->isReadOnly());
    });
}

TEST_F(EditorLeiauteTest, UnitarioAjustadoNoFormatoDaGrade) {
    // Gives one price row of the order a known value before the editor opens; min() keeps the
    // update to a single row.
    tdb.admin("UPDATE valto_pec.lote_abate_preco SET valor_unitario = 315 WHERE id_lote_abate_preco ="
              " (SELECT min(p.id_lote_abate_preco) FROM valto_pec.lote_abate_preco p"
              "   JOIN valto_pec.lote_abate l ON l.id_lote_abate = p.id_lote_abate WHERE l.id_ordem_compra_gado = 1006)");
    editaOrdem(1006, [&](TF_OrdemCompraDetalhe &w) {
        w.PageControl2->setCurrentWidget(w.TabSheet12);
        w.pgContratos->setCurrentWidget(w.TabSheet4);
        QCoreApplication::processEvents();
        ui::DbGrid *g = w.Precos->cxGrid1DBBandedTableView1;
        const int coluna = g->columnOfField(QStringLiteral("VALOR_UNITARIO"));
        ASSERT_GE(coluna, 0);
        QStringList vistos;
        for (int r = 0; r < g->model()->rowCount(); ++r) vistos << g->model()->index(r, coluna).data().toString();
        EXPECT_TRUE(vistos.contains(QStringLiteral("315,00"))) << vistos.join(QLatin1Char('|')).toStdString();
        // Counts the characters after the comma: "315,00" gives 6 - 3 - 1 = 2. With no comma
        // indexOf is -1, so the whole length is held to 8.
        for (const QString &v : vistos) EXPECT_LE(v.size() - v.indexOf(QLatin1Char(',')) - 1, 8) << v.toStdString();
    });
}

// An order whose parties are locked locks the buyer with them.
TEST_F(EditorLeiauteTest, CompradorTravadoComAsOutrasPartes) {
    // Both settings are in place before either editor opens, so the two orders below are compared
    // under the same parameters.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET informar_comprador_oc = 1;"
              "UPDATE valto_pec.parametros SET bloq_negociacao_oc_aprovada = 1 WHERE codigo_empresa = 1");
    editaOrdem(1006, [&](TF_OrdemCompraDetalhe &w) {
        ASSERT_TRUE(w.DBEdit7->isVisible());
        EXPECT_FALSE(w.DBEdit1->isEnabled());
        EXPECT_FALSE(w.DBEdit7->isEnabled());
        EXPECT_FALSE(w.SpeedButton14->isEnabled());
    });
    // a pending order leaves every party open
    editaOrdem(1001, [&](TF_OrdemCompraDetalhe &w) {
        EXPECT_TRUE(w.DBEdit1->isEnabled());
        EXPECT_TRUE(w.DBEdit7->isEnabled());
        EXPECT_TRUE(w.SpeedButton14->isEnabled());
    });
}
