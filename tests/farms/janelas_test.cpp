/*
 * Drives the farm list, its editor and the postal-code search window as a user would, then
 * compares what they show with what the database holds. Most tests choose a rancher in the list,
 * arm a step with quandoModal, and click a button that opens the editor; the step runs inside that
 * window's event loop, before the click returns. Messages and questions are answered by a
 * ScriptedDialogs object created beforehand. Stored values are read through admin(), so a window's
 * own data is not taken as proof that something was saved. Some tests also bring in a second
 * session, a refusing trigger, or window and column measurements.
 */
#include "farms/cep_pesquisa.h"
#include "farms/propriedade_rural.h"
#include "farms/propriedade_rural_detalhe.h"
#include "framework/baseforms.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/errorwindow.h"
#include "framework/modal.h"
#include "host/module.h"
#include "platform/db/database.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// Runs `step` inside the event loop of the next modal window that shows.
void quandoModal(std::function<void(QDialog *)> step) {
    QList<QWidget *> antes = QApplication::topLevelWidgets();
    // The timer has no owner and removes itself once it has found a window. Until then it keeps
    // polling, so a step armed for a window that never opens can fire on a later one.
    auto *timer = new QTimer;
    timer->setInterval(2);
    // Captured by value, because this function returns long before the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, step, antes] {
        // Any visible modal dialog qualifies, including one that was already open, so this should
        // be armed while none is showing. With several open, the last one in the list is taken.
        QDialog *d = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<QDialog *>(w); c && c->isVisible() && c->isModal()) d = c;
        if (!d) return;
        // Stopped before the step runs: the step may open windows with event loops of their own,
        // where a live timer would fire again and repeat it.
        timer->stop();
        timer->deleteLater();
        // The step may destroy the window. The QPointer then turns null and the line after the
        // step leaves it alone.
        QPointer<QDialog> keep = d;
        step(d);
        // A step that stops early on a failed ASSERT would leave the window open and the test
        // waiting for ever; hiding the dialog lets its loop end.
        if (keep && keep->isVisible()) keep->hide();
    });
    timer->start();
}

class JanelasPropriedade : public ::testing::Test {
protected:
    // The setting is changed before the connection opens and before any test builds a window.
    void SetUp() override {
        tdb.admin("UPDATE valto.config_valto SET utiliza_webservice_cep = 0");
        database.open(tdb.settings());
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    test::TestDatabase tdb{"valto_demo_tpl"};
    // The windows receive no connection from the tests; the window tests share this name.
    db::Database database{QStringLiteral("Data_Base")};
};

// Setting the text moves no focus, so the exit handler that looks up the rancher and fills the
// list is called directly.
void escolhePecuarista(TF_PropriedadeRural &w, const QString &codigo) {
    w.Edit1->setText(codigo);
    w.Edit1Exit();
}

} // namespace

TEST_F(JanelasPropriedade, ListaAbreParaUmPecuarista) {
    TF_PropriedadeRural w;
    w.show();
    EXPECT_FALSE(w.B_Novo->isEnabled());
    EXPECT_EQ(w.MainTable->recordCount(), 0); // no rancher yet
    escolhePecuarista(w, QStringLiteral("101"));
    EXPECT_TRUE(w.B_Novo->isEnabled());
    // The expected number is counted in the database, so the test does not depend on how many demo
    // farms the rancher has.
    EXPECT_EQ(w.MainTable->recordCount(),
              std::stoi(admin("SELECT count(*) FROM valto_pec.propriedade_rural WHERE id_entidade = 101")));
    EXPECT_FALSE(w.DBText1->text().isEmpty());
    w.close();
}

