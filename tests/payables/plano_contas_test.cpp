/*
 * Runs the checks on a payable title's cost rows and drives the title editor with its cost dialog,
 * each test on the demo database after adjusting it with SQL. validaLinhaCusto is called directly
 * with hand-built rows, while the other tests enter through ServicoTituloPagar, whose callback
 * builds the editor and plays the user. There, values are written straight into the datasets and
 * the exit and click handlers are called by hand. A reply to a modal dialog has to be arranged
 * before the call that opens it. The set-up SQL comes first because the chart flag, the parameters
 * and the rows are read from that database.
 */
#include "framework/dbcontrols.h"
#include "support/tecla_f3.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "framework/pesquisaglobal.h"
#include "payables/core/custos_titulo.h"
#include "payables/core/plano_contas_titulo.h"
#include "payables/core/servico_titulo.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_custo.h"
#include "platform/db/database.h"
#include "support/tecla_f3.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

// The literals hold accented Portuguese text, so they are decoded explicitly as UTF-8; a Latin-1
// conversion would break the comparisons with messages, labels and column names.
QString S(const char *s) { return QString::fromUtf8(s); }

// Ledger accounts of company 1, which company 2 is a branch of: 3.1.01.001
// with objects 10 and 20, 3.1.01.002 with 20 only, 3.1.01.003 without cost
// centre, 5.1.01.001 with 10 and 30, 3.1.02.001 with two objects COMPRADOR
// does not use, 4.1.01.001 of a revenue group, and the parent 3.1.01.
const char *kPlanoUnificado =
    "UPDATE valto.config_valto SET plano_contas_unificado = 1;"
    "UPDATE valto_fis.parametro_contabil SET valor_n = 0 WHERE nome = 'p$_visualiza_historico_titulo_pagar';"
    "INSERT INTO valto_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2);"
    "INSERT INTO valto_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (40, 'Manutenção', 1);"
    "INSERT INTO valto_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, id_grupo_empenho)"
    "  VALUES ('3.1.01', 'Compras', 1, 1, 1);"
    "INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, conta_pai, descricao, codigo_conta_contabil,"
    "  possui_centro_custo) VALUES"
    "  (1, '3.1.01', NULL, 'Compras', 501, 1), (1, '3.1.01.001', '3.1.01', 'Compra de Gado à Vista', 502, 1),"
    "  (1, '3.1.01.002', '3.1.01', 'Compra de Gado a Prazo', 503, 1), (1, '3.1.01.003', '3.1.01', 'Fretes', 504, 0),"
    "  (1, '5.1.01.001', NULL, 'Multas Diversas', 505, 1), (1, '3.1.02.001', NULL, 'Manutenção', 506, 1),"
    "  (1, '4.1.01.001', NULL, 'Venda de Couro', 507, 1);"
    "INSERT INTO valto_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES"
    "  (502, 10), (502, 20), (503, 20), (505, 10), (505, 30), (506, 30), (506, 40), (507, 10);"
    "INSERT INTO valto_fis.historico (id_historico, codigo_historico, descricao) VALUES"
    "  (71, 710, 'Pagamento de fornecedor'), (72, 720, 'Adiantamento de compra');";

// googletest builds a new fixture object for each test, so the database, connection and clock
// below start afresh every time. The helpers nest: comEditor opens the editor, naLinha opens the
// row dialog from it, and escolhe answers a search started inside that dialog.
class PlanoContas : public ::testing::Test {
protected:
    // The connection is opened first because the company is set by a call on that same session;
    // the tests then run as company 1, whose accounts the set-up scripts insert.
    void SetUp() override {
        database.open(tdb.settings());
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }

    // The editor on a new hand-entered title, `acao` run while it shows.
    void comEditor(const std::function<void(TF_Titulo_Pagar_Detalhe &)> &acao) {
        // This lambda is what the service calls to show the editor, so the editor lives only for
        // the duration of the callback. `acao` is captured by reference and must finish before
        // geraTitulo returns, which callers rely on when they read results after comEditor.
        ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor, const TravasEditor &travas) {
            TF_Titulo_Pagar_Detalhe editor(dados);
            editor.travas = travas;
            editor.show();
            db::Query &t = *editor.MainTable;
            // The title's fields are written to the dataset rather than typed, so no exit handler
            // of the editor is called here. They give the new title a value, a supplier, a number,
            // a kind and due dates before `acao` starts working on cost rows.
            t.fieldByName(S("VALOR")).setAsDecimal(Decimal(100));
            t.fieldByName(S("ORIGEM")).setValue(S("D"));
            t.fieldByName(S("CODIGO_FORNECEDOR")).setValue(102);
            t.fieldByName(S("RAZAO_SOCIAL_FORNECEDOR")).setValue(S("José Aparecido Moreira"));
            t.fieldByName(S("NUMERO_TITULO")).setValue(S("NF-9"));
            t.fieldByName(S("CODIGO_ESPECIE")).setValue(S("TIT"));
            t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).setValue(QDateTime(QDate(2027, 1, 10), QTime()));
            t.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2027, 1, 10), QTime()));
            acao(editor);
            // An `acao` that leaves the editor open gets it closed here. The values written above
            // count as unsaved changes, so closing asks whether to save, and the queued No lets
            // the window close without saving the title's edits.
            if (editor.isVisible()) {
                test::ScriptedDialogs fecha;
                fecha.expect(S("Dados alterados. Deseja gravar o registro?"), ui::No);
                editor.close();
            }
        });
        servico.geraTitulo({}, {});
    }
    // The dialog of a new cost row, `acao` run while it shows.
    void naLinha(TF_Titulo_Pagar_Detalhe &e, const std::function<void(ui::TF_Titulo_Pagar_Detalhe_Custo &)> &acao) {
        // The callback is registered before b_adicionaClick because that call shows the dialog
        // modally and does not come back until the dialog closes; registered afterwards, it would
        // have no dialog to work on.
        test::whenModal([&](QDialog *) {
            auto *d = e.F_Titulo_Pagar_Detalhe_Custo;
            acao(*d);
            // A row that was saved has already closed its dialog. One still open holds a pending
            // row, which is cancelled before the close so that the close does not meet unfinished
            // input.
            if (d->isVisible()) {
                d->MainTable->cancel();
                d->close();
            }
        });
        // ui::guard gives true when the call ran through without a refusal; the tests below expect
        // false from it where a message stops the action.
        EXPECT_TRUE(ui::guard([&] { e.b_adicionaClick(); }));
    }
    // Picks the row whose `coluna` is `valor` in the next search, counting its rows.
    static void escolhe(int *linhas, const char *coluna, const QVariant &valor) {
        // Captures by value because the search opens after escolhe has returned. The count still
        // goes through the copied pointer, so the caller's int must live until the click that
        // opens the search is over. recordCount is read before B_OK closes the search.
        test::whenModal([=](QDialog *s) {
            auto *p = qobject_cast<ui::TF_PesquisaGlobal2 *>(s);
            ASSERT_NE(p, nullptr);
            *linhas = p->Query->recordCount();
            ASSERT_TRUE(p->Query->locate(S(coluna), valor));
            p->B_OK->click();
        });
    }

    static void f3(QWidget *campo) { test::teclaF3(campo); }

    // Declaration order matters: tdb is built before the connection that opens on its settings,
    // and C++ destroys members in reverse, so the connection goes away before the test database
    // does.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Pins the current time to 16 December 2026, 10:00, so the title dates written in the tests
    // keep the same distance from today on any day they run.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

