/*
 * Runs the order actions Aprovar, Fechar, Cancelar and Modificar against a demo database and a
 * fake HTTP server, then reads the rows back to see what was really stored. The usual path is to
 * queue the expected dialogs, run the action, and compare the situation, the closing or approval
 * stamps, the history and the integration log. Dialogs must be queued before the action, since
 * they open inside its call. Re-login and justifications are callbacks of the action object, which
 * tests replace when they do not want the real windows. Order numbers are rows of the demo data,
 * so each test relies on the situation its order starts in.
 */
#include "framework/core/session.h"
#include "framework/guard.h"
#include "framework/login.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/values.h"
#include "purchase_orders/core/direitos_ordem.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "purchase_orders/workflow/justificativas.h"
#include "ordens_fixture.h"
#include "support/fake_http.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace valto;
using namespace valto::ordens;
using test::FakeReply;
using test::FakeRequest;
using test::ScriptedDialogs;
using test::respondeLogin;

namespace {

const std::string &kRota = test::kRotaWebhook;
const std::string &kOk = test::kWebhookOk;
// The \r belongs to the message and the reason follows it, so the tests compare this beginning and
// look for the reason separately.
const QString kErroWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");

// The demo orders with the module's session open as the buyer, who approves
// the Matriz's orders and may cancel them.
class AcoesOrdemTest : public test::OrdensDemoTest {
protected:
    // The actions with the re-login answered as the session's user.
    AcoesOrdemCompra acoes(Tela tela = Tela::Lista, bool podeAlterar = true) {
        AcoesOrdemCompra a(tela, podeAlterar);
        // Hands back the login name that was confirmed. It has to be the session's own user, or
        // the approval is refused.
        a.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        // A justification asked for where the test did not plan one fails the test; the empty
        // optional then stops the closing as a cancelled dialog would.
        a.justificativaPreco = [] {
            ADD_FAILURE() << "unexpected price justification";
            return std::optional<QString>();
        };
        // Accepts the text it is given, so a cancellation goes on without opening a window.
        a.justificativaCancelamento = [](const QString &atual) { return atual; };
        return a;
    }
};

template <class F>
QString mensagemDe(F &&f) {
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

} // namespace

// A closed order approved from the list and the approval undone, with the real
// re-login dialog and the webhook posted while the approval is still open.
TEST_F(AcoesOrdemTest, AprovacaoEDesfazerPostamOWebhookDentroDaTransacao) {
    configuraWebhook(fake.url("/"));
    // Gets one entry for each webhook call: the order's situation as read while the action is
    // still waiting for the reply. It ends as FE, AP, the value before each of the two
    // transactions.
    std::vector<std::string> vistaDeFora;
    fake.on("POST", kRota, [&](const FakeRequest &) {
        vistaDeFora.push_back(situacao(1004));
        return FakeReply(200, kOk);
    });

    // Built directly and not through acoes(), so the re-login callback is not replaced and
    // respondeLogin has a real dialog to answer.
    AcoesOrdemCompra a(Tela::Lista, true);
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
        // Has to be arranged before Aprovar, because the login dialog opens inside that call.
        respondeLogin(QString::fromLatin1(test::kBuyerPassword));
        const ResultadoAcao r = a.Aprovar(1004);
        EXPECT_TRUE(r.executada);
        EXPECT_EQ(r.situacao, QStringLiteral("AP"));
    }
    // Fatal on purpose: last() below makes sense only if a call was recorded.
    ASSERT_EQ(fake.count(), 1u);
    EXPECT_NE(fake.last().body.find(R"("operacao":"insert","id_integracao":1004,)"), std::string::npos) << fake.last().body;
    EXPECT_EQ(vistaDeFora, std::vector<std::string>{"FE"}); // not committed while the webhook answers
    EXPECT_EQ(situacao(1004), "AP");
    EXPECT_EQ(col(1004, "usuario_aprovacao"), "COMPRADOR");
    EXPECT_EQ(historico(1004), "AP/COMPRADOR");
    // The entries are loaded again from the database, so this checks that the stored row leads the
    // list to offer undoing the approval.
    const BotoesEstado b = botoesEstado(Tela::Lista, carregaEntradasAcaoEstado(database, 1004, true).ordem,
                                        ParametrosAprovacao{true}, DireitosUsuario{true, true, true});
    EXPECT_EQ(b.aprovar.acao, AcaoEstado::DesfazerAprovacao);
    EXPECT_TRUE(b.aprovar.habilitado);
    EXPECT_FALSE(b.fechar.habilitado);

    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja desfazer aprovação?"), ui::Yes);
        respondeLogin(QString::fromLatin1(test::kBuyerPassword));
        // The same method approves and undoes, choosing by the stored situation. The order is now
        // AP, so both the question and the webhook's operation change, from insert to delete.
        EXPECT_TRUE(a.Aprovar(1004).executada);
    }
    ASSERT_EQ(fake.count(), 2u);
    EXPECT_EQ(fake.last().method, "POST");
    EXPECT_NE(fake.last().body.find(R"("operacao":"delete","id_integracao":1004,)"), std::string::npos);
    EXPECT_EQ(vistaDeFora, (std::vector<std::string>{"FE", "AP"}));
    EXPECT_EQ(situacao(1004), "FE");
    // Undoing goes back to FE, not to PE, and the closing stamps hold today's date and the
    // session's user.
    EXPECT_EQ(col(1004, "data_fechamento"), hoje());
    EXPECT_EQ(col(1004, "usuario_fechamento"), "COMPRADOR");
    // The undo adds a CA row to the history and leaves the AP row in place.
    EXPECT_EQ(historico(1004), "AP/COMPRADOR CA/COMPRADOR");
    EXPECT_EQ(logRows(), 2);
}

