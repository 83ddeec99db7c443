// The order editor's shell as the list opens it on the demo orders: the
// situation read again at show, view-only orders, the live-weight tabs, the
// modification approval at close and the list read again on the order.
#include "platform/db/transaction.h"
#include "../framework/modal.h"
#include "framework/detailgrid5.h"
#include "platform/db/database.h"
#include "purchase_orders/editor_janela/adiantamentos_ordem.h"
#include "purchase_orders/editor_janela/negociacao_janela.h"
#include "purchase_orders/editor_janela/ordem_compra_adiantamento.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class EditorCicloTest : public test::ListaOrdensTest {
protected:
    // Order `id` opened through the list's change button; `passo` runs inside
    // the editor, which it closes itself.
    void edita(TF_OrdemCompra &w, qlonglong id, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
        ASSERT_TRUE(w.MainTable->locate(QStringLiteral("Número Ordem Compra"), id)) << id;
        bool passou = false;
        test::whenModal([&](QDialog *d) {
            auto *ed = qobject_cast<TF_OrdemCompraDetalhe *>(d);
            ASSERT_NE(ed, nullptr);
            passo(*ed);
            passou = true;
        });
        w.B_Altera->click();
        EXPECT_TRUE(passou) << id;
    }
    static QString campo(TF_OrdemCompra &w, const char *nome) {
        return w.MainTable->fieldByName(QString::fromUtf8(nome)).asString();
    }
    static void saiSemPergunta(TF_OrdemCompraDetalhe &ed) {
        ScriptedDialogs nenhum;
        ed.B_Sair->click();
        EXPECT_FALSE(ed.isVisible());
    }
    static bool abaVisivel(QTabWidget *abas, QWidget *aba) { return abas->isTabVisible(abas->indexOf(aba)); }
};

} // namespace

// The situation is read again when the editor shows, with its text; a
// situation the editor does not name keeps the list's text. The row is saved
// with it, so closing asks nothing, and the list shows the order as stored.
TEST_F(EditorCicloTest, SituacaoRelidaAoMostrarComSuaDescricao) {
    // the parties by the schedule and the settlement alone, without the approval lock
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    struct Caso {
        const char *linha;
        qlonglong ordem;
        const char *mudaPara; // situation another process stores after the list read it
        const char *situacao, *descricao;
        bool escalaFechada; // rancher and farm kept
        bool negociacaoLivre; // its lot was released for billing: the advisor is held
    };
    const Caso casos[] = {
        {"Abate Bovino - Matriz", 1002, "FE", "FE", "Fechado", false, true},
        {"Abate Bovino - Matriz", 1007, nullptr, "AP", "Aprovado", false, true},
        {"Abate Bovino - Exportação", 1009, nullptr, "RE", "Recebida", true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem);
        auto w = abre(QString::fromUtf8(c.linha));
        if (c.mudaPara)
            tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = '" + std::string(c.mudaPara) +
                      "' WHERE id_ordem_compra_gado = " + std::to_string(c.ordem));
        edita(*w, c.ordem, [&](TF_OrdemCompraDetalhe &ed) {
            EXPECT_EQ(campo(*w, "Situação"), QString::fromLatin1(c.situacao));
            EXPECT_EQ(campo(*w, "Descrição Situação"), QString::fromUtf8(c.descricao));
            EXPECT_FALSE(ed.v_atualizando_situacao);
            for (QWidget *w : std::initializer_list<QWidget *>{ed.DBEdit2, ed.SpeedButton9, ed.DBEdit3, ed.SpeedButton10})
                EXPECT_EQ(w->isEnabled(), !c.escalaFechada) << w->objectName().toStdString();
            EXPECT_EQ(ed.DBEdit1->isEnabled(), c.negociacaoLivre);
            saiSemPergunta(ed);
        });
        EXPECT_EQ(situacao(c.ordem), c.situacao);
        EXPECT_EQ(campo(*w, "Número Ordem Compra").toLongLong(), c.ordem);
        EXPECT_EQ(campo(*w, "Situação"), QString::fromLatin1(c.situacao));
    }
}

