// The purchase-order list on the demo orders, as the buyer of the Matriz, and
// the order editor opened on the list's row.
#include "../framework/modal.h"
#include "framework/core/session.h"
#include "framework/dialogs.h"
#include "framework/errorwindow.h"
#include "framework/guard.h"
#include "framework/login.h"
#include "framework/planner.h"
#include "host/module.h"
#include "host/windows.h"
#include "platform/db/database.h"
#include "purchase_orders/editor_janela/ordem_compra_detalhe.h"
#include "purchase_orders/lista/ordem_compra.h"
#include "purchase_orders/workflow/justificativas.h"
#include "ordens_fixture.h"
#include "support/fake_http.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;
using test::respondeLogin;

namespace {

class ListaOrdemTest : public test::ListaOrdensTest {
protected:
    void TearDown() override {
        test::ListaOrdensTest::TearDown();
        ui::setErrorHandler(nullptr);
    }
    static QString linha(TF_OrdemCompra &w, const char *campo) {
        return w.MainTable->fieldByName(QString::fromUtf8(campo)).asString();
    }
};

const std::string &kRota = test::kRotaWebhook;
const std::string &kOk = test::kWebhookOk;

// Leaves the cancellation text dialog with "&Gravar" once it shows.
void respondeJustificativaCancelamento(const QString &texto) {
    QTimer::singleShot(0, [texto] {
        auto *dlg = qobject_cast<TF_JustificativaOrdemCompraGado *>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "cancellation text dialog not shown";
            return;
        }
        dlg->DBMemo1->setPlainText(texto);
        dlg->B_Sair->click();
    });
}

// What the error window shows for the next error, read and closed as it shows.
struct JanelaDeErro {
    JanelaDeErro() {
        ui::F_Erro = new ui::TF_Erro;
        host::installErrorWindow();
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!ui::F_Erro || !ui::F_Erro->isVisible()) return;
            mostradas << ui::F_Erro->Memo1->toPlainText();
            ui::F_Erro->SpeedButton1Click();
        });
        timer.start();
    }
    ~JanelaDeErro() {
        ui::setErrorHandler(nullptr);
        delete ui::F_Erro.data();
    }
    QStringList mostradas;
    QTimer timer;
};

// The state buttons of the editor as four flags: close, cancel, approve, modify.
std::string botoes(const TF_OrdemCompraDetalhe &e) {
    std::string s;
    for (const QToolButton *b : {e.SpeedButton25, e.SpeedButton28, e.SpeedButton38, e.btnModificar})
        s += b->isEnabled() ? '1' : '0';
    return s;
}

// Opens the editor on the list's current row and runs `passo` while it is shown.
void noEditor(TF_OrdemCompra &lista, const std::function<void(TF_OrdemCompraDetalhe &)> &passo) {
    auto editor = std::make_unique<TF_OrdemCompraDetalhe>();
    bool rodou = false;
    test::whenModal([&](QDialog *) {
        passo(*editor);
        rodou = true;
        ScriptedDialogs nenhum;
        editor->B_Sair->click();
    });
    editor->AlteraRegistro(*lista.MainTable);
    EXPECT_TRUE(rodou);
}

} // namespace

// The session's company comes first; each line shows its own orders of the
// planner's period in the grid and in the planner.
TEST_F(ListaOrdemTest, AbreComAsOrdensDaEmpresaDaSessao) {
    TF_OrdemCompra w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ordens de Compra de Matéria Prima"));
    ASSERT_EQ(w.DBLookupComboBox1->count(), 3); // the rendering line is not offered
    EXPECT_EQ(w.empresaSelecionada(), 1);
    EXPECT_EQ(w.cxDatePeriodo->date(), QDate::fromString(QString::fromStdString(tdb.adminScalar("SELECT sysdate()::date::text")), Qt::ISODate));
    EXPECT_EQ(w.MainTable->sql().join(QLatin1Char('\n')).count(QStringLiteral("/*PRG# 3356*/")), 1);

    auto exportacao = abre(QStringLiteral("Abate Bovino - Exportação"));
    EXPECT_EQ(ordens(*exportacao), (std::vector<qlonglong>{1003, 1006, 1009}));
    auto matriz = abre(QStringLiteral("Abate Bovino - Matriz"));
    EXPECT_EQ(ordens(*matriz), (std::vector<qlonglong>{1001, 1002, 1004, 1005, 1007, 1008, 1010, 1020}));
    EXPECT_EQ(matriz->DBPlanner2->periodStart(), QDate(2026, 12, 2));

    // only the lines of the companies the user may work with
    tdb.admin("DELETE FROM valto.permissao_usuario_empresa WHERE usuario = 'COMPRADOR' AND codigo_empresa = 1");
    TF_OrdemCompra filial;
    filial.show();
    ASSERT_EQ(filial.DBLookupComboBox1->count(), 1);
    EXPECT_EQ(filial.empresaSelecionada(), 2);
}