// Whatever way the webhook fails, the approval is rolled back with the
// webhook's reason, and the call stays in the integration log.
TEST_F(AcoesOrdemTest, WebhookQueFalhaDesfazAAprovacao) {
    struct Caso {
        const char *nome;
        FakeReply resposta;
        // Points the webhook at a port that refuses connections instead of at the fake server, so
        // resposta plays no part in that case.
        bool recusado;
        // The reason expected after the fixed beginning: the body of a 500, the message field of
        // an error status, or the complaint about the JSON's shape.
        const char *motivo;
    };
    const Caso casos[] = {
        {"erro 500", FakeReply(500, "falha interna"), false, "falha interna"},
        {"status de erro", FakeReply(200, R"({"status":"Erro","message":"Pecuarista sem cadastro"})"), false,
         "Pecuarista sem cadastro"},
        {"fora do padrão", FakeReply(200, R"({"ok":true})"), false, "Json fora do padrão"},
        {"tempo esgotado", FakeReply(200, kOk).delay(5000), false, ""},
        {"conexão recusada", FakeReply(), true, ""},
    };
    test::RefusedPort recusada;
    // The limit has to stay well below the delay of the "tempo esgotado" case, or that reply would
    // arrive in time and the order would be approved.
    qputenv("VALTO_HTTP_TIMEOUT", "0.3");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the log and the configuration of the previous case, so that configuraWebhook
        // starts afresh and logRows() counts this case alone.
        tdb.admin("DELETE FROM valto_mat.integracao_log; DELETE FROM valto_mat.integracao_recurso;"
                  "DELETE FROM valto_mat.integracao_api");
        configuraWebhook(c.recusado ? recusada.url("/") : fake.url("/"));
        fake.reset();
        fake.on("POST", kRota, c.resposta);
        // Every case uses the same order, which works only because each failure leaves it closed;
        // an approval that slipped through would upset the cases after it.
        const long long id = 1004;
        AcoesOrdemCompra a = acoes();
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
        dialogs.expect(kErroWebhook); // what the error window shows
        // guard catches the error, shows it as the second scripted dialog and returns false, so
        // nothing is thrown into the test.
        EXPECT_FALSE(ui::guard([&] { a.Aprovar(id); }));
        const QString m = dialogs.shown().back().text;
        EXPECT_TRUE(m.startsWith(kErroWebhook)) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(situacao(id), "FE");
        EXPECT_EQ(col(id, "usuario_aprovacao"), "<null>");
        EXPECT_EQ(historico(id), "");
        // The log row is still there after the rollback, so it has to be stored outside the
        // transaction that is undone. Moving the logging into that transaction would lose the
        // trace of failed calls.
        EXPECT_GE(logRows(), 1);
    }
    // The environment belongs to the whole process, so the short limit would otherwise stay in
    // force for the tests that follow.
    qunsetenv("VALTO_HTTP_TIMEOUT");
}

