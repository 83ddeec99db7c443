// The demo's copies for the choices the two companies cannot both make
// (db/variantes/, each opened by its `scripts/run` option), walked in the order
// editor as a buyer would: order 2001 of the Araguaia plant as shipped; the
// Araguaia plant with price releases and the quota checked at the billing
// release; the Matriz pricing by its table without negotiated prices. The
// settings table of each copy in docs/settings.md holds what the copy sets.

#include "../framework/modal.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/liberacao_faturamento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "purchase_orders/workflow/justificativas.h"
#include "../purchase_orders/ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

const QString kMatriz = QStringLiteral("Abate Bovino - Matriz");
const QString kAraguaia = QStringLiteral("Abate Bovino - Araguaia");
const QString kExportacao = QStringLiteral("Abate Bovino - Exportação");

class DemoVariantesTest : public test::ListaOrdensTest {
protected:
    void variante(const char *nome) { tdb.variante(nome); }
    // The editor the list's "Altera" opens on `ordem` of the line, listed on its slaughter day.
    void noEditor(const QString &linha, qlonglong ordem, const QDate &abate,
                  const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        auto w = abre(linha);
        w->cxDatePeriodo->setDate(abate);
        w->B_LocalizaClick();
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            abriu = true;
            passo(*ed);
            db::Query &q = ed->dados()->Q_LoteAbatePreco;
            if (q.active() && q.editing()) q.cancel();
            if (ed->MainTable && ed->MainTable->editing()) ed->MainTable->cancel();
            ScriptedDialogs nenhum;
            ed->B_Sair->click();
        });
        w->B_Altera->click();
        EXPECT_TRUE(abriu);
    }
    // The lot-price page of the lots tab, the buyer's re-login answered.
    static TPrecosLoteOrdemCompra &precos(TF_OrdemCompraDetalhe &ed) {
        ed.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        {
            ScriptedDialogs nenhum;
            ed.PageControl2->setCurrentWidget(ed.TabSheet12);
            ed.pgContratos->setCurrentWidget(ed.TabSheet4);
            QCoreApplication::processEvents();
        }
        return *ed.Precos;
    }
    static bool ajustadoEditavel(TPrecosLoteOrdemCompra &p) {
        ui::DbGrid *g = p.cxGrid1DBBandedTableView1;
        const QModelIndex i = g->model()->index(g->dataset()->recNo(), g->columnOfField(QStringLiteral("VALOR_UNITARIO")));
        return g->datasetModel()->flags(i) & Qt::ItemIsEditable;
    }
    static void digitaAjustado(TPrecosLoteOrdemCompra &p, const QString &valor) {
        ui::DbGrid *g = p.cxGrid1DBBandedTableView1;
        const QModelIndex i = g->model()->index(g->dataset()->recNo(), g->columnOfField(QStringLiteral("VALOR_UNITARIO")));
        ASSERT_TRUE(g->datasetModel()->setData(i, valor));
    }
    // An item of the open order changed to `valor` through the editor's items, as stored.
    std::string alteraItem(TF_OrdemCompraDetalhe &ed, int item, const char *valor) {
        TDadosOrdemCompraDetalhe &d = *ed.dados();
        EXPECT_TRUE(d.Q_Item_Ordem_Compra_Gado.locate(QStringLiteral("ID_ITEM_ORDEM_COMPRA_GADO"), item));
        d.AlteraItem(false);
        d.Q_Item_Ordem_Compra_Gado.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QString::fromLatin1(valor));
        ScriptedDialogs nenhum;
        d.GravaItem();
        return sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = "
                   "(SELECT id_ordem_compra_gado FROM valto_pec.item_ordem_compra_gado WHERE id_item_ordem_compra_gado = " +
                   std::to_string(item) + ") AND id_item_ordem_compra_gado = " + std::to_string(item)) +
               " " + d.Q_Item_Ordem_Compra_Gado.fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString().toStdString();
    }
};

} // namespace

// Order 2001 as shipped names its origin, which its exporting rancher requires:
// its items open for a change and its lots tab opens, with nothing refused.
TEST_F(DemoVariantesTest, Ordem2001DaAraguaiaAndaComoEntregue) {
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(2)"));
    noEditor(kAraguaia, 2001, QDate(2026, 12, 29), [&](TF_OrdemCompraDetalhe &ed) {
        bool abriu = false;
        QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_OrdemCompraItens *>(d);
            ASSERT_NE(dlg, nullptr);
            abriu = true;
            ScriptedDialogs nenhum;
            dlg->B_Sair->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.Itens->SpeedButton11->click();
        }
        delete espera.data();
        EXPECT_TRUE(abriu);
        {
            ScriptedDialogs nenhum;
            ed.PageControl2->setCurrentWidget(ed.TabSheet12);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(ed.PageControl2->currentWidget(), ed.TabSheet12);
    });
}

