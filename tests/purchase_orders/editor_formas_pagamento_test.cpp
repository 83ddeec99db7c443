// The editor's payment-terms tab driven offscreen on the demo orders: typing a
// line in the grid, the daily ceiling's columns, red lines and lock, and the
// cash window opened for the line's date.

#include "../framework/modal.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "framework/guard.h"
#include "purchase_orders/core/formas_pagamento.h"
#include "purchase_orders/core/formas_pagamento_gravadas.h"
#include "purchase_orders/editor/formas_pagamento_ordem.h"
#include "purchase_orders/editor_janela/formas_pagamento.h"
#include "purchase_orders/editor_janela/itens_ordem.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "settlement/disponibilidade_caixa_detalhe.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QColor>
#include <QDateEdit>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// The order id is selected twice, under its display name and as id_ordem_compra_gado, the name
// editaOrdem locates by. The LEFT JOINs keep an order in the list even when its advisor, owner,
// property or city has no row.
const char *kLista =
    "SELECT o.id_ordem_compra_gado AS \"Número Ordem Compra\", o.id_ordem_compra_gado, o.codigo_empresa AS \"Empresa\",\n"
    "       o.situacao AS \"Situação\", o.id_modifica_oc, o.id_entidade_acessor, ea.codigo_entidade AS \"Código Assessor\",\n"
    "       ea.nome AS \"Assessor Pecuário\", o.id_entidade_proprietario, ep.codigo_entidade AS \"Código Pecuarista\",\n"
    "       ep.nome AS \"Pecuarista\", o.id_propriedade_rural, o.observacao, o.data_compra AS \"Data\",\n"
    "       o.data_abate AS \"Data Abate\", o.valor_total AS \"Valor Total\", ci.uf, o.id_preco_originacao\n"
    "  FROM valto_pec.ordem_compra_gado o\n"
    "  LEFT JOIN valto_ven.entidade ea ON ea.id_entidade = o.id_entidade_acessor\n"
    "  LEFT JOIN valto_ven.entidade ep ON ep.id_entidade = o.id_entidade_proprietario\n"
    "  LEFT JOIN valto_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural\n"
    "  LEFT JOIN valto_fin.cep c ON c.cep = pr.cep\n"
    "  LEFT JOIN valto_fin.cidade ci ON ci.id_cidade = c.codigo_cidade\n"
    " WHERE o.codigo_empresa = 1\n"
    " ORDER BY o.id_ordem_compra_gado";