// The cost row's checks before post on the unified chart, in their order.
TEST_F(PlanoContas, ChecagensDaLinhaNoPlanoUnificado) {
    // Must come before leConfiguracao, since the script is what turns plano_contas_unificado on;
    // the assertion after it stops the test if the flag was not read, as the cases below make
    // sense on the unified chart alone.
    tdb.admin(kPlanoUnificado);
    Configuracao config = leConfiguracao(database);
    ASSERT_TRUE(config.planoContasUnificado);
    TituloDoCusto matriz;
    matriz.empresa = matriz.empresaLocal = 1;
    matriz.fornecedor = 102;
    matriz.numero = S("NF-1");
    matriz.origem = S("D");
    matriz.emissao = QDate(2026, 12, 16);
    matriz.vencimento = QDate(2027, 1, 20);
    TituloDoCusto filial = matriz;   // the branch books on the head office's accounts
    filial.empresa = filial.empresaLocal = 2;
    // Builds a row from the three values the cases vary. Object 0 stands for a row without cost
    // object, and the default historico is an invalid QVariant, meaning no history code was
    // entered.
    const auto linha = [](const char *empenho, qlonglong objeto, QVariant historico = {}) {
        LinhaCusto l;
        l.empenho = S(empenho);
        l.objeto = objeto;
        l.codigoHistorico = historico;
        return l;
    };
    // A copy that differs in calculoFaturamento alone, so the same row can be checked under both
    // settings and any change of message is due to that value.
    Configuracao metodoC = config;
    metodoC.calculoFaturamento = S("METODO_C");
    // config is a pointer to one of the two local configurations above, which outlive the array.
    struct Caso {
        const char *nome;
        LinhaCusto linha;
        TituloDoCusto titulo;
        const Configuracao *config;
        QString mensagem;   // empty: accepted
    };
    const Caso casos[] = {
        {"conta com objeto do usuário", linha("3.1.01.001", 10), matriz, &config, {}},
        {"conta da matriz na filial", linha("3.1.01.002", 20), filial, &config, {}},
        {"conta sem objeto do usuário", linha("3.1.02.001", 30), matriz, &config,
         S("Conta Contábil Inexistente ou não permitida para o usuário!")},
        {"objeto da conta que o usuário não usa", linha("5.1.01.001", 30), matriz, &config,
         S("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no "
           "Plano de Contas Unificado, aba Objeto Custo!")},
        {"sem objeto onde a conta tem vários", linha("3.1.01.001", 0), matriz, &config,
         S("Conta Contábil não cadastrada ou não permitida para o objeto de custo!")},
        {"METODO_C: objeto que o usuário não usa", linha("5.1.01.001", 30), matriz, &metodoC,
         S("Objeto Custo não cadastrado ou não permitido para o usuário!")},
        {"grupo de receitas", linha("4.1.01.001", 10), matriz, &config,
         S("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !")},
        {"objeto fora da conta de objeto único", linha("3.1.01.002", 10), matriz, &config,
         S("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ")},
        {"conta com filhas", linha("3.1.01", 0), matriz, &config,
         S("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
           "Plano de Contas! ")},
        {"histórico inexistente", linha("3.1.01.001", 10, 999), matriz, &config, S("Histórico Contábil inexistente!")},
    };
    // recusa stays empty when validaLinhaCusto returns normally, so one comparison covers accepted
    // and refused rows alike. Only Recusa is caught; another exception type fails the test instead
    // of passing for a refusal.
    for (const Caso &c : casos) {
        QString recusa;
        try {
            validaLinhaCusto(database, c.linha, c.titulo, *c.config);
        } catch (const Recusa &r) {
            recusa = r.message();
        }
        EXPECT_EQ(recusa, c.mensagem) << c.nome;
    }
    // an account without cost centre takes no object; the history's code gives its id
    const ResultadoLinhaCusto semCentro = validaLinhaCusto(database, linha("3.1.01.003", 0, 720), matriz, config);
    EXPECT_TRUE(semCentro.limpaObjeto);
    EXPECT_EQ(semCentro.idHistorico.toLongLong(), 72);
    // The counterpart of the check above: an account with cost centre keeps its object, so
    // limpaObjeto is not simply set for every accepted row.
    EXPECT_FALSE(validaLinhaCusto(database, linha("3.1.01.001", 10), matriz, config).limpaObjeto);
}