// The Araguaia plant with price releases (scripts/run --liberacao-preco):
// - an item above the day's quota, or of a species without quota, waits for a
//   release ("Ag. Liberação") instead of being refused;
// - the buyer changes the adjusted unit price of a carcass-weight lot (lot 7 of
//   order 2005), which asks for the reclassification reason and, above the
//   calculated price without a release of the line, sets the order's items
//   waiting for a release;
// - the billing release checks every line against the day's quota and the
//   order's term-price release: above the release it stops, within it the lot
//   is released and the items with it.
TEST_F(DemoVariantesTest, LiberacaoDePrecoDaAraguaia) {
    variante("araguaia_liberacao_preco");
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(2)"));
    noEditor(kAraguaia, 2001, QDate(2026, 12, 29), [&](TF_OrdemCompraDetalhe &ed) {
        // cash quota 21,00, cash release 21,50 for the bulls of the 29th
        EXPECT_EQ(alteraItem(ed, 14, "21,51"), "A Ag. Liberação");
        EXPECT_EQ(alteraItem(ed, 14, "21,50"), "L Liberado");
        EXPECT_EQ(alteraItem(ed, 14, "21,00"), "O Ok");
        // no quota for heifers that day
        TDadosOrdemCompraDetalhe &d = *ed.dados();
        d.IncluiItem();
        db::Query &i = d.Q_Item_Ordem_Compra_Gado;
        i.fieldByName(QStringLiteral("CODIGO_RACA")).setValue(QStringLiteral("NEL"));
        i.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).setValue(3);
        i.fieldByName(QStringLiteral("QUANTIDADE")).setValue(10);
        i.fieldByName(QStringLiteral("PESO_MEDIO")).setValue(QStringLiteral("230"));
        i.fieldByName(QStringLiteral("VALOR_ARROBA")).setValue(QStringLiteral("20"));
        {
            ScriptedDialogs nenhum;
            d.GravaItem();
        }
        EXPECT_EQ(sql("SELECT situacao FROM valto_pec.item_ordem_compra_gado WHERE id_ordem_compra_gado = 2001"
                      " AND id_especie_gado = 3"),
                  "A");
    });

    const std::string itens = "SELECT string_agg(DISTINCT situacao, ',') FROM valto_pec.item_ordem_compra_gado"
                              " WHERE id_ordem_compra_gado = 2005";
    const std::string linha = "SELECT valor_unitario::numeric(8,2) || '/' || coalesce(id_motivo_reclassificacao::text, '-')"
                              " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = 1024";
    ASSERT_EQ(sql(itens), "O");
    noEditor(kAraguaia, 2005, QDate(2026, 12, 7), [&](TF_OrdemCompraDetalhe &ed) {
        TPrecosLoteOrdemCompra &p = precos(ed);
        db::Query &q = ed.dados()->Q_LoteAbatePreco;
        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 1024));
        EXPECT_FALSE(ajustadoEditavel(p));
        p.SpeedButton1->click();
        ASSERT_TRUE(p.login_alteracao_LoteAbatePreco);
        EXPECT_TRUE(ajustadoEditavel(p));

        auto ajusta = [&](const char *valor) {
            digitaAjustado(p, QString::fromLatin1(valor));
            bool motivo = false;
            QPointer<QTimer> espera = test::whenModal([&](QDialog *dl) {
                auto *j = qobject_cast<TF_OrdemCompraDetalheJustificativa *>(dl);
                ASSERT_NE(j, nullptr);
                motivo = true;
                j->DBLookupComboBox1->setCurrentIndex(
                    j->DBLookupComboBox1->findText(QStringLiteral("Negociação complementar com o pecuarista")));
                j->SpeedButton2->click();
            });
            {
                ScriptedDialogs nenhum;
                q.post();
            }
            delete espera.data();
            EXPECT_TRUE(motivo) << valor;
        };
        auto libera = [&](const QString &recusa) {
            ScriptedDialogs d;
            d.expect(compra::kMsgConfirmaLiberacaoFaturamento, ui::Yes);
            if (!recusa.isEmpty()) d.expect(recusa);
            ed.LiberacaoFaturamento->b_LiberaFaturamento->click();
        };

        ajusta("22,20");
        EXPECT_EQ(sql(linha), "22.20/1");
        EXPECT_EQ(sql(itens), "A");
        // term quota 21,80 on the 7th, the order's term release 22,10
        ASSERT_TRUE(ed.LiberacaoFaturamento->b_LiberaFaturamento->isEnabled());
        libera(QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é 22,10"));
        EXPECT_EQ(sql(itens), "A");
        EXPECT_EQ(sql("SELECT coalesce(data_liberacao_fat::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 7"), "-");

        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 1024));
        q.edit();
        ajusta("21,90");
        EXPECT_EQ(sql(linha), "21.90/1");
        libera(QString());
        EXPECT_EQ(sql(itens), "L");
        EXPECT_NE(sql("SELECT coalesce(data_liberacao_fat::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 7"), "-");
    });
}