// Opens the order list on a test database and runs each test's steps inside the order window while
// it is modal. The typing helpers go through the grid's model, as a user would, and not straight
// into the dataset. sql() and termos() read the stored rows through tdb, so a test can compare
// what the grid shows with what was really written.
class EditorFormasPagamentoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        lista.setSql(QString::fromUtf8(kLista));
        // The statement for a changed list row holds nothing but an SQL comment, so it alters no
        // table; what these tests find stored comes from the window's own datasets.
        atualiza.modifySql = QStringList{QStringLiteral("/* */")};
        lista.setCachedUpdates(true);
        lista.setUpdateObject(&atualiza);
        lista.open();
    }

    // The step is handed to whenModal before AlteraRegistro is called, because that call runs the
    // window and comes back only once it is closed. Closing and reopening the list first makes it
    // read the rows a test has just changed through tdb.admin.
    void editaOrdem(int ordem, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        lista.close();
        lista.open();
        ASSERT_TRUE(lista.locate(QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem));
        auto janela = std::make_unique<TF_OrdemCompraDetalhe>();
        bool passou = false;
        test::whenModal([&](QDialog *) {
            // A failed ASSERT leaves only this lambda, not the test; passou then stays false and
            // the check after the window closes fails as well.
            ASSERT_NE(janela->dados(), nullptr);
            // Answers a re-login request with a fixed user name, so that no login prompt has to be
            // driven.
            janela->dados()->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
            passo(*janela);
            passou = true;
        });
        janela->AlteraRegistro(lista);
        // Catches a window that never opened: without this, a step that did not run would count as
        // a pass.
        EXPECT_TRUE(passou);
    }
    std::string sql(const std::string &s) const { return tdb.adminScalar(s); }
    // Sums up an order's stored lines as code:percentage in id order, for example "1:50 3:50". A
    // line without a payment form shows "-" and an order without lines gives an empty string. The
    // cast to int rounds, so fractions of a percentage do not show here.
    std::string termos(int ordem) const {
        return sql("SELECT coalesce(string_agg(coalesce(codigo_forma_pagamento::text, '-') || ':' || porcentagem::int, ' '"
                   " ORDER BY id_forma_pagamen_ordem_compra), '') FROM valto_pec.forma_pagamento_ordem_compra"
                   " WHERE id_ordem_compra_gado = " + std::to_string(ordem));
    }
    // A new line typed into the grid: payment form, title kind, percentage.
    static void novaLinha(TF_OrdemCompraDetalhe &w, const char *forma, int percentual) {
        TFormasPagamentoOrdemCompra &fp = *w.FormasPagamento;
        ui::DbGrid *g = fp.view_FormaPagamento;
        w.pageControlItens->setCurrentWidget(w.tabFormaPagamento);
        {
            // The empty script covers only the click that starts the line, so the caller can set
            // up its own expected dialogs for the post. The line is left in Insert, not yet
            // written.
            ScriptedDialogs nenhum;
            fp.SpeedButton15->click();
        }
        ASSERT_EQ(w.dados()->Q_Forma_Pagamento.state(), db::DataSetState::Insert);
        // A null form leaves both the payment form and the title kind empty, which is how a test
        // builds an incomplete line.
        if (forma) {
            digita(g, "CODIGO_FORMA_PAGAMENTO", QString::fromLatin1(forma));
            digita(g, "ESPECIE_TITULO", QStringLiteral("NP"));
        }
        digita(g, "PORCENTAGEM", percentual);
    }
    // Types over the percentage of the stored line `id`; the grid writes it at once.
    static void mudaPercentual(TF_OrdemCompraDetalhe &w, int id, int percentual) {
        ui::DbGrid *g = w.FormasPagamento->view_FormaPagamento;
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        w.pageControlItens->setCurrentWidget(w.tabFormaPagamento);
        ASSERT_TRUE(q.locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), id));
        // The dataset's record number is used directly as the grid row, so the locate above must
        // have succeeded before this index is built.
        const QModelIndex i = g->model()->index(q.recNo(), g->columnOfField(QStringLiteral("PORCENTAGEM")));
        g->setCurrentIndex(i);
        // The result of setData is not looked at: callers expecting a refusal check the dialog,
        // the dataset state and the stored rows instead.
        g->model()->setData(i, percentual);
    }
    // The payment form is compared as text, so the number 3 matches a field holding "3", and an
    // empty QVariant matches a field with no value.
    static void linhaEmEdicao(db::Query &q, db::DataSetState estado, const QVariant &forma, int percentual) {
        EXPECT_EQ(q.state(), estado);
        EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO")).value().toString(), forma.toString());
        EXPECT_EQ(q.fieldByName(QStringLiteral("PORCENTAGEM")).asInteger(), percentual);
    }
    // Lists the headers of the visible columns in model order; hidden columns are skipped, so the
    // result shows which columns the current settings bring out.
    static QStringList titulos(ui::DbGrid *g) {
        QStringList t;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) t << g->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    // Types into the grid's current row, so the wanted line must already be current. A field
    // without a column and a cell that is not editable both stop here: calling setData from code
    // does not depend on the item flags, so without the second check a test could fill a cell the
    // user cannot reach.
    static void digita(ui::DbGrid *g, const char *campo, const QVariant &valor) {
        const int c = g->columnOfField(QString::fromLatin1(campo));
        ASSERT_GE(c, 0) << campo;
        const QModelIndex i = g->model()->index(g->currentIndex().row(), c);
        ASSERT_TRUE(g->model()->flags(i) & Qt::ItemIsEditable) << campo;
        g->setCurrentIndex(i);
        g->model()->setData(i, valor);
    }

    // Members are destroyed in reverse order, so the list goes before the database it is bound to,
    // and both go before the test database.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    db::Query lista{&database};
    db::UpdateSql atualiza;
};

} // namespace

