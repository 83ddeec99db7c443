// The order editor's negotiation controls and the lot-price grid's look-ups,
// driven offscreen through the order list on the demo orders.
#include "../framework/modal.h"
#include "framework/datasetmodel.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/pesquisaglobal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "purchase_orders/core/negociacao.h"
#include "purchase_orders/editor/negociacao_ordem.h"
#include "purchase_orders/editor_janela/formas_pagamento.h"
#include "purchase_orders/editor_janela/negociacao_janela.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/editor_janela/precos_lote.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// Runs the negotiation controls of the real order editor against the demo database. A test sets
// parameters and rows through tdb.admin, then edita opens an order from the list and runs the
// test's step while the editor is modal. The step works on the controls and datasets, and sql or
// col reads back what reached the database. Parameters are therefore set before edita, while an
// admin change made inside a step plays another session writing behind the open editor. Each step
// ends by cancelling MainTable, but that drops only pending edits, so writes already made by a
// control stay for later reads.
class NegociacaoJanelaTest : public test::ListaOrdensTest {
protected:
    // Order `id` opened through the list's change button; `passo` runs inside
    // the editor, which is then left without saving.
    void edita(const char *linha, qlonglong id, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        auto w = abre(QString::fromUtf8(linha));
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), id)) << id;
        bool passou = false;
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            // Gives the relogin callback a fixed answer, so a step that reaches it gets a user
            // name at once instead of waiting for someone to type one.
            ed->dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            passo(*ed);
            passou = true;
        });
        w->B_Altera->click();
        EXPECT_TRUE(passou) << id;
    }
    // Calls edit() only from Browse, so several fields can be written in a row and a record
    // already being edited keeps its pending values. Nothing is posted here; the caller decides
    // between an exit handler, a post and a cancel.
    static void escreve(TF_OrdemCompraDetalhe &ed, const char *nome, const QVariant &v) {
        db::Query &m = *ed.MainTable;
        if (m.state() == db::DataSetState::Browse) m.edit();
        m.fieldByName(QString::fromUtf8(nome)).setValue(v);
    }
    // Walks the columns in the model's order and skips the hidden ones, so one joined string
    // checks both which columns show and how they follow each other.
    static QStringList titulos(ui::DbGrid *g) {
        QStringList t;
        for (int c = 0; c < g->datasetModel()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) t << g->datasetModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    }
    // The text colour of the grid's row whose `campo` is `valor`.
    static QColor corDaLinha(ui::DbGrid *g, const char *campo, const QVariant &valor) {
        db::Query &q = *g->dataset();
        const int f = q.fieldIndex(QString::fromLatin1(campo));
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.valueAt(r, f).toString() == valor.toString())
                return g->datasetModel()->data(g->datasetModel()->index(r, 0), Qt::ForegroundRole).value<QColor>();
        ADD_FAILURE() << "no row " << campo << "=" << valor.toString().toStdString();
        return {};
    }
    // Picks the row of code `codigo` in the search dialog the next action opens.
    static void escolheNaPesquisa(const QString &palavra, qlonglong codigo) {
        test::whenModal([palavra, codigo](QDialog *d) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal5 *>(d);
            ASSERT_NE(p, nullptr);
            p->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            p->Word_Search->setText(palavra);
            p->B_Localiza()->click();
            if (!p->isVisible()) return; // one row found: taken at once
            ASSERT_TRUE(p->Query->locate(QStringLiteral("Código"), codigo));
            p->B_OK->click();
        }, false);
    }
};

} // namespace