// Where billing is not made from the order, a lot settled for good, or the
// list in consultation, shows the order read-only but for B_Sair; a settlement
// still open or cancelled keeps it editable, and only a settlement not
// cancelled locks the accessory-expense box.
TEST_F(EditorCicloTest, AcertoEncerradoOuConsultaSoMostram) {
    // the parties by the schedule and the settlement alone, without the approval lock
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    // the settled lot locks the order where billing is not made from the order
    tdb.admin("UPDATE valto.config_valto SET gera_faturamento_ordem_compra = 0");
    // order 1001: an open settlement; 1004: a closed but cancelled one on its lot
    tdb.admin("INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
              " VALUES (51, 1001, 1, 0, 0), (52, 1004, 1, 1, 1);"
              "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " data_abate, sequencia, numero_lote, quantidade, situacao) VALUES (61, 1004, 1, 1, '2026-12-17', 2, 2, 96, 'A');"
              "INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (52, 61)");
    struct Caso {
        qlonglong ordem;
        const char *modo;
        bool somenteLeitura, despesaAcessoria;
    };
    const Caso casos[] = {
        {1008, "O", true, false},  // its lot has a closed settlement
        {1002, "C", true, false},  // the list only consults
        {1001, "O", false, false}, // an open settlement
        {1004, "O", false, true},  // a closed settlement, cancelled
        {1002, "O", false, true},
    };
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.ordem) + c.modo);
        w->form = QString::fromLatin1(c.modo);
        edita(*w, c.ordem, [&](TF_OrdemCompraDetalhe &ed) {
            EXPECT_EQ(ed.modoLista, QString::fromLatin1(c.modo));
            EXPECT_EQ(ed.DBEdit1->isReadOnly(), c.somenteLeitura);
            EXPECT_EQ(ed.SpeedButton12->isEnabled(), !c.somenteLeitura);
            EXPECT_EQ(ed.B_Grava->isEnabled(), !c.somenteLeitura);
            EXPECT_EQ(ed.B_Novo->isEnabled(), !c.somenteLeitura);
            EXPECT_EQ(ed.DBGridItens->isEnabled(), !c.somenteLeitura);
            EXPECT_EQ(ed.rbFreteProdutor->isEnabled(), !c.somenteLeitura);
            EXPECT_FALSE(ed.SpeedButton25->isEnabled() && c.somenteLeitura);
            EXPECT_EQ(ed.DBCheckDesconsideraDespesaAcessoria->isEnabled(), c.despesaAcessoria);
            EXPECT_TRUE(ed.B_Sair->isEnabled());
            saiSemPergunta(ed);
        });
    }
    w->form = QStringLiteral("O");
}

// The live-weight tabs: the order-level one with negotiation by order, the
// lot-based one with negotiation by lot, neither when live weight is not shown.
TEST_F(EditorCicloTest, AbasDePesoVivo) {
    struct Caso {
        int visualiza, porLote;
        bool ordem, lote;
    };
    const Caso casos[] = {{1, 0, true, false}, {1, 1, false, true}, {0, 1, false, false}, {0, 0, false, false}};
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.visualiza) + "/" + std::to_string(c.porLote));
        tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET visualiza_negociacao_peso_vivo = " +
                  std::to_string(c.visualiza) + ", negociacao_peso_vivo_lote = " + std::to_string(c.porLote) +
                  " WHERE codigo_empresa = 1");
        edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
            EXPECT_EQ(abaVisivel(ed.PageControl1, ed.TabPesoVivo), c.ordem);
            EXPECT_EQ(abaVisivel(ed.PageControl1, ed.TabPesoVivoLote), c.lote);
            EXPECT_EQ(ed.PageControl1->currentWidget(), ed.TabGeral);
            EXPECT_EQ(ed.PageControl2->currentWidget(), ed.TabSheet2);
            saiSemPergunta(ed);
        });
    }
}

// Closing runs the modification approval only for a modification the order
// got while the editor was open.
TEST_F(EditorCicloTest, AprovacaoDaModificacaoSoParaUmaNovaModificacao) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    const std::string aprovada = "SELECT coalesce(usuario_aprovacao, '<null>') FROM valto_pec.modifica_oc"
                                 " WHERE id_modifica_oc = ";
    // order 1005 was opened for modification before: nothing new to approve
    edita(*w, 1005, [&](TF_OrdemCompraDetalhe &ed) { saiSemPergunta(ed); });
    EXPECT_EQ(sql(aprovada + "1"), "<null>");
    // order 1001 without one
    edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) { saiSemPergunta(ed); });
    EXPECT_EQ(sql("SELECT count(*) FROM valto_pec.modifica_oc WHERE usuario_aprovacao IS NOT NULL"), "0");

    // a modification made while the editor is open is approved at its close
    edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
        // as the modification action does it: in this session, mirrored into the row
        db::Database &banco = *w->MainTable->database();
        db::Transaction t(banco);
        w->MainTable->lockRowVersion();
        banco.exec(QStringLiteral("INSERT INTO valto_pec.modifica_oc (id_modifica_oc, id_ordem_compra_gado) VALUES (7, 1001)"));
        banco.exec(QStringLiteral("UPDATE valto_pec.ordem_compra_gado SET id_modifica_oc = 7 WHERE id_ordem_compra_gado = 1001"));
        w->MainTable->adoptRowVersion();
        t.commit();
        w->MainTable->fieldByName(QStringLiteral("ID_MODIFICA_OC")).setValue(7);
        ScriptedDialogs dialogos;
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::Yes);
        ed.B_Sair->click();
    });
    EXPECT_EQ(sql(aprovada + "7"), "COMPRADOR");
    EXPECT_EQ(sql(aprovada + "1"), "<null>");
}

