/*
 * Drives the payable title editor and the windows it opens against a seeded database, checking
 * widgets, dataset states and the rows left in the tables. Most tests open a title through
 * comEditor, which passes the editor to a lambda; the others open the data with dados().abre and
 * build the editor themselves. Opening a window blocks the caller, so a whenModal handler is
 * registered before the click that opens it, and an expected message is queued in ScriptedDialogs
 * before the action that raises it. Stored values are read back with admin, mostly after the
 * editor has closed.
 */
#include "framework/dbcontrols.h"
#include "framework/datasetmodel.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "payables/core/historico_pagamento.h"
#include "payables/gerar_parcelas_contas_pagar.h"
#include "payables/titulo_pagar_detalhe_anexos.h"
#include "platform/report/report.h"
#include "editor_titulo_fixture.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_ocorrencia.h"
#include "payment_instructions/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/database.h"
#include "support/pdf_texto.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QBrush>
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <QAction>
#include <QDateEdit>
#include <QFont>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace valto;
using namespace valto::titulos;
using valto::ui::DbGrid;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

// Decodes the literal as UTF-8, which the accented captions and messages need to compare equal.
QString S(const char *s) { return QString::fromUtf8(s); }

// Adds title 7000 and three occurrence types to the base fixture, and gives the tests direct
// access to the stored rows.
class AbasEditor : public test::EditorTituloComBanco {
protected:
    // Title 7000 is worth 1000 and has one cost row of 1000, so its cost distribution closes
    // unless a test changes it. Type 71 updates the title's number, 74 takes a date and 75 takes
    // no complement. All three are assigned to COMPRADOR, who is also allowed to delete
    // occurrences.
    void SetUp() override {
        tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                  " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                  " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
                  " modalidade_pagamento) VALUES (7000, 102, '2026-12-15', '2027-01-10', '2027-01-10', 1000,"
                  " 'NF100-1', 5, 'D', 1, 1, 'BCO-1', 1, 'COMPRADOR', '00');"
                  "INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
                  " codigo_empenho, valor, origem) VALUES (7001, 7000, '3.1.01.001', 1000, 'D');"
                  "INSERT INTO valto_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, tipo_complemento,"
                  " campo_modificacao, tipo_modificacao, atualiza_titulo, complemento) VALUES"
                  " (71, 'Troca de número', 'C', 'U', 'A', 1, 1), (74, 'Prorrogação', 'D', 'V', NULL, 0, 1),"
                  " (75, 'Protesto', NULL, NULL, NULL, 0, 0);"
                  "INSERT INTO valto_fin.ocorrencia_pagar_usuario VALUES (71, 'COMPRADOR'), (74, 'COMPRADOR'),"
                  " (75, 'COMPRADOR');"
                  "UPDATE valto_rh.funcionario SET permite_excluir_ocorrencia = 1 WHERE username = 'COMPRADOR'");
        // The rows above are in place before the session opens. The company set next is 1, the
        // codigo_empresa of title 7000.
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    // The database also holds titles from the base data, so tests compare this count with an
    // earlier one and not with a fixed number.
    int titulos() { return std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar")); }
};

} // namespace