// The negotiated prices: the price table shown, a load from the table, the
// lines above table plus tolerance in red, the minimum term checked, and a
// negotiated price refused once the order has items.
TEST_F(NegociacaoJanelaTest, PrecosNegociadosCarregadosDesenhadosERecusadosComItens) {
    // Turns the table prices on for the company and empties the order's negotiated prices, so that
    // the rows counted after the load can come only from the load.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 1 WHERE codigo_empresa = 1;"
              "DELETE FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1003");
    edita("Abate Bovino - Exportação", 1003, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        db::Query &q = ed.dados()->QNegociacaoEspecie;
        EXPECT_TRUE(ed.pageControlItens->isTabVisible(ed.pageControlItens->indexOf(ed.TabSheetPrecosNegociados)));
        ed.pageControlItens->setCurrentWidget(ed.TabSheetPrecosNegociados);
        EXPECT_EQ(n.DBText25->text(), QStringLiteral("Tabela de Compra Dezembro/2026"));
        EXPECT_EQ(n.DBText27->text(), QString::fromUtf8("01/12/2026 à 31/01/2027"));
        EXPECT_FALSE(n.pnlPrecoNegociadoDiasPrazo->isHidden()); // the table prices by term
        // Without this check, the three rows expected below could have been there before the
        // button was clicked.
        ASSERT_TRUE(q.isEmpty());

        // The load fills the species of the table, the order saved first.
        {
            ScriptedDialogs nenhum;
            n.cxButtonAlteraPrecoNegociado->click();
        }
        EXPECT_EQ(q.recordCount(), 3);
        // The load leaves the dataset in Edit although its rows are already in the table, as the
        // next query shows. The cast to two decimals fixes the text being compared, whatever scale
        // the column has.
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(sql("SELECT string_agg(id_especie_gado || ':' || valor_negociado::numeric(10,2), ' '"
                      " ORDER BY id_especie_gado) FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1003"),
                  "1:315.00 2:290.00 3:300.00");
        EXPECT_EQ(titulos(n.cxGridDBTableView1).join(QLatin1Char('|')),
                  QString::fromUtf8("Espécie|Descrição|Unidade|Tabela|Negociado|Tolerância"));

        // With items the negotiated price is refused and nothing is written.
        q.fieldByName(QStringLiteral("VALOR_NEGOCIADO")).setValue(QStringLiteral("316,00"));
        {
            ScriptedDialogs d;
            d.expect(compra::kMsgNegociacaoComItens);
            EXPECT_THROW(q.post(), Abort);
        }
        // A refused post keeps the dataset in Edit with the typed value still in it, so the cancel
        // is needed before anything else can use the row.
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        q.cancel();
        // Counts rows whose negotiated price departs from the table price, so 0 also confirms that
        // the load copied the table prices. A row with null in either column would not be counted.
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.preco_originacao_item_oc WHERE id_ordem_compra_gado = 1003"
                      " AND valor_negociado <> valor_tabela"), "0");

        // The minimum term: 0 days cleared with its message, 1 day saved and the prices read again.
        tdb.admin("UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = 320.00 WHERE id_ordem_compra_gado = 1003"
                  " AND id_especie_gado = 1;"
                  "UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = 295.01 WHERE id_ordem_compra_gado = 1003"
                  " AND id_especie_gado = 2");
        escreve(ed, "DIAS_PRAZO_NEGOCIADO", 0);
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("Atenção! Prazo de pagamento precisa ser maior ou igual a 1 dia "));
            // The exit handler is called directly instead of moving the focus, so its Abort comes
            // straight back to this check.
            EXPECT_THROW(n.DBEdit5Exit(), Abort);
        }
        // The refused term is emptied, not left at 0 and not put back to its earlier value.
        EXPECT_TRUE(ed.MainTable->fieldByName(QStringLiteral("DIAS_PRAZO_NEGOCIADO")).isNull());
        escreve(ed, "DIAS_PRAZO_NEGOCIADO", 1);
        {
            ScriptedDialogs nenhum;
            n.DBEdit5Exit();
        }
        // The exit handler saves by itself: the database already holds 1 although the test never
        // posted, and the cancel at the end of the step does not take it back.
        EXPECT_EQ(col(1003, "dias_prazo_negociado"), "1");
        // table + tolerance is black, a cent above red
        EXPECT_EQ(corDaLinha(n.cxGridDBTableView1, "ID_ESPECIE_GADO", 1), QColor(Qt::black));
        EXPECT_EQ(corDaLinha(n.cxGridDBTableView1, "ID_ESPECIE_GADO", 2), QColor(Qt::red));
        EXPECT_EQ(corDaLinha(n.cxGridDBTableView1, "ID_ESPECIE_GADO", 3), QColor(Qt::black));
        ed.MainTable->cancel();
    });
}