// Each order's planner row is its place among the period's orders of its slaughter day, from 0 by number.
TEST_F(ListaOrdemTest, LinhaDoPlannerPelaOrdemNoDia) {
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET data_abate = DATE '2026-12-16' WHERE id_ordem_compra_gado IN (1002, 1005, 1007)");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    std::map<QDate, std::vector<qlonglong>> porDia;
    std::map<qlonglong, int> linhas;
    for (w->MainTable->first(); !w->MainTable->eof(); w->MainTable->next()) {
        const qlonglong k = w->MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger();
        porDia[w->MainTable->fieldByName(QStringLiteral("Data Abate")).asDateTime().date()].push_back(k);
        linhas[k] = w->MainTable->fieldByName(QStringLiteral("CAMPO_RESOURCE")).asInteger();
    }
    ASSERT_EQ(porDia[QDate(2026, 12, 16)].size(), 3u);
    for (auto &[dia, chaves] : porDia) {
        std::sort(chaves.begin(), chaves.end());
        for (size_t i = 0; i < chaves.size(); ++i) EXPECT_EQ(linhas[chaves[i]], int(i)) << chaves[i];
    }
}

// A drag in the list's planner while the editor is open runs the checks with the editor's flags: the
// order's validity then holds the slaughter date; with no editor the same move goes through.
TEST_F(ListaOrdemTest, ArrasteComEditorAbertoConfereAValidade) {
    // without the Matriz's price table and supply contracts, whose prices the editor works out on showing an order
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0,"
              " utiliza_contrato_mp = 0 WHERE codigo_empresa = 1");
    tdb.admin("UPDATE valto_pec.parametros SET utiliza_validade_oc = 1, dias_limite_abate = 30");
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET data_validade = data_abate WHERE id_ordem_compra_gado = 1001");
    auto dataAbate = [&] {
        return QDate::fromString(QString::fromStdString(tdb.adminScalar(
                                     "SELECT data_abate::date::text FROM valto_pec.ordem_compra_gado"
                                     " WHERE id_ordem_compra_gado = 1001")),
                                 Qt::ISODate);
    };
    const QDate antes = dataAbate(), depois = antes.addDays(1);
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    w->PageControl1->setCurrentWidget(w->DBPlanner2);
    w->DBPlanner2->setColumnWidth(30);
    auto arrasta = [&] {
        ui::TPlanner &p = *w->DBPlanner2;
        QWidget *vp = p.viewport();
        const QPoint de = p.itemRect(1001).center();
        const QRect dia = p.dayRect(depois);
        ASSERT_FALSE(dia.isNull());
        const QPoint para(dia.center().x(), de.y());
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, de);
        QMouseEvent move(QEvent::MouseMove, para, vp->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, para);
    };
    const QString validade = QStringLiteral(
        "Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data de Validade da Ordem de Compra!");
    noEditor(*w, [&](TF_OrdemCompraDetalhe &) {
        ScriptedDialogs dialogs;
        dialogs.expect(validade);
        arrasta();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, validade);
    });
    EXPECT_EQ(dataAbate(), antes);
    {
        ScriptedDialogs nenhuma;
        arrasta();
    }
    EXPECT_EQ(dataAbate(), depois);
}