// Covers three passes over the same title: two instalments created, the dialog closed without
// creating, and a refusal because of duplicate numbers. The third pass depends on the titles
// stored by the first.
TEST_F(AbasEditor, GerarParcelasEVoltaNaUltimaCriada) {
    test::ScriptedDialogs dialogos;
    const int antes = titulos();
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.PageControl1->tabText(e.PageControl1->indexOf(e.tabOcorrencias)), S("Ocorrências"));
        // Runs once the instalment dialog is up, inside the b_parcelaClick call further down. That
        // call returns only after this handler has closed the dialog.
        test::whenModal([&](QDialog *d) {
            auto &g = *qobject_cast<ui::TF_GerarParcelasContasPagar *>(d);
            EXPECT_EQ(g.windowTitle(), S("Gerar Parcelas Contas Pagar"));
            // The dialog starts from the title itself: one instalment, its value and its due date.
            EXPECT_EQ(g.Edit1->text(), S("1"));
            EXPECT_EQ(g.Label7->text(), S("1.000,00"));
            EXPECT_EQ(g.cxDateEdit1->date(), QDate(2027, 1, 10));
            EXPECT_EQ(g.regra(), RegraVencimento::ProjecaoDias);
            // Under the day-projection rule the interval field is shown and the fixed-day field is
            // hidden.
            EXPECT_TRUE(g.Edit2->isVisible());
            EXPECT_FALSE(g.edtDiaFixo->isVisible());
            EXPECT_FALSE(g.Label5->isVisible());
            EXPECT_FALSE(g.DBText1->isVisible());
            EXPECT_FALSE(g.Panel2->isVisible());
            // a forecast shows the collection place and emission of the title
            g.setPrevisao(true);
            EXPECT_TRUE(g.Panel2->isVisible());
            EXPECT_EQ(g.EditEmpresaLocal->text(), S("1"));
            EXPECT_EQ(g.cxDateEdit2->date(), QDate(2026, 12, 15));
            g.setPrevisao(false);
            // an empty count, then declined, then two instalments
            g.Edit1->clear();
            dialogos.expect(msg::kDigiteQuantidadeParcelas);
            // guard returns false when the action is stopped by its message. An empty count is
            // refused on leaving the field, before any confirmation is asked.
            EXPECT_FALSE(ui::guard([&] { g.Edit1Exit(); }));
            g.Edit1->setText(S("2"));
            dialogos.expect(msg::kConfirmaParcelas, ui::No);
            // Declining is not an error, so no guard is needed. The new key staying 0 shows that
            // nothing was created.
            g.B_OKClick();
            EXPECT_EQ(g.v_new_sequencial, 0);
            // The two expected messages are listed in the order they appear: the question first,
            // then the notice that the instalments were generated.
            dialogos.expect(msg::kConfirmaParcelas, ui::Yes).expect(msg::kParcelasGeradas);
            EXPECT_TRUE(ui::guard([&] { g.B_OKClick(); }));
            EXPECT_NE(g.v_new_sequencial, 0);
            g.B_Sair->click();
        });
        e.b_parcelaClick();
        EXPECT_TRUE(e.gerou_parcela);
        // Numbering goes on from the title's own suffix: two instalments from NF100-1 are NF100-2
        // and NF100-3, and the editor loads the last one.
        EXPECT_EQ(e.MainTable->fieldByName(S("NUMERO_TITULO")).asString(), S("NF100-3"));
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(e.DBText1->text(), e.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asString());
        EXPECT_EQ(e.PageControl1->currentWidget(), e.TabSheet1);
        // The loaded instalment has a cost row of its own, so the distribution is created along
        // with the title.
        EXPECT_EQ(e.Q_Custo_Titulo_Pagar->recordCount(), 1);
    });
    // The original title is kept and two are added, which is why 7000 can be opened again below.
    EXPECT_EQ(titulos(), antes + 2);

    // closed without creating: the same title is read again
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        test::whenModal([&](QDialog *d) { qobject_cast<ui::TF_GerarParcelasContasPagar *>(d)->B_Sair->click(); });
        e.b_parcelaClick();
        // The flag is set once the dialog has been shown, even if it created nothing, so it does
        // not prove that new titles exist.
        EXPECT_TRUE(e.gerou_parcela);
        EXPECT_EQ(e.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), 7000);
    });
    // a duplicate number is refused in the dialog, nothing written
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        test::whenModal([&](QDialog *d) {
            auto &g = *qobject_cast<ui::TF_GerarParcelasContasPagar *>(d);
            g.Edit1->setText(S("3"));
            // NF100-2 and NF100-3 exist since the first pass, so three more instalments numbered
            // from NF100-1 collide with them. The duplicate is reported after the user has
            // confirmed.
            dialogos.expect(msg::kConfirmaParcelas, ui::Yes).expect(msg::kParcelaDuplicada);
            EXPECT_FALSE(ui::guard([&] { g.B_OKClick(); }));
            EXPECT_EQ(g.v_new_sequencial, 0);
            g.B_Sair->click();
        });
        e.b_parcelaClick();
    });
    // Still two more than at the start: the refused batch left none of its instalments behind.
    EXPECT_EQ(titulos(), antes + 2);
}

TEST_F(AbasEditor, ParcelasPedemValor) {
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        // With the value null, the request stops before the dialog is created, so the editor's
        // pointer to it stays null and no modal handler is needed.
        e.MainTable->fieldByName(S("VALOR")).clear();
        dialogos.expect(msg::kValorDeveSerDigitado);
        EXPECT_FALSE(ui::guard([&] { e.b_parcelaClick(); }));
        EXPECT_FALSE(e.F_GerarParcelasContasPagar);
    });
}

TEST_F(AbasEditor, NovoComRateioQueNaoFechaNadaGrava) {
    // Species 4 demands a cost distribution, and 600 of costs against a title of 1000 does not
    // close.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET sequencial_especie_titulo = 4 WHERE sequencial_titulo_pagar = 7000;"
              "UPDATE valto_fin.custo_titulo_pagar SET valor = 600 WHERE id_custo_titulo_pagar = 7001");
    test::ScriptedDialogs dialogos;
    const int antes = titulos();
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        // Leaves a pending change in the title, so that a wrongly stored title would show up in
        // the final query.
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("alterada"));
        dialogos.expect(S(""));
        EXPECT_FALSE(ui::guard([&] { e.B_NovoClick(); }));
        // The editor stays on the refused title and does not move to a blank one.
        EXPECT_EQ(e.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), 7000);
    });
    EXPECT_EQ(titulos(), antes);
    // coalesce turns a null observation into '-', so this result means the column was never
    // written.
    EXPECT_EQ(admin("SELECT coalesce(observacao, '-') FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7000"),
              "-");
}

// An entry invoice's title without cost rows, of a species that demands them:
// "&Novo" generates them from the invoice first, so the distribution check
// passes and the title is stored.
TEST_F(AbasEditor, NovoGeraOsCustosDaNotaAntesDoRateio) {
    // The invoice link is what lets the costs be rebuilt. Without it, deleting the cost rows would
    // leave a distribution of 0 against 1000.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET sequencial_especie_titulo = 4, sequencial_nota_entrada = 5001"
              " WHERE sequencial_titulo_pagar = 7000;"
              "DELETE FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 7000");
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("com custos da nota"));
        EXPECT_TRUE(ui::guard([&] { e.B_NovoClick(); }));
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Insert);
    });
    // One row covers the whole 1000.00. Its code ends in 002 while the deleted row's ended in 001,
    // so it was generated from the invoice and is not the old row left in place.
    EXPECT_EQ(admin("SELECT count(*) || ' ' || sum(valor) || ' ' || min(codigo_empenho) FROM valto_fin.custo_titulo_pagar"
                    " WHERE sequencial_titulo_pagar = 7000"),
              "1 1000.00 3.1.01.002");
    EXPECT_EQ(admin("SELECT observacao FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7000"),
              "com custos da nota");
}