// Follows one line through its whole life with the daily ceiling off: started, filled, posted,
// changed beyond the limit, given up and removed.
TEST_F(EditorFormasPagamentoTest, LinhaDigitadaNaGradeGravadaNaHora) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 0 WHERE codigo_empresa = 1");
    editaOrdem(1002, [&](TF_OrdemCompraDetalhe &w) {
        TFormasPagamentoOrdemCompra &fp = *w.FormasPagamento;
        ui::DbGrid *g = fp.view_FormaPagamento;
        w.pageControlItens->setCurrentWidget(w.tabFormaPagamento);
        // without the daily ceiling the cash columns and button stay away
        EXPECT_EQ(titulos(g).join(QLatin1Char('|')),
                  QString::fromUtf8("Código|Forma de Pagamento|Espécie|Vencimento Previsto|Percentual"));
        EXPECT_FALSE(fp.btnDisponibilidadeCaixa->isVisibleTo(&w));
        ASSERT_TRUE(fp.SpeedButton15->isEnabled());

        ScriptedDialogs nenhum;
        fp.SpeedButton15->click();
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        ASSERT_EQ(q.state(), db::DataSetState::Insert);
        EXPECT_EQ(g->currentIndex().column(), g->columnOfField(QStringLiteral("CODIGO_FORMA_PAGAMENTO")));
        // the due date waits for a payment form
        EXPECT_FALSE(g->model()->flags(g->model()->index(g->currentIndex().row(), g->columnOfField(QStringLiteral("DATA")))) &
                     Qt::ItemIsEditable);
        // The code alone fills the description and the due date: "30 dias" gives 20/01/2027, which
        // is 30 days after 21/12/2026.
        digita(g, "CODIGO_FORMA_PAGAMENTO", QStringLiteral("3"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("FORMA_PAGAMENTO_DESCRICAO")).asString(), QStringLiteral("30 dias"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDate(), QDate(2027, 1, 20));
        digita(g, "ESPECIE_TITULO", QStringLiteral("NP"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).asInteger(), 2);
        digita(g, "PORCENTAGEM", 100);
        q.post();
        // trim_scale drops trailing zeros, so the percentage reads 100 whatever the column's
        // scale. PR and 2 were never typed as such: they follow from the payment form and from the
        // title kind NP.
        EXPECT_EQ(sql("SELECT codigo_forma_pagamento || ':' || trim_scale(porcentagem) || ':' || forma_pagamento || ':' ||"
                      " sequencial_especie_titulo FROM valto_pec.forma_pagamento_ordem_compra"
                      " WHERE id_ordem_compra_gado = 1002"),
                  "3:100:PR:2");
        // a stored line typed over is checked and written at once
        {
            ScriptedDialogs dialogos;
            dialogos.expect(QString::fromUtf8("Soma do Percentual não deve ultrapassar 100%"));
            // This is the order's only line, so 101 is itself the sum that goes over 100.
            g->setCurrentIndex(g->model()->index(0, g->columnOfField(QStringLiteral("PORCENTAGEM"))));
            g->model()->setData(g->currentIndex(), 101);
        }
        // The refused change leaves the line in edit with 101; it is given up before the button
        // removes the line.
        q.cancel();
        fp.SpeedButton16->click();
        EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1002"), "0");
    });
}