// The Matriz pricing by its table without negotiated prices (scripts/run
// --tabela-preco): order 1003 shows no negotiated-price page, its unit price is
// typed and placed against the table's base and margin; without discount tables
// the buyer opens the adjusted unit price of a lot on entering the grid's edit
// mode, and a changed price is stored with no reason asked.
TEST_F(DemoVariantesTest, TabelaDePrecoDaMatriz) {
    variante("matriz_tabela_preco");
    noEditor(kExportacao, 1003, QDate(2026, 12, 22), [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_FALSE(ed.pageControlItens->isTabVisible(ed.pageControlItens->indexOf(ed.TabSheetPrecosNegociados)));
        bool editavel = false;
        QPointer<QTimer> espera = test::whenModal([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_OrdemCompraItens *>(d);
            ASSERT_NE(dlg, nullptr);
            editavel = dlg->DBEditValorUnitario->isEnabled() && !dlg->DBEditValorUnitario->isReadOnly();
            ScriptedDialogs nenhum;
            dlg->B_Sair->click();
        });
        {
            ScriptedDialogs nenhum;
            ed.Itens->SpeedButton11->click();
        }
        delete espera.data();
        EXPECT_TRUE(editavel);
        // base 315,00 and margin 5,00 for the bulls of the December table
        EXPECT_EQ(alteraItem(ed, 3, "315"), "PO Preço Ok");
        EXPECT_EQ(alteraItem(ed, 3, "320"), "DM Preço Dentro da Margem");
        EXPECT_EQ(alteraItem(ed, 3, "320,01"), "AM Preço Acima da Margem");
    });
    // lot 2 of order 1007, bought on live weight
    noEditor(kMatriz, 1007, QDate(2026, 12, 23), [&](TF_OrdemCompraDetalhe &ed) {
        TPrecosLoteOrdemCompra &p = precos(ed);
        db::Query &q = ed.dados()->Q_LoteAbatePreco;
        ASSERT_GT(q.recordCount(), 0);
        EXPECT_FALSE(ajustadoEditavel(p));
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        p.SpeedButton1->click();
        ASSERT_TRUE(p.login_alteracao_LoteAbatePreco);
        EXPECT_TRUE(ajustadoEditavel(p));
        digitaAjustado(p, QStringLiteral("333"));
        {
            ScriptedDialogs nenhum;   // no reason asked
            q.post();
        }
        EXPECT_EQ(sql("SELECT valor_unitario::numeric(8,2) || '/' || coalesce(id_motivo_reclassificacao::text, '-')"
                      " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id),
                  "333.00/-");
        // the price table opens it on entering the edit mode only: the next line keeps it
        // closed, and so does coming back
        ASSERT_EQ(q.recordCount(), 2);
        q.next();
        EXPECT_TRUE(p.login_alteracao_LoteAbatePreco);
        EXPECT_FALSE(ajustadoEditavel(p));
        q.prior();
        EXPECT_FALSE(ajustadoEditavel(p));
    });
}

// Each copy's table in docs/settings.md holds what the copy's file sets, and
// scripts/run opens that copy with the option the table names.
TEST_F(DemoVariantesTest, TabelaDasCopiasConfereComOsArquivos) {
    QFile f(QStringLiteral(VALTO_SOURCE_DIR "/docs/settings.md")), r(QStringLiteral(VALTO_SOURCE_DIR "/scripts/run"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QString run = QString::fromUtf8(r.readAll());
    // | `--option` | `file.sql` | `schema.table.column` | company (— for the installation) | value |
    const QRegularExpression linha(QStringLiteral(
        R"(^\| `(--[a-z0-9-]+)` \| `([a-z0-9_]+)\.sql` \| `([a-z_]+\.[a-z_]+)\.([a-z_0-9]+)` \| ([0-9—]+) \| ([^|]+) \|$)"));
    std::map<QString, std::vector<QRegularExpressionMatch>> porArquivo;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = linha.match(l.trimmed()); m.hasMatch()) porArquivo[m.captured(2)].push_back(m);
    EXPECT_EQ(porArquivo.size(), 10u);
    for (const auto &[arquivo, linhas] : porArquivo) {
        SCOPED_TRACE(arquivo.toStdString());
        test::TestDatabase copia{"valto_demo_tpl"};
        copia.variante(arquivo.toStdString());
        for (const QRegularExpressionMatch &m : linhas) {
            SCOPED_TRACE(m.captured(0).toStdString());
            EXPECT_TRUE(run.contains(QStringLiteral("[") + m.captured(1) + QStringLiteral("]=\"") +
                                     QStringLiteral("valto_") + m.captured(1).mid(2).replace(QLatin1Char('-'), QLatin1Char('_')) +
                                     QLatin1Char(' ') + arquivo + QLatin1Char('"')));
            const std::string onde =
                m.captured(5) == QStringLiteral("—") ? "" : " WHERE codigo_empresa = " + m.captured(5).toStdString();
            EXPECT_EQ(copia.adminScalar("SELECT coalesce(max(" + m.captured(4).toStdString() + ")::text, '—') FROM " +
                                        m.captured(3).toStdString() + onde),
                      m.captured(6).trimmed().toStdString());
        }
    }
}