// A DUP title typed by hand and never stored has no cost rows: "&Novo" stops
// with the distribution message and stores nothing.
TEST_F(AbasEditor, NovoDeTituloNaoGravadoPedeORateio) {
    const int antes = titulos();
    // Opens the data without a key, so that a new title can be appended. comEditor is not used
    // because it opens a title by its key.
    dados().abre(std::nullopt);
    db::Query &t = *dados().Q_TituloPagar;
    t.append();
    // The new title takes its species by default. The test stops here if that is not DUP, because
    // the expected message depends on a species that demands costs.
    ASSERT_EQ(t.fieldByName(S("CODIGO_ESPECIE")).asString(), S("DUP"));
    t.fieldByName(S("NUMERO_TITULO")).setValue(S("NF-NOVO"));
    t.fieldByName(S("CODIGO_FORNECEDOR")).setValue(102);
    t.fieldByName(S("VALOR")).setAsDecimal(Decimal(500));
    t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).setValue(QDateTime(QDate(2027, 1, 20), QTime()));
    t.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2027, 1, 20), QTime()));
    {
        TF_Titulo_Pagar_Detalhe e(dados());
        e.AtivaOuDesativa = true;
        e.show();
        test::ScriptedDialogs dialogos;
        // The message gives both totals in Brazilian format: no cost rows make 0,00, against the
        // 500 entered above.
        dialogos.expect(S("O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 500,00 ) !"));
        EXPECT_FALSE(ui::guard([&] { e.B_NovoClick(); }));
        // The row is still being inserted and keeps what was typed, so the user can add the
        // missing costs and try again.
        EXPECT_EQ(t.state(), db::DataSetState::Insert);
        EXPECT_EQ(t.fieldByName(S("NUMERO_TITULO")).asString(), S("NF-NOVO"));
        e.hide();
    }
    // Drops the appended row, which was never stored, before the titles are counted.
    t.cancel();
    EXPECT_EQ(titulos(), antes);
}

TEST_F(AbasEditor, NovoGravaEComecaOutroTitulo) {
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("gravada pelo novo"));
        EXPECT_TRUE(ui::guard([&] { e.B_NovoClick(); }));
        // Insert state after a successful call means the old title was posted and a blank one was
        // begun in the same editor.
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Insert);
        // The blank title must be open for input, so its controls are enabled.
        EXPECT_TRUE(e.b_parcela->isEnabled());
        EXPECT_TRUE(e.DBEdit20->isEnabled());
        EXPECT_TRUE(e.edmObservacao->isEnabled());
    });
    EXPECT_EQ(admin("SELECT observacao FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7000"),
              "gravada pelo novo");
}

TEST_F(AbasEditor, BotoesDasInstrucoes) {
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.TabSheet4);
        EXPECT_EQ(e.PageControl1->tabText(e.PageControl1->currentIndex()), S("Modalidade Pagamento"));
        EXPECT_TRUE(e.SpeedButton1->isEnabled());
        // The title has no instructions yet, so there is nothing to delete.
        EXPECT_FALSE(e.SpeedButton3->isEnabled());
        // "Excl&ui" does nothing while disabled; "&Modifica" works even then
        e.SpeedButton3Click();
        QAction *popupExclui = nullptr;
        // The grid's menu entry is a separate route to the same deletion, so it is triggered as
        // well as the button. It is found by its caption, which includes the shortcut mark.
        for (QAction *a : e.DBGrid3->actions())
            if (a->text() == S("Excl&ui")) popupExclui = a;
        ASSERT_TRUE(popupExclui);
        popupExclui->trigger();
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("antes da instrução"));
        // Stays false if no window opens or if the window is of another class, since the cast then
        // gives null.
        bool abriu = false;
        test::whenModal([&](QDialog *d) {
            abriu = qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Modalidade *>(d) != nullptr;
            // The editor has already begun the new instruction row by the time the window is
            // shown.
            EXPECT_EQ(e.Q_Titulo_Modalidade->state(), db::DataSetState::Insert);
            // The handler cancels the row itself, so no instruction is saved and the stored
            // observation checked below comes from the title alone.
            e.Q_Titulo_Modalidade->cancel();
            d->reject();
        });
        e.SpeedButton1Click();
        EXPECT_TRUE(abriu);
        // Storing the title ends its edit, so the editor has to put it back in edit state once the
        // window closes.
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
    });
    // the title was stored before the window opened
    EXPECT_EQ(admin("SELECT observacao FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 7000"),
              "antes da instrução");
}

// The beneficiary of a title changes only while no instruction names one.
TEST_F(AbasEditor, FavorecidoSoEnquantoNaoHaInstrucao) {
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_TRUE(e.edtFavorecido->isEnabled());
        EXPECT_TRUE(e.btnFavorecido->isEnabled());
    });
    // One instruction is enough to lock the beneficiary, even though its 100 covers only part of
    // the title's 1000.
    tdb.admin("INSERT INTO valto_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar,"
              " valor, modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade)"
              " VALUES (7001, 7000, 100, '01', 'Crédito Conta Corrente', 1)");
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        // at show, before the instructions' tab is read
        EXPECT_FALSE(e.edtFavorecido->isEnabled());
        EXPECT_FALSE(e.btnFavorecido->isEnabled());
        // reading the instructions and changing the title keep it so
        e.PageControl1->setCurrentWidget(e.TabSheet4);
        // A change to the title makes the editor re-evaluate its controls, which must not enable
        // the beneficiary again.
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("alterado"));
        EXPECT_FALSE(e.edtFavorecido->isEnabled());
        EXPECT_FALSE(e.btnFavorecido->isEnabled());
    });
}