TEST_F(JanelasPropriedade, NovaPropriedadePeloEditorBloqueadaEDesbloqueada) {
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    const int antes = w.MainTable->recordCount();

    // Created before the editor opens and consumed in this order: the first answers the save
    // without a distance, the second the save of the farm that posting a distance sets off.
    test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("É necessário informar a distância da propriedade rural"));
    dialogs.expect(QStringLiteral(
        "É necessário informar o bairro da propriedade Rural! Caso não tenha, preencha como \"Sem Bairro\"!"));
    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    quandoModal([&](QDialog *) {
        ed->DBEdit2->setFocus();
        // Typed through the control in lower case, while the queries below look for capitals, so
        // this also covers the conversion of what is typed.
        QTest::keyClicks(ed->DBEdit2, QStringLiteral("fazenda nova"));
        db::Query &q = *w.MainTable;
        q.fieldByName(QStringLiteral("INSCRICAO_PRODUTOR")).setValue(QStringLiteral("ISENTO"));
        q.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL")).setValue(2);
        q.fieldByName(QStringLiteral("CEP")).setValue(QStringLiteral("79601-001"));
        ed->DBEdit6Exit(); // the local register fills the address
        // Left empty so that the second refusal has something to refuse.
        q.fieldByName(QStringLiteral("BAIRRO")).setValue(QVariant());
        ed->B_Grava->click(); // refused: no distance yet
        EXPECT_TRUE(ed->isVisible());

        // the first distance saves the farm, whose checks refuse it: neither is written
        db::Query &d = *ed->Q_Propriedade_Rural_Distancia;
        ed->SpeedButton5->click();
        ASSERT_EQ(d.state(), db::DataSetState::Insert);
        d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(1);
        d.fieldByName(QStringLiteral("DISTANCIA_ASFALTO")).setValue(40);
        d.fieldByName(QStringLiteral("DISTANCIA_TERRA")).setValue(7);
        // 40 + 7: the total is ready as soon as both parts are set, before the row is posted.
        EXPECT_EQ(d.fieldByName(QStringLiteral("DISTANCIA_TOTAL")).asDecimal(), Decimal(47));
        // The company name follows from the code set above; nothing here assigns it.
        EXPECT_FALSE(d.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString().isEmpty());
        EXPECT_ANY_THROW(d.post());
        // The refusal must leave both rows in insert state, so the user can correct the farm and
        // post the same distance again.
        EXPECT_EQ(q.state(), db::DataSetState::Insert);
        EXPECT_EQ(d.state(), db::DataSetState::Insert);
        EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.propriedade_rural WHERE descricao = 'FAZENDA NOVA'"), "0");

        q.fieldByName(QStringLiteral("BAIRRO")).setValue(QStringLiteral("CENTRO"));
        d.post(); // the farm, then its distance
        // trim_scale drops trailing zeros, so the comparison does not depend on the scale of the
        // numeric columns.
        EXPECT_EQ(admin("SELECT concat_ws('|', d.codigo_empresa, trim_scale(d.distancia_asfalto), trim_scale(d.distancia_terra))"
                        " FROM valto_pec.propriedade_rural_distancia d JOIN valto_pec.propriedade_rural p"
                        " USING (id_propriedade_rural) WHERE p.descricao = 'FAZENDA NOVA'"),
                  "1|40|7");
        ed->B_Grava->click();
        EXPECT_FALSE(ed->isVisible());
    });
    w.B_Novo->click();
    // ASSERT because the next checks index the list. Both refusals happened during the single
    // click above.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].icon, Icon::Warning);
    EXPECT_EQ(dialogs.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(w.MainTable->recordCount(), antes + 1);
    // The street was never typed: it came from the postal code. The district is the one entered
    // after the refusal.
    EXPECT_EQ(admin("SELECT concat_ws('|', descricao, inscricao_produtor, endereco, bairro, trim_scale(aliquota_funrural))"
                    " FROM valto_pec.propriedade_rural WHERE id_entidade = 101 AND descricao = 'FAZENDA NOVA'"),
              "FAZENDA NOVA|ISENTO|AVENIDA CAPITAO OLINTO MANCINI|CENTRO|2");
    // Kept as text because it is joined into the SQL further down.
    const std::string id = admin(
        "SELECT id_propriedade_rural FROM valto_pec.propriedade_rural WHERE descricao = 'FAZENDA NOVA'");

    // block, then unblock, through the list
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), QString::fromStdString(id)));
    EXPECT_EQ(w.B_Bloquear->text(), QStringLiteral("&Bloquear"));
    // Two reasons, used in turn by the block and the unblock.
    test::ScriptedDialogs motivos;
    motivos.expectInput(QStringLiteral("Motivo: "), QStringLiteral("cerca caída"));
    motivos.expectInput(QStringLiteral("Motivo: "), QStringLiteral("cerca refeita"));
    w.B_Bloquear->click();
    // The caption names the next action, so it must change as soon as the farm is blocked.
    EXPECT_EQ(w.B_Bloquear->text(), QStringLiteral("&Desbloquear"));
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).asString(), QStringLiteral("B"));
    EXPECT_EQ(w.Q_HistoricoBloqueioPropriedade->recordCount(), 1);
    w.B_Bloquear->click();
    EXPECT_EQ(w.B_Bloquear->text(), QStringLiteral("&Bloquear"));
    // Each click adds a row instead of changing the previous one, so the history keeps both
    // reasons and the user in order.
    EXPECT_EQ(admin("SELECT string_agg(tipo || ':' || motivo || ':' || usuario, ',' ORDER BY sequencial_historico_bloqueio)"
                    " FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = " + id),
              "B:cerca caída:COMPRADOR,D:cerca refeita:COMPRADOR");
    // Both rows must carry a time within an hour of the database's clock; the margin keeps a slow
    // run from failing.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = " + id +
                    " AND abs(extract(epoch FROM data - now()::timestamp(0))) < 3600"),
              "2");
    EXPECT_EQ(w.MainTable->state(), db::DataSetState::Browse);
    w.close();
}