// A title click orders the grid by that column; the refresh keeps the order.
TEST_F(ListaOrdemTest, CliqueNoTituloOrdena) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    w->PageControl1->setCurrentWidget(w->DBGrid1);
    const int coluna = w->DBGrid1->columnOfField(QStringLiteral("Data Abate"));
    ASSERT_GE(coluna, 0);
    w->DBGrid1->horizontalHeader()->sectionClicked(coluna);
    EXPECT_EQ(ordens(*w), (std::vector<qlonglong>{1008, 1020, 1010, 1004, 1001, 1005, 1002, 1007}));
    EXPECT_TRUE(w->MainTable->sqlText().contains(QStringLiteral("ORDER BY \"Data Abate\""))) << w->MainTable->sqlText().toStdString();
}

// The workflow bar follows the situation of the current row.
TEST_F(ListaOrdemTest, BotoesPelaSituacao) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    struct Caso {
        qlonglong ordem;
        bool fechar, cancelar, calcular, aprovar;
    } casos[] = {
        {1001, true, true, false, false},   // PE
        {1004, true, false, false, true},   // FE, the buyer approves for the Matriz
        {1007, false, false, false, true},  // AP: undo the approval
        {1008, false, false, false, false}, // AC
        {1010, false, true, false, false},  // CA: undo the cancellation
    };
    for (const Caso &c : casos) {
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), c.ordem)) << c.ordem;
        EXPECT_EQ(w->SpeedButton1->isEnabled(), c.fechar) << c.ordem;
        EXPECT_EQ(w->SpeedButton2->isEnabled(), c.cancelar) << c.ordem;
        EXPECT_EQ(w->SpeedButton3->isEnabled(), c.calcular) << c.ordem;
        EXPECT_EQ(w->SpeedButton4->isEnabled(), c.aprovar) << c.ordem;
    }
}

// Approving from the list runs the whole action and shows the approved row.
TEST_F(ListaOrdemTest, AprovaPelaLista) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    w->relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
        w->SpeedButton4->click();
    }
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Número Ordem Compra")).asInteger(), 1004);
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Situação")).asString(), QStringLiteral("AP"));
    EXPECT_EQ(tdb.adminScalar("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = 1004"),
              "AP");
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_TRUE(w->SpeedButton4->isEnabled()); // now the undo

    // a failed re-login leaves the order as it is
    w->relogin = [] { return std::optional<QString>(); };
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Usuário e Senha não conferem!"));
        w->SpeedButton4->click();
    }
    EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("Situação")).asString(), QStringLiteral("AP"));
}

TEST_F(ListaOrdemTest, ExportAbreALista) {
    Ex_F_OrdemCompra(nullptr, false);
    QPointer<QDialog> janela = host::F_OrdemCompra;
    ASSERT_TRUE(janela);
    auto *lista = qobject_cast<TF_OrdemCompra *>(janela.data());
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    delete janela.data();
}

// The road of one approval from the list: the real re-login dialog, the
// question, the package, the webhook "insert" posted while the approval is
// still open, the commit, the history row and the buttons of an approved
// order; then the undo with "delete".
TEST_F(ListaOrdemTest, AprovacaoPelaListaComWebhook) {
    configuraWebhook(fake.url("/"));
    std::vector<std::string> vistaDeFora;
    fake.on("POST", kRota, [&](const test::FakeRequest &) {
        vistaDeFora.push_back(situacao(1004));
        return test::FakeReply(200, kOk);
    });
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    ASSERT_TRUE(w->SpeedButton4->isEnabled());
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
        respondeLogin();
        w->SpeedButton4->click();
    }
    ASSERT_EQ(fake.count(), 1u);
    EXPECT_NE(fake.last().body.find(R"("operacao":"insert","id_integracao":1004,)"), std::string::npos) << fake.last().body;
    EXPECT_EQ(vistaDeFora, std::vector<std::string>{"FE"});
    EXPECT_EQ(situacao(1004), "AP");
    EXPECT_EQ(historico(1004), "AP/COMPRADOR");
    EXPECT_EQ(linha(*w, "Número Ordem Compra"), QStringLiteral("1004"));
    EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("AP"));
    EXPECT_EQ(linha(*w, "Descrição Situação"), QStringLiteral("Aprovada"));
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->SpeedButton2->isEnabled());
    EXPECT_TRUE(w->SpeedButton4->isEnabled());
    EXPECT_EQ(w->SpeedButton4->toolTip(), QStringLiteral("Desfazer aprovação"));

    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja desfazer aprovação?"), ui::Yes);
        respondeLogin();
        w->SpeedButton4->click();
    }
    ASSERT_EQ(fake.count(), 2u);
    EXPECT_NE(fake.last().body.find(R"("operacao":"delete","id_integracao":1004,)"), std::string::npos);
    EXPECT_EQ(vistaDeFora, (std::vector<std::string>{"FE", "AP"}));
    EXPECT_EQ(situacao(1004), "FE");
    EXPECT_EQ(col(1004, "data_fechamento"), hoje());
    EXPECT_EQ(historico(1004), "AP/COMPRADOR CA/COMPRADOR");
    EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("FE"));
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    EXPECT_EQ(w->SpeedButton4->toolTip(), QStringLiteral("Aprova Ordem Compra"));
    EXPECT_EQ(logRows(), 2);
}