// Adds one occurrence of each seeded type and follows the effect on the title, the form of the
// stored complement, the observation window and the order in which occurrences may be deleted.
TEST_F(AbasEditor, OcorrenciaPeloDialogoRecarregaOTitulo) {
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabOcorrencias);
        EXPECT_FALSE(e.b_del_ocorrencia->isEnabled());
        test::whenModal([&](QDialog *d) {
            auto &o = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(d);
            EXPECT_EQ(o.windowTitle(), S("Detalhes Ocorrências"));
            EXPECT_FALSE(o.AdrockDBDateTimeEdit1->isEnabled());
            // The code is set in the dataset, not typed, so the exit handler is called by hand. It
            // looks up the description and prepares the complement field for the type.
            e.Q_HistoricoOcorrencia->fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(71);
            o.DBEdit1Exit();
            EXPECT_EQ(o.DBText1->text(), S("Troca de número"));
            // the title's number to change
            EXPECT_EQ(o.AdrockMaskEdit1->text(), S("NF100-1"));
            o.AdrockMaskEdit1->setText(S("NF100-1A"));
            e.Q_HistoricoOcorrencia->fieldByName(S("OBSERVACAO")).setValue(S("Número corrigido pelo fornecedor"));
            EXPECT_TRUE(ui::guard([&] { o.B_GravaClick(); }));
        });
        e.b_add_ocorrenciaClick();
        // Type 71 has atualiza_titulo = 1, so saving it rewrites the title's number, and the
        // editor must read the title again to show it.
        EXPECT_EQ(e.MainTable->fieldByName(S("NUMERO_TITULO")).asString(), S("NF100-1A"));
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
        // Once an occurrence is on record, these fields of the title can no longer be changed
        // directly.
        EXPECT_FALSE(e.DBEdit1->isEnabled());
        EXPECT_FALSE(e.DBEdit7->isEnabled());
        EXPECT_FALSE(e.RG_Origem->isEnabled());
        EXPECT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 1);
        EXPECT_TRUE(e.b_del_ocorrencia->isEnabled());

        // a date typed through the mask is stored as its digits; a type
        // without complement stores "."
        test::whenModal([&](QDialog *d) {
            auto &o = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(d);
            e.Q_HistoricoOcorrencia->fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(74);
            o.DBEdit1Exit();
            // A complement of type 'D' is a date, so the field gets an input mask, which a text
            // complement does not need.
            EXPECT_FALSE(o.AdrockMaskEdit1->inputMask().isEmpty());
            o.AdrockMaskEdit1->setText(S("25/01/2027"));
            EXPECT_TRUE(ui::guard([&] { o.B_GravaClick(); }));
        });
        e.b_add_ocorrenciaClick();
        test::whenModal([&](QDialog *d) {
            auto &o = *qobject_cast<ui::TF_Titulo_Pagar_Detalhe_Ocorrencia *>(d);
            e.Q_HistoricoOcorrencia->fieldByName(S("ID_OCORRENCIA_PAGAR")).setValue(75);
            o.DBEdit1Exit();
            // Type 75 takes no complement, so its field is disabled and the save must succeed
            // without one.
            EXPECT_FALSE(o.AdrockMaskEdit1->isEnabled());
            EXPECT_TRUE(ui::guard([&] { o.B_GravaClick(); }));
        });
        e.b_add_ocorrenciaClick();
        EXPECT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 3);

        // the observation opens from the "Descrição" cell only, and only when there is one
        const int descricao = e.Q_HistoricoOcorrencia->fieldIndex(S("DESCRICAO_OCORRENCIA"));
        // The first row is the number change, the only one saved with an observation.
        e.Q_HistoricoOcorrencia->first();
        QString lida;
        test::whenModal([&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), S("Observação"));
            lida = d->findChild<QPlainTextEdit *>(S("mObservacao"))->toPlainText();
            d->reject();
        });
        e.DBGrid4CellClick(descricao);
        EXPECT_EQ(lida, S("Número corrigido pelo fornecedor"));
        e.Q_HistoricoOcorrencia->last();
        // The last row is type 75, without an observation. No modal handler is registered for this
        // click, so no window may open.
        e.DBGrid4CellClick(descricao);

        // the title-updating one goes last; the others at once
        tdb.admin("UPDATE valto_fin.historico_ocorrencia SET data_criacao = data_criacao - interval '1 hour'"
                  " WHERE codigo_ocorrencia = 71");
        // A second number change, newer than the first, which was just moved back an hour. The
        // older one is therefore no longer the latest of its kind and may not be deleted.
        tdb.admin("INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar,"
                  " codigo_ocorrencia, complemento, data_criacao) VALUES (7301, 7000, 71, 'NF100-1B', sysdate())");
        // The rows were changed outside the editor's dataset, so it must read them again before
        // the order can be checked.
        e.Q_HistoricoOcorrencia->refresh();
        e.Q_HistoricoOcorrencia->first();
        // The user is asked first and the order is checked afterwards, so both messages are
        // expected even though the deletion fails.
        dialogos.expect(S("Deseja excluir registro?"), ui::Yes).expect(msg::kOrdemExclusaoOcorrencia);
        EXPECT_FALSE(ui::guard([&] { e.b_del_ocorrenciaClick(); }));
        EXPECT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 4);
    });
    // The complements in order of creation: the new number, 25/01/2027 as 25012027, the dot for
    // the type without complement, and the row added directly, still there after the refused
    // deletion.
    EXPECT_EQ(admin("SELECT string_agg(complemento, ',' ORDER BY id_historico_ocorrencia) FROM"
                    " valto_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 7000"),
              "NF100-1A,25012027,.,NF100-1B");
}


