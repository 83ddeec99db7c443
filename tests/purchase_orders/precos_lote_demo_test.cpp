// The lot-price grid of the order editor ("Lotes Abate", page "Acerto"),
// opened by the order list on the demo orders as the buyer of the Matriz:
// the units beside the discounts and bonuses, the columns an order with or
// without a supply contract shows, the heads permitted, the species chosen
// by name, a discount left refused in its open cell stopping the save, and a
// billing release stopped by a price check.

#include "../framework/modal.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "purchase_orders/core/liberacao_faturamento.h"
#include "purchase_orders/core/lot_prices.h"
#include "purchase_orders/editor/dados_ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/liberacao_faturamento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/mensagens_guardadas.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

const QString kMatriz = QStringLiteral("Abate Bovino - Matriz");
const QString kExportacao = QStringLiteral("Abate Bovino - Exportação");

class PrecosLoteDemoTest : public test::ListaOrdensTest {
protected:
    // The editor on `ordem`, on the lot-price page, with `passo` run in it.
    void naOrdem(const QString &linha, qlonglong ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        noEditorDaOrdem(linha, ordem, [&](TF_OrdemCompraDetalhe &ed) {
            ed.dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            ed.PageControl2->setCurrentWidget(ed.TabSheet12);
            ed.pgContratos->setCurrentWidget(ed.TabSheet4);
            QCoreApplication::processEvents();
            passo(ed);
            db::Query &q = ed.dados()->Q_LoteAbatePreco;
            if (q.editing()) q.cancel();
        });
    }
    static QString texto(ui::DbGrid *g, int linha, const char *campo) {
        const int c = g->columnOfField(QString::fromLatin1(campo));
        return c < 0 ? QStringLiteral("<oculta>") : g->model()->index(linha, c).data().toString();
    }
    static QModelIndex celula(ui::DbGrid *g, const char *campo) {
        return g->model()->index(g->dataset()->recNo(), g->columnOfField(QString::fromLatin1(campo)));
    }
};

} // namespace