// Closing from the list within tolerance under the automatic approval: the
// order ends approved with its history row and no webhook.
TEST_F(ListaOrdemTest, FechamentoPelaListaAprovaDentroDaTolerancia) {
    configuraWebhook(fake.url("/"));
    fake.on("POST", kRota, test::FakeReply(200, kOk));
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2, aprovacao_preco_acima_wf = 1"
              " WHERE codigo_empresa = 1");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    {
        ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
        w->SpeedButton1->click();
    }
    EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("AP"));
    EXPECT_EQ(historico(1001), "AP/COMPRADOR");
    EXPECT_EQ(fake.count(), 0u);
    EXPECT_TRUE(w->SpeedButton4->isEnabled());
}

// The same road from the editor's approve button: the list's row, which the
// editor edits, is rewritten inside the approval and the list is read again.
TEST_F(ListaOrdemTest, AprovacaoPeloEditorComWebhook) {
    configuraWebhook(fake.url("/"));
    std::vector<std::string> vistaDeFora;
    fake.on("POST", kRota, [&](const test::FakeRequest &) {
        vistaDeFora.push_back(situacao(1004));
        return test::FakeReply(200, kOk);
    });
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    noEditor(*w, [&](TF_OrdemCompraDetalhe &e) {
        EXPECT_EQ(botoes(e), "1110");
        EXPECT_EQ(e.SpeedButton25->toolTip(), QStringLiteral("Desfazer fechamento"));
        {
            ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
            respondeLogin();
            e.SpeedButton38->click();
        }
        ASSERT_EQ(fake.count(), 1u);
        EXPECT_NE(fake.last().body.find(R"("operacao":"insert")"), std::string::npos);
        EXPECT_EQ(vistaDeFora, std::vector<std::string>{"FE"});
        EXPECT_EQ(situacao(1004), "AP");
        EXPECT_EQ(historico(1004), "AP/COMPRADOR");
        EXPECT_EQ(linha(*w, "Número Ordem Compra"), QStringLiteral("1004"));
        EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("AP"));
        EXPECT_EQ(linha(*w, "Descrição Situação"), QStringLiteral("Aprovada"));
        EXPECT_EQ(linha(*w, "usuario_aprovacao"), QStringLiteral("COMPRADOR"));
        EXPECT_EQ(w->MainTable->state(), db::DataSetState::Edit);
        EXPECT_EQ(botoes(e), "0111");
        EXPECT_EQ(e.SpeedButton38->toolTip(), QStringLiteral("Desfazer aprovação"));
        e.Grava(); // a save after the action keeps the approval
        EXPECT_EQ(situacao(1004), "AP");
        e.Altera();

        {
            ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Deseja desfazer aprovação?"), ui::Yes);
            respondeLogin();
            e.SpeedButton38->click();
        }
        ASSERT_EQ(fake.count(), 2u);
        EXPECT_NE(fake.last().body.find(R"("operacao":"delete")"), std::string::npos);
        EXPECT_EQ(situacao(1004), "FE");
        EXPECT_EQ(historico(1004), "AP/COMPRADOR CA/COMPRADOR");
        EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("FE"));
        EXPECT_EQ(w->MainTable->fieldByName(QStringLiteral("data_fechamento")).asDateTime().toString(Qt::ISODate)
                      .replace(QLatin1Char('T'), QLatin1Char(' ')).toStdString(),
                  hoje());
        EXPECT_EQ(botoes(e), "1110");
    });
    EXPECT_EQ(situacao(1004), "FE");
    EXPECT_EQ(logRows(), 2);

    // looking at an order changes nothing: no state button
    auto editor = std::make_unique<TF_OrdemCompraDetalhe>();
    bool consultou = false;
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(botoes(*editor), "0000");
        consultou = true;
        editor->B_Sair->click();
    });
    editor->ConsultaRegistro(*w->MainTable);
    EXPECT_TRUE(consultou);
}