// Whether `acao` opened a modal window (closed again at once).
static bool abreJanela(const std::function<void()> &acao) {
    bool abriu = false;
    // Windows already open are remembered, so only one opened by acao counts and the others are
    // not closed.
    const QList<QDialog *> antes = test::visibleModalDialogs();
    // acao may block in the window's own event loop. The timer keeps firing inside that loop,
    // which makes it possible to notice the window and close it from here.
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QDialog *d : test::visibleModalDialogs())
            if (!antes.contains(d)) {
                abriu = true;
                // Ends the window's loop, without which acao would not return.
                d->reject();
            }
    });
    vigia.start();
    acao();
    // Polling stops when acao returns, so the window must run its loop inside acao to be noticed.
    vigia.stop();
    return abriu;
}

// The observation viewer, opened by a click on a row's "Descrição" cell of the
// occurrences grid: the row's observation as shown (its first 250 characters),
// read-only, released when it closes; no other cell and no row without an
// observation opens it.
TEST_F(AbasEditor, ObservacaoDaOcorrenciaPeloCliqueNaDescricao) {
    // 33 characters repeated 10 times make 330, enough to pass the 250 that are shown.
    const QString longa = S("Protesto lavrado no 2º cartório; ").repeated(10);
    tdb.admin("INSERT INTO valto_fin.historico_ocorrencia (id_historico_ocorrencia, sequencial_titulo_pagar,"
              " codigo_ocorrencia, complemento, observacao, data_criacao) VALUES"
              " (7401, 7000, 75, '.', '" + longa.toStdString() + "', sysdate() - interval '1 hour'),"
              " (7402, 7000, 74, '25012027', NULL, sysdate())");
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabOcorrencias);
        DbGrid *g = e.DBGrid4;
        QStringList titulos;
        // Hidden columns are left out, so the list is what the user sees, in the model's column
        // order.
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c)) titulos << g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titulos.join(S("|")), S("Id|Data|Usuário|Ocorrência|Descrição|Complemento|Observação"));
        ASSERT_EQ(e.Q_HistoricoOcorrencia->recordCount(), 2);
        const int descricao = g->columnOfField(S("DESCRICAO_OCORRENCIA"));
        const int complemento = g->columnOfField(S("COMPLEMENTO"));
        const int observacao = g->columnOfField(S("OBSERVACAO_MOSTRAR"));
        // Sends a real mouse click to the centre of a cell, so the grid's own signal is tested and
        // not just the handler. The rectangle is invalid for a cell that is not shown, and the
        // ASSERT then leaves only this lambda.
        const auto clica = [g](int linha, int coluna) {
            const QRect r = g->visualRect(g->model()->index(linha, coluna));
            ASSERT_TRUE(r.isValid());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        };

        // Becomes null when the dialog is destroyed, which is how the release is checked below.
        QPointer<QDialog> visor;
        QString lida;
        bool soLeitura = false;
        test::whenModal([&](QDialog *d) {
            visor = d;
            EXPECT_NE(qobject_cast<ui::TF_Titulo_Pagar_Ocorrencia *>(d), nullptr);
            EXPECT_EQ(d->windowTitle(), S("Observação"));
            EXPECT_LE(d->width(), 1280);
            auto *m = d->findChild<QPlainTextEdit *>(S("mObservacao"));
            ASSERT_NE(m, nullptr);
            lida = m->toPlainText();
            soLeitura = m->isReadOnly();
            d->reject();
        });
        clica(0, descricao);
        // The text is cut at 250 of its 330 characters, as in the grid's column, so the window
        // does not show the full stored text.
        EXPECT_EQ(lida, longa.left(250));
        EXPECT_TRUE(soLeitura);
        // A deletion posted with deleteLater waits for the event loop. Delivering those events
        // here makes the check immediate.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(visor.isNull());   // released

        EXPECT_FALSE(abreJanela([&] { clica(0, complemento); }));
        // The observation column itself does not open the window, although it shows the same text.
        EXPECT_FALSE(abreJanela([&] { clica(0, observacao); }));
        EXPECT_FALSE(abreJanela([&] { clica(1, descricao); }));   // no observation
        // The click did reach the second row and made it current, so no window opened because the
        // observation is null and not because the click missed.
        EXPECT_EQ(e.Q_HistoricoOcorrencia->fieldByName(S("ID_HISTORICO_OCORRENCIA")).asInteger(), 7402);
    });
}