TEST_F(EditorFormasPagamentoTest, TetoDiarioColunasLinhasVermelhasETrava) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.forma_pagamento_ordem_compra SET caixa_disponivel = 0 WHERE id_forma_pagamen_ordem_compra = 1");
    // livre tells whether the order may still be changed: 1001 is open and 1004 is locked.
    struct Caso {
        int ordem;
        bool livre;
    } casos[] = {{1001, true}, {1004, false}};
    for (const Caso &c : casos) {
        editaOrdem(c.ordem, [&](TF_OrdemCompraDetalhe &w) {
            TFormasPagamentoOrdemCompra &fp = *w.FormasPagamento;
            ui::DbGrid *g = fp.view_FormaPagamento;
            w.pageControlItens->setCurrentWidget(w.tabFormaPagamento);
            EXPECT_EQ(titulos(g).join(QLatin1Char('|')),
                      QString::fromUtf8("Código|Forma de Pagamento|Espécie|Vencimento Previsto|Percentual|"
                                        "Valor da Parcela|Caixa Disponível|Status Cx"));
            EXPECT_TRUE(fp.btnDisponibilidadeCaixa->isVisibleTo(&w));
            EXPECT_EQ(fp.SpeedButton15->isEnabled(), c.livre) << c.ordem;
            EXPECT_EQ(fp.SpeedButton16->isEnabled(), c.livre) << c.ordem;
            EXPECT_EQ(fp.gradeEditavel(), c.livre) << c.ordem;
            // The lock reaches beyond the terms: the items tab's button and grid follow the same
            // condition, readOnly being its opposite.
            EXPECT_EQ(w.Itens->SpeedButton6->isEnabled(), c.livre) << c.ordem;
            EXPECT_EQ(w.DBGridItens->readOnly(), !c.livre) << c.ordem;
            if (c.ordem == 1001) {
                // the line whose stored cash does not cover it is drawn in red, the other in black
                db::Query &q = w.dados()->Q_Forma_Pagamento;
                for (int linha = 0; linha < q.recordCount(); ++linha) {
                    const QVariant cor = g->model()->data(g->model()->index(linha, 0), Qt::ForegroundRole);
                    // The expected colour comes from the dataset's status and the actual one from
                    // the grid's model, so the two are checked against each other row by row.
                    const bool excedido =
                        q.valueAt(linha, q.fieldIndex(QStringLiteral("STATUS_CX"))).toString() == QLatin1String("Excedido");
                    EXPECT_EQ(cor.value<QColor>(), excedido ? QColor(Qt::red) : QColor(Qt::black)) << linha;
                }
                // Gives the loop above its weight: if no stored line went over its cash, all rows
                // could be black and still match.
                EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1001"
                              " AND valor_parcela > caixa_disponivel"),
                          "1");
            }
        });
    }
}

TEST_F(EditorFormasPagamentoTest, JanelaDeCaixaAbertaNaDataDaLinha) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1");
    editaOrdem(1001, [&](TF_OrdemCompraDetalhe &w) {
        TFormasPagamentoOrdemCompra &fp = *w.FormasPagamento;
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        ASSERT_TRUE(q.locate(QStringLiteral("ID_FORMA_PAGAMEN_ORDEM_COMPRA"), 2)); // due 18/01/2027
        bool viu = false;
        // Registered before the click, because the click itself runs the cash window. This is a
        // second modal window on top of the order window.
        test::whenModal([&](QDialog *d) {
            auto *caixa = qobject_cast<acerto::TF_DisponibilidadeCaixaDetalhe *>(d);
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->parent(), &w);
            EXPECT_EQ(caixa->vCodigoEmpresa, 1.0);
            EXPECT_EQ(caixa->cxDatalInicioVigencia->date(), QDate(2027, 1, 18));
            db::Query &dias = *caixa->Q_AlcadaCompraDiaria;
            ASSERT_EQ(dias.recordCount(), 7);
            dias.first();
            // The seven rows begin on the due date of the line located above, not on the order's
            // own date.
            EXPECT_EQ(dias.fieldByName(QStringLiteral("data")).asDate(), QDate(2027, 1, 18));
            viu = true;
        });
        fp.btnDisponibilidadeCaixa->click();
        EXPECT_TRUE(viu);
        EXPECT_TRUE(acerto::F_DisponibilidadeCaixaDetalhe.isNull()); // released after its run
    });
}