// Login, rights and situation are checked before the question: the refused cases queue the refusal
// alone, so a confirmation shown first would not match the script.
TEST_F(AcoesOrdemTest, AprovacaoSemWebhookConfiguradoOuRecusada) {
    AcoesOrdemCompra a = acoes();
    {
        // "no" commits nothing and posts nothing
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::No);
        // Answering no is an ordinary return with executada false, unlike a refusal, which shows
        // its message and throws Abort.
        EXPECT_FALSE(a.Aprovar(1004).executada);
        EXPECT_FALSE(database.inTransaction());
    }
    EXPECT_EQ(situacao(1004), "FE");
    struct Caso {
        const char *nome;
        long long ordem;
        // What the re-login hands back: nullopt when there was no valid login, otherwise the name.
        // Another user's name is refused with the same message as a failed login.
        std::optional<QString> login;
        bool podeAlterar;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"login recusado", 1004, std::nullopt, true, "Usuário e Senha não conferem!"},
        {"outro usuário", 1004, QStringLiteral("outro"), true, "Usuário e Senha não conferem!"},
        {"não aprova a Araguaia", 2002, QStringLiteral("comprador"), true, "Usuário sem permissão para esta operação!"},
        {"sessão só de leitura", 1004, QStringLiteral("comprador"), false, "Usuário sem permissão para esta operação!"},
        {"pendente", 1001, QStringLiteral("comprador"), true,
         "Operação não permitida para a situação atual da Ordem de Compra!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        AcoesOrdemCompra b = acoes(Tela::Lista, c.podeAlterar);
        b.relogin = [&] { return c.login; };
        ScriptedDialogs dialogs;
        dialogs.expect(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(b.Aprovar(c.ordem), Abort);
    }
    EXPECT_EQ(situacao(1004), "FE");
    EXPECT_EQ(situacao(2002), "FE");
    EXPECT_EQ(historico(1004), "");

    // an approver removed since the window opened is refused at the moment of the action
    tdb.admin("DELETE FROM valto_pec.permissao_aprovacao WHERE usuario = 'COMPRADOR'");
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Usuário sem permissão para esta operação!"));
    // The object was built while the right still existed and is refused all the same, so the right
    // is read when the action runs and not kept from construction.
    EXPECT_THROW(a.Aprovar(1004), Abort);

    // no webhook configured: the approval commits without a call
    tdb.admin("INSERT INTO valto_pec.permissao_aprovacao VALUES (1, 'COMPRADOR')");
    dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
    // The same object succeeds once the right is back, so an earlier refusal leaves no state
    // behind in it.
    EXPECT_TRUE(a.Aprovar(1004).executada);
    EXPECT_EQ(situacao(1004), "AP");
    EXPECT_EQ(fake.count(), 0u);
}