TEST_F(AbasEditor, HistoricoDePagamentoComEstornoEImpresso) {
    test::ScriptedDialogs dialogos;
    {   // the company's logo heads the printed history, as on the module's other reports
        // A small image is encoded as PNG in memory and written as hex, because the statement is
        // plain text.
        QImage logo(16, 8, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        tdb.admin("UPDATE valto_fis.empresa SET logotipo = decode('" + png.toHex().toStdString() + "', 'hex')");
    }
    // title 903: a payment of 300,00 standing and another reversed
    comEditor(903, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabHistorico);
        db::Query &b = *e.Q_Baixa;
        // Two payments and one reversal make three rows: the reversal is a row of its own with
        // ESTORNO = 1, and the payment it cancels stays listed.
        ASSERT_EQ(b.recordCount(), 3);
        QStringList linhas;
        for (b.first(); !b.eof(); b.next())
            linhas << b.fieldByName(S("DOCUMENTO")).asString() + S(" ") + b.fieldByName(S("VALOR_LIQUIDO")).displayText() +
                          S(" ") + b.fieldByName(S("ESTORNO")).asString();
        EXPECT_EQ(linhas, (QStringList{S("(TED) 7010 300,00 0"), S("(TED) 7010 300,00 0"), S("(EST) 7010 300,00 1")}));
        // the reversal's own row in red
        auto *modelo = e.DBGridBaixa->datasetModel();
        // Row 2 is the reversal. The payment it cancels stays black, so the colour follows the
        // row's own flag.
        EXPECT_EQ(modelo->data(modelo->index(2, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_EQ(modelo->data(modelo->index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        // Two payments of 300 less the reversal of 300 leave 300 settled, and 700 open of the
        // title's 1000.
        EXPECT_EQ(e.lbLiquidadoNacional->text(), S("300,00"));
        EXPECT_EQ(e.DBText11->text(), S("700,00"));
        EXPECT_FALSE(e.pnlEstrangeira->isVisibleTo(&e));
        const auto r = e.relatorioHistorico();
        EXPECT_EQ(std::count_if(r->pageHeader.elements.begin(), r->pageHeader.elements.end(),
                                [](const report::Element &x) { return x.kind == report::Element::Image; }),
                  1);
        {   // the column heads stand below the logo and the title's head
            const report::Document doc = r->layout();
            // The start value -1 makes the check fail if the "Conc." heading is not on the page,
            // since the header's end is at least 0.
            double fimCabecalho = 0, colunas = -1;
            for (const report::Item &it : doc.pages[0].items) {
                if (it.kind == report::Item::Image || it.text == S("Valor")) fimCabecalho = std::max(fimCabecalho, it.rect.bottom());
                if (it.text == S("Conc.")) colunas = it.rect.top();
            }
            EXPECT_GE(colunas, fimCabecalho);
        }
        {   // the reversal's line prints red, the others black
            const report::Document doc = r->layout();
            // Colours are collected in print order, so the list also checks that the reversal
            // comes last.
            QList<QColor> cores;
            for (const report::Item &it : doc.pages[0].items)
                if (it.text == S("(TED) 7010") || it.text == S("(EST) 7010")) cores << it.color;
            EXPECT_EQ(cores, (QList<QColor>{QColor(Qt::black), QColor(Qt::black), QColor(Qt::red)}));
        }
        // Reads the text back from the finished PDF, so it also covers the output step that the
        // layout checks above do not reach.
        const QString t = test::textoDoPdf(r->layout().pdf());
        for (const char *esperado : {"Histórico Pagamento", "REC-903", "José Aparecido Moreira", "28/12/2026", "1.000,00",
                                     "(TED) 7010", "(EST) 7010", "Liquidado", "Em Aberto", "700,00"})
            EXPECT_TRUE(t.contains(S(esperado))) << esperado << "\n" << t.toStdString();
        bool mostrou = false;
        test::whenModal([&](QDialog *d) {
            // The window is recognised by its class name, namespace included, through Qt's
            // meta-object.
            mostrou = d->inherits("valto::ui::TF_Preview");
            d->reject();
        });
        e.b_imprimirClick();
        EXPECT_TRUE(mostrou);
    });
    // without payments: the updated value is open, and nothing to print
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabHistorico);
        EXPECT_TRUE(e.Q_Baixa->isEmpty());
        // With nothing paid, the open amount equals the whole updated value of the title.
        EXPECT_EQ(e.DBText11->text(), e.MainTable->fieldByName(S("VALOR_ATUALIZADO")).asDecimal().toBr(2));
        // The refusal is a plain message. No preview is opened, so no modal handler is registered.
        dialogos.expect(msg::kSemDadosImprimir);
        e.b_imprimirClick();
    });
    // a payment without a bank movement: the grid reads 0, the printout leaves them blank
    tdb.admin("INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa) VALUES (7050, 7000, '2026-12-16', 100, 100,"
              " 1, '1')");
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabHistorico);
        ASSERT_EQ(e.Q_Baixa->recordCount(), 1);
        // The query turns the missing bank into 0, which is why the printout needs its own rule to
        // leave it blank.
        EXPECT_EQ(e.Q_Baixa->fieldByName(S("BANCO")).asString(), S("0"));
        const report::Document doc = e.relatorioHistorico()->layout();
        QStringList textos;
        for (const report::Item &it : doc.pages[0].items) textos << it.text;
        EXPECT_TRUE(textos.contains(S("100,00"))) << textos.join(S("|")).toStdString();
        // contains compares whole entries, so "100,00" does not count as "0".
        EXPECT_FALSE(textos.contains(S("0"))) << textos.join(S("|")).toStdString();
    });
}