// The distances of a farm already saved: each post and delete is written at once.
TEST_F(JanelasPropriedade, DistanciasGravadasAoPostar) {
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    // Picks a farm that already has a distance, so the test starts from a list that is not empty.
    const std::string id = admin("SELECT min(id_propriedade_rural) FROM valto_pec.propriedade_rural_distancia d"
                                 " JOIN valto_pec.propriedade_rural p USING (id_propriedade_rural)"
                                 " WHERE p.id_entidade = 101");
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), QString::fromStdString(id)));
    // plant 2 free for the row added below: one distance per plant
    tdb.admin("DELETE FROM valto_pec.propriedade_rural_distancia WHERE codigo_empresa = 2 AND id_propriedade_rural = " + id);
    const std::string distancias = "SELECT count(*) FROM valto_pec.propriedade_rural_distancia"
                                   " WHERE id_propriedade_rural = " + id;
    // Counted after plant 2 was cleared, since the later checks are relative to this number.
    const int antes = std::stoi(admin(distancias));

    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    // Exactly two messages are foreseen, the incomplete distance and the delete question. The
    // count at the end shows that the abandoned empty row caused none.
    test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Informe a distância corretamente! "));
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
    quandoModal([&](QDialog *) {
        db::Query &d = *ed->Q_Propriedade_Rural_Distancia;
        EXPECT_EQ(d.recordCount(), antes);
        ed->SpeedButton5->click();
        d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(999); // no such plant
        // An unknown code leaves the name empty at once; the row has not been posted yet.
        EXPECT_TRUE(d.fieldByName(QStringLiteral("RAZAO_SOCIAL")).isNull());
        d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(2);
        d.fieldByName(QStringLiteral("DISTANCIA_ASFALTO")).setValue(15);
        // The missing part counts as zero in the total, yet posting is still refused until it is
        // filled in.
        EXPECT_EQ(d.fieldByName(QStringLiteral("DISTANCIA_TOTAL")).asDecimal(), Decimal(15));
        EXPECT_ANY_THROW(d.post()); // only the paved distance
        EXPECT_EQ(d.state(), db::DataSetState::Insert);
        d.fieldByName(QStringLiteral("DISTANCIA_TERRA")).setValue(4);
        // The database is read right after this, with the editor still open, to show that a post
        // does not wait for the farm to be saved.
        d.post();
        EXPECT_EQ(std::stoi(admin(distancias)), antes + 1);

        ed->SpeedButton5->click(); // a row left empty is dropped without a word
        // The post still throws, but unlike the incomplete row above, this one is discarded and
        // the list returns to browsing.
        EXPECT_ANY_THROW(d.post());
        EXPECT_EQ(d.state(), db::DataSetState::Browse);
        EXPECT_EQ(d.recordCount(), antes + 1);

        // 15 is the paved distance entered above, so this finds the test's own row and not one the
        // farm already had.
        ASSERT_TRUE(d.locate(QStringLiteral("DISTANCIA_ASFALTO"), 15));
        ed->SpeedButton7->click();
        EXPECT_EQ(d.recordCount(), antes);
        EXPECT_EQ(std::stoi(admin(distancias)), antes);
        ed->close();
    });
    w.B_Altera->click();
    EXPECT_EQ(dialogs.shown().size(), 2u);
    w.close();
}

