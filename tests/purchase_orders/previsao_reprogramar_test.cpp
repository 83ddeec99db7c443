/*
 * Drives two purchase-order dialogs, one that closes or reopens a day's slaughter forecast and one
 * that moves an order to new dates, and checks both the messages shown and the rows left in the
 * database. Each scenario registers its expected message boxes first, then the callback that acts
 * inside the modal dialog, and only then triggers the dialog. Stored procedures are replaced in
 * the middle of some tests to force server errors, so the steps inside a test depend on the
 * database state left by the earlier ones. Refusals and errors are expected to leave the stored
 * data untouched.
 */
#include "framework/modal.h"
#include "purchase_orders/lista/previsao_reprogramar.h"
#include "ordens_fixture.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"

#include <QDateEdit>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

class PrevisaoTest : public test::ListaOrdensTest {
protected:
    std::string previsao(const std::string &dia, int linha = 1) {
        return sql("SELECT coalesce(string_agg(situacao, ','), '<none>') FROM valto_fin.previsao_escala_empresa"
                   " WHERE id_linha_producao = " + std::to_string(linha) + " AND data = '" + dia + "'");
    }
    // The forecast dialog on line 1 and `dia`, asking for `fecha`; `passo` runs inside it.
    bool dialogoPrevisao(const QDate &dia, bool fecha, const std::function<void(TF_OrdemCompraFecharPrevisaoEscala &)> &passo) {
        // The day, line and action are set before exec(), because the dialog is already running
        // when the callback gets control.
        TF_OrdemCompraFecharPrevisaoEscala d;
        d.vDataAbate = dia;
        d.vIdLinhaProducao = 1;
        d.fecha = fecha;
        bool aberto = false;
        // Registered before exec(), which blocks until the dialog ends; a callback registered
        // after it would come too late to act inside the dialog.
        test::whenModal([&](QDialog *) {
            passo(d);
            // Read right after the step and still inside the callback, so true means that the step
            // itself did not close the dialog.
            aberto = d.isVisible();
        });
        d.exec();
        return aberto;
    }
};

} // namespace

TEST_F(PrevisaoTest, RecusasDoFechamentoEDaReabertura) {
    struct Caso {
        const char *nome;
        QDate dia;
        bool fecha;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"sem data", QDate(), true, "É Necessário informar a Data do Abate!"},
        {"dia sem ordens", QDate(2026, 12, 25), true, "Não possui ordem de compra para esta data informada!"},
        {"ordem pendente", QDate(2026, 12, 18), true,
         "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! "},
        {"reabrir dia sem ordens", QDate(2026, 12, 25), false, "Não possui ordem de compra para esta data informada!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs dialogs;
        // The case without a date expects no question: that refusal comes before the confirmation.
        // The other cases answer Yes first and are refused afterwards, with the question chosen by
        // whether the case closes or reopens.
        if (c.dia.isValid())
            dialogs.expect(c.fecha ? QStringLiteral("Deseja Fechar a Previsão") : QStringLiteral("Deseja Reabrir"), ui::Yes);
        dialogs.expect(QString::fromUtf8(c.mensagem));
        // A refusal must leave the dialog open so that the user can correct the input, hence the
        // check on the returned visibility.
        EXPECT_TRUE(dialogoPrevisao(c.dia, c.fecha, [](auto &d) { d.btnFechar->click(); }));
    }
    // Checked once after all the cases: the pending day is still "P", and the day without orders
    // did not gain a row from either the closing or the reopening attempt.
    EXPECT_EQ(previsao("2026-12-18"), "P");
    EXPECT_EQ(previsao("2026-12-25"), "<none>");
}