// The dialog on the unified chart: the account decides the cost object, the
// searches list the chart's accounts and the user's objects, the exits refuse
// with the chart's messages.
TEST_F(PlanoContas, DialogoNoPlanoUnificado) {
    // Sent before comEditor so that the service and the editor start with the unified chart
    // already switched on; the labels and the panel checked first depend on it.
    tdb.admin(kPlanoUnificado);
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        // the apportionment table is offered on this chart
        EXPECT_FALSE(e.Panel12->isHidden());
        EXPECT_EQ(e.Q_Custo_Titulo_Pagar->fieldSetup(S("CODIGO_EMPENHO")).displayLabel, S("Conta Contábil"));
        naLinha(e, [&](ui::TF_Titulo_Pagar_Detalhe_Custo &d) {
            db::Query &c = *d.MainTable;
            EXPECT_EQ(d.Label3->text(), S("Conta Contábil"));
            EXPECT_FALSE(d.L_Conta_Contabil->isVisible());
            // Hidden because the set-up script sets the parameter
            // p$_visualiza_historico_titulo_pagar to 0; the test of the history panel leaves that
            // parameter alone and finds the panel visible.
            EXPECT_FALSE(d.Panelhistorico->isVisible());
            // one object: set and locked
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.002"));
            d.DBEdit3Exit();
            EXPECT_EQ(c.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger(), 20);
            EXPECT_EQ(d.DBText1->text(), S("Compras Araguaia"));
            EXPECT_EQ(d.DBText2->text(), S("(3.1.01.002) Compra de Gado a Prazo"));
            EXPECT_FALSE(d.DBEdit2->isEnabled());
            EXPECT_FALSE(d.b_objeto->isEnabled());
            // no cost centre: cleared and locked
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.003"));
            d.DBEdit3Exit();
            // The previous step left 20 in this field, so a null here proves that the exit removed
            // a value and did not merely find the field empty.
            EXPECT_TRUE(c.fieldByName(S("CODIGO_OBJETO_CUSTO")).isNull());
            EXPECT_FALSE(d.DBEdit2->isEnabled());
            // several objects: open, and the search lists the user's linked to the account
            int linhas = 0;
            // Arranges the pick before the click that opens the search; linhas is reused by the
            // later searches, each of which overwrites it.
            escolhe(&linhas, "Conta Contábil", S("3.1.01.001"));
            d.b_empenho->click();
            EXPECT_EQ(linhas, 7);   // the leaf accounts of active expense commitments, the demo's three among them
            EXPECT_EQ(c.fieldByName(S("CODIGO_EMPENHO")).asString(), S("3.1.01.001"));
            EXPECT_TRUE(d.DBEdit2->isEnabled());
            escolhe(&linhas, "Código", 20);
            d.b_objeto->click();
            EXPECT_EQ(linhas, 2);
            EXPECT_EQ(c.fieldByName(S("CODIGO_OBJETO_CUSTO")).asInteger(), 20);
            EXPECT_EQ(d.DBText1->text(), S("Compras Araguaia"));

            // Declared after the searches and alive until the dialog callback ends, so it receives
            // the refusal messages queued in the loop below.
            test::ScriptedDialogs recusas;
            // saidaDoObjeto selects the handler to run: the account cases are refused on leaving
            // the account field, the object cases on leaving the object field.
            struct Caso {
                const char *empenho;
                QVariant objeto;
                bool saidaDoObjeto;
                QString mensagem;
            };
            const Caso casos[] = {
                {"3.1.01.009", {}, false, msg::kEmpenhoUnificadoInvalido},   // no account
                {"4.1.01.001", {}, false, msg::kEmpenhoUnificadoInvalido},   // revenue group
                {"3.1.01", {}, false, msg::kEmpenhoUnificadoInvalido},       // not a leaf
                {"5.1.01.001", 30, true, msg::kObjetoUnificadoInvalido},     // not the user's
                {"5.1.01.001", 40, true, msg::kObjetoUnificadoInvalido},     // not the account's
            };
            for (const Caso &k : casos) {
                // Queued before the handler runs because the message appears while the exit is
                // still executing.
                recusas.expect(k.mensagem);
                c.fieldByName(S("CODIGO_EMPENHO")).setValue(S(k.empenho));
                c.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(k.objeto);
                EXPECT_FALSE(ui::guard([&] { k.saidaDoObjeto ? d.DBEdit2Exit() : d.DBEdit3Exit(); })) << k.empenho;
                // A refusal must leave the row in edit state, so the user can correct the value
                // and the next case can write to the same row.
                EXPECT_TRUE(c.editing()) << k.empenho;
            }
            // the object search of an account with one object lists all the user's
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("5.1.01.001"));
            escolhe(&linhas, "Código", 10);
            d.b_objeto->click();
            EXPECT_EQ(linhas, 1);   // 10 is the user's and the account's; 30 only the account's
        });
    });
}