// The database refuses a second distance to one plant and an unknown plant; the
// error window words each refusal and the row stays in the list to be mended.
TEST_F(JanelasPropriedade, DistanciaRepetidaOuEmpresaInexistenteRecusadaPeloBanco) {
    // A company code the database will refuse, with the exact words the error window must show for
    // it.
    struct Caso {
        int empresa;
        const char *palavras;
    };
    const Caso casos[] = {
        {1, "Já existe distância cadastrada para esta empresa (Código Empresa) nesta propriedade."},
        {999, "A empresa informada em Código Empresa não está cadastrada."},
    };
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("102"));
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1008));
    const std::string distancias = "SELECT string_agg(codigo_empresa || ':' || trim_scale(distancia_asfalto), ','"
                                   " ORDER BY codigo_empresa) FROM valto_pec.propriedade_rural_distancia"
                                   " WHERE id_propriedade_rural = 1008";
    // The farm has one distance, to company 1, so using code 1 again breaks the one-per-company
    // rule. Code 999 fails because no such company exists.
    const std::string antes = admin(distancias);
    EXPECT_EQ(antes, "1:60");

    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    quandoModal([&](QDialog *) {
        db::Query &d = *ed->Q_Propriedade_Rural_Distancia;
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.empresa);
            ed->SpeedButton5->click();
            d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(c.empresa);
            d.fieldByName(QStringLiteral("DISTANCIA_ASFALTO")).setValue(33);
            d.fieldByName(QStringLiteral("DISTANCIA_TERRA")).setValue(1);
            // Kept as an exception_ptr because the error window takes the exception itself and
            // works out the wording from it.
            std::exception_ptr erro;
            try {
                d.post();
            } catch (...) {
                erro = std::current_exception();
            }
            // If the post had succeeded there would be no exception to translate below.
            ASSERT_TRUE(erro);
            // The stored distance plus the refused one, which is still pending in the list but
            // absent from the table.
            EXPECT_EQ(d.recordCount(), 2); // still listed, waiting to be mended
            EXPECT_TRUE(d.updatesPending());
            EXPECT_EQ(admin(distancias), antes);

            TF_Erro janela;
            QString mostrado;
            // Translate shows the error window modally, so the reader is armed first. It copies
            // the text and then closes the window so that the call can return.
            test::whenModal([&](QDialog *) {
                mostrado = janela.Memo1->toPlainText();
                janela.SpeedButton1->click();
            });
            janela.Translate(erro);
            EXPECT_EQ(mostrado, QString::fromUtf8(c.palavras));
            // Discards the refused row; otherwise the next case would start with two rows and its
            // count would be wrong.
            d.cancelUpdates();
            EXPECT_EQ(d.recordCount(), 1);
        }
        ed->close();
    });
    w.B_Altera->click();
    // Read once more after the editor has closed, in case closing sent a leftover row.
    EXPECT_EQ(admin(distancias), antes);
    w.close();
}

TEST_F(JanelasPropriedade, ExportAbreAListaDePropriedades) {
    // The call returns with the window still open, so no modal step is needed; the window is then
    // found through the host's pointer.
    Ex_F_PropriedadeRural(nullptr, false);
    QPointer<QDialog> janela = host::F_PropriedadeRural;
    ASSERT_FALSE(janela.isNull());
    EXPECT_NE(qobject_cast<TF_PropriedadeRural *>(janela.data()), nullptr);
    EXPECT_TRUE(janela->isVisible());
    janela->close();
    // Closing may or may not have freed the window. The QPointer is null if it did, and deleting
    // null does nothing.
    delete janela.data();
}

// A modeless list still shown when the module unloads, with a code typed in
// the focused rancher field: freed without running the field's exit check on a
// half-destroyed window.
TEST_F(JanelasPropriedade, JanelaAbertaLiberadaAoDescarregar) {
    Ex_F_PropriedadeRural(nullptr, false);
    QPointer<QDialog> janela = host::F_PropriedadeRural;
    auto *w = qobject_cast<TF_PropriedadeRural *>(janela.data());
    // ASSERT because the pointer is used on the next lines.
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    w->Edit1->setFocus();
    w->Edit1->setText(QStringLiteral("999999"));
    // Lets the pending activation and focus events arrive, so the field is in the state a user
    // would leave it in when the window is destroyed.
    QApplication::processEvents();
    test::ScriptedDialogs nenhum; // no message may show
    destroyWindow(w); // as the module's unload does
    // The QPointer turns null only when the object has really been deleted, not merely hidden.
    EXPECT_TRUE(janela.isNull());
}