// Through the list: the button names the action, the day greys once closed,
// a cancelled order does not hold the closing back, a closed schedule holds
// the reopening back, and an error of the procedure keeps the dialog open.
TEST_F(PrevisaoTest, FechaEReabrePelaLista) {
    // The previous test shows this same day being refused because of a pending order. Cancelling
    // order 1001 is what lets the closing below go through.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = 'CA' WHERE id_ordem_compra_gado = 1001");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->btnFecharPrevisao->isVisibleTo(w.get()));
    // Locates the order again on each call, because the field is read from the table's current row
    // and the clicks below can change the list's contents.
    auto escala = [&] {
        EXPECT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
        return w->MainTable->fieldByName(QStringLiteral("SITUACAO_ESCALA_OC")).asString();
    };
    ASSERT_EQ(escala(), QStringLiteral("P"));
    EXPECT_EQ(w->btnFecharPrevisao->text(), QStringLiteral("&Fechar Previsão Abate"));
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"), ui::Yes);
        // Must be in place before btnFecharPrevisaoClick(), which opens the modal dialog and does
        // not return while it is running.
        test::whenModal([](QDialog *d) {
            auto *p = qobject_cast<TF_OrdemCompraFecharPrevisaoEscala *>(d);
            // In a lambda this assertion leaves only the callback, not the test. It still prevents
            // the null pointer from being used in the lines after it.
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->btnFechar->text(), QStringLiteral("&Fechar Previsão Abate"));
            EXPECT_EQ(p->edtDataAbate->date(), QDate(2026, 12, 18));
            p->btnFechar->click();
        });
        w->btnFecharPrevisaoClick();
    }
    EXPECT_EQ(previsao("2026-12-18"), "F");
    // The database check above proves the write; this one and the button text prove that the open
    // list took up the new state without being opened again.
    EXPECT_EQ(escala(), QStringLiteral("F"));
    EXPECT_EQ(w->btnFecharPrevisao->text(), QStringLiteral("&Reabrir Previsão Abate"));

    // a lot of the day with a closed schedule
    tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
              " data_abate, data_fechamento) VALUES (900, 1001, 1, 1, '2026-12-18', '2026-12-17')");
    {
        ScriptedDialogs dialogs;
        // The confirmation comes first even though the reopening is going to be refused: the
        // closed schedule is reported only after the Yes.
        dialogs.expect(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"), ui::Yes)
            .expect(QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));
        test::whenModal([](QDialog *d) { qobject_cast<TF_OrdemCompraFecharPrevisaoEscala *>(d)->btnFechar->click(); });
        w->btnFecharPrevisaoClick();
    }
    EXPECT_EQ(previsao("2026-12-18"), "F");
    // Clearing the closing date removes the reason for the previous refusal. Without that, the
    // dialog would stop at the closed schedule and never reach the procedure that now raises an
    // error.
    tdb.admin("UPDATE valto_pec.lote_abate SET data_fechamento = NULL WHERE id_lote_abate = 900;"
              "CREATE OR REPLACE FUNCTION valto_pec.pkg_escala_ordem_compra__reabrir_previsao_escala(p_id_linha_producao numeric, p_data timestamp)"
              " RETURNS void LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'escala em uso'; END $$");
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"), ui::Yes)
            .expect(QStringLiteral("Erro ao Fechar Escala: "));
        bool aberto = false;
        test::whenModal([&](QDialog *d) {
            qobject_cast<TF_OrdemCompraFecharPrevisaoEscala *>(d)->btnFechar->click();
            // Taken immediately after the click, while the dialog is still in its modal run, to
            // show that the procedure's error did not close it.
            aberto = d->isVisible();
        });
        w->btnFecharPrevisaoClick();
        EXPECT_TRUE(aberto);
    }
    EXPECT_EQ(previsao("2026-12-18"), "F");
    // Puts back a body that works, one that writes 'P', since the raising version would make the
    // last reopening fail as well.
    tdb.admin("CREATE OR REPLACE FUNCTION valto_pec.pkg_escala_ordem_compra__reabrir_previsao_escala("
              "p_id_linha_producao numeric, p_data timestamp) RETURNS void LANGUAGE sql AS"
              " $$ SELECT valto_pec.pkg_escala_ordem_compra__grava_previsao(p_id_linha_producao, p_data, 'P') $$");
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"), ui::Yes);
        test::whenModal([](QDialog *d) { qobject_cast<TF_OrdemCompraFecharPrevisaoEscala *>(d)->btnFechar->click(); });
        w->btnFecharPrevisaoClick();
    }
    // End of the full cycle: "P" became "F", stayed "F" through the refusal and the error, and
    // returns to "P" only when the procedure succeeds.
    EXPECT_EQ(previsao("2026-12-18"), "P");
    EXPECT_EQ(escala(), QStringLiteral("P"));
}