// A webhook that fails, whichever way, rolls the approval back: the order
// stays closed in the database and in the list's row, the error window shows
// the reason and the integration log keeps the call.
TEST_F(ListaOrdemTest, WebhookQueFalhaDesfazAAprovacaoPelasJanelas) {
    struct Caso {
        const char *nome;
        test::FakeReply resposta;
        bool recusado;
        const char *motivo;
    };
    const Caso casos[] = {
        {"resposta de erro", test::FakeReply(200, R"({"status":"Erro","message":"Pecuarista sem cadastro"})"), false,
         "Pecuarista sem cadastro"},
        {"conexão recusada", test::FakeReply(), true, ""},
        {"tempo esgotado", test::FakeReply(200, kOk).delay(5000), false, ""},
    };
    test::RefusedPort recusada;
    qputenv("VALTO_HTTP_TIMEOUT", "0.3");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    JanelaDeErro erros;
    noEditor(*w, [&](TF_OrdemCompraDetalhe &e) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.nome);
            configuraWebhook(c.recusado ? recusada.url("/") : fake.url("/"));
            fake.reset();
            fake.on("POST", kRota, c.resposta);
            erros.mostradas.clear();
            // what was typed before the click is saved first and survives the rollback
            const QString obs = QStringLiteral("Antes de aprovar: ") + QString::fromUtf8(c.nome);
            w->MainTable->fieldByName(QStringLiteral("Observação")).setValue(obs);
            {
                ScriptedDialogs dialogs;
                dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
                respondeLogin();
                e.SpeedButton38->click();
            }
            ASSERT_EQ(erros.mostradas.size(), 1);
            EXPECT_TRUE(erros.mostradas[0].startsWith(QStringLiteral("Erro ao comunicar com o WebHooks")))
                << erros.mostradas[0].toStdString();
            EXPECT_TRUE(erros.mostradas[0].contains(QString::fromUtf8(c.motivo))) << erros.mostradas[0].toStdString();
            EXPECT_FALSE(database.inTransaction());
            EXPECT_EQ(situacao(1004), "FE");
            EXPECT_EQ(col(1004, "usuario_aprovacao"), "<null>");
            EXPECT_EQ(historico(1004), "");
            EXPECT_EQ(col(1004, "observacao"), obs.toStdString());
            EXPECT_EQ(linha(*w, "Observação"), obs);
            EXPECT_GE(logRows(), 1);
            EXPECT_EQ(linha(*w, "Número Ordem Compra"), QStringLiteral("1004"));
            EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("FE"));
            EXPECT_EQ(w->MainTable->updateStatus(), db::UpdateStatus::Unmodified);
            EXPECT_FALSE(w->MainTable->modified());
            EXPECT_EQ(botoes(e), "1110");
        }
    });

    // the same from the list's approve button
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("lista: ") + c.nome);
        configuraWebhook(c.recusado ? recusada.url("/") : fake.url("/"));
        fake.reset();
        fake.on("POST", kRota, c.resposta);
        erros.mostradas.clear();
        {
            ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
            respondeLogin();
            w->SpeedButton4->click();
        }
        ASSERT_EQ(erros.mostradas.size(), 1);
        EXPECT_TRUE(erros.mostradas[0].startsWith(QStringLiteral("Erro ao comunicar com o WebHooks")));
        EXPECT_TRUE(erros.mostradas[0].contains(QString::fromUtf8(c.motivo))) << erros.mostradas[0].toStdString();
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(situacao(1004), "FE");
        EXPECT_EQ(historico(1004), "");
        EXPECT_GE(logRows(), 1);
        EXPECT_EQ(linha(*w, "Situação"), QStringLiteral("FE"));
        EXPECT_TRUE(w->SpeedButton1->isEnabled());
        EXPECT_EQ(w->SpeedButton4->toolTip(), QStringLiteral("Aprova Ordem Compra"));
    }
    qunsetenv("VALTO_HTTP_TIMEOUT");
}