// The accounting-history panel: shown by the accounting parameter, its search
// and exit, the id stored with the row; the ordinary chart's account label.
TEST_F(PlanoContas, HistoricoContabilERotuloDaConta) {
    // the object's own row names another account than the commitment's row without object
    tdb.admin("INSERT INTO valto_fis.historico (id_historico, codigo_historico, descricao) VALUES"
              "  (71, 710, 'Pagamento de fornecedor'), (72, 720, 'Adiantamento de compra');"
              "INSERT INTO valto_fis.conta_contabil (codigo_empresa, conta, descricao) VALUES"
              "  (1, '2.1.05.009', 'Fornecedores Diversos');"
              "UPDATE valto_ger.empenho_conta SET conta = '2.1.05.009' WHERE codigo_empenho = '3.1.01.001'"
              "  AND codigo_empresa = 1 AND codigo_objeto_custo = 10;");
    // Declared outside the callback because the stored row is looked up by this key after the
    // editor is gone.
    qlonglong chave = 0;
    comEditor([&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_TRUE(e.Panel12->isHidden());
        EXPECT_EQ(e.Q_Custo_Titulo_Pagar->fieldSetup(S("CODIGO_EMPENHO")).displayLabel, S("Empenho"));
        naLinha(e, [&](ui::TF_Titulo_Pagar_Detalhe_Custo &d) {
            db::Query &c = *d.MainTable;
            EXPECT_EQ(d.Label3->text(), S("Empenho"));
            EXPECT_TRUE(d.L_Conta_Contabil->isVisible());
            // The label is shown from the start but stays empty until an account can be found for
            // the row, which has neither commitment nor object yet.
            EXPECT_TRUE(d.L_Conta_Contabil->text().isEmpty());
            EXPECT_TRUE(d.Panelhistorico->isVisible());
            EXPECT_TRUE(d.DBEdit4->isEnabled());
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.001"));
            d.DBEdit3Exit();
            c.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(10);
            d.DBEdit2Exit();
            EXPECT_EQ(d.L_Conta_Contabil->text(), S("2.1.05.009 - Fornecedores Diversos"));
            c.fieldByName(S("CODIGO_OBJETO_CUSTO")).clear();
            d.DBEdit2Exit();
            // Leaving the object field empty is no refusal: the exit just blanks the description.
            // Object 10 is then put back because the row is saved with it further down.
            EXPECT_TRUE(d.DBText1->text().isEmpty());
            c.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(10);
            d.DBEdit2Exit();
            int linhas = 0;
            escolhe(&linhas, "Código", 720);
            d.btn_historico->click();
            // The set-up inserts codes 710 and 720; the rest of the four come from the demo data,
            // among them code 100 with id 1, picked below.
            EXPECT_EQ(linhas, 4);
            EXPECT_EQ(c.fieldByName(S("CODIGO_HISTORICO")).asInteger(), 720);
            // The row carries both the code the user sees and the id that is stored; a pick in the
            // search has to set the two together, here 720 and 72.
            EXPECT_EQ(c.fieldByName(S("ID_HISTORICO")).asInteger(), 72);
            EXPECT_EQ(d.DBText4->text(), S("Adiantamento de compra"));
            // F3 in the field searches the same
            escolhe(&linhas, "Código", 100);
            f3(d.DBEdit4);
            EXPECT_EQ(c.fieldByName(S("ID_HISTORICO")).asInteger(), 1);
            EXPECT_EQ(d.DBText4->text(), S("Pagamento a fornecedor"));
            // a typed code is described by the exit; an unknown one is refused at the save
            c.fieldByName(S("CODIGO_HISTORICO")).setValue(999);
            d.DBEdit4Exit();
            // The unknown code 999 only empties the description. The exit raises no message, so
            // the refusal is left to the save.
            EXPECT_TRUE(d.DBText4->text().isEmpty());
            {
                // The block limits the scripted refusal to the first save; the second save,
                // further down, runs with no message queued.
                test::ScriptedDialogs recusa;
                recusa.expect(msg::kHistoricoInexistente);
                d.DBEdit1->setFocus();
                EXPECT_FALSE(ui::guard([&] { d.B_GravaClick(); }));
                // The row is still being edited after the refused save, which is what allows the
                // code to be replaced by 710 and saved from the same dialog.
                EXPECT_TRUE(c.editing());
            }
            c.fieldByName(S("CODIGO_HISTORICO")).setValue(710);
            d.DBEdit4Exit();
            EXPECT_EQ(d.DBText4->text(), S("Pagamento de fornecedor"));
            d.DBEdit1->setFocus();
            EXPECT_TRUE(ui::guard([&] { d.B_GravaClick(); }));
        });
        // Read here because comEditor closes the editor as soon as this callback returns, and the
        // editor's data is out of reach after that.
        chave = e.dados().chave();
        e.Q_Custo_Titulo_Pagar->first();
        // The grid's own dataset must show the history's description too, not just the dialog that
        // has closed.
        EXPECT_EQ(e.Q_Custo_Titulo_Pagar->fieldByName(S("DESCRICAO_HISTORICO")).asString(),
                  S("Pagamento de fornecedor"));
    });
    // comEditor answered No when the editor closed, yet the row is expected in the table, so the
    // dialog's save alone stores it. The id ends at 71 although F3 had set 1, which shows that it
    // follows the typed code 710. In PostgreSQL, || with a null operand yields null and string_agg
    // skips nulls, so a row lacking its object or history would drop out of the text and fail the
    // comparison.
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || '/' || codigo_objeto_custo || '/' || id_historico, ' ') "
                    "FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " + std::to_string(chave)),
              "3.1.01.001/10/71");
}

