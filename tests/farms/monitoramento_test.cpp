/*
 * Drives the farm editor's monitoring button and history grid against a demo database and a fake
 * monitoring service. The fixture opens the session and registers the fake; noEditor then opens
 * farm 1001 modally and runs a test's steps inside it, with respondePrioridade answering the
 * priority dialog when a step needs one. Results are checked in three places: what the editor
 * shows, the stored rows read through the admin connection, and the calls the fake received.
 * Dialog answers have to be set up before the click that opens the dialog, because that click
 * returns only once the dialog is closed.
 */
#include "farms/core/documentos_propriedade.h"
#include "farms/core/monitoramento_propriedade.h"
#include "farms/prioridade_monitoramento.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/core/session.h"
#include "framework/dbgrid.h"
#include "framework/modal.h"
#include "platform/db/database.h"
#include "support/fake_niceplanet.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;
using valto::test::FakeNicePlanet;
using json = nlohmann::ordered_json;

namespace {

// Farm 1001 of the demo: its orders 1001 and 1007 hold answered requests
// (rows 1 and 5), so its history starts closed.
class MonitoramentoPropriedade : public ::testing::Test {
protected:
    void SetUp() override {
        // Turns the monitoring integration on for the tests; ServiceNotInUseIsNeverCalled switches
        // it back off before it opens the editor.
        tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0;"
                  "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1");
        tdb.openSession(database);
        // the request goes by the company's purchase settings
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        closeAutonomousDatabase();
        fake.registra(tdb);
    }
    void TearDown() override {
        // The link opener is set through a free function and so outlives the fixture. The one set
        // in OnlyHttpLinksOpen holds a reference to a local vector, so it has to be cleared before
        // the next test.
        propriedades::defineAbridorLink({});
        closeAutonomousDatabase();
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    // Opens farm 1001 through the list, as a user would, and runs passo while the editor is modal.
    // A failed ASSERT inside passo returns from passo alone, so the close below still runs and
    // B_Altera's click can return.
    void noEditor(const std::function<void(TF_PropriedadeRuralDetalhe *)> &passo) {
        TF_PropriedadeRural w;
        w.show();
        w.Edit1->setText(QStringLiteral("101"));
        w.Edit1Exit();
        ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001));
        TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
        // Set up before the click on B_Altera, which blocks until the editor closes.
        test::whenModal([&](QDialog *) {
            passo(ed);
            ed->close();
        });
        w.B_Altera->click();
        w.close();
    }
    // Answers the priority dialog: checks what it shows, then confirms or cancels.
    void respondePrioridade(bool confirma, bool urgente = false, const QString &observacao = {}) {
        // Captures by value because the lambda runs later, when the dialog opens, and by then this
        // function has returned and its parameters are gone.
        test::whenModal([=](QDialog *d) {
            auto *p = qobject_cast<TF_OrdemCompraDetalhePrioridadeMonitoramento *>(d);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Prioridade Solicitação Monitoramento"));
            EXPECT_TRUE(p->rbNormal->isChecked());
            EXPECT_TRUE(p->edtObservacao->toPlainText().isEmpty());
            EXPECT_FALSE(p->pnlPropriedade->isVisible());   // the farm editor offers no farm
            if (!confirma) {
                p->B_Sair->click();
                return;
            }
            if (urgente) p->rbUrgente->setChecked(true);
            p->edtObservacao->setPlainText(observacao);
            p->btnSolicitar->click();
        });
    }

    // Lists the requests made from the farm itself, without a purchase order, as
    // request:situation:monitoring with "-" for a missing id. A new open request reads "7001:0:-".
    // The rows of orders 1001 and 1007 are left out. With no rows string_agg gives NULL, which
    // admin returns as "<null>".
    const std::string kProprias = "SELECT string_agg(coalesce(id_solicitacao, '-') || ':' || situacao_solicitacao"
                                  " || ':' || coalesce(id_monitoramento::text, '-'), ',' ORDER BY"
                                  " id_ordem_compra_monitoramento) FROM valto_pec.ordem_compra_monitoramento"
                                  " WHERE id_ordem_compra_gado IS NULL AND id_propriedade_rural = 1001";

    // Members are destroyed in reverse order, so the fake and the connection go before the test
    // database they work on. Keep tdb first.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    FakeNicePlanet fake;
};

} // namespace