// Each state button of the editor by situation and user: which buttons the
// editor enables, and what one of them does.
TEST_F(ListaOrdemTest, AcoesDoEditorPorSituacaoEUsuario) {
    enum Botao { Fechar, Cancelar, Aprovar, Modificar, Nenhum };
    struct Caso {
        const char *usuario;
        const char *linha;
        long long ordem;
        const char *habilitados; // close, cancel, approve, modify
        Botao botao;
        std::vector<const char *> dialogos; // each answered Yes / Ok
        bool login;
        const char *justificativa; // the cancellation text typed, or nullptr
        const char *depois;        // situation afterwards
        const char *antes = nullptr;        // changed elsewhere while the editor is open
        const char *botoesDepois = nullptr; // the buttons after the click, when they matter
    };
    const char *M = "Abate Bovino - Matriz";
    const char *X = "Abate Bovino - Exportação";
    const Caso casos[] = {
        {"comprador", M, 1001, "1100", Fechar, {"Deseja fechar a ordem selecionada?"}, false, nullptr, "FE"},
        {"comprador", M, 1004, "1110", Fechar, {"Deseja desfazer o fechamento?"}, false, nullptr, "PE"},
        {"comprador", M, 1004, "1110", Cancelar, {"Deseja cancelar a ordem selecionada?"}, false, "Sem acordo", "CA"},
        // the row is saved before the action: the farm's block is approved and the rancher active again
        // first, or the save refuses them
        {"comprador", M, 1010, "0100", Cancelar, {"Deseja desfazer o cancelamento?"}, false, nullptr, "PE",
         "UPDATE valto_pec.historico_bloqueio_propriedade SET situacao_aprovacao = 'A' WHERE id_propriedade_rural = 1004;"
         "UPDATE valto_ven.entidade SET ativa = 1 WHERE id_entidade = 104"},
        {"comprador", M, 1007, "0111", Modificar, {}, true, nullptr, "FE"},
        {"comprador", M, 1005, "0110", Nenhum, {}, false, nullptr, "FE"}, // a modification closed again
        {"comprador", M, 1008, "0000", Nenhum, {}, false, nullptr, "AC"},
        {"comprador", X, 1009, "0001", Modificar,
         {"Operação não permitida. A ordem de compra já possui recebimento, exclua o recebimento para modificar!"},
         false, nullptr, "RE"},
        // refused at the moment of the click: nothing changes and the buttons follow
        {"comprador", M, 1001, "1100", Fechar,
         {"Somente é permitido fazer o fechamento da ordem de compra caso o percentual de pagamento seja igual a 100%! "
          "\rPercentual informado na Ordem de Compra: 99,99%!"},
         false, nullptr, "PE",
         "UPDATE valto_pec.forma_pagamento_ordem_compra SET porcentagem = 49.99 WHERE id_forma_pagamen_ordem_compra = 1",
         "1100"},
        {"comprador", M, 1004, "1110", Cancelar, {"Usuário sem permissão para esta operação!"}, false, nullptr, "FE",
         "UPDATE valto_rh.funcionario SET cancelar_ordem_compra_gado = 0 WHERE username = 'COMPRADOR'", "1010"},
        {"comprador", M, 1004, "1110", Aprovar, {"Usuário sem permissão para esta operação!"}, false, nullptr, "FE",
         "DELETE FROM valto_pec.permissao_aprovacao WHERE usuario = 'COMPRADOR'", "1100"},
        {"comprador", M, 1004, "1110", Aprovar, {"Operação não permitida para a situação atual da Ordem de Compra!"},
         false, nullptr, "PE", "UPDATE valto_pec.ordem_compra_gado SET situacao = 'PE' WHERE id_ordem_compra_gado = 1004",
         "1100"},
        {"outro", M, 1001, "1000", Nenhum, {}, false, nullptr, "PE"},
        {"outro", M, 1004, "1000", Nenhum, {}, false, nullptr, "FE"},
        {"outro", M, 1007, "0001", Nenhum, {}, false, nullptr, "AP"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + std::to_string(c.ordem));
        test::TestDatabase limpo("valto_demo_tpl");
        // without the Matriz's price table and supply contracts, whose prices the editor works out on showing an order
        limpo.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0,"
                    " utiliza_contrato_mp = 0 WHERE codigo_empresa = 1");
        database.close();
        if (std::string(c.usuario) == "outro") database.open(limpo.settings(test::kOther, test::kOtherPassword));
        else database.open(limpo.settings());
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        auto w = abre(QString::fromUtf8(c.linha));
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), c.ordem));
        noEditor(*w, [&](TF_OrdemCompraDetalhe &e) {
            EXPECT_EQ(botoes(e), c.habilitados);
            if (c.botao == Nenhum) return;
            QToolButton *b[] = {e.SpeedButton25, e.SpeedButton28, e.SpeedButton38, e.btnModificar};
            ScriptedDialogs dialogs;
            for (const char *d : c.dialogos) dialogs.expect(QString::fromUtf8(d), ui::Yes);
            if (c.login) respondeLogin();
            if (c.justificativa) respondeJustificativaCancelamento(QString::fromUtf8(c.justificativa));
            if (c.antes) limpo.admin(c.antes);
            b[c.botao]->click();
            if (c.botoesDepois) { EXPECT_EQ(botoes(e), c.botoesDepois); }
            if (!c.antes) { EXPECT_EQ(linha(*w, "Situação").toStdString(), c.depois); }
        });
        EXPECT_EQ(limpo.adminScalar("SELECT situacao FROM valto_pec.ordem_compra_gado WHERE id_ordem_compra_gado = " +
                                    std::to_string(c.ordem)),
                  c.depois);
        if (c.justificativa) {
            EXPECT_EQ(limpo.adminScalar("SELECT justificativa_cancelamento FROM valto_pec.ordem_compra_gado"
                                        " WHERE id_ordem_compra_gado = " + std::to_string(c.ordem)),
                      c.justificativa);
        }
        if (c.botao == Modificar && std::string(c.depois) == "FE") {
            EXPECT_NE(limpo.adminScalar("SELECT coalesce(id_modifica_oc, 0) FROM valto_pec.ordem_compra_gado"
                                        " WHERE id_ordem_compra_gado = " + std::to_string(c.ordem)),
                      "0");
        }
        w.reset();
        database.close();
    }
}