// A row that came with the advance: value, observation and history only.
TEST_F(PlanoContas, LinhaDoAdiantamento) {
    // Turns an existing demo row into one with origin A, the value the dialog is expected to react
    // to; the title itself is left as it was.
    tdb.admin("UPDATE valto_fin.custo_titulo_pagar SET origem = 'A' WHERE id_custo_titulo_pagar = 1;");
    ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor modo, const TravasEditor &) {
        test::ScriptedDialogs nenhum;
        TF_Titulo_Pagar_Detalhe editor(dados);
        // Set before show so the editor appears already enabled or disabled to match the mode the
        // service chose.
        editor.AtivaOuDesativa = modo != ModoEditor::Consulta;
        editor.show();
        // Checks the controls and then cancels, so the row stays unchanged. The commitment and
        // object fields are locked together with their search buttons, as an enabled button would
        // be another way to change them.
        test::whenModal([&](QDialog *) {
            auto &d = *editor.F_Titulo_Pagar_Detalhe_Custo;
            EXPECT_EQ(d.MainTable->fieldByName(S("ORIGEM")).asString(), S("A"));
            EXPECT_FALSE(d.DBEdit3->isEnabled());
            EXPECT_FALSE(d.b_empenho->isEnabled());
            EXPECT_FALSE(d.DBEdit2->isEnabled());
            EXPECT_FALSE(d.b_objeto->isEnabled());
            EXPECT_TRUE(d.DBEdit4->isEnabled());
            EXPECT_TRUE(d.btn_historico->isEnabled());
            EXPECT_TRUE(d.DBEdit1->isEnabled());
            d.MainTable->cancel();
            d.close();
        });
        EXPECT_TRUE(ui::guard([&] { editor.b_modificaClick(); }));
        editor.close();
    });
    // Edicao shows that the title was opened for editing, so the locks checked above come from the
    // row's origin and not from a view-only editor.
    EXPECT_EQ(servico.modificaTitulo(1), ServicoTituloPagar::Resultado::Edicao);
}