// Two sessions approve the same order at once: the second waits for the first
// and is then refused, the order it was asked about having changed.
TEST_F(AcoesOrdemTest, DuasSessoesAprovandoAMesmaOrdem) {
    // Plays the first session: it approves the order and keeps its transaction open, which holds
    // the lock our own approval will run into.
    test::PgConn outra = tdb.connect();
    test::exec(outra.get(), "BEGIN; SELECT valto_pec.pkg_ordem_compra_gado__aprovar(1004)");
    // Ends the polling if Aprovar returns without ever waiting for the lock; otherwise the join
    // below would never finish.
    std::atomic<bool> fim{false};
    // The commit needs a thread of its own, as Aprovar blocks this one until the other session
    // lets go of the order.
    std::thread confirma([&] {
        // A separate connection does the watching, outside any long transaction, because
        // PostgreSQL keeps its view of pg_stat_activity until the transaction ends and the loop
        // would go on seeing the first answer.
        test::PgConn olho = tdb.connect();
        // commits as soon as our session waits for the order's lock
        while (!fim && test::scalar(olho.get(), "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                                                " AND datname = current_database()") == "0")
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        test::exec(outra.get(), "COMMIT");
    });
    AcoesOrdemCompra a = acoes();
    ScriptedDialogs dialogs;
    // The question still comes, since the first approval is not committed and this session reads
    // FE. After the wait the row is AP, and the action stops with the message about a changed
    // record.
    dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
    dialogs.expect(db::kRegistroAlterado);
    EXPECT_THROW(a.Aprovar(1004), Abort);
    fim = true;
    confirma.join();
    EXPECT_EQ(situacao(1004), "AP");
    // Empty because the other session called only the package function, which writes no history
    // row, and ours was turned away before leaving one.
    EXPECT_EQ(historico(1004), "");
}

// Within tolerance, with the automatic approval configured, closing approves:
// one history row, no closing stamps and no webhook.
TEST_F(AcoesOrdemTest, FechamentoComAprovacaoAutomatica) {
    // The webhook is configured and would answer, so the count of zero at the end shows that this
    // kind of approval makes no call, not that none was possible.
    configuraWebhook(fake.url("/"));
    fake.on("POST", kRota, FakeReply(200, kOk));
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1"
              " WHERE codigo_empresa = 1");
    AcoesOrdemCompra a = acoes();
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
    // The user confirms a closing, but the order goes from PE straight to AP, so callers must take
    // the new situation from the result and not assume FE.
    const ResultadoAcao r = a.Fechar(1001);
    EXPECT_TRUE(r.executada);
    EXPECT_EQ(r.situacao, QStringLiteral("AP"));
    EXPECT_EQ(situacao(1001), "AP");
    EXPECT_EQ(historico(1001), "AP/COMPRADOR");
    EXPECT_EQ(col(1001, "data_fechamento"), "<null>");
    EXPECT_EQ(fake.count(), 0u);
    EXPECT_EQ(logRows(), 0);
}

// A price above the table needs its justification before anything is written.
TEST_F(AcoesOrdemTest, FechamentoComPrecoAcimaDaTabela) {
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1"
              " WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = 320.01 WHERE id_preco_originacao_item_oc = 1");
    struct Caso {
        const char *nome;
        std::optional<QString> texto; // nullopt: "C&ancelar"
        // Null where no message is expected: cancelling the justification ends the closing
        // silently, while a text of blanks only is answered with this warning.
        const char *aviso;
    };
    const Caso casos[] = {
        {"cancelado", std::nullopt, nullptr},
        {"só espaços", QStringLiteral("  \n "), "Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        AcoesOrdemCompra a = acoes();
        a.justificativaPreco = [&] { return c.texto; };
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
        if (c.aviso) dialogs.expect(QString::fromUtf8(c.aviso));
        EXPECT_THROW(a.Fechar(1003), Abort);
        EXPECT_EQ(situacao(1003), "PE");
        EXPECT_EQ(col(1003, "data_fechamento"), "<null>");
    }
    // the real dialog: "C&ancelar" gives the closing up even with a text typed
    AcoesOrdemCompra a(Tela::Lista, true);
    ScriptedDialogs dialogs;
    // Cancelling has to come first: it leaves the order pending, so the second round can still
    // close it. That second closing runs after the loop, where its result is checked.
    for (bool confirma : {false, true}) {
        dialogs.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
        // Queued before Fechar, because the modal dialog blocks that call and the timer fires from
        // the dialog's event loop. confirma is captured by value, as in the second round the
        // lambda runs after the loop variable is gone.
        QTimer::singleShot(0, [confirma] {
            auto *dlg = qobject_cast<TF_OrdemCompraJustificativaPreco *>(QApplication::activeModalWidget());
            // The cast also gives null when some other window is active, so a wrong dialog is
            // reported instead of being used through a bad pointer.
            if (!dlg) {
                ADD_FAILURE() << "justification dialog not shown";
                return;
            }
            dlg->MemoJustificativa->setPlainText(QStringLiteral("Lote premiado "));
            (confirma ? dlg->B_Sair : dlg->bCancelar)->click();
        });
        if (!confirma) {
            EXPECT_THROW(a.Fechar(1003), Abort);
            EXPECT_EQ(situacao(1003), "PE");
        }
    }
    // Automatic approval is still configured here, yet the order stops at FE: a price above the
    // table, even when justified, is left for someone to approve.
    EXPECT_EQ(a.Fechar(1003).situacao, QStringLiteral("FE"));
    EXPECT_EQ(situacao(1003), "FE");
    // The text is stored as typed, with its trailing blank; a text of blanks only is refused, but
    // nothing is trimmed.
    EXPECT_EQ(col(1003, "justificativa_acima_tabela"), "Lote premiado ");
    EXPECT_EQ(col(1003, "data_fechamento"), hoje());
    EXPECT_EQ(col(1003, "usuario_fechamento"), "COMPRADOR");
    EXPECT_EQ(historico(1003), "");
}

// What stops a closing: each leaves the order pending and untouched.
TEST_F(AcoesOrdemTest, FechamentoRecusado) {
    struct Caso {
        const char *nome;
        const char *sql;
        bool pergunta; // the question comes before the refusal
        // A part of the message is enough, as in the case without instalments, which gives only
        // its end.
        const char *mensagem;
    };
    // The instalments of order 1001 other than number 1 add up to 50, so 49.99 gives a total of
    // 99,99% and 50.01 gives 100,01%. Too little is refused before the question, too much only
    // after it. With no instalments the sum counts as 0%.
    const Caso casos[] = {
        {"99,99%", "UPDATE valto_pec.forma_pagamento_ordem_compra SET porcentagem = 49.99 WHERE id_forma_pagamen_ordem_compra = 1",
         false, "Somente é permitido fazer o fechamento da ordem de compra caso o percentual de pagamento seja igual a "
                "100%! \rPercentual informado na Ordem de Compra: 99,99%!"},
        {"sem prazos", "DELETE FROM valto_pec.forma_pagamento_ordem_compra WHERE id_ordem_compra_gado = 1001", false,
         "Percentual informado na Ordem de Compra: 0%!"},
        {"100,01%", "UPDATE valto_pec.forma_pagamento_ordem_compra SET porcentagem = 50.01 WHERE id_forma_pagamen_ordem_compra = 1",
         true, "A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "},
        {"monitoramento", "UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_integracao_niceplanet = 1,"
                          " obrigat_numero_monitoramento = 1 WHERE codigo_empresa = 1;"
                          "UPDATE valto_pec.ordem_compra_gado SET numero_monitoramento_tac = '   ' WHERE id_ordem_compra_gado = 1001",
         true, "Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "},
        {"aprovação automática sem aprovação", "UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2,"
                                               " aprovacao_preco_acima_wf = 1 WHERE codigo_empresa = 1;"
                                               "UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1",
         true, "Atenção! Está configurada Aprovar Automaticamente O.C. com Preços dentro da Tolerância."},
        {"alçada excedida", "UPDATE valto_pec.parametros SET ativa_alcada_compra = 1 WHERE codigo_empresa = 1;"
                            "UPDATE valto_pec.forma_pagamento_ordem_compra SET valor_parcela = 1234567.5, caixa_disponivel = 1000"
                            " WHERE id_forma_pagamen_ordem_compra = 2;"
                            "UPDATE valto_pec.alcada_compra_diaria SET caixa_disponivel = 98765.4 WHERE codigo_empresa = 1"
                            " AND data = (SELECT date_trunc('day', data) FROM valto_pec.forma_pagamento_ordem_compra"
                            " WHERE id_forma_pagamen_ordem_compra = 2)",
         false, "excedeu o \"Caixa Disponível\" para esta data na empresa 1!\rValor Parcela: 1.234.567,50, Caixa "
                "Disponível: 98.765,40"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own copy of the demo database, because its SQL changes parameters and
        // instalments that would spoil the cases after it.
        test::TestDatabase limpo("valto_demo_tpl");
        // The session has to be closed and opened again so that the actions work on the new copy
        // and not on the fixture's database.
        database.close();
        database.open(limpo.settings());
        limpo.admin(c.sql);
        AcoesOrdemCompra a = acoes();
        ScriptedDialogs dialogs;
        if (c.pergunta) dialogs.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
        // In the last case the message writes 1234567.5 as 1.234.567,50, and the available cash is
        // the 98765.4 of alcada_compra_diaria, not the 1000 in the instalment's own row.
        dialogs.expect(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(a.Fechar(1001), Abort);
        // Has to read from limpo, where this case's action ran. coalesce stands in for a null
        // user, as joining a null would make the whole result null; "PE-" therefore means pending
        // and never closed.
        EXPECT_EQ(limpo.adminScalar("SELECT situacao || coalesce(usuario_fechamento, '-') FROM valto_pec.ordem_compra_gado"
                                    " WHERE id_ordem_compra_gado = 1001"),
                  "PE-");
        // limpo is destroyed at the end of the round, so the session lets go of it first.
        database.close();
    }
}

TEST_F(AcoesOrdemTest, DesfazerFechamento) {
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE', negociacao_mercado_futuro = 1,"
              " situacao_negociacao_m_futuro = 'R', justifica_recusa_negociacao = 'Preço baixo',"
              " resposta_negociacao_m_futuro = '2026-12-15' WHERE id_ordem_compra_gado = 1003;"
              "INSERT INTO valto_pec.transporte_animal (id_transporte_animal, id_ordem_compra_gado, data_encerramento)"
              " VALUES (1, 1004, '2026-12-16')");
    // On a closed order Fechar means reopening, so the calls below lead to undo questions and not
    // to the closing checks.
    AcoesOrdemCompra a = acoes();
    ScriptedDialogs dialogs;
    // a finished transport plan keeps the order closed
    dialogs.expect(QStringLiteral("ATENÇÃO: Não será possível reabrir esta ordem de compra, pois há planejamento de "
                                  "transporte finalizado para a mesma.\rPara realizar"));
    // The transport plan is checked before the question, so only the refusal is queued.
    EXPECT_THROW(a.Fechar(1004), Abort);
    EXPECT_EQ(situacao(1004), "FE");

    dialogs.expect(QStringLiteral("Deseja desfazer o fechamento?"), ui::No);
    // Declining leaves the order closed, which is why the next call can ask the same question
    // again.
    EXPECT_FALSE(a.Fechar(1003).executada);
    dialogs.expect(QStringLiteral("Deseja desfazer o fechamento?"), ui::Yes);
    EXPECT_EQ(a.Fechar(1003).situacao, QStringLiteral("PE"));
    // "PE-P--" reads: pending, no closing user, the futures negotiation back from R to P, and both
    // the refusal text and the answer date cleared. A reopened order starts its negotiation over.
    EXPECT_EQ(col(1003, "situacao || coalesce(usuario_fechamento, '-') || situacao_negociacao_m_futuro"
                        " || coalesce(justifica_recusa_negociacao, '-') || coalesce(resposta_negociacao_m_futuro::text, '-')"),
              "PE-P--");
}

TEST_F(AcoesOrdemTest, CancelamentoEDesfazer) {
    AcoesOrdemCompra a = acoes();
    a.justificativaCancelamento = [](const QString &atual) {
        // The callback receives the justification already stored, which is empty for an order that
        // was never cancelled.
        EXPECT_EQ(atual, QString());
        return QStringLiteral("Pecuarista desistiu");
    };
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Deseja cancelar a ordem selecionada?"), ui::Yes);
    EXPECT_EQ(a.Cancelar(1001).situacao, QStringLiteral("CA"));
    EXPECT_EQ(col(1001, "situacao || justificativa_cancelamento"), "CAPecuarista desistiu");

    dialogs.expect(QStringLiteral("Deseja desfazer o cancelamento?"), ui::Yes);
    // Undoing must not ask for a justification: the callback would be given the stored text and
    // fail its check for an empty one.
    EXPECT_EQ(a.Cancelar(1001).situacao, QStringLiteral("PE"));
    EXPECT_EQ(col(1001, "situacao || coalesce(justificativa_cancelamento, '-')"), "PE-");

    // declining from the list still clears a stale text; the editor leaves it
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET justificativa_cancelamento = 'antigo' WHERE id_ordem_compra_gado"
              " IN (1001, 1002)");
    dialogs.expect(QStringLiteral("Deseja cancelar a ordem selecionada?"), ui::No);
    EXPECT_FALSE(a.Cancelar(1001).executada);
    EXPECT_EQ(col(1001, "coalesce(justificativa_cancelamento, '-')"), "-");
    AcoesOrdemCompra editor = acoes(Tela::Editor);
    dialogs.expect(QStringLiteral("Deseja cancelar a ordem selecionada?"), ui::No);
    // Same question and same answer as in the list, so the screen passed to the constructor is
    // what decides whether the old text goes.
    EXPECT_FALSE(editor.Cancelar(1002).executada);
    EXPECT_EQ(col(1002, "justificativa_cancelamento"), "antigo");

    // an invoice of the producer keeps the order from being cancelled
    tdb.admin("INSERT INTO valto_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado) VALUES (1, 1001)");
    dialogs.expect(QStringLiteral("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados"));
    // The invoice stops the action before the question, which is therefore not queued.
    EXPECT_THROW(a.Cancelar(1001), Abort);
    EXPECT_EQ(situacao(1001), "PE");
}

// Who may cancel or undo it, in every situation the list offers.
TEST_F(AcoesOrdemTest, CancelamentoExigeODireito) {
    struct Caso {
        long long ordem;
        const char *usuario;
        bool podeAlterar;
        const char *mensagem;
    };
    // 1001 is pending, 1010 cancelled and 1009 received, so cancelling and undoing are both tried.
    // Either a missing right or a read-only session refuses the first two; 1009 is refused with
    // every right, because of its situation.
    const Caso casos[] = {
        {1001, "outro", true, "Usuário sem permissão para esta operação!"},
        {1010, "outro", true, "Usuário sem permissão para esta operação!"},
        {1001, "comprador", false, "Usuário sem permissão para esta operação!"},
        {1010, "comprador", false, "Usuário sem permissão para esta operação!"},
        {1009, "comprador", true, "Operação não permitida para a situação atual da Ordem de Compra!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem);
        database.close();
        // Rights go with the user of the open connection, so trying another user means closing the
        // session and logging in again.
        if (std::string(c.usuario) == "outro") database.open(tdb.settings(test::kOther, test::kOtherPassword));
        else database.open(tdb.settings());
        AcoesOrdemCompra a = acoes(Tela::Lista, c.podeAlterar);
        ScriptedDialogs dialogs;
        dialogs.expect(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(a.Cancelar(c.ordem), Abort);
    }
    EXPECT_EQ(situacao(1001), "PE");
    EXPECT_EQ(situacao(1010), "CA");
    EXPECT_EQ(situacao(1009), "RE");
}

TEST_F(AcoesOrdemTest, ModificacaoDeOrdemAprovada) {
    AcoesOrdemCompra a = acoes(Tela::Editor);
    ScriptedDialogs dialogs;
    // a received order cannot be modified
    dialogs.expect(QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento"));
    // Unlike the other actions, Modificar reports a refusal by returning executada false and does
    // not throw Abort. The text passed as second argument becomes the title of the message.
    EXPECT_FALSE(a.Modificar(1009, QStringLiteral("Ordem de Compra")).executada);
    EXPECT_EQ(dialogs.shown().back().icon, ui::Icon::Critical);
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Ordem de Compra"));

    // a failure after the package's call leaves nothing behind
    tdb.admin("ALTER TABLE valto_pec.historico_aprovacao_compra ADD CONSTRAINT recusa CHECK (tipo <> 'CA') NOT VALID");
    // The constraint rejects the CA row that the modification adds to the history. NOT VALID lets
    // it be created even if the table already holds such rows.
    dialogs.expect(QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
    EXPECT_FALSE(a.Modificar(1006).executada);
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(col(1006, "situacao || coalesce(id_modifica_oc::text, '-')"), "AP-");
    // The row in modifica_oc is gone along with the change of situation, so the steps of a
    // modification have to stay in one transaction.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_pec.modifica_oc WHERE id_ordem_compra_gado = 1006"), "0");

    tdb.admin("ALTER TABLE valto_pec.historico_aprovacao_compra DROP CONSTRAINT recusa");
    const ResultadoAcao r = a.Modificar(1006);
    EXPECT_TRUE(r.executada);
    EXPECT_EQ(r.situacao, QStringLiteral("FE"));
    EXPECT_GT(r.idModificaOc, 1);
    // The modification takes the order from AP back to FE and stores the new number in it. That
    // number, being above zero, is what keeps the editor from offering to reopen the order.
    EXPECT_EQ(col(1006, "situacao || id_modifica_oc || usuario_fechamento"),
              "FE" + std::to_string(r.idModificaOc) + "COMPRADOR");
    EXPECT_EQ(col(1006, "data_fechamento"), hoje());
    EXPECT_EQ(historico(1006), "CA/COMPRADOR");

    // the re-login must be the session's own user with the right to change negotiated values
    AcoesOrdemCompra b = acoes(Tela::Editor);
    // A re-login given up ends the action quietly: no message is queued for it.
    b.relogin = [] { return std::optional<QString>(); };
    EXPECT_FALSE(b.Modificar(1007).executada);
    tdb.admin("UPDATE valto_rh.funcionario SET alterar_valor_negociado = 0 WHERE username = 'COMPRADOR'");
    dialogs.expect(QStringLiteral("Usuário sem permissão para alterar o Valor e Prazo Negociado!"));
    // The login itself is accepted here, as this object still answers with the session's user; the
    // refusal comes from the right just taken away in funcionario, which is read at the time of
    // the call.
    EXPECT_FALSE(a.Modificar(1007).executada);
    EXPECT_EQ(situacao(1007), "AP");
}