// After the editor closes the list is read again and stays on the order, also
// when another order now sorts before it. The editor's advances window lives
// as long as the editor.
TEST_F(EditorCicloTest, ListaRelidaVoltaParaAOrdem) {
    // without the supply contracts, whose tab works out the contract order's prices into its row
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_contrato_mp = 0 WHERE codigo_empresa = 1");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    edita(*w, 1004, [&](TF_OrdemCompraDetalhe &ed) {
        ASSERT_FALSE(F_OrdemCompraAdiantamento.isNull());
        EXPECT_EQ(F_OrdemCompraAdiantamento->windowTitle(), QStringLiteral("Adiantamentos"));
        EXPECT_FALSE(F_OrdemCompraAdiantamento->isVisible());
        tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
                  " situacao, data_compra, data_abate) VALUES (999, 1, 1, 'PE', '2026-12-16', '2026-12-16')");
        saiSemPergunta(ed);
    });
    EXPECT_TRUE(F_OrdemCompraAdiantamento.isNull());
    EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
    EXPECT_EQ(campo(*w, "Número Ordem Compra"), QStringLiteral("1004"));
    const auto ids = ordens(*w);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 999), ids.end());
}

// The focused lot moves the negotiation lock: a lot not released frees it, a
// lot released for billing holds it while its undo is offered, and a lot a
// live settlement uses leaves it as the rules set it. Whenever the lock runs
// the advances' buttons follow the closed schedule, until the advances tab
// applies its own rule.
TEST_F(EditorCicloTest, TravaDaNegociacaoSegueOLoteFocado) {
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    struct Caso {
        const char *nome;
        std::string ajusta;
        bool livre;
    };
    const std::vector<Caso> casos = {
        {"liberado", "", false},
        {"liberacao desfeita", "UPDATE valto_pec.lote_abate SET data_liberacao_fat = NULL WHERE id_lote_abate = 4", true},
        {"liberado e em acerto",
         "UPDATE valto_pec.lote_abate SET data_liberacao_fat = '2026-12-10 10:00:00' WHERE id_lote_abate = 4;"
         "INSERT INTO valto_pec.acerto (id_acerto, id_ordem_compra_gado, codigo_empresa, encerrado, cancelado)"
         " VALUES (9003, 1009, 1, 0, 0); INSERT INTO valto_pec.acerto_lote (id_acerto, id_lote_abate) VALUES (9003, 4)",
         true},
    };
    auto w = abre(QStringLiteral("Abate Bovino - Exportação"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.ajusta.empty()) tdb.admin(c.ajusta);
        edita(*w, 1009, [&](TF_OrdemCompraDetalhe &ed) {
            for (QWidget *x : std::initializer_list<QWidget *>{ed.DBEdit1, ed.SpeedButton12, ed.DBEdit4, ed.b_moeda,
                                                               ed.AdrockDBDateTimeEdit1})
                EXPECT_EQ(x->isEnabled(), c.livre) << x->objectName().toStdString();
            // the lots tab focuses the lot again: the same lock
            ed.PageControl2->setCurrentWidget(ed.TabSheet12);
            EXPECT_EQ(ed.DBEdit1->isEnabled(), c.livre);
            saiSemPergunta(ed);
        });
    }

    // order 1009's schedule is closed: the lock opens the advances' buttons;
    // 1002's is not: it closes them. The tab then applies the advances' rule.
    for (const auto &[linha, ordem, escala] : {std::tuple{"Abate Bovino - Exportação", 1009, true},
                                                std::tuple{"Abate Bovino - Matriz", 1002, false}}) {
        SCOPED_TRACE(ordem);
        auto lista = abre(QString::fromUtf8(linha));
        edita(*lista, ordem, [&](TF_OrdemCompraDetalhe &ed) {
            ed.Negociacao->liberaDadosNegociacao(true);
            for (QToolButton *b : ed.Adiantamentos->Panel40->findChildren<QToolButton *>())
                EXPECT_EQ(b->isEnabled(), escala) << b->objectName().toStdString();
            ed.PageControl2->setCurrentWidget(ed.TabSheet5);
            EXPECT_EQ(ed.Adiantamentos->SpeedButton18->isEnabled(), ordem == 1002) << "RE refuses advances";
            ed.MainTable->cancel();
            saiSemPergunta(ed);
        });
    }
}