TEST_F(PrevisaoTest, ReprogramacaoRecusasEMovimento) {
    // At 23:30 the midnight that starts today is already in the past. Today must still be accepted
    // further down, so the dialog has to compare calendar days and not a date against the current
    // time.
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(23, 30)));
    const QDate hoje(2026, 12, 16), ontem(2026, 12, 15);
    struct Caso {
        const char *nome;
        QDate abate, embarque;
        const char *preparo;
        const char *mensagem;
    };
    // The order of the cases matters, because the preparation SQL accumulates. Lot 901, inserted
    // by the started-slaughter case, stays for the rest of the test; the next case deletes the
    // slaughter record, so that refusal no longer applies and the negotiation check is reached.
    const Caso casos[] = {
        {"sem data de abate", QDate(), hoje, "", "É obrigatório informar a Nova Data de Abate!"},
        {"abate ontem", ontem, hoje, "", "A Nova Data de Abate não pode ser menor que HOJE!"},
        {"sem embarque", hoje, QDate(), "", "É obrigatório informar a Data Embarque!"},
        {"embarque ontem", hoje, ontem, "", "A Data Embarque não pode ser menor que HOJE!"},
        {"abate iniciado", hoje, hoje,
         "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, id_linha_producao,"
         " data_abate) VALUES (901, 1003, 1, 2, '2026-12-22');"
         "INSERT INTO valto_pec.registro_abate VALUES (1, 901, '2026-12-22')",
         "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"},
        {"mercado futuro aceito", hoje, hoje,
         "DELETE FROM valto_pec.registro_abate; UPDATE valto_pec.ordem_compra_gado SET situacao_negociacao_m_futuro = 'A'"
         " WHERE id_ordem_compra_gado = 1003",
         "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty string means that the case needs no preparation.
        if (*c.preparo) tdb.admin(c.preparo);
        ScriptedDialogs dialogs;
        dialogs.expect(QString::fromUtf8(c.mensagem));
        // The dialog is built but never run with exec(): the handler is called directly, so these
        // refusals need no modal callback.
        TF_OrdemCompraReprogramar d(nullptr, 1003);
        // An invalid date is not passed on; the field keeps the state the constructor gave it,
        // which is how the two missing-date cases are produced.
        if (c.abate.isValid()) d.edtDataAbate->setDate(c.abate);
        if (c.embarque.isValid()) d.edtDataEmbarque->setDate(c.embarque);
        d.btnReprogramarClick();
        // Repeated for every case: whatever the reason for the refusal, the order keeps its
        // original slaughter date.
        EXPECT_EQ(col(1003, "data_abate"), "2026-12-22 00:00:00");
    }

    // a refused negotiation moves; today is accepted; the list is read again
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao_negociacao_m_futuro = 'R' WHERE id_ordem_compra_gado = 1003");
    auto w = abre(QStringLiteral("Abate Bovino - Exportação"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1003));
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"), ui::Yes);
        test::whenModal([&](QDialog *d) {
            auto *r = qobject_cast<TF_OrdemCompraReprogramar *>(d);
            ASSERT_NE(r, nullptr);
            // typed from the keyboard into the blank fields: today, with and without slashes
            QTest::keyClicks(r->edtDataAbate, hoje.toString(QStringLiteral("dd/MM/yyyy")));
            // Eight digits without separators, 16122026, must give the same date as the form with
            // slashes typed into the other field.
            QTest::keyClicks(r->edtDataEmbarque, hoje.toString(QStringLiteral("ddMMyyyy")));
            r->btnReprogramar->click();
        });
        w->btnReprogramarClick();
    }
    EXPECT_EQ(col(1003, "data_abate"), "2026-12-16 00:00:00");
    EXPECT_EQ(col(1003, "data_embarque"), "2026-12-16 00:00:00");
    // Moving the order also moves its lot: 901 was inserted for the 22nd and must now carry the
    // order's new date.
    EXPECT_EQ(sql("SELECT data_abate::date::text FROM valto_pec.lote_abate WHERE id_lote_abate = 901"), "2026-12-16");
    // The row is located again before reading, as the list may have been reloaded with the order
    // in another position.
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1003));
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Data Abate")).asDate(), hoje);

    // an error of the procedure keeps the dialog open
    tdb.admin("CREATE OR REPLACE FUNCTION valto_pec.pkg_ordem_compra_gado__atualiza_ordem_compra_reproc("
              "p_id numeric, p_data_abate timestamp, p_data_embarque timestamp, p_ativa_alcada numeric) RETURNS void LANGUAGE plpgsql AS"
              " $$ BEGIN RAISE EXCEPTION 'ordem bloqueada'; END $$");
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"), ui::Yes)
            .expect(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: "));
        bool aberto = false;
        test::whenModal([&](QDialog *d) {
            auto *r = qobject_cast<TF_OrdemCompraReprogramar *>(d);
            // Both dates lie after the fixed today, so the dialog's own checks pass and the error
            // can only come from the replaced procedure.
            r->edtDataAbate->setDate(QDate(2026, 12, 20));
            r->edtDataEmbarque->setDate(QDate(2026, 12, 19));
            r->btnReprogramar->click();
            aberto = d->isVisible();
        });
        w->btnReprogramarClick();
        EXPECT_TRUE(aberto);
    }
    // The failed attempt asked for the 20th; the date remains the one written by the successful
    // move before it.
    EXPECT_EQ(col(1003, "data_abate"), "2026-12-16 00:00:00");
}