// Lot 1 of order 1006 (carcass lines of "Boi" and "Novilha"): a percent bonus
// reads "%", a value bonus and a value class discount the order's currency,
// the class discount converted to it. Without a supply contract the line's
// own bonus shows and the contract's price parts do not; with one, the reverse,
// a zero contract bonus without a unit.
TEST_F(PrecosLoteDemoTest, UnidadesEColunasPeloContrato) {
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET codigo_indice = 2 WHERE id_ordem_compra_gado = 1006;"
              "UPDATE valto_pec.classificacao_pesagem SET tipo_desconto = 'V', desconto = 10.80"
              " WHERE id_classificacao_pesagem = (SELECT id_classificacao_pesagem FROM valto_pec.lote_abate_preco"
              "                                    WHERE id_lote_abate_preco = 1000);"
              "UPDATE valto_pec.lote_abate_preco SET tipo_bonus = 'P', valor_bonus = 5, tipo_valor = 'P',"
              " valor_bonus_desconto = 2 WHERE id_lote_abate_preco = 1000;"
              "UPDATE valto_pec.lote_abate_preco SET tipo_bonus = 'V', valor_bonus = 3.5, valor_bonus_desconto = 0"
              " WHERE id_lote_abate_preco = 1001;"
              "UPDATE valto_pec.destino_abate SET acrescimo_habilitacao = 1.5, tp_acrescimo_habilitacao = 'V'"
              " WHERE id_destino_abate = 2");
    const char *contrato[] = {"UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = NULL WHERE id_ordem_compra_gado = 1006",
                              "UPDATE valto_pec.ordem_compra_gado SET id_contrato_mp = 1 WHERE id_ordem_compra_gado = 1006"};
    const struct Caso {
        const char *campo;
        const char *semContrato[2], *comContrato[2]; // lines "Boi" and "Novilha"
    } casos[] = {
        {"DESCONTO_CLASSIFICACAO", {"2,00", "0,00"}, {"2,00", "0,00"}},
        {"UNIDADE_DESCONTO", {"US$", "%"}, {"US$", "%"}},
        {"VALOR_BONUS", {"5,00", "3,50"}, {"<oculta>", "<oculta>"}},
        {"UNIDADE_BONUS", {"%", "US$"}, {"<oculta>", "<oculta>"}},
        {"VALOR_BASE", {"<oculta>", "<oculta>"}, {"0,00", "0,00"}},
        {"VALOR_BONUS_DESCONTO", {"<oculta>", "<oculta>"}, {"2,00", "0,00"}},
        {"UNIDADE_BONUS_DESCONTO", {"<oculta>", "<oculta>"}, {"%", ""}},
        {"LINHA_ABATE", {"<oculta>", "<oculta>"}, {"", ""}},
        {"HABILITACAO", {"<oculta>", "<oculta>"}, {"UE", "UE"}},
        {"ACRESCIMO_HABILITACAO", {"<oculta>", "<oculta>"}, {"1,50", "1,50"}},
        {"UNIDADE_ACRESCIMO_HABILITACAO", {"<oculta>", "<oculta>"}, {"US$", "US$"}},
    };
    for (int comContrato : {0, 1}) {
        SCOPED_TRACE(comContrato ? "with contract" : "without contract");
        tdb.admin(contrato[comContrato]);
        naOrdem(kExportacao, 1006, [&](TF_OrdemCompraDetalhe &ed) {
            ui::DbGrid *g = ed.Precos->cxGrid1DBBandedTableView1;
            ASSERT_EQ(ed.Precos->PageControlPrecosLote->currentWidget(), ed.Precos->TabSheetPesoMorto);
            ASSERT_EQ(g->model()->rowCount(), 2);
            ASSERT_EQ(texto(g, 0, "ESPECIE_PESAGEM"), QStringLiteral("Boi"));
            for (const Caso &c : casos) {
                SCOPED_TRACE(c.campo);
                const char *const *esperado = comContrato ? c.comContrato : c.semContrato;
                for (int linha : {0, 1}) EXPECT_EQ(texto(g, linha, c.campo), QString::fromUtf8(esperado[linha])) << linha;
                // a unit is captioned as the value it goes with
                const int col = g->columnOfField(QString::fromLatin1(c.campo));
                if (col >= 0 && QByteArray(c.campo).startsWith("UNIDADE_")) {
                    const QHeaderView *h = g->horizontalHeader();
                    const int antes = h->logicalIndex(h->visualIndex(col) - 1);
                    EXPECT_EQ(g->model()->headerData(col, Qt::Horizontal).toString(),
                              g->model()->headerData(antes, Qt::Horizontal).toString());
                }
            }
        });
    }
}