// Entering the lots saves the order first while it has no settlement; a new
// order from inside the editor saves the one being edited and starts a new
// row with every party field open.
TEST_F(EditorCicloTest, AbaDeLotesGravaENovaOrdemDoEditor) {
    const char *ordensDaMatriz =
        "SELECT string_agg(id_ordem_compra_gado::text, ',' ORDER BY id_ordem_compra_gado)"
        " FROM valto_pec.ordem_compra_gado WHERE codigo_empresa = 1";
    const std::string antes = sql(ordensDaMatriz);
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
        w->MainTable->fieldByName(QString::fromUtf8("Observação")).setValue(QStringLiteral("Revista na entrada dos lotes"));
        ed.PageControl2->setCurrentWidget(ed.TabSheet12);
        EXPECT_EQ(col(1001, "observacao"), "Revista na entrada dos lotes");
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);

        ed.PageControl2->setCurrentWidget(ed.TabSheet9);
        EXPECT_TRUE(ed.dados()->Q_Recebimento.active());
        w->MainTable->fieldByName(QString::fromUtf8("Observação")).setValue(QStringLiteral("Antes da nova ordem"));
        {
            ScriptedDialogs nenhum;
            ed.B_Novo->click();
        }
        EXPECT_EQ(col(1001, "observacao"), "Antes da nova ordem");
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Insert);
        EXPECT_EQ(campo(*w, "Descrição Situação"), QStringLiteral("Pendente"));
        EXPECT_EQ(ed.PageControl2->currentWidget(), ed.TabSheet2);
        for (QWidget *c : std::initializer_list<QWidget *>{ed.DBEdit1, ed.DBEdit2, ed.DBEdit3, ed.DBEdit7,
                                                           ed.DBEDT_ResponsavelAbate})
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(ed.DBEdit1->isReadOnly());
        EXPECT_TRUE(ed.DBEditPecuarista->isReadOnly());
        EXPECT_FALSE(ed.SpeedButton25->isEnabled()); // nothing to close before it is stored
        // nothing typed into the new order: leaving asks nothing
        ScriptedDialogs nenhum;
        ed.B_Sair->click();
    });
    EXPECT_EQ(sql(ordensDaMatriz), antes); // the new row was left unsaved
    EXPECT_EQ(w->MainTable->state(), db::DataSetState::Browse);
    EXPECT_FALSE(w->MainTable->updatesPending());
}

// Two sessions on one order: what the other stored after the list read the
// order is never written over by the editor's save.
TEST_F(EditorCicloTest, OutraSessaoMudouAOrdemESalvarEhRecusado) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET observacao = 'da outra sessão'"
                  " WHERE id_ordem_compra_gado = 1001");
        ed.DBMemoObservacao->setFocus();
        ed.DBMemoObservacao->setPlainText(QStringLiteral("deste editor"));
        ScriptedDialogs dialogos;
        dialogos.expect(db::kRegistroAlterado);
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_TRUE(w->MainTable->editing());
        dialogos.expect(ui::TF_DetailGrid5::IDS_1(), ui::No);
        ed.B_Sair->click();
    });
    EXPECT_EQ(col(1001, "observacao"), "da outra sessão");
    // read again, the list holds the stored row and its save goes through
    w->MainTable->refresh();
    edita(*w, 1001, [&](TF_OrdemCompraDetalhe &ed) {
        EXPECT_EQ(ed.DBMemoObservacao->toPlainText(), QStringLiteral("da outra sessão"));
        ed.DBMemoObservacao->setFocus();
        ed.DBMemoObservacao->setPlainText(QStringLiteral("deste editor"));
        ScriptedDialogs nenhum;
        ed.B_Grava->click();
    });
    EXPECT_EQ(col(1001, "observacao"), "deste editor");
}