// Two terminals add a line each to an order whose terms hold 80 %. The other
// terminal writes its 20 % holding the order and commits while this one waits
// for it: this one's 20 % is then refused on what is stored, and its line stays
// in the grid as typed.
TEST_F(EditorFormasPagamentoTest, DuasSessoesNaoPassamDosCemPorCento) {
    tdb.admin("INSERT INTO valto_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra, id_ordem_compra_gado,"
              " codigo_forma_pagamento, porcentagem, data, sequencial_especie_titulo, forma_pagamento, valor_parcela,"
              " caixa_disponivel) VALUES (900, 1002, 1, 80, '2026-12-21', 1, 'VI', 0, 0)");
    editaOrdem(1002, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        novaLinha(w, "3", 20);

        test::PgConn outra = tdb.connect();
        test::exec(outra.get(), "BEGIN");
        // Locks the order row until COMMIT. The line inserted next stays invisible to this
        // terminal until then, so the refusal can only come from reading the terms after the wait.
        test::exec(outra.get(), "SELECT 1 FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1002 FOR UPDATE");
        test::exec(outra.get(), "INSERT INTO valto_pec.forma_pagamento_ordem_compra (id_forma_pagamen_ordem_compra,"
                                " id_ordem_compra_gado, codigo_forma_pagamento, porcentagem, data,"
                                " sequencial_especie_titulo, forma_pagamento, valor_parcela, caixa_disponivel)"
                                " VALUES (901, 1002, 1, 20, '2026-12-21', 1, 'VI', 0, 0)");
        std::atomic<bool> gravou{false};
        std::string falhaOutra;
        // The commit needs a thread of its own because post() blocks this one while it waits for
        // the order. From here until the join, only that thread uses the other connection.
        std::thread commit([&] {
            // commits once this terminal's write waits for the order (or, unguarded, went through)
            try {
                // Waits for up to 400 pauses of 10 ms, about four seconds, then commits anyway so
                // that post() cannot hang. pg_locks covers the whole server, so a waiting lock
                // from any session ends the loop.
                for (int i = 0; i < 400 && !gravou; ++i) {
                    if (test::scalar(outra.get(), "SELECT count(*) FROM pg_locks WHERE NOT granted") != "0") break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                test::exec(outra.get(), "COMMIT");
            } catch (const std::exception &e) {
                // An exception leaving a thread's function would end the whole program, so its
                // text is kept and checked after the join.
                falhaOutra = e.what();
            }
        });
        {
            ScriptedDialogs d;
            d.expect(compra::kSomaPercentualUltrapassa);
            EXPECT_FALSE(ui::guard([&] { q.post(); }));
        }
        // Ends the wait early if post() came back without ever being blocked. The join must come
        // before falhaOutra is read and before the thread object is destroyed.
        gravou = true;
        commit.join();
        EXPECT_EQ(falhaOutra, "");
        // Both lines carry form 1: the 20 stored here is the other terminal's, since this one's
        // line has form 3.
        EXPECT_EQ(termos(1002), "1:80 1:20");
        linhaEmEdicao(q, db::DataSetState::Insert, 3, 20);
        q.cancel();
    });
}

// A line without a payment form is refused before it is written, whatever its percentage.
TEST_F(EditorFormasPagamentoTest, LinhaSemFormaDePagamentoRecusada) {
    editaOrdem(1002, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        // 150 breaks the 100 % limit too, but the missing payment form is the message expected, so
        // that check has to come first.
        novaLinha(w, nullptr, 150);
        {
            ScriptedDialogs d;
            d.expect(compra::kFormaPagamentoNecessaria);
            EXPECT_FALSE(ui::guard([&] { q.post(); }));
        }
        EXPECT_EQ(termos(1002), "");
        linhaEmEdicao(q, db::DataSetState::Insert, QVariant(), 150);
        q.cancel();
    });
}