// One button does both jobs, chosen by the state of the latest request: answered means a new
// request, open means a consult. The test clicks it once in each state and follows the same row
// through both.
TEST_F(MonitoramentoPropriedade, NewRequestThenConsultOfTheOpenRequest) {
    test::ScriptedDialogs dialogos;
    // One success message for each of the two clicks.
    dialogos.expect(QStringLiteral("Operação realizada com sucesso!")).expect(QStringLiteral("Operação realizada com sucesso!"));
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        // newest first: the latest request (row 5) is answered
        ASSERT_EQ(ed->Q_Monitoramento->recordCount(), 2);
        EXPECT_EQ(ed->Q_Monitoramento->fieldByName(QStringLiteral("ID_ORDEM_COMPRA_MONITORAMENTO")).asInteger(), 5);
        EXPECT_EQ(ed->btnIntegracaoNicePlanet->toolTip(), QStringLiteral("Solicitar Monitoramento"));

        respondePrioridade(true, true, QStringLiteral("Embarque na sexta"));
        ed->btnIntegracaoNicePlanet->click();
        // Situation 0 with no monitoring id: the service has taken the request but not answered it
        // yet.
        EXPECT_EQ(admin(kProprias), "7001:0:-");
        EXPECT_EQ(admin("SELECT usuario_solicitacao || '|' || (data_solicitacao IS NOT NULL) || '|' ||"
                        " coalesce(mensagem, '') FROM valto_pec.ordem_compra_monitoramento"
                        " WHERE id_solicitacao = '7001'"),
                  "COMPRADOR|true|");
        const auto pedidos = fake.chamadas("POST", "/api/solicitacao");
        ASSERT_EQ(pedidos.size(), 1u);
        const json corpo = json::parse(pedidos[0].body);
        // Urgent travels as the text "1", while the farm goes as the number 71001, not as its
        // local id 1001.
        EXPECT_EQ(corpo["prioridade"], "1");
        EXPECT_EQ(corpo["observacoes"], "Embarque na sexta");
        EXPECT_EQ(corpo["propriedade"], 71001);
        EXPECT_EQ(ed->btnIntegracaoNicePlanet->toolTip(), QStringLiteral("Consultar Monitoramento"));
        EXPECT_EQ(ed->Q_Monitoramento->fieldByName(QStringLiteral("DESCRICAO_SOLICITACAO")).asString(),
                  QStringLiteral("Em Aberto"));

        // the open request is consulted, no dialog
        fake.pedido(7001, "2", "", json::array({FakeNicePlanet::resposta(260500, 2)}));
        // The consult updates the existing row: "7001:0:-" becomes "7001:2:260500", and no second
        // row appears in the list.
        ed->btnIntegracaoNicePlanet->click();
        EXPECT_EQ(admin(kProprias), "7001:2:260500");
        EXPECT_EQ(admin("SELECT situacao_monitoramento || '|' || bioma || '|' || link_pdf_resultado || '|' ||"
                        " to_char(data_conclusao, 'DD/MM/YYYY HH24:MI') FROM valto_pec.ordem_compra_monitoramento"
                        " WHERE id_solicitacao = '7001'"),
                  "2|Cerrado|https://monitor.example/laudo/260500.pdf|16/12/2026 11:20");
        // Still the single POST of the first click, so the consult did not create another request.
        EXPECT_EQ(fake.chamadas("POST", "/api/solicitacao").size(), 1u);
        // Once answered, the request no longer counts as open and the button offers a new one
        // again.
        EXPECT_EQ(ed->btnIntegracaoNicePlanet->toolTip(), QStringLiteral("Solicitar Monitoramento"));
        EXPECT_EQ(ed->Q_Monitoramento->fieldByName(QStringLiteral("DESCRICAO_MONITORAMENTO")).asString(),
                  QStringLiteral("Alerta"));
    });
}

TEST_F(MonitoramentoPropriedade, ACancelledDialogSendsNothing) {
    test::ScriptedDialogs dialogos;
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        respondePrioridade(false);
        ed->btnIntegracaoNicePlanet->click();
    });
    EXPECT_EQ(fake.http.count(), 0u);
    EXPECT_EQ(admin(kProprias), "<null>");
    // A cancelled dialog leaves no trace in the integration log either.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_mat.integracao_log"), "0");
}

// The missing CAR is found after the priority is confirmed and before any call goes out. The
// attempt is still stored, with situation 3, no service ids and the same message the user saw.
TEST_F(MonitoramentoPropriedade, AFarmWithoutCarIsStoredAsInsufficientData) {
    tdb.admin("UPDATE valto_pec.propriedade_rural SET numero_car = NULL WHERE id_propriedade_rural = 1001");
    test::ScriptedDialogs dialogos;
    dialogos.expect(QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"));
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        respondePrioridade(true);
        ed->btnIntegracaoNicePlanet->click();
        EXPECT_EQ(ed->Q_Monitoramento->fieldByName(QStringLiteral("DESCRICAO_SOLICITACAO")).asString(),
                  QStringLiteral("Dados Insuficientes"));
    });
    EXPECT_EQ(fake.http.count(), 0u);
    EXPECT_EQ(admin(kProprias), "-:3:-");
    EXPECT_EQ(admin("SELECT mensagem FROM valto_pec.ordem_compra_monitoramento WHERE id_ordem_compra_gado IS NULL"),
              "Monitoramento Propriedade Rural - CAR não Informado");
}