// A failure the server words in English reaches both dialogs in the error
// window's Portuguese: the routine behind each made to hit a duplicate key.
TEST_F(PrevisaoTest, FalhaDoServidorNosDialogosEmPortugues) {
    // The same statement is spliced into both replaced routines, so each dialog meets the same
    // server error and can be held to the same translated text.
    const char *duplica = "INSERT INTO valto_fin.previsao_escala_empresa (id_previsao_escala_empresa,"
                          " codigo_empresa_filial, id_linha_producao, data) VALUES (1, 1, 1, '2027-02-01')";
    // Setting order 1001 to 'FE' keeps the pending-order refusal from ending the closing early, so
    // the call gets as far as the failing routine. The leading std::string is needed because two
    // plain literals or pointers cannot be joined with +.
    tdb.admin(std::string("CREATE OR REPLACE FUNCTION valto_pec.pkg_escala_ordem_compra__grava_previsao("
                          "p_id_linha_producao numeric, p_data timestamp, p_situacao text) RETURNS void"
                          " LANGUAGE plpgsql AS $$ BEGIN ") + duplica + "; END $$;"
              "CREATE OR REPLACE FUNCTION valto_pec.pkg_ordem_compra_gado__atualiza_ordem_compra_reproc("
              "p_id numeric, p_data_abate timestamp, p_data_embarque timestamp, p_ativa_alcada numeric) RETURNS void"
              " LANGUAGE plpgsql AS $$ BEGIN " + duplica + "; END $$;"
              "UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE' WHERE id_ordem_compra_gado = 1001");
    // Holds today before the 19th and 20th used below, so the move is not refused for a past date.
    test::RelogioFixo relogio(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    struct Caso {
        const char *nome;
        const char *pergunta;
        const char *falha;
        // Lets one loop run both dialogs although they start differently: the closing runs modally
        // through dialogoPrevisao, while the move calls its handler on a dialog that was never
        // executed.
        std::function<void()> abre;
    };
    const Caso casos[] = {
        {"fechamento da previsão", "Deseja Fechar a Previsão", "Erro ao Fechar Escala: ",
         [&] { dialogoPrevisao(QDate(2026, 12, 18), true, [](TF_OrdemCompraFecharPrevisaoEscala &d) { d.btnFecharClick(); }); }},
        {"reprogramação", "Deseja mover a ordem de compra para nova data informada?",
         "Falha ao Reprogramar a Ordem de Compra!\rErro: ",
         [] {
             TF_OrdemCompraReprogramar d(nullptr, 1001);
             d.edtDataAbate->setDate(QDate(2026, 12, 20));
             d.edtDataEmbarque->setDate(QDate(2026, 12, 19));
             d.btnReprogramarClick();
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs dialogs;
        // The prefix and the Portuguese text are joined into one expectation, so the translation
        // has to follow the dialog's own prefix directly in the same message.
        dialogs.expect(QString::fromUtf8(c.pergunta), ui::Yes)
            .expect(QString::fromUtf8(c.falha) + QStringLiteral("Já existe um registro"));
        c.abre();
        // Looks through everything that was shown, not only the expected part, so the server's
        // English wording cannot hang on after the translated text.
        for (const ui::MessageRequest &m : dialogs.shown())
            EXPECT_FALSE(m.text.contains(QLatin1String("duplicate"))) << m.text.toStdString();
    }
}