TEST(JanelaPesquisaCep, DevolveALinhaEscolhidaComOk) {
    integrations::TF_CEP cep;
    // Fills the result table directly, so the window has two rows to choose from without any
    // lookup taking place. The rows differ in code and street.
    cep.CDS.recria({{QStringLiteral("5002704"), QStringLiteral("79002000"), QStringLiteral("RUA A"), QStringLiteral("MS"),
                     QStringLiteral("CAMPO GRANDE"), QStringLiteral("CENTRO")},
                    {QStringLiteral("5002704"), QStringLiteral("79002100"), QStringLiteral("RUA B"), QStringLiteral("MS"),
                     QStringLiteral("CAMPO GRANDE"), QStringLiteral("CENTRO")}});
    quandoModal([](QDialog *d) {
        auto *w = qobject_cast<TF_CEPPesquisa *>(d);
        ASSERT_NE(w, nullptr);
        // Rows count from zero, so this is RUA B and the answer expected below is 1.
        w->Resultados->selectRow(1);
        w->B_OK->click();
    });
    // janela(nullptr) builds a function, and calling that with cep opens the window. Its result is
    // the chosen row's index.
    EXPECT_EQ(TF_CEPPesquisa::janela(nullptr)(cep), std::optional<int>(1));

    // not confirmed: nothing chosen, and the lookup answers -2 with its data untouched
    quandoModal([](QDialog *d) { qobject_cast<TF_CEPPesquisa *>(d)->B_Cancela->click(); });
    // Here the chooser is passed to Pesquisa instead of being called directly, which checks how
    // the lookup itself reports a cancelled choice.
    EXPECT_EQ(cep.Pesquisa(TF_CEPPesquisa::janela(nullptr)), integrations::TF_CEP::kNaoConfirmado);
    EXPECT_TRUE(cep.Dados.CEP.isEmpty());
}

namespace {

// Returns the captions in model order and leaves hidden columns out, so a comparison fixes both
// the set and the sequence the user sees.
QStringList titulosVisiveis(const DbGrid *g) {
    QStringList t;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) t << g->model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

// Every column at least as wide as its caption, all of them inside the grid.
void colunasCabem(const DbGrid *g) {
    // Hidden columns are not skipped here, unlike in titulosVisiveis.
    int total = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
        // Measured with the header's own font, which need not be the font of the cells.
        EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
        total += g->columnWidth(c);
    }
    // The viewport leaves out the frame and the scroll bars, so a total within it means that no
    // sideways scrolling is needed.
    EXPECT_LE(total, g->viewport()->width()) << g->objectName().toStdString();
}

// The window fits the smallest screen served and shows each of these controls whole.
void cabeNaTela(QWidget *janela, const QList<QWidget *> &controles) {
    EXPECT_LE(janela->width(), 1280);
    EXPECT_LE(janela->height(), 800);
    // Below its minimum size hint a layout has to squeeze its contents, so fitting the screen is
    // not enough by itself.
    EXPECT_GE(janela->width(), janela->minimumSizeHint().width());
    EXPECT_GE(janela->height(), janela->minimumSizeHint().height());
    for (QWidget *c : controles) {
        // Controls may sit inside nested panels, so their corner is first mapped to the window's
        // coordinates. The whole rectangle must then lie within the window.
        const QRect r(c->mapTo(janela, QPoint(0, 0)), c->size());
        EXPECT_TRUE(janela->rect().contains(r)) << c->objectName().toStdString() << " " << r.x() << "," << r.y()
                                                << " " << r.width() << "x" << r.height();
    }
}

} // namespace

TEST_F(JanelasPropriedade, GradesMostramAsColunasDaTelaEJanelasCabemNaTela) {
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    // Pending layout and resize events are handled before anything is measured; without this the
    // sizes could still be the initial ones.
    QApplication::processEvents();
    QList<QWidget *> barra;
    // Only the bar's own buttons are taken, not ones nested in other widgets, and hidden ones are
    // left out because they have no place to check.
    for (QToolButton *b : w.ToolBar1->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden()) barra << b;
    cabeNaTela(&w, barra << w.Edit1 << w.SpeedButton12 << w.DBGrid1);
    EXPECT_EQ(titulosVisiveis(w.DBGrid1),
              (QStringList{QStringLiteral("Código"), QStringLiteral("Inscrição Produtor"), QStringLiteral("Nome"),
                           QStringLiteral("Cidade"), QStringLiteral("Bairro"), QStringLiteral("UF"),
                           QStringLiteral("Distância KM")}));
    colunasCabem(w.DBGrid1);

    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001)); // blocked once, released
    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    quandoModal([&](QDialog *) {
        QList<QWidget *> gerais;
        // Collected when the editor is already open on this page, so the visibility test picks out
        // what the user really sees on it.
        for (QWidget *c : ed->TabSheet1->findChildren<QWidget *>())
            if (c->isVisible()) gerais << c;
        cabeNaTela(ed, gerais);

        // Pages that are not in front are not visible, so each one is brought forward and its
        // events processed before it is measured.
        ed->PageControl1->setCurrentWidget(ed->TabSheet9);
        QApplication::processEvents();
        cabeNaTela(ed, {ed->DBGrid2, ed->SpeedButton5, ed->SpeedButton7});
        EXPECT_EQ(titulosVisiveis(ed->DBGrid2),
                  (QStringList{QStringLiteral("Código Empresa"), QStringLiteral("Razão Social"),
                               QStringLiteral("Distância Asfalto"), QStringLiteral("Distância Terra"),
                               QStringLiteral("Distância Total")}));
        colunasCabem(ed->DBGrid2);

        ed->PageControl1->setCurrentWidget(ed->TabSheet2);
        QApplication::processEvents();
        // the list is not read again under the row being edited
        EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger(), 1001);
        // Showing the history page must leave the list's row in editing; reading the list again
        // there would lose the user's unsaved changes.
        EXPECT_EQ(w.MainTable->state(), db::DataSetState::Edit);
        // One row for the block and one for the release of this farm.
        EXPECT_EQ(ed->DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(titulosVisiveis(ed->DBGrid1), (QStringList{QStringLiteral("Data"), QStringLiteral("Motivo"),
                                                             QStringLiteral("Tipo"), QStringLiteral("Usuário")}));
        colunasCabem(ed->DBGrid1);
        ed->close();
    });
    w.B_Altera->click();
    w.close();
}