// Lot 2 of order 1007 holds one live line of 110 heads: 111 typed is refused
// and nothing is stored; fewer heads are stored. "Espécie Nota" offers the
// species of the order's producer invoice and "Espécie Pauta" those of the
// lot's weight classes, by name; the one chosen is stored by its key.
TEST_F(PrecosLoteDemoTest, CabecasPermitidasEEspeciesEscolhidasPeloNome) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, utiliza_liberacao_preco = 0,"
              " utiliza_contrato_mp = 0, controle_desconto = 0 WHERE codigo_empresa = 1");
    const std::string linha = "SELECT trim_scale(quantidade) || '/' || trim_scale(quantidade_acerto) || '/' ||"
                              " coalesce(id_especie_gado_nota::text, '-') || '/' || coalesce(especie_pauta::text, '-')"
                              " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = 1002";
    ASSERT_EQ(sql(linha), "110/110/1/1");
    naOrdem(kMatriz, 1007, [&](TF_OrdemCompraDetalhe &ed) {
        TPrecosLoteOrdemCompra &p = *ed.Precos;
        ui::DbGrid *g = p.cxGrid1DBBandedTableView1;
        db::Query &q = ed.dados()->Q_LoteAbatePreco;
        ASSERT_EQ(p.PageControlPrecosLote->currentWidget(), p.TabSheetPesoVivo);
        {
            ScriptedDialogs nenhum;
            p.SpeedButton1->click();
        }
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        ASSERT_TRUE(g->datasetModel()->flags(celula(g, "QUANTIDADE")) & Qt::ItemIsEditable);
        for (const char *cabecas : {"111", "200"}) {
            SCOPED_TRACE(cabecas);
            ASSERT_TRUE(g->datasetModel()->setData(celula(g, "QUANTIDADE"), QString::fromLatin1(cabecas)));
            ScriptedDialogs d;
            d.expect(compra::kMsgQuantidadeMaiorPermitida);
            EXPECT_THROW(q.post(), Abort);
            EXPECT_EQ(d.shown().back().text, QStringLiteral("Quantidade maior que a permitida! "));
            EXPECT_EQ(sql(linha), "110/110/1/1");
            EXPECT_EQ(q.state(), db::DataSetState::Edit);
            EXPECT_EQ(g->currentIndex().column(), g->columnOfField(QStringLiteral("QUANTIDADE_ACERTO")));
        }

        // the look-up lists, by name
        auto escolhe = [&](const char *campo, const QStringList &nomes, const QString &nome, qlonglong chave) {
            const QModelIndex i = celula(g, campo);
            ASSERT_TRUE(g->datasetModel()->flags(i) & Qt::ItemIsEditable) << campo;
            // the user opens the cell and picks a name from its list
            g->setCurrentIndex(i);
            g->edit(i);
            auto *combo = g->viewport()->findChild<QComboBox *>(QStringLiteral("cmbEspecie"));
            ASSERT_NE(combo, nullptr) << campo;
            QStringList oferecidos;
            for (int k = 0; k < combo->count(); ++k) oferecidos << combo->itemText(k);
            EXPECT_EQ(oferecidos, nomes) << campo;
            EXPECT_EQ(combo->currentText(), QStringLiteral("Boi")) << campo;
            const int k = combo->findText(nome);
            combo->setCurrentIndex(k);
            QPointer<QComboBox> aberto = combo;
            Q_EMIT combo->activated(k);
            // the choice is taken and the list closes
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(aberto.isNull()) << campo;
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(campo)).asInteger(), chave) << campo;
            // the cell shows the name
            auto *especies = qobject_cast<DelegadoEspecies *>(g->itemDelegate());
            ASSERT_NE(especies, nullptr);
            QStyleOptionViewItem o;
            especies->initStyleOption(&o, i);
            EXPECT_EQ(o.text, nome) << campo;
        };
        escolhe("ID_ESPECIE_GADO_NOTA", {QStringLiteral("Boi"), QStringLiteral("Vaca")}, QStringLiteral("Vaca"), 2);
        escolhe("ESPECIE_PAUTA", {QStringLiteral("Boi")}, QStringLiteral("Boi"), 1);

        ASSERT_TRUE(g->datasetModel()->setData(celula(g, "QUANTIDADE"), QStringLiteral("108")));
        ScriptedDialogs nenhum;
        q.post();
        EXPECT_EQ(sql(linha), "108/108/2/1");
    });
}

// "Desc(%)" is a percentage: 150 and -5 typed into the line's open cell stop
// the editor's "Grava", the refusal naming the column, the cell still open
// with what was typed and the line keeping what it held; 2,5 is stored.
TEST_F(PrecosLoteDemoTest, DescontoDigitadoNaCelulaParaAGravacao) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, utiliza_liberacao_preco = 0,"
              " utiliza_contrato_mp = 0, controle_desconto = 0 WHERE codigo_empresa = 1");
    const std::string desconto =
        "SELECT coalesce(trim_scale(desconto)::text, '-') FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = 1002";
    const std::string antes = sql(desconto);
    naOrdem(kMatriz, 1007, [&](TF_OrdemCompraDetalhe &ed) {
        TPrecosLoteOrdemCompra &p = *ed.Precos;
        ui::DbGrid *g = p.cxGrid1DBBandedTableView1;
        ASSERT_EQ(p.PageControlPrecosLote->currentWidget(), p.TabSheetPesoVivo);
        {
            ScriptedDialogs nenhum;
            p.SpeedButton1->click();
        }
        const QModelIndex i = celula(g, "DESCONTO");
        ASSERT_TRUE(g->datasetModel()->flags(i) & Qt::ItemIsEditable);
        ASSERT_EQ(g->model()->headerData(i.column(), Qt::Horizontal).toString(), QStringLiteral("Desc(%)"));
        QApplication::setActiveWindow(&ed);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
        const auto digita = [&](const char *texto) -> QLineEdit * {
            g->setCurrentIndex(i);
            g->edit(i);
            auto *e = qobject_cast<QLineEdit *>(g->indexWidget(i));
            if (!e) return nullptr;
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(texto));
            return e;
        };
        for (const char *texto : {"150", "-5"}) {
            SCOPED_TRACE(texto);
            QLineEdit *e = digita(texto);
            ASSERT_NE(e, nullptr);
            {
                ScriptedDialogs d;
                d.expect(QStringLiteral("\"Desc(%)\""));
                ed.B_Grava->click();
            }
            EXPECT_EQ(sql(desconto), antes);
            EXPECT_TRUE(ed.isVisible());
            EXPECT_EQ(g->indexWidget(i), e);
            EXPECT_EQ(e->text(), QString::fromLatin1(texto));
            EXPECT_TRUE(e->hasFocus());
        }
        ASSERT_NE(digita("2,5"), nullptr);
        test::MensagensGuardadas mensagens;
        ed.B_Grava->click();
        EXPECT_EQ(sql(desconto), "2.5") << mensagens.textos.join(u'|').toStdString();
    });
}