// A farm being typed in has no stored row to hang a request on: the click
// asks for the farm to be saved and neither asks the priority nor calls out.
TEST_F(MonitoramentoPropriedade, AFarmNotYetSavedAsksToBeSavedFirst) {
    // noEditor does not serve here: it edits a stored farm, while this test needs the editor in
    // Insert state through B_Novo.
    test::ScriptedDialogs dialogos;
    dialogos.expect(propriedades::kGraveAntesMonitoramento);
    const std::string antes = admin("SELECT count(*) FROM valto_pec.ordem_compra_monitoramento");
    TF_PropriedadeRural w;
    w.show();
    w.Edit1->setText(QStringLiteral("101"));
    w.Edit1Exit();
    ASSERT_TRUE(w.B_Novo->isEnabled());
    // viuEditor proves the modal steps ran; without it, perguntou would stay false and pass even
    // if the editor never opened.
    bool viuEditor = false, perguntou = false;
    test::whenModal([&](QDialog *d) {
        auto *ed = qobject_cast<TF_PropriedadeRuralDetalhe *>(d);
        ASSERT_NE(ed, nullptr);
        viuEditor = true;
        ASSERT_EQ(ed->MainTable->state(), db::DataSetState::Insert);
        ed->PageControl1->setCurrentWidget(ed->tabHistoricoMonitoramento);
        // a priority dialog, should one show, is answered here rather than left waiting
        QTimer prioridade;
        prioridade.setInterval(2);
        // The click below would block inside a priority dialog, but that dialog's own event loop
        // keeps the timer firing, so it can be closed from here.
        QObject::connect(&prioridade, &QTimer::timeout, [&] {
            auto *p = ed->F_OrdemCompraDetalhePrioridadeMonitoramento;
            if (!p || !p->isVisible()) return;
            perguntou = true;
            p->B_Sair->click();
        });
        prioridade.start();
        ed->btnIntegracaoNicePlanet->click();
        prioridade.stop();
        // Drops the record being inserted before the editor closes.
        ed->MainTable->cancel();
        ed->close();
    });
    w.B_Novo->click();
    w.close();
    EXPECT_TRUE(viuEditor);
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(fake.http.count(), 0u);
    // Counts the whole table, since an unsaved farm has no id to filter by.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.ordem_compra_monitoramento"), antes);
}

TEST_F(MonitoramentoPropriedade, OnlyHttpLinksOpen) {
    // Gives the farm's two history rows one link of each kind: a file link on row 5 and an https
    // link on row 1.
    tdb.admin("UPDATE valto_pec.ordem_compra_monitoramento SET link_pdf_resultado = 'file:///etc/passwd'"
              " WHERE id_ordem_compra_monitoramento = 5;"
              "UPDATE valto_pec.ordem_compra_monitoramento SET link_pdf_resultado = 'https://monitor.example/l/1.pdf'"
              " WHERE id_ordem_compra_monitoramento = 1");
    std::vector<QString> abertos;
    // Records the addresses handed over for opening instead of starting a browser.
    propriedades::defineAbridorLink([&](const QUrl &u) {
        abertos.push_back(u.toString());
        return true;
    });
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        DbGrid *g = ed->grdMonitoramento;
        const int coluna = ed->Q_Monitoramento->fieldIndex(QStringLiteral("LINK_PDF_RESULTADO"));
        // The grid's column position may differ from the field's index in the query, so the column
        // is looked up by the field it shows.
        int visual = -1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->columnField(c).isValid() && g->columnField(c).index() == coluna) visual = c;
        ASSERT_GE(visual, 0);
        EXPECT_EQ(g->model()->headerData(visual, Qt::Horizontal).toString(), QStringLiteral("Arquivo Retorno NicePlanet"));
        for (int linha = 0; linha < 2; ++linha) {
            const QModelIndex i = g->model()->index(linha, visual);
            g->setCurrentIndex(i);
            emit g->clicked(i);
        }
    });
    EXPECT_EQ(abertos, std::vector<QString>{QStringLiteral("https://monitor.example/l/1.pdf")});
}