// The local register fills street, city and state; the district the user
// typed is never filled nor cleared by it.
TEST_F(JanelasPropriedade, CepLocalNaoMexeNoBairro) {
    // The cases cover a register entry with a street, one with a street and an empty district, and
    // one without a street. The trailing notes give the register's own district, which must not
    // appear in the field.
    struct Caso {
        const char *cep;
        const char *bairroDigitado; // nullptr: empty
        const char *endereco;       // nullptr: cleared (no street in the register)
        const char *cidade;
    } casos[] = {
        {"79601-001", "VILA NOVA", "AVENIDA CAPITAO OLINTO MANCINI", "Três Lagoas"}, // register district: CENTRO
        {"79804-970", nullptr, "RODOVIA MS-162", nullptr},                         // register district: ZONA RURAL
        {"68500-000", "SEDE", nullptr, nullptr},
    };
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1001));
    TF_PropriedadeRuralDetalhe *ed = w.F_PropriedadeRuralDetalhe;
    // The editor is never opened in this test, so it is given the list's query by hand before its
    // exit handler is called.
    ed->MainTable = w.MainTable;
    db::Query &q = *w.MainTable;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cep);
        q.edit();
        // An old street is put in first so that a replaced street and a cleared one can both be
        // told from a field that was not touched.
        q.fieldByName(QStringLiteral("ENDERECO")).setValue(QStringLiteral("RUA ANTIGA"));
        q.fieldByName(QStringLiteral("BAIRRO")).setValue(c.bairroDigitado ? QVariant(QString::fromUtf8(c.bairroDigitado))
                                                                            : QVariant());
        q.fieldByName(QStringLiteral("CEP")).setValue(QString::fromLatin1(c.cep));
        ed->DBEdit6Exit();
        // An empty field reads as empty text, so the case without a typed district is compared
        // with an empty string.
        EXPECT_EQ(q.fieldByName(QStringLiteral("BAIRRO")).asString(),
                  c.bairroDigitado ? QString::fromUtf8(c.bairroDigitado) : QString());
        EXPECT_EQ(q.fieldByName(QStringLiteral("ENDERECO")).asString(),
                  c.endereco ? QString::fromUtf8(c.endereco) : QString());
        EXPECT_FALSE(q.fieldByName(QStringLiteral("UF")).asString().isEmpty());
        // Here a null means that the city is not checked, whereas a null street means that it must
        // be empty.
        if (c.cidade) { EXPECT_EQ(q.fieldByName(QStringLiteral("CIDADE")).asString(), QString::fromUtf8(c.cidade)); }
        // Throws the edit away so that each case starts from the stored row and nothing is saved.
        q.cancel();
    }
    w.close();
}