// Every settlement type's name prints whole in the history's type column, a
// long one over more lines.
TEST_F(AbasEditor, HistoricoImpressoMostraOTipoInteiro) {
    // The types come from the table, so a type added there later is tested without changing this
    // code.
    const db::Result tipos = database.exec(S("SELECT codigo_tipo_baixa, descricao FROM valto_fin.tipo_baixa WHERE pagar = 1"
                                             " ORDER BY codigo_tipo_baixa"));
    ASSERT_GE(tipos.rowCount(), 4);
    QStringList descricoes;
    for (int i = 0; i < tipos.rowCount(); ++i) {
        descricoes << db::variantToString(tipos.value(i, 1));
        // One payment per type, with ids from 7060 upwards, so the grid must show exactly as many
        // rows as there are types.
        tdb.admin("INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
                  " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa) VALUES (" +
                  std::to_string(7060 + i) + ", 7000, '2026-12-16', 10, 10, 1, '" +
                  db::variantToString(tipos.value(i, 0)).toStdString() + "')");
    }
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        e.PageControl1->setCurrentWidget(e.tabHistorico);
        ASSERT_EQ(e.Q_Baixa->recordCount(), tipos.rowCount());
        const report::Document doc = e.relatorioHistorico()->layout();
        // A column too narrow for its text would be reported here as a layout fault, together with
        // the fault's own text.
        EXPECT_TRUE(doc.layoutFaults().isEmpty()) << doc.layoutFaults().join(S("\n")).toStdString();
        // A long name is split over several lines. Joining the texts and reducing each run of
        // white space to one space puts it back together for the search.
        const QString impresso = doc.pageTexts(0).join(S(" ")).simplified();
        for (const QString &d : descricoes) EXPECT_TRUE(impresso.contains(d)) << d.toStdString() << "\n" << impresso.toStdString();
    });
}

TEST_F(AbasEditor, CotacaoDeTituloQuitadoEmMoedaEstrangeiraSemEditarALinha) {
    // title 3 is in dollars; settled, it is only shown
    tdb.admin("UPDATE valto_fin.titulo_pagar SET data_baixa = '2026-11-30', valor = 800 WHERE sequencial_titulo_pagar = 3");
    // Opened without comEditor because the editor must be shown with AtivaOuDesativa false, for
    // viewing only.
    dados().abre(3);
    TF_Titulo_Pagar_Detalhe editor(dados());
    editor.AtivaOuDesativa = false;
    editor.show();
    editor.PageControl1->setCurrentWidget(editor.tabHistorico);
    EXPECT_TRUE(editor.pnlEstrangeira->isVisibleTo(&editor));
    EXPECT_TRUE(editor.pnlCotacao->isVisibleTo(&editor));
    EXPECT_EQ(editor.lbCotacaoHoje->text(), S("0,0000"));
    // Computing the quotation and changing tabs may fill labels but must not put the settled title
    // into edit.
    EXPECT_FALSE(dados().Q_TituloPagar->editing());
    editor.PageControl1->setCurrentWidget(editor.TabSheet4);
    EXPECT_FALSE(dados().Q_TituloPagar->editing());
    editor.hide();
}

// The "Conversão" tab is there only when the title's conversion has destination titles.
TEST_F(AbasEditor, AbaConversaoSoComDestinos) {
    test::ScriptedDialogs dialogos;
    const auto visivel = [](TF_Titulo_Pagar_Detalhe &e) {
        return e.PageControl1->isTabVisible(e.PageControl1->indexOf(e.tabConversao));
    };
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_FALSE(visivel(e)); });
    tdb.admin("INSERT INTO valto_fin.conversao_titulo_pagar (sequencial_conversao, data) VALUES (7400, '2026-12-01');"
              "INSERT INTO valto_fin.item_conversao_pagar VALUES (7400, 2, 'O'), (7400, 7000, 'D')");
    // Given a list of keys, comEditor calls the lambda for each title with its key, so the tab
    // must be re-evaluated per title.
    comEditor({7000, 2, 903}, [&](TF_Titulo_Pagar_Detalhe &e, qlonglong chave) {
        // Title 2 is the origin and 7000 the destination of conversion 7400, so both show the tab.
        // Title 903 belongs to no conversion.
        EXPECT_EQ(visivel(e), chave != 903) << chave;
    });
}

TEST_F(AbasEditor, ConversaoNotaEntradaVencimentosEAnexosDaNota) {
    // The conversion has one origin, title 2, and two destinations, 7000 and 1. The invoice is
    // linked to 7000 through its due dates and not through the title's own invoice column.
    tdb.admin("INSERT INTO valto_fin.conversao_titulo_pagar (sequencial_conversao, data) VALUES (7400, '2026-12-01');"
              "INSERT INTO valto_fin.item_conversao_pagar VALUES (7400, 2, 'O'), (7400, 7000, 'D'), (7400, 1, 'D');"
              "INSERT INTO valto_mat.vencimentos_nota VALUES (5001, 7000)");
    test::ScriptedDialogs dialogos;
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.Q_ConversaoOrigem->recordCount(), 1);
        ASSERT_EQ(e.Q_ConversaoDestino->recordCount(), 2);
        // the title itself in bold navy
        auto *m = e.DBGridDestino->datasetModel();
        // The row is searched by key because the order of the destinations is not assumed. With
        // two rows, 1 - proprio is the other one.
        int proprio = -1;
        for (int i = 0; i < 2; ++i)
            if (e.Q_ConversaoDestino->valueAt(i, e.Q_ConversaoDestino->fieldIndex(S("CHAVE"))).toLongLong() == 7000) proprio = i;
        ASSERT_GE(proprio, 0);
        EXPECT_EQ(m->data(m->index(proprio, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 128));
        EXPECT_TRUE(m->data(m->index(proprio, 0), Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(m->data(m->index(1 - proprio, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), S("Chave"));

        // the invoice the due dates point at
        ASSERT_EQ(e.Q_NotaEntrada->recordCount(), 1);
        EXPECT_TRUE(e.B_AnexosNotaEntrada->isEnabled());
        // Stays at -1 if the window never opens, so the comparison below fails instead of passing
        // by chance.
        int vencimentos = -1;
        test::whenModal([&](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), S("Vencimentos da Nota de Entrada"));
            vencimentos = d->findChild<DbGrid *>(S("cxGrid1"))->dataset()->recordCount();
            d->reject();
        });
        e.SpeedButton6Click();
        // title 7000 listed for the invoice, and title 1 of the invoice that is not listed
        EXPECT_EQ(vencimentos, 2);
        // the invoice's attachments and its titles' together
        tdb.admin("INSERT INTO valto_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao,"
                  " nome_arquivo, arquivo) VALUES (7501, 7000, 'Recibo', 'recibo.pdf', 'x'::bytea)");
        QStringList origens;
        test::whenModal([&](QDialog *d) {
            // Walks the window's own dataset to the end while it is still open, since the window
            // closes right after.
            db::Query *q = d->findChild<DbGrid *>(S("cxGrid1"))->dataset();
            for (q->first(); !q->eof(); q->next()) origens << q->fieldByName(S("ORIGEM")).asString();
            d->reject();
        });
        e.B_AnexosNotaEntradaClick();
        // The title's attachment comes first, labelled with the title's number, followed by the
        // one the invoice already had.
        EXPECT_EQ(origens, (QStringList{S("Título - NF100-1"), S("Nota Entrada")}));
    });
    // an invoice without attachments says so
    tdb.admin("DELETE FROM valto_mat.nota_entrada_anexos; DELETE FROM valto_fin.titulo_pagar_anexos");
    comEditor(7000, [&](TF_Titulo_Pagar_Detalhe &e) {
        // Both tables are now empty, so the list would have no rows. The message replaces the
        // window.
        dialogos.expect(msg::kNotaSemAnexos);
        e.B_AnexosNotaEntradaClick();
    });
}