// With the daily purchase ceiling, another terminal closes the order while these
// terms are open: changing 50 + 50 to 40 + 50 is refused where it is written.
TEST_F(EditorFormasPagamentoTest, OrdemFechadaPorOutraSessaoCongelaOsTermos) {
    tdb.admin("UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1");
    editaOrdem(1001, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        w.pageControlItens->setCurrentWidget(w.tabFormaPagamento);
        ASSERT_TRUE(w.FormasPagamento->gradeEditavel());
        test::PgConn outra = tdb.connect();
        // The window is already open with an editable grid, so the closing can only be noticed
        // when the line is written.
        test::exec(outra.get(), "UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 1001");
        {
            ScriptedDialogs d;
            d.expect(compra::kFormasPagamentoCongeladas);
            // 40 + 50 = 90 stays under the limit, so the sum cannot be the reason for the refusal.
            mudaPercentual(w, 1, 40);
        }
        EXPECT_EQ(termos(1001), "1:50 3:50");
        linhaEmEdicao(q, db::DataSetState::Edit, 1, 40);
        // given up, the line shows what is stored and nothing waits to be written
        q.cancel();
        EXPECT_EQ(q.fieldByName(QStringLiteral("PORCENTAGEM")).asInteger(), 50);
        EXPECT_FALSE(q.updatesPending());
    });
}

// A line whose write is refused stays in the grid in edit with what was typed:
// changed by another terminal since it was read, or refused at COMMIT. Once the
// cause is gone the same line is written.
TEST_F(EditorFormasPagamentoTest, LinhaRecusadaFicaNaGradeComoDigitada) {
    editaOrdem(1001, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        test::PgConn outra = tdb.connect();
        // The other terminal changes only the due date, while this one types over the percentage:
        // a change to a different field of the same line is enough for the refusal.
        test::exec(outra.get(), "UPDATE valto_pec.forma_pagamento_ordem_compra SET data = data + interval '1 day'"
                                " WHERE id_forma_pagamen_ordem_compra = 1");
        {
            ScriptedDialogs d;
            d.expect(db::kRegistroAlterado);
            mudaPercentual(w, 1, 40);
        }
        EXPECT_EQ(termos(1001), "1:50 3:50");
        linhaEmEdicao(q, db::DataSetState::Edit, 1, 40);
        // given up, the line shows what is stored and nothing waits to be written
        q.cancel();
        EXPECT_EQ(q.fieldByName(QStringLiteral("PORCENTAGEM")).asInteger(), 50);
        EXPECT_FALSE(q.updatesPending());
    });
    // A deferred constraint trigger runs at COMMIT, so the INSERT itself succeeds and the failure
    // comes only at the end of the transaction, after the row seemed to be written.
    tdb.admin("CREATE FUNCTION valto_pec.falha_commit() RETURNS trigger LANGUAGE plpgsql AS"
              " $$BEGIN RAISE EXCEPTION 'falha no commit'; END$$;"
              "CREATE CONSTRAINT TRIGGER falha_commit AFTER INSERT ON valto_pec.forma_pagamento_ordem_compra"
              " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION valto_pec.falha_commit()");
    editaOrdem(1002, [&](TF_OrdemCompraDetalhe &w) {
        db::Query &q = w.dados()->Q_Forma_Pagamento;
        novaLinha(w, "3", 100);
        {
            ScriptedDialogs d;
            d.expect(QStringLiteral("falha no commit"));
            EXPECT_FALSE(ui::guard([&] { q.post(); }));
        }
        EXPECT_EQ(termos(1002), "");
        // The dataset must still be in Insert, not Browse or Edit, because the failed commit left
        // no row behind for an update to find.
        linhaEmEdicao(q, db::DataSetState::Insert, 3, 100);
        tdb.admin("DROP TRIGGER falha_commit ON valto_pec.forma_pagamento_ordem_compra");
        {
            ScriptedDialogs nenhum;
            // The same line is posted again without retyping anything, which shows that the failed
            // commit lost none of its values.
            EXPECT_TRUE(ui::guard([&] { q.post(); }));
        }
        EXPECT_EQ(termos(1002), "3:100");
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        EXPECT_FALSE(q.updatesPending());
    });
}