// A refused block (the row fails its save checks) leaves the list as it was,
// so the next click blocks again instead of unblocking a farm never blocked.
TEST_F(JanelasPropriedade, BloqueioRecusadoDeixaAListaComoEstava) {
    // The district is removed before the list reads the farm, so that blocking it meets a row
    // which fails its checks.
    tdb.admin("UPDATE valto_pec.propriedade_rural SET bairro = NULL WHERE id_propriedade_rural = 1005");
    const std::string historico =
        "SELECT count(*) FROM valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 1005";
    const std::string antes = admin(historico);
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1005));
    // The state and caption are remembered instead of assumed, since the test only needs them to
    // stay as they were.
    const QString situacao = w.MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).asString();
    const QString legenda = w.B_Bloquear->text();

    test::ScriptedDialogs dialogs;
    // Each click asks for the reason first and only then reports the missing district, so the pair
    // is queued once per click.
    for (int i = 0; i < 2; ++i) {
        dialogs.expectInput(QStringLiteral("Motivo: "), QStringLiteral("vacina atrasada"));
        dialogs.expect(QStringLiteral("É necessário informar o bairro da propriedade Rural!"));
    }
    // The second round is the real test: had the first refusal left the list showing a block, the
    // next click would take the unblock path and these checks would differ.
    for (int i = 0; i < 2; ++i) {
        w.B_Bloquear->click();
        EXPECT_EQ(w.B_Bloquear->text(), legenda) << i;
        EXPECT_EQ(w.MainTable->state(), db::DataSetState::Browse) << i;
        EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger(), 1005) << i;
        EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).asString(), situacao) << i;
        // Nothing may stay queued either, or a later save would send the refused change.
        EXPECT_FALSE(w.MainTable->updatesPending()) << i;
        EXPECT_EQ(admin(historico), antes) << i;
    }
    w.close();
}

// Blocking writes the history row only: a change another session made to the
// farm after this list read it survives.
TEST_F(JanelasPropriedade, BloqueioNaoRegravaAPropriedadeLidaAntes) {
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 1006));
    ASSERT_EQ(w.B_Bloquear->text(), QStringLiteral("&Bloquear"));

    // A second connection with its own name, opened after the list has read farm 1006, so the list
    // now holds outdated values.
    db::Database outra{QStringLiteral("OutraSessao")};
    outra.open(tdb.settings());
    outra.exec(QStringLiteral("UPDATE valto_pec.propriedade_rural SET observacao = :obs, telefone = :tel"
                              " WHERE id_propriedade_rural = 1006"),
               {{QStringLiteral("obs"), QStringLiteral("Gado vacinado em dezembro")},
                {QStringLiteral("tel"), QStringLiteral("(67) 99999-0000")}});
    outra.close();

    test::ScriptedDialogs dialogs;
    dialogs.expectInput(QStringLiteral("Motivo: "), QStringLiteral("embargo"));
    w.B_Bloquear->click();
    EXPECT_EQ(w.B_Bloquear->text(), QStringLiteral("&Desbloquear"));
    // The new state is visible in the list without the farm's row being left in editing or waiting
    // to be sent.
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("SITUACAO_BLOQUEIO")).asString(), QStringLiteral("B"));
    EXPECT_EQ(w.MainTable->state(), db::DataSetState::Browse);
    EXPECT_FALSE(w.MainTable->updatesPending());
    // Had blocking written back the row as the list read it, the older note and telephone would
    // have replaced these.
    EXPECT_EQ(admin("SELECT concat_ws('|', observacao, telefone) FROM valto_pec.propriedade_rural"
                    " WHERE id_propriedade_rural = 1006"),
              "Gado vacinado em dezembro|(67) 99999-0000");
    // The farm had no history before, so the only entry is the one just made.
    EXPECT_EQ(admin("SELECT string_agg(tipo || ':' || motivo, ',') FROM valto_pec.historico_bloqueio_propriedade"
                    " WHERE id_propriedade_rural = 1006"),
              "B:embargo");
    w.close();
}