// The group "Usuários" of a stamped title, redirected once.
TEST_F(PlanoContas, GrupoDeUsuarios) {
    // Fixes the creation and redirection stamps with distinct times. The check stamp expected
    // below is not written here and comes from the demo data, and the title has no approval, whose
    // labels must then be empty rather than show a zero date.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET usuario_redirecionamento = 'OUTRO',"
              "  data_redirecionamento = '2026-12-03 17:05:09', data_criacao = '2026-12-01 08:00:00'"
              " WHERE sequencial_titulo_pagar = 2");
    ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor, const TravasEditor &) {
        test::ScriptedDialogs nenhum;
        TF_Titulo_Pagar_Detalhe e(dados);
        e.AtivaOuDesativa = false;
        e.show();
        const std::pair<QLabel *, const char *> esperado[] = {
            {e.lblUsuarioCriacao, "VALTO"},          {e.lblDataCriacao, "01/12/2026 08:00:00"},
            {e.lblUsuarioVisto, "VALTO"},            {e.lblDataVisto, "02/12/2026 09:30:00"},
            {e.lblUsuarioAprovacao, ""},             {e.lblDataAprovacao, ""},
            {e.lblUsuarioRedirecionamento, "OUTRO"}, {e.lblDataRedirecionamento, "03/12/2026 17:05:09"}};
        // Appends the expected text to a failure, which identifies the label since the pairs have
        // no names of their own.
        for (const auto &[rotulo, texto] : esperado) EXPECT_EQ(rotulo->text(), S(texto)) << texto;
        // still fits the screen
        EXPECT_LE(e.minimumSizeHint().height(), 800);
        // minimumSizeHint is the smallest size the layout can take, so labels added to the group
        // show up here even if the window itself was never resized.
        EXPECT_LE(e.minimumSizeHint().width(), 1280);
        e.close();
    });
    servico.modificaTitulo(2);
}

// The tab of cancelled electronic payments: only for a title that has them,
// newest first, the return in words, no settlement date before 1900.
TEST_F(PlanoContas, CancelamentosDePagamentoEletronico) {
    // The ids are deliberately out of step with the dates: newest first gives 2, 3, 1 (25, 22 and
    // 20 November), so a list sorted by id in either direction would fail.
    tdb.admin("INSERT INTO valto_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor,"
              "  sequencial_titulo_pagar, data_cancelamento, usuario, valor, retorno, data_baixa) VALUES"
              "  (1, 3, '2026-11-20 10:00', 'VALTO', 800, 'R', '1899-12-30'),"
              "  (2, 3, '2026-11-25 15:30', 'VALTO', 1200, 'F', '2026-11-24'),"
              "  (3, 3, '2026-11-22 08:00', 'OUTRO', 500, 'E', NULL)");
    // Title 3 owns the three rows inserted above and title 2 has none, which covers the visible
    // and the hidden tab with the same code.
    for (const qlonglong chave : {3, 2}) {
        ServicoTituloPagar servico(database, [&](TituloPagarDados &dados, ModoEditor, const TravasEditor &) {
            test::ScriptedDialogs nenhum;
            TF_Titulo_Pagar_Detalhe e(dados);
            e.AtivaOuDesativa = false;
            e.show();
            // A hidden tab of a QTabWidget keeps its index and text, so both can be read for
            // either title and visibility is tested separately.
            const int aba = e.PageControl1->indexOf(e.TabSheet7);
            EXPECT_EQ(e.PageControl1->tabText(aba), S("Histórico Cancelamento PagFor"));
            EXPECT_EQ(e.PageControl1->isTabVisible(aba), chave == 3);
            if (chave == 3) {
                db::Query &q = *e.Q_HistoricoCancelamentoPagFor;
                ASSERT_EQ(q.recordCount(), 3);
                QStringList retornos, baixas;
                for (q.first(); !q.eof(); q.next()) {
                    retornos << q.fieldByName(S("RETORNO")).asString();
                    // Maps null to a dash so the order and the missing dates can be compared as
                    // one string. Row 3 is stored with null and row 1 with 1899-12-30, and both
                    // must read as null, giving 2026-11-24,-,-.
                    baixas << (q.fieldByName(S("DATA_BAIXA")).isNull() ? S("-") : q.fieldByName(S("DATA_BAIXA")).asDate().toString(Qt::ISODate));
                }
                // In the order 2, 3, 1 the stored letters are F, E and R, which the dataset must
                // deliver as words.
                EXPECT_EQ(retornos.join(S(",")), S("Finalizado,Enviado,Rejeitado"));
                EXPECT_EQ(baixas.join(S(",")), S("2026-11-24,-,-"));
                EXPECT_EQ(q.fieldSetup(S("RETORNO")).displayLabel, S("Retorno"));
            }
            e.close();
        });
        servico.modificaTitulo(chave);
    }
}