// Another session changes the order while the editor has it open: an approval
// from the editor keeps the other session's note, and a save of the editor
// after the other session approved keeps the approval.
TEST_F(ListaOrdemTest, AcaoDeEstadoEGravacaoGuardamOQueOutraSessaoGravou) {
    // without the Matriz's price table and supply contracts, whose prices the editor works out on showing an order
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 0, informar_preco_tabela_oc = 0,"
              " utiliza_contrato_mp = 0 WHERE codigo_empresa = 1");
    tdb.admin("INSERT INTO valto_pec.permissao_aprovacao (codigo_empresa, usuario) VALUES (1, 'OUTRO')");
    db::Database outra{QStringLiteral("ListaOrdemOutra")};
    outra.open(tdb.settings(test::kOther, test::kOtherPassword));
    auto deFora = [&](const char *sql) {
        outra.exec(QString::fromUtf8(sql), {{QStringLiteral("id"), 1004}});
    };
    struct Caso {
        const char *nome;
        const char *deFora;   // what the other session does once the editor has the order
        bool aprovaNoEditor;  // else the editor saves
        const char *situacao; // afterwards in the table
    } casos[] = {
        {"nota de fora, aprovação no editor",
         "UPDATE valto_pec.ordem_compra_gado SET observacao = 'Nota de fora' WHERE id_ordem_compra_gado = :id", true,
         "AP"},
        {"aprovação de fora, gravação no editor", "SELECT valto_pec.pkg_ordem_compra_gado__aprovar(:id)", false, "AP"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        tdb.admin("UPDATE valto_pec.ordem_compra_gado SET situacao = 'FE', observacao = 'Nota antiga',"
                  " data_aprovacao = NULL, usuario_aprovacao = NULL WHERE id_ordem_compra_gado = 1004");
        auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
        noEditor(*w, [&](TF_OrdemCompraDetalhe &e) {
            deFora(c.deFora);
            if (c.aprovaNoEditor) {
                ScriptedDialogs dialogs;
                dialogs.expect(QStringLiteral("Deseja aprovar a ordem selecionada?"), ui::Yes);
                respondeLogin();
                e.SpeedButton38->click();
                EXPECT_EQ(linha(*w, "Observação"), QStringLiteral("Nota de fora"));
            } else {
                // the editor's row is stale now: the save checks see the changed situation and refuse it,
                // so nothing is written over the approval
                ScriptedDialogs dialogs;
                dialogs.expect(QStringLiteral("atualizada por Outro processo!"));
                w->MainTable->fieldByName(QStringLiteral("Quantidade Caminhão")).setValue(3);
                try {
                    e.Grava();
                    ADD_FAILURE() << "a stale order was saved";
                } catch (const Abort &) {
                }
                EXPECT_TRUE(w->MainTable->editing());
                w->MainTable->cancelUpdates();
            }
        });
        EXPECT_EQ(situacao(1004), c.situacao);
        EXPECT_EQ(col(1004, "observacao"), std::string(c.aprovaNoEditor ? "Nota de fora" : "Nota antiga"));
        if (!c.aprovaNoEditor) { EXPECT_NE(col(1004, "quantidade_caminhao"), "3"); }
    }
}