// Deleting a farm takes its distances and block history in the same
// transaction; a farm in use is refused in words, and after any refusal the
// same farm stays current.
TEST_F(JanelasPropriedade, ExclusaoLevaDistanciasEHistoricoOuRecusa) {
    // The two names begin with Z to come last in the list, 9002 after 9001. The trigger refuses
    // only farm 9002, which leaves 9001 free for the successful case.
    tdb.admin("INSERT INTO valto_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, bairro,"
              " aliquota_funrural) VALUES (9001, 101, 'ZZ CRIADA POR ENGANO', 'CENTRO', 1),"
              " (9002, 101, 'ZZZ ULTIMA DA LISTA', 'CENTRO', 1);"
              "INSERT INTO valto_pec.propriedade_rural_distancia VALUES (9101, 9001, 1, 10, 2), (9102, 9002, 1, 20, 3);"
              "INSERT INTO valto_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio,"
              " id_propriedade_rural, tipo, motivo) VALUES (9201, 9001, 'B', 'teste'), (9202, 9002, 'B', 'teste');"
              // the database itself refuses the last farm's delete
              "CREATE FUNCTION valto_pec.recusa_9002() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
              " IF OLD.id_propriedade_rural = 9002 THEN RAISE EXCEPTION 'exclusão recusada'; END IF; RETURN OLD; END $$;"
              "CREATE TRIGGER recusa_9002 BEFORE DELETE ON valto_pec.propriedade_rural"
              " FOR EACH ROW EXECUTE FUNCTION valto_pec.recusa_9002()");
    // Counts farm, distances and history for one id: 1|1|1 is untouched and 0|0|0 is gone.
    auto linhas = [&](const std::string &id) {
        return admin("SELECT concat_ws('|', (SELECT count(*) FROM valto_pec.propriedade_rural WHERE"
                     " id_propriedade_rural = " + id + "), (SELECT count(*) FROM valto_pec.propriedade_rural_distancia"
                     " WHERE id_propriedade_rural = " + id + "), (SELECT count(*) FROM"
                     " valto_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = " + id + "))");
    };
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    db::Query &q = *w.MainTable;
    // The last row is used because removing it from the list would have to move the cursor to
    // another farm, so a cursor lost after a refusal shows clearly.
    q.last();
    ASSERT_EQ(q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger(), 9002);
    const int total = q.recordCount();
    auto atual = [&] { return q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger(); };

    {   // refused by the database: rolled back, the farm still current
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
        // The handler is called directly and not through click(), so the exception reaches this
        // check without passing through Qt's signal delivery.
        EXPECT_ANY_THROW(w.B_ExcluiClick());
        EXPECT_EQ(atual(), 9002);
        EXPECT_EQ(q.recordCount(), total);
        // The distances and history are back as well, which shows that they were removed in the
        // same transaction as the refused farm.
        EXPECT_EQ(linhas("9002"), "1|1|1");
    }
    {   // in use by an order: refused before the question
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_propriedade_rural_receb = 9002"
                  " WHERE id_ordem_compra_gado = 1004");
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral(
            "Não é possível excluir a Propriedade Rural: ela está em uso em Ordens de Compra de Gado!"));
        // Only the refusal is scripted, because the question is not to be asked for a farm in use.
        w.B_ExcluiClick();
        EXPECT_EQ(atual(), 9002);
        EXPECT_EQ(linhas("9002"), "1|1|1");
    }
    {   // free: gone with its distances and history
        ASSERT_TRUE(q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), 9001));
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja excluir registro?"), Yes);
        w.B_ExcluiClick();
        EXPECT_EQ(linhas("9001"), "0|0|0");
        EXPECT_EQ(q.recordCount(), total - 1);
        // Deleting one farm must leave the neighbour's dependents alone.
        EXPECT_EQ(linhas("9002"), "1|1|1");
    }
    w.close();
}

// Two sessions on one farm: the editor's save of a farm another session
// changed after the list read it is refused, and that change stays.
TEST_F(JanelasPropriedade, SalvarPropriedadeMudadaPorOutraSessaoEhRecusado) {
    TF_PropriedadeRural w;
    w.show();
    escolhePecuarista(w, QStringLiteral("101"));
    ASSERT_FALSE(w.MainTable->isEmpty());
    // Whichever farm comes first will do; its id is kept as text for the SQL below.
    const std::string id = w.MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asString().toStdString();
    auto outro = tdb.connect(test::kOther, test::kOtherPassword);
    test::ScriptedDialogs dialogs;
    quandoModal([&](QDialog *d) {
        // Made while the editor is open, so the list has already read the row and its copy is now
        // older than the stored one.
        test::exec(outro.get(), "UPDATE valto_pec.propriedade_rural SET observacao = 'da outra sessão'"
                                " WHERE id_propriedade_rural = " + id);
        // A different column from the one the other session changed: the save is refused because
        // the row changed at all, not because both touched the same value.
        w.MainTable->fieldByName(QStringLiteral("TELEFONE")).setValue(QStringLiteral("(67) 3000-0000"));
        dialogs.expect(db::kRegistroAlterado);
        w.F_PropriedadeRuralDetalhe->B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(w.MainTable->editing());
        // The edit is still unsaved, so leaving asks about it. Answering No closes the editor
        // without storing it.
        dialogs.expect(TF_DetailGrid5::IDS_1(), No);
        w.F_PropriedadeRuralDetalhe->B_Sair->click();
    });
    w.B_Altera->click();
    EXPECT_EQ(admin("SELECT observacao FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = " + id),
              "da outra sessão");
    // Together the two checks show that nothing was overwritten or merged. The coalesce gives a
    // farm without a telephone a readable value to compare.
    EXPECT_NE(admin("SELECT coalesce(telefone, '-') FROM valto_pec.propriedade_rural WHERE id_propriedade_rural = " + id),
              "(67) 3000-0000");
    w.close();
}