// The order's live-weight results from its weighings, and a lot negotiation
// written with the lot's prices regenerated, refused once the lot is released.
TEST_F(NegociacaoJanelaTest, PesoVivoDaOrdemEDosLotes) {
    // Live-weight negotiation is shown but kept at order level in this first half; the lot-level
    // switch is turned on further down, before the editor is opened a second time.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET visualiza_negociacao_peso_vivo = 1,"
              " negociacao_peso_vivo_lote = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    // The shared tail of both expected-value queries, so PostgreSQL works out the results from the
    // same weighings the editor reads. A missing peso2 counts as 0 in the sums that use it.
    const std::string pesagens = "FROM valto_pec.carcaca_pesagem c JOIN valto_pec.lote_abate l USING (id_lote_abate)"
                                 " WHERE l.id_ordem_compra_gado = 1009";
    edita("Abate Bovino - Exportação", 1009, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        // The expected values below have 39000 written into them, so this check ties them to the
        // order's actual origin weight.
        EXPECT_EQ(n.edtPesoOrigem->link()->field().asDecimal(), Decimal(39000));
        escreve(ed, "RENDIMENTO_NEGOCIADO", QStringLiteral("52,5"));
        n.atualizaNegociacaoPesoVivo();
        // the yield enters the leftover per head as the fraction 0.53
        EXPECT_EQ(ed.MainTable->fieldByName(QStringLiteral("QUEBRA_SOBRA_CB")).asDecimal().toFixed(2).toStdString(),
                  sql("SELECT round((39000 * 0.53 - sum(c.peso1 + coalesce(c.peso2, 0))) / count(*), 2) " + pesagens));
        // Compared at four places because the real yield is kept finer than the two decimals of
        // the per-head leftover.
        EXPECT_EQ(ed.MainTable->fieldByName(QStringLiteral("RENDIMENTO_REAL")).asDecimal().toFixed(4).toStdString(),
                  sql("SELECT round(sum(c.peso1 + coalesce(c.peso2, 0)) * 100 / 39000, 4) " + pesagens));
        ed.MainTable->cancel();
    });

    // The released prices go first, since they are found through the price lines: with those
    // deleted earlier, the subselect would return nothing. The release date is cleared so that the
    // first post is allowed, and with no price lines left, any count above 0 comes from a
    // regeneration.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET negociacao_peso_vivo_lote = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
              "DELETE FROM valto_pec.lote_abate_preco_liberado WHERE id_lote_abate_preco IN"
              " (SELECT id_lote_abate_preco FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4);"
              "DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4");
    // Puts the farm weight and the number of price lines into one text, such as 40000.000:0, so a
    // single comparison covers both the write and the regeneration.
    const std::string lote = "SELECT peso_fazenda::numeric(15,3) || ':' || (SELECT count(*) FROM valto_pec.lote_abate_preco p"
                             " WHERE p.id_lote_abate = 4) FROM valto_pec.lote_abate WHERE id_lote_abate = 4";
    edita("Abate Bovino - Exportação", 1009, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        ed.PageControl1->setCurrentWidget(ed.TabPesoVivoLote);
        db::Query &q = n.lotes()->Q_LoteAbateNegociacao;
        ASSERT_EQ(n.cxGrid6DBBandedTableView1->dataset(), &q);
        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE"), 4));
        n.bNegociacaoPesoVivoLote->click();
        // The button puts the located lot into Edit; the field can be written only after that.
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        q.fieldByName(QStringLiteral("PESO_FAZENDA")).setValue(40000);
        {
            ScriptedDialogs nenhum;
            q.post();
        }
        const std::string depois = sql(lote);
        // The first ten characters are the weight and its colon; what follows is the line count,
        // which depends on the demo data and is only required not to be 0.
        EXPECT_EQ(depois.substr(0, 10), "40000.000:");
        EXPECT_NE(depois, "40000.000:0"); // prices regenerated

        // The release reaches the database while the editor is open. The button is used as before
        // and the refusal comes at the post, so the rule is applied when writing, not when editing
        // starts.
        tdb.admin("UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10 10:00:00' WHERE id_lote_abate = 4");
        n.bNegociacaoPesoVivoLote->click();
        q.fieldByName(QStringLiteral("PESO_FAZENDA")).setValue(41000);
        {
            ScriptedDialogs d;
            d.expect(compra::recusaNegociacaoLoteLiberado(true));
            EXPECT_THROW(q.post(), Abort);
        }
        // The refused 41000 changed neither the weight nor the number of price lines.
        EXPECT_EQ(sql(lote), depois);
        q.cancel();
        ed.MainTable->cancel();
    });
}