TEST_F(MonitoramentoPropriedade, HistoryGridIsBandedRequestMonitoringAndMessage) {
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        DbGrid *g = ed->grdMonitoramento;
        ASSERT_EQ(g->bands().size(), 3);
        EXPECT_EQ(g->bands()[0].caption, QStringLiteral("Solicitação"));
        EXPECT_EQ(g->bands()[1].caption, QStringLiteral("Monitoramento"));
        EXPECT_TRUE(g->bands()[2].caption.isEmpty());
        // the titles in the order they show: each band's columns together
        QStringList titulos;
        // Walks the visual positions and maps each to its model column, because the order on
        // screen is what is being checked; hidden columns are skipped.
        const QHeaderView *h = g->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                titulos << g->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
        ASSERT_GE(titulos.size(), 27);
        // "ID", "Data" and "Situação" come twice, first for the request and then for the
        // monitoring, so the band is what tells them apart.
        EXPECT_EQ(titulos.mid(0, 8), (QStringList{"ID", "Data", "Situação", "Usuário", "ID", "Data", "Situação", "Bioma"}));
        EXPECT_EQ(titulos[25], QStringLiteral("Arquivo Retorno NicePlanet"));
        EXPECT_EQ(titulos[26], QStringLiteral("Mensagem"));
        const QRect solicitacao = g->bandRect(0), monitoramento = g->bandRect(1);
        // Uses left + width because QRect::right() is one pixel less. Equality means the bands
        // touch with no gap or overlap.
        EXPECT_EQ(solicitacao.left() + solicitacao.width(), monitoramento.left());
        EXPECT_EQ(monitoramento.left() + monitoramento.width(), g->bandRect(2).left());
    });
}

// The history grid is wider than the editor: each band's caption reads in the
// part of its band in view, at the opening scroll and scrolled to the end.
TEST_F(MonitoramentoPropriedade, FaixasComTituloNaParteVisivel) {
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        // The tab must be current and its events processed before measuring, or the header would
        // not have its final width.
        ed->PageControl1->setCurrentWidget(ed->tabHistoricoMonitoramento);
        QApplication::processEvents();
        DbGrid *g = ed->grdMonitoramento;
        const QHeaderView *h = g->horizontalHeader();
        ASSERT_GT(h->length(), h->viewport()->width()); // the grid scrolls
        const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int passo = 0; passo < 2; ++passo) {
            SCOPED_TRACE(passo ? "no fim" : "ao abrir");
            if (passo) {
                g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
                QApplication::processEvents();
            }
            int vistas = 0;
            for (int b = 0; b < 2; ++b) {
                // Cuts the band down to what the viewport shows. A band at left -300 and 500 wide,
                // in a viewport 400 wide, leaves 0 to 199, and its caption has to fit there.
                const QRect faixa = g->bandRect(b).intersected(QRect(0, 0, h->viewport()->width(), h->height()));
                const int precisa = h->fontMetrics().horizontalAdvance(g->bands()[b].caption) + 2 * margem;
                // Too little of the band is in view for its text plus a margin on both sides, so
                // nothing is asked of its caption.
                if (faixa.width() < precisa) continue;
                ++vistas;
                const QRect r = g->bandCaptionRect(b);
                EXPECT_GE(r.width(), precisa) << g->bands()[b].caption.toStdString();
                EXPECT_GE(r.left(), faixa.left()) << g->bands()[b].caption.toStdString();
                EXPECT_LE(r.right(), faixa.right()) << g->bands()[b].caption.toStdString();
            }
            // Keeps the loop from passing with both bands skipped.
            EXPECT_GE(vistas, 1);
        }
    });
}

// A company that does not use the monitoring service never reaches it: the
// button is closed and a request asked for anyway sends nothing and shows nothing.
TEST_F(MonitoramentoPropriedade, ServiceNotInUseIsNeverCalled) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 0");
    const std::string todas = "SELECT count(*) FROM valto_pec.ordem_compra_monitoramento";
    const std::string antes = admin(todas);
    test::ScriptedDialogs nenhum;
    noEditor([&](TF_PropriedadeRuralDetalhe *ed) {
        EXPECT_FALSE(ed->btnIntegracaoNicePlanet->isEnabled());
        // Calls the handler directly, since click() does nothing on a disabled button. This shows
        // that the handler itself refuses, not just the button.
        ed->btnIntegracaoNicePlanetClick();
        EXPECT_EQ(ed->Q_Monitoramento->recordCount(), 2);
    });
    EXPECT_EQ(fake.http.count(), 0u);
    EXPECT_EQ(admin(todas), antes);
}