// A price check that stops the billing release of lot 4 (order 1009) leaves
// the order's items waiting for a price release, stored; the message shows
// once the lot and the order are free again, and the lot is not released.
TEST_F(PrecosLoteDemoTest, LiberacaoParadaPeloPrecoGuardaOsItensEmA) {
    tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0, utiliza_liberacao_preco = 1,"
              " validar_cota_oc = 0, utiliza_contrato_mp = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate_preco p SET especie_pauta = c.id_especie_gado, id_especie_gado_nota = c.id_especie_gado,"
              "  valor_unitario = 300, valor_unitario_original = 250, desconto = 0,"
              "  peso_liquido = greatest(coalesce(p.peso_liquido, 0), 100), id_tipificacao_gado = coalesce(p.id_tipificacao_gado, 1)"
              "  FROM valto_pec.classificacao_pesagem c"
              " WHERE c.id_classificacao_pesagem = p.id_classificacao_pesagem AND p.id_lote_abate = 4;"
              "DELETE FROM valto_pec.lote_abate_preco_liberado WHERE id_lote_abate_preco IN"
              " (SELECT id_lote_abate_preco FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4)");
    const std::string itens = "SELECT string_agg(DISTINCT situacao, ',') FROM valto_pec.item_ordem_compra_gado"
                              " WHERE id_ordem_compra_gado = 1009";
    ASSERT_NE(sql(itens), "A");

    // What the user reads is shown with the rows free: another session takes them at once.
    struct Respostas : ScriptedDialogs {
        test::TestDatabase *tdb = nullptr;
        std::string livres;
        int message(const ui::MessageRequest &r) override {
            if (r.text.contains(QStringLiteral("Liberação de Preço"))) {
                try {
                    livres = tdb->adminScalar("SET lock_timeout = '200ms'; SELECT count(*) FROM (SELECT 1 FROM"
                                              " valto_pec.lote_abate WHERE id_lote_abate = 4 FOR UPDATE) l,"
                                              " (SELECT 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1009"
                                              "  FOR UPDATE) o");
                } catch (const std::exception &e) {
                    livres = e.what();
                }
            }
            return ScriptedDialogs::message(r);
        }
    };
    naOrdem(kExportacao, 1009, [&](TF_OrdemCompraDetalhe &ed) {
        QToolButton *b = ed.LiberacaoFaturamento->b_LiberaFaturamento;
        ASSERT_TRUE(b->isEnabled());
        Respostas d;
        d.tdb = &tdb;
        d.expect(compra::kMsgConfirmaLiberacaoFaturamento, ui::Yes);
        d.expect(QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
        b->click();
        EXPECT_EQ(d.livres, "1");
    });
    EXPECT_EQ(sql(itens), "A");
    EXPECT_EQ(sql("SELECT coalesce(data_liberacao_fat::text, '-') FROM valto_pec.lote_abate WHERE id_lote_abate = 4"), "-");
}