// The lot the negotiation wrote is the editor's own: the lots grid's next write
// of it goes through; another session's change after that is still refused.
TEST_F(NegociacaoJanelaTest, LoteGravadoPelaNegociacaoSegueDoEditor) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET visualiza_negociacao_peso_vivo = 1,"
              " negociacao_peso_vivo_lote = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4;"
              "DELETE FROM valto_pec.lote_abate_preco_liberado WHERE id_lote_abate_preco IN"
              " (SELECT id_lote_abate_preco FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4);"
              "DELETE FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 4");
    // Joins the two columns that the two datasets write, the weight from the negotiation and the
    // note from the lots grid, so either one overwriting the other shows up.
    const std::string lote = "SELECT peso_fazenda::numeric(15,3) || '|' || coalesce(observacoes_acerto, '')"
                             " FROM valto_pec.lote_abate WHERE id_lote_abate = 4";
    edita("Abate Bovino - Exportação", 1009, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        db::Query &l = ed.dados()->Q_LoteAbate;
        ASSERT_TRUE(l.locate(QStringLiteral("ID_LOTE_ABATE"), 4));
        // Writes the note through Q_LoteAbate, a different dataset from the negotiation's,
        // although both update the same lote_abate row.
        auto observacao = [&](const char *texto) {
            l.edit();
            l.fieldByName(QStringLiteral("OBSERVACOES_ACERTO")).setValue(QString::fromUtf8(texto));
            l.post();
        };
        ed.PageControl1->setCurrentWidget(ed.TabPesoVivoLote);
        db::Query &q = n.lotes()->Q_LoteAbateNegociacao;
        ASSERT_TRUE(q.locate(QStringLiteral("ID_LOTE_ABATE"), 4));
        n.bNegociacaoPesoVivoLote->click();
        ASSERT_EQ(q.state(), db::DataSetState::Edit);
        q.fieldByName(QStringLiteral("PESO_FAZENDA")).setValue(40000);
        {
            ScriptedDialogs nenhum;
            q.post();
            // Q_LoteAbate was positioned on lot 4 before the negotiation changed its weight. If it
            // still held the row as first read, this post would look like a conflict with another
            // session and be refused.
            EXPECT_NO_THROW(observacao("depois da negociação"));
        }
        // The weight is still 40000, so writing the note did not put back the earlier farm weight.
        EXPECT_EQ(sql(lote), "40000.000|depois da negociação");

        // This change comes from outside the editor, so its copy of the lot is now out of date.
        // The post has to fail, and the other session's note has to survive it.
        tdb.admin("UPDATE valto_pec.lote_abate SET observacoes_acerto = 'da outra sessão' WHERE id_lote_abate = 4");
        EXPECT_THROW(observacao("deste editor"), Error);
        EXPECT_EQ(sql(lote), "40000.000|da outra sessão");
        ed.MainTable->cancel();
    });
}