// The list's state buttons show the picture of what a click does, as the
// editor's do: the undo arrow on the situation the button undoes.
TEST_F(ListaOrdemTest, BotoesDeEstadoDaListaMostramAFigura) {
    struct Caso {
        const char *situacao;
        Imagem fechar, cancelar, aprovar;
    } casos[] = {
        {"PE", Imagem::Fechar, Imagem::Cancelar, Imagem::Aprovar},
        {"FE", Imagem::Retorna, Imagem::Cancelar, Imagem::Aprovar},
        {"CA", Imagem::Fechar, Imagem::Retorna, Imagem::Aprovar},
        {"AP", Imagem::Fechar, Imagem::Cancelar, Imagem::Retorna},
    };
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    auto figura = [](const QIcon &i) { return i.pixmap(16, 16).toImage(); };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        tdb.admin(std::string("UPDATE valto_pec.ordem_compra_gado SET situacao = '") + c.situacao +
                  "' WHERE id_ordem_compra_gado = 1004");
        w->B_LocalizaClick();
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
        EXPECT_FALSE(w->SpeedButton1->icon().isNull());
        EXPECT_EQ(figura(w->SpeedButton1->icon()), figura(iconeEstado(c.fechar)));
        EXPECT_EQ(figura(w->SpeedButton2->icon()), figura(iconeEstado(c.cancelar)));
        EXPECT_EQ(figura(w->SpeedButton4->icon()), figura(iconeEstado(c.aprovar)));
    }
}

// The list and the order editor open within a 1280x800 screen.
TEST_F(ListaOrdemTest, JanelasCabemNaTela) {
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    EXPECT_LE(w->frameGeometry().width(), 1280);
    EXPECT_LE(w->frameGeometry().height(), 800);
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    QSize editor;
    noEditor(*w, [&](TF_OrdemCompraDetalhe &e) {
        editor = e.frameGeometry().size();
    });
    EXPECT_LE(editor.width(), 1280);
    EXPECT_LE(editor.height(), 800);
    EXPECT_GT(editor.width(), 0);
}