TEST_F(AbasEditor, ResumoDoHistoricoComDuasMoedasEstrangeiras) {
    test::ScriptedDialogs dialogos;
    // title 3 is in dollars, paid 800,00 in dollars (a second dollar payment reversed), then 100,00 in euros
    tdb.admin("UPDATE valto.config_valto SET conta_moeda_internacional = 1;"
              "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice) VALUES (7101, 3, '2026-12-10', 100, 100, 3)");
    dados().abre(3);
    TF_Titulo_Pagar_Detalhe editor(dados());
    editor.AtivaOuDesativa = false;
    editor.show();
    editor.PageControl1->setCurrentWidget(editor.tabHistorico);
    // The national currency keeps its own heading, with the foreign ones listed separately below.
    EXPECT_EQ(editor.lbMoedaNacional->text(), S("Moeda Nacional (R$) "));
    EXPECT_TRUE(editor.pnlEstrangeira->isVisibleTo(&editor));
    EXPECT_TRUE(editor.pnlCotacao->isVisibleTo(&editor));
    EXPECT_EQ(editor.pnlNacional->width(), 409);
    EXPECT_EQ(editor.lbMoedaEstrangeira->text(), S("US$"));
    // Kept to compare with the height when only one foreign row is shown.
    const int alturaDuas = editor.pnlNacional->height();
    ASSERT_TRUE(editor.lbLiquidado1->isVisibleTo(&editor));
    EXPECT_EQ(editor.lbLiquidado1->text(), S("Liquidado US$"));
    // The reversed dollar payment does not count, so 800,00 remains. Amounts in different
    // currencies are not added together.
    EXPECT_EQ(editor.lbLiquidado1Valor->text(), S("800,00"));
    ASSERT_TRUE(editor.lbLiquidado2->isVisibleTo(&editor));
    EXPECT_EQ(editor.lbLiquidado2->text(), S("Liquidado €"));
    EXPECT_EQ(editor.lbLiquidado2Valor->text(), S("100,00"));
    // the printed history carries both foreign currencies, each under its symbol
    {
        const QString t = test::textoDoPdf(editor.relatorioHistorico()->layout().pdf());
        // The dollar heading must come before the euro one, in the same order as on the screen.
        const qsizetype dolar = t.indexOf(S("Liquidado US$")), euro = t.indexOf(S("Liquidado €"));
        EXPECT_GE(dolar, 0) << t.toStdString();
        EXPECT_GT(euro, dolar) << t.toStdString();
        // The search starts at the euro heading, so an equal amount printed earlier cannot satisfy
        // it.
        EXPECT_TRUE(t.mid(euro).contains(S("100,00"))) << t.toStdString();
    }
    editor.hide();

    // without the setting's count and with no foreign payment, only the first foreign currency's row; the panel shrinks
    tdb.admin("UPDATE valto.config_valto SET conta_moeda_internacional = 0;"
              "DELETE FROM valto_fin.pagamento_titulo WHERE sequencial_titulo_pagar = 3");
    // The title is opened again and a new editor built, so the panel is laid out from the changed
    // setting and payments and not from the earlier state.
    dados().abre(3);
    TF_Titulo_Pagar_Detalhe outro(dados());
    outro.AtivaOuDesativa = false;
    outro.show();
    outro.PageControl1->setCurrentWidget(outro.tabHistorico);
    EXPECT_TRUE(outro.lbLiquidado1->isVisibleTo(&outro));
    EXPECT_EQ(outro.lbLiquidado1->text(), S("Liquidado US$"));
    // The title's own currency keeps its row even with nothing paid, and shows 0,00 instead of
    // disappearing.
    EXPECT_EQ(outro.lbLiquidado1Valor->text(), S("0,00"));
    EXPECT_FALSE(outro.lbLiquidado2->isVisibleTo(&outro));
    EXPECT_LT(outro.pnlNacional->height(), alturaDuas);
    outro.hide();
}