// The futures controls by the answer, and the negotiation lock on the
// controls this editor has.
TEST_F(NegociacaoJanelaTest, MercadoFuturoETravaDaNegociacao) {
    // Order 1002 gets an accepted futures negotiation with its answer date, so the editor opens on
    // a settled answer; order 1001, opened next, starts without one.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET aceite_negociacao_futura = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.ordem_compra_gado SET negociacao_mercado_futuro = 1, situacao_negociacao_m_futuro = 'A',"
              " resposta_negociacao_m_futuro = '2026-12-15 10:00:00' WHERE id_ordem_compra_gado = 1002");
    edita("Abate Bovino - Matriz", 1002, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        EXPECT_FALSE(n.gbNegociacaoMercadoFuturo->isHidden());
        EXPECT_FALSE(n.txtDescricaoSituacaoMercadoFuturo->isHidden());
        EXPECT_EQ(n.txtDescricaoSituacaoMercadoFuturo->palette().color(QPalette::Window), QColor(158, 189, 121));
        EXPECT_TRUE(n.edtJustificativaMercadoFuturo->isReadOnly());
        ed.MainTable->cancel();
    });
    edita("Abate Bovino - Matriz", 1001, [&](TF_OrdemCompraDetalhe &ed) {
        TNegociacaoOrdemCompra &n = *ed.Negociacao;
        EXPECT_TRUE(n.txtDescricaoSituacaoMercadoFuturo->isHidden());
        // Ticking the box shows the situation and puts P into the order's row at once, while the
        // edit is still pending.
        n.ckbNegociacaoMercadoFuturo->click();
        EXPECT_FALSE(n.txtDescricaoSituacaoMercadoFuturo->isHidden());
        EXPECT_EQ(ed.MainTable->fieldByName(QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).asString(), QStringLiteral("P"));
        EXPECT_EQ(n.txtDescricaoSituacaoMercadoFuturo->text(), QStringLiteral("Pendente"));
        EXPECT_EQ(n.txtDescricaoSituacaoMercadoFuturo->palette().color(QPalette::Window), QColor(255, 244, 147));
        n.ckbNegociacaoMercadoFuturo->click();
        EXPECT_TRUE(n.txtDescricaoSituacaoMercadoFuturo->isHidden());
        // Unticking must leave the field null, not merely hide the label, or the order would keep
        // a pending situation without a futures negotiation.
        EXPECT_TRUE(ed.MainTable->fieldByName(QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO")).isNull());

        // Locked: the advisor, the currency, the live-weight fields; the
        // rancher stays open while no schedule is closed.
        n.liberaDadosNegociacao(false);
        // The element type is spelled out so that controls of different classes convert to one
        // pointer type; a bare braced list could not deduce it.
        for (QWidget *w : std::initializer_list<QWidget *>{ed.DBEdit1, ed.SpeedButton12, ed.DBEdit4, ed.b_moeda,
                                                           n.edtPesoOrigem, n.cxDBRadioGroupNegociacao, n.DBCheckBox2})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(ed.DBEdit2->isEnabled());
        n.liberaDadosNegociacao(true);
        for (QWidget *w : std::initializer_list<QWidget *>{ed.DBEdit1, ed.DBEdit4, n.edtPesoOrigem})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        ed.MainTable->cancel();
    });
}

// With the daily ceiling on, an order out of "PE" keeps its negotiated prices locked.
TEST_F(NegociacaoJanelaTest, TetoDiarioTravaOsPrecosNegociados) {
    // Both switches are on for both orders, so the difference between them comes from the order
    // itself. Order 1003 shows that the ceiling alone does not lock the prices.
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.parametro_ordem_compra_gado SET informar_preco_tabela_oc = 1 WHERE codigo_empresa = 1");
    struct Caso {
        qlonglong ordem;
        bool livre;
    };
    for (const Caso c : {Caso{1003, true}, Caso{1006, false}}) {
        SCOPED_TRACE(c.ordem);
        edita("Abate Bovino - Exportação", c.ordem, [&](TF_OrdemCompraDetalhe &ed) {
            ed.pageControlItens->setCurrentWidget(ed.TabSheetPrecosNegociados);
            // Checks the rule and the button separately, so a button that stops following
            // valorNegociadoEditavel is caught.
            EXPECT_EQ(ed.Negociacao->valorNegociadoEditavel(), c.livre);
            EXPECT_EQ(ed.Negociacao->cxButtonAlteraPrecoNegociado->isEnabled(), c.livre);
            ed.MainTable->cancel();
        });
    }
}

// The lot-price grid's look-ups fill a live line of a live-weight order while
// the grid is in edit mode; an order by dead weight and a locked grid offer none.
TEST_F(NegociacaoJanelaTest, PesquisasDaGradeDePrecosDoLote) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET controle_desconto = 0 WHERE codigo_empresa = 1");
    edita("Abate Bovino - Matriz", 1007, [&](TF_OrdemCompraDetalhe &ed) {
        ed.PageControl2->setCurrentWidget(ed.TabSheet12);
        TPrecosLoteOrdemCompra &p = *ed.Precos;
        db::Query &q = ed.dados()->Q_LoteAbatePreco;
        ASSERT_GT(q.recordCount(), 0);
        EXPECT_FALSE(p.btnClassificacao->isEnabled()); // not in edit mode yet
        {
            ScriptedDialogs nenhum;
            // This button puts the grid into edit mode, which enables the look-ups.
            p.SpeedButton1->click();
        }
        ASSERT_TRUE(p.btnClassificacao->isEnabled());
        // The line's key is kept now, so the posted row can be read back from the database at the
        // end.
        const std::string id = std::to_string(q.fieldByName(QStringLiteral("ID_LOTE_ABATE_PRECO")).asInteger());
        const std::string especie = std::to_string(q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger());
        // Takes the highest classification code of the line's own species, as a code and
        // description pair split at the bar: classe[0] is the code to pick and classe[1] the word
        // to search for.
        const QStringList classe = QString::fromStdString(
            sql("SELECT id_classificacao_pesagem || '|' || descricao FROM valto_pec.classificacao_pesagem"
                " WHERE codigo_empresa = 1 AND id_especie_gado = " + especie + " ORDER BY id_classificacao_pesagem DESC LIMIT 1"))
                                       .split(QLatin1Char('|'));
        escolheNaPesquisa(classe[1], classe[0].toLongLong());
        p.btnClassificacao->click();
        EXPECT_EQ(q.fieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).asInteger(), classe[0].toLongLong());
        EXPECT_EQ(q.fieldByName(QStringLiteral("CLASSIFICACAO")).asString(), classe[1]);

        // the typing's discount takes the net weight down while the line has none of its own
        tdb.admin("UPDATE valto_pec.tipificacao_gado SET desconto = 4 WHERE id_tipificacao_gado = 2");
        const QString tipo = QString::fromStdString(sql("SELECT descricao FROM valto_pec.tipificacao_gado WHERE id_tipificacao_gado = 2"));
        q.fieldByName(QStringLiteral("DESCONTO")).setValue(0);
        escolheNaPesquisa(tipo, 2);
        p.btnTipificacao->click();
        // The line takes only the first three characters of the typing's description, whereas
        // classification and quality are filled in full.
        EXPECT_EQ(q.fieldByName(QStringLiteral("TIPIFICACAO")).asString(), tipo.left(3));
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCONTO_TIPIFICACAO")).asDecimal(), Decimal(4));
        const Decimal peso = q.fieldByName(QStringLiteral("PESO")).asDecimal();
        const Decimal descontoPeso = q.fieldByName(QStringLiteral("DESCONTO_PESO")).asDecimal();
        // For example, a weight of 250 with a weight discount of 5 gives 250 - 10 - 5 = 235. The
        // percentage applies to the gross weight, and rounding to three places happens once, at
        // the end.
        EXPECT_EQ(q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asDecimal(),
                  (peso - peso * Decimal(4) / Decimal(100) - descontoPeso).rounded(3));

        const QString qualidade = QString::fromStdString(sql("SELECT descricao FROM valto_pec.qualidade_carcaca WHERE id_qualidade_carcaca = 3"));
        escolheNaPesquisa(qualidade, 3);
        p.btnQualidade->click();
        EXPECT_EQ(q.fieldByName(QStringLiteral("QUALIDADE")).asString(), qualidade);
        {
            ScriptedDialogs nenhum;
            q.post();
        }
        // One post writes the three picked codes together; until then they exist only in the
        // grid's line.
        EXPECT_EQ(sql("SELECT id_classificacao_pesagem || '/' || id_tipificacao_gado || '/' || id_qualidade_carcaca"
                      " FROM valto_pec.lote_abate_preco WHERE id_lote_abate_preco = " + id),
                  classe[0].toStdString() + "/2/3");

        // the grid locked for billing: no look-up left
        p.bloqueiaGradePrecosLote();
        for (QToolButton *b : {p.btnClassificacao, p.btnTipificacao, p.btnQualidade}) EXPECT_FALSE(b->isEnabled());
        ed.MainTable->cancel();
    });
}
