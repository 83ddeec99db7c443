/*
 * Drives the real title editor and its cost-row dialog through the service that opens them,
 * against a test database, and checks both the widgets and the rows stored afterwards. Each test
 * gives the service an action to run while the editor shows; messages are answered by a script set
 * up beforehand, and modal dialogs by a callback registered before the click that opens them. Most
 * results are then read back over the admin connection, apart from the editor's own. The last
 * tests build the editor directly, to show it several times or to count its traffic.
 */
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "payables/core/custos_titulo.h"
#include "framework/modal.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_detalhe_custo.h"
#include "platform/db/database.h"
#include "platform/db/roundtrips.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;
using valto::ui::TF_Titulo_Pagar_Detalhe;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class EditorTitulo : public ::testing::Test {
protected:
    // Tests run as the buyer unless they reconnect; several expectations, such as changing the
    // distribution of a stamped title, rest on that user's rights.
    void SetUp() override { conectaComo(test::kBuyer, test::kBuyerPassword); }
    // Closes the connection before opening it for the given user, then chooses company 1 again
    // because the new session starts without the choice made in the old one.
    void conectaComo(const char *usuario, const char *senha) {
        database.close();
        database.open(tdb.settings(usuario, senha));
        database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    }
    // Reads one value over the admin connection, so a test sees what is stored and not what the
    // editor's datasets hold.
    std::string admin(const std::string &sql) { return tdb.adminScalar(sql); }
    int titulos() { return std::stoi(admin("SELECT count(*) FROM valto_fin.titulo_pagar")); }

    // Starting values for a new advance, origin A, of 15000, issued 16 December 2026 and due on
    // the 28th. Tests vary it by appending a field that is already listed, and their results
    // depend on the later entry taking the place of the earlier one.
    static ValoresTitulo adiantamento() {
        return {{S("CODIGO_EMPRESA"), 1},
                {S("CODIGO_EMPRESA_LOCAL"), 1},
                {S("CODIGO_FORNECEDOR"), 101},
                {S("RAZAO_SOCIAL_FORNECEDOR"), S("Agropecuária Três Lagoas Ltda")},
                {S("DATA_EMISSAO"), QDateTime(QDate(2026, 12, 16), QTime(15, 42))},
                {S("DATA_VENCIMENTO_ORIGINAL"), QDateTime(QDate(2026, 12, 28), QTime())},
                {S("DATA_VENCIMENTO"), QDateTime(QDate(2026, 12, 28), QTime())},
                {S("CODIGO_INDICE"), 1},
                {S("ORIGEM"), S("A")},
                {S("VALOR"), QVariant::fromValue(Decimal(15000))},
                {S("NUMERO_TITULO"), S("7")},
                {S("SEQUENCIAL_ESPECIE_TITULO"), 3},
                {S("CODIGO_ESPECIE"), S("AD")},
                {S("DESCRICAO_ESPECIE_TITULO"), S("Adiantamento a Fornecedor")}};
    }

    // Declared before the connection so that it is destroyed after it.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Holds the same day as the advance's issue date, so the dates written in the tests are meant
    // to be read against 16 December 2026.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

// The editor as the service opens it, driven by `acao` while it shows.
AbreEditor editorComAcao(std::function<void(TF_Titulo_Pagar_Detalhe &)> acao) {
    // The action is captured by value, since the returned function is called later by the service,
    // after the arguments of this call are gone.
    return [acao](TituloPagarDados &dados, ModoEditor modo, const TravasEditor &travas) {
        TF_Titulo_Pagar_Detalhe editor(dados);
        editor.travas = travas;
        // Set, like the locks, before show(), because showing is what applies the enabling rules.
        // Set afterwards, they would miss that showing.
        editor.AtivaOuDesativa = modo != ModoEditor::Consulta;
        editor.show();
        acao(editor);
        // An action may close the editor itself, for example by saving. If it leaves it open with
        // changes, this close asks whether to save, so such a test must either script the answer
        // or cancel the row first.
        if (editor.isVisible()) editor.close();
    };
}

} // namespace

// Takes one advance through its whole life: created with fields locked, stored, reopened in edit,
// and then a different title opened only to be seen.
TEST_F(EditorTitulo, CaminhoDeUmAdiantamento) {
    test::ScriptedDialogs dialogos;
    ServicoTituloPagar servico(database, editorComAcao([](TF_Titulo_Pagar_Detalhe &e) {
        // These are closed by the four locks given to geraTitulo below; DBEdit1 stays open, which
        // shows that the locks do not close the whole editor.
        EXPECT_FALSE(e.RG_Origem->isEnabled());
        EXPECT_FALSE(e.DBEdit2->isEnabled());
        EXPECT_FALSE(e.b_Fornecedor->isEnabled());
        EXPECT_FALSE(e.DBEdit7->isEnabled());
        EXPECT_FALSE(e.B_Novo->isEnabled());
        EXPECT_TRUE(e.DBEdit1->isEnabled());
        EXPECT_EQ(e.DBText2->text(), S("Frigorífico Serra do Boi S.A."));
        db::Query &q = *e.MainTable;
        // a 2% fine typed as a percentage becomes its amount
        q.fieldByName(S("JUROS_MULTA")).setAsDecimal(Decimal(2));
        // The exit handler is called directly, with no real focus change. 2% of the advance's
        // 15000 gives the 300 checked next.
        e.dbMultaPerc->OnExit(e.dbMultaPerc);
        EXPECT_EQ(q.fieldByName(S("MULTA")).asDecimal(), Decimal(300));
        q.fieldByName(S("TAXA_BOLETO")).setAsDecimal(Decimal(5));
        e.dbEdtTaxaBoleto->OnExit(e.dbEdtTaxaBoleto);
        // 15000 plus the fee of 5. The fine of 300 is not part of this figure.
        EXPECT_EQ(e.lblValorLiquido->text(), S("15.005,00"));
        // A save that goes through also closes the editor, so the helper finds nothing left to
        // close.
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
        EXPECT_FALSE(e.isVisible());
    }));
    const auto chave = servico.geraTitulo(adiantamento(), {true, true, true, true});
    // Must stop here without a key, since the lines below dereference it.
    ASSERT_TRUE(chave);
    EXPECT_EQ(admin("SELECT origem || '|' || (valor = 15000) || '|' || (multa = 300) || '|' || (taxa_boleto = 5) "
                    "FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = " + std::to_string(*chave)),
              "A|true|true|true");

    // changed in edit; a title of a company that forbids changes only shows
    bool editou = false;
    ServicoTituloPagar altera(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        editou = e.MainTable->editing();
        EXPECT_TRUE(e.DBEdit1->isEnabled());
    }));
    // The result tells which mode the service chose, and the flag set inside the action confirms
    // that the dataset was really in edit.
    EXPECT_EQ(altera.modificaTitulo(*chave), ServicoTituloPagar::Resultado::Edicao);
    EXPECT_TRUE(editou);
    ServicoTituloPagar consulta(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_FALSE(e.MainTable->editing());
        EXPECT_FALSE(e.DBEdit1->isEnabled());
        EXPECT_FALSE(e.DBEdit7->isEnabled());
        EXPECT_FALSE(e.RG_Origem->isEnabled());
        // the species exit does nothing on a row not being edited
        EXPECT_TRUE(ui::guard([&] { e.DBEdit15Exit(); }));
        EXPECT_EQ(e.MainTable->fieldByName(S("CODIGO_ESPECIE")).asString(), S("TIT"));
    }));
    // Title 2 is opened through the same call as the one before; the service itself falls back to
    // view-only, which the action sees as a dataset not editing and closed controls.
    EXPECT_EQ(consulta.modificaTitulo(2), ServicoTituloPagar::Resultado::Consulta);
}

// Only-to-see: the exchange closing, contract, favoured party and sales order
// take no typing either, so nothing puts the title into edit.
TEST_F(EditorTitulo, SoParaVerNaoEntraEmEdicaoPelosCamposDoCambioEFavorecido) {
    test::ScriptedDialogs dialogos;
    // Proves that the action ran. Its checks live inside a callback, and if the editor were never
    // opened they would be skipped without any failure.
    bool testou = false;
    ServicoTituloPagar consulta(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        testou = true;
        const std::pair<const char *, QWidget *> campos[] = {
            {"cxDBDateEdit1", e.cxDBDateEdit1}, {"DBEdit3", e.DBEdit3},         {"DBEdit18", e.DBEdit18},
            {"B_Contrato", e.B_Contrato},       {"edtFavorecido", e.edtFavorecido}, {"btnFavorecido", e.btnFavorecido},
            {"edtOrdemExp", e.edtOrdemExp},     {"btnOrdemVenda", e.btnOrdemVenda}};
        for (const auto &[nome, w] : campos) {
            EXPECT_FALSE(w->isEnabled()) << nome;
            // Keys go straight to each widget, whatever holds the focus, and the dataset is
            // checked after each one so that the failure names the field that started an edit.
            QTest::keyClicks(w, S("12"));
            EXPECT_FALSE(e.MainTable->editing()) << nome;
        }
    }));
    EXPECT_EQ(consulta.modificaTitulo(2), ServicoTituloPagar::Resultado::Consulta);
    EXPECT_TRUE(testou);

    // in edit they stay open
    ServicoTituloPagar altera(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        for (QWidget *w : {static_cast<QWidget *>(e.DBEdit3), static_cast<QWidget *>(e.edtFavorecido),
                           static_cast<QWidget *>(e.DBEdit18), static_cast<QWidget *>(e.edtOrdemExp)})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }));
    // Title 1 opens in edit, which gives the opposite expectation for the same fields and shows
    // that they are not simply closed for good.
    EXPECT_EQ(altera.modificaTitulo(1), ServicoTituloPagar::Resultado::Edicao);
}

// A blocked supplier is refused when the user saves, not when the editor opens: the action starts
// normally and the first click on save fails.
TEST_F(EditorTitulo, FornecedorBloqueadoRecusadoAoGravar) {
    test::ScriptedDialogs dialogos;
    // Messages are scripted before the service runs, because they appear while geraTitulo is still
    // executing.
    dialogos.expect(msg::kFornecedorBloqueado);
    const int antes = titulos();
    ServicoTituloPagar servico(database, editorComAcao([](TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_FALSE(ui::guard([&] { e.B_GravaClick(); }));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Insert);
        // The refused row is still being inserted. Cancelling it leaves the helper's close nothing
        // to ask about; otherwise an unscripted question would come up.
        e.MainTable->cancel();
    }));
    ValoresTitulo v = adiantamento();
    // Appended after the base list's supplier 101 and meant to replace it.
    v.append({S("CODIGO_FORNECEDOR"), 105});
    // No key comes back when the editor ends without storing, and the count below confirms that no
    // title was added.
    EXPECT_FALSE(servico.geraTitulo(v, {}));
    ASSERT_FALSE(dialogos.shown().empty());
    EXPECT_EQ(dialogos.shown().front().title, msg::kFornecedorBloqueadoTitulo);
    EXPECT_EQ(dialogos.shown().front().icon, ui::Icon::Warning);
    EXPECT_EQ(titulos(), antes);
}

// The title is stored by the first save, but the editor stays open until its costs add up to its
// value. The species set in the action, DUP, is what demands the distribution here.
TEST_F(EditorTitulo, RateioObrigatorioImpedeOFechamentoAteATabela) {
    test::ScriptedDialogs dialogos;
    // Two messages in the order they appear: the save's complaint about 0,00 against 1.000,00, and
    // the question asked before the rows are made from the table.
    dialogos.expect(S("O total do rateio custo ( 0,00 ) não confere com o \nvalor do título ( 1.000,00 ) !"))
        .expect(S("Deseja incluir a Distribuição Financeira com base na Tabela Rateio Matriz e Filial?"), ui::Yes);
    qlonglong gravado = 0;
    ServicoTituloPagar servico(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        q.fieldByName(S("VALOR")).setAsDecimal(Decimal(1000));
        q.fieldByName(S("ORIGEM")).setValue(S("D"));
        q.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).setValue(4);
        q.fieldByName(S("CODIGO_ESPECIE")).setValue(S("DUP"));
        // The outcome of guard is not checked here; what matters is the state after it, a key
        // already assigned and an editor still visible.
        ui::guard([&] { e.B_GravaClick(); });
        gravado = e.dados().chave();
        EXPECT_TRUE(e.isVisible());   // stored, but the distribution is missing
        // Typing the table's number must already bring up its name, which the next line checks
        // before the table is applied.
        e.Edit2->setText(S("1"));
        EXPECT_EQ(e.lblTabela->text(), S("Rateio Matriz e Filial"));
        EXPECT_TRUE(ui::guard([&] { e.SpeedButton5Click(); }));
        EXPECT_EQ(e.lblADistribuir->text(), S("0,00"));
        // The distribution is now complete, so the close goes through without any question.
        e.close();
        EXPECT_FALSE(e.isVisible());
    }));
    const auto chave = servico.geraTitulo(adiantamento(), {});
    ASSERT_TRUE(chave);
    // The key noted after the first save equals the one returned at the end: the later steps
    // worked on the same title and did not create a second one.
    EXPECT_EQ(*chave, gravado);
    // The 1000 is split 600 and 400 by the table, and the sum matches the title's value.
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || '=' || valor, ' ' ORDER BY codigo_empenho) "
                    "FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " + std::to_string(*chave)),
              "3.1.01.001=600.00 3.1.01.002=400.00");
}

// The minimum term is the save's check: a close answered "Yes" is refused
// and stays open; "No" discards the title and closes.
TEST_F(EditorTitulo, PrazoMinimoSoNoRamoQueGrava) {
    const int antes = titulos();
    ValoresTitulo v = adiantamento();
    // Both entries override the base list. From 16 to 20 December is 4 days, below the more than
    // 10 that the message asks for.
    v.append({S("CODIGO_EMPRESA_LOCAL"), 2});   // Araguaia asks 10 days
    v.append({S("DATA_VENCIMENTO"), QDateTime(QDate(2026, 12, 20), QTime())});
    // Each turn builds its own script and service, so the "Yes" run leaves nothing behind for the
    // "No" run.
    for (const bool grava : {true, false}) {
        SCOPED_TRACE(grava ? "Yes" : "No");
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), grava ? ui::Yes : ui::No);
        if (grava) dialogos.expect(S("O prazo de vencimento deve ser maior que 10 dias!"));
        ServicoTituloPagar servico(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            // Any change will do; it is there so that the close finds something to ask about.
            e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("prazo curto"));
            e.close();
            EXPECT_EQ(e.isVisible(), grava);
            if (e.isVisible()) {
                // After the refusal the title is still an unsaved insertion. It is cancelled here
                // because the helper will close the editor again.
                EXPECT_EQ(e.MainTable->state(), db::DataSetState::Insert);
                e.MainTable->cancel();
            }
        }));
        // Both answers end the same way in the database: "Yes" because the save was refused, "No"
        // because the title was dropped.
        EXPECT_FALSE(servico.geraTitulo(v, {}));
        EXPECT_EQ(titulos(), antes);
    }
}

// The save writes the title and rewrites its cost rows. When the second part fails, neither may
// remain changed, and the editor must stay in edit so the user loses nothing.
TEST_F(EditorTitulo, FalhaNoPacoteDeCustosNaoMudaNada) {
    test::ScriptedDialogs dialogos;
    // Clearing this setting makes the rewriting of the cost rows fail, which gives an error from
    // inside the save rather than a refusal by the editor's checks.
    tdb.admin("UPDATE valto.config_valto SET empenho_a_prazo = NULL");
    const std::string antes = admin("SELECT valor FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    std::vector<std::string> erros;
    // Collects the errors that guard reports, in place of showing them. The handler refers to a
    // local vector, so it has to be removed before the test ends.
    ui::setErrorHandler([&](std::exception_ptr e) {
        try { std::rethrow_exception(e); } catch (const std::exception &x) { erros.push_back(x.what()); }
    });
    ServicoTituloPagar servico(database, editorComAcao([](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &q = *e.MainTable;
        q.fieldByName(S("VALOR")).setAsDecimal(Decimal(13000));
        EXPECT_FALSE(ui::guard([&] { e.B_GravaClick(); }));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        // The edit and then the updates still held by the dataset are dropped, so that the close
        // has no change left to save.
        q.cancel();
        q.cancelUpdates();
    }));
    EXPECT_EQ(servico.modificaTitulo(1), ServicoTituloPagar::Resultado::Edicao);
    ui::setErrorHandler(nullptr);
    ASSERT_EQ(erros.size(), 1u);
    // One part of the message is enough to tell the expected failure from an unrelated one.
    EXPECT_NE(erros[0].find("nota de entrada"), std::string::npos);
    // The 13000 typed in the editor must not have reached the title, and the query below finds the
    // cost row still at 12500.
    EXPECT_EQ(admin("SELECT valor FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), antes);
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || '=' || valor, ' ') FROM valto_fin.custo_titulo_pagar "
                    "WHERE sequencial_titulo_pagar = 1"),
              "3.1.01.001=12500.00");

    // with the commitment set, a new value rewrites the rows from the invoice in the same save
    tdb.admin("UPDATE valto.config_valto SET empenho_a_prazo = '3.1.01.002'");
    ServicoTituloPagar ok(database, editorComAcao([](TF_Titulo_Pagar_Detalhe &e) {
        e.MainTable->fieldByName(S("VALOR")).setAsDecimal(Decimal(13000));
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
    }));
    ok.modificaTitulo(1);
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || '=' || valor, ' ') FROM valto_fin.custo_titulo_pagar "
                    "WHERE sequencial_titulo_pagar = 1"),
              "3.1.01.002=13000.00");
}

// The check depends on the user who is connected, so each case reconnects before calling it.
TEST_F(EditorTitulo, PermissaoDaDistribuicao) {
    // Read once on the buyer's connection and handed to every case, so the cases differ by user,
    // approval and origin alone.
    const Configuracao config = leConfiguracao(database);
    struct Caso {
        const char *usuario, *senha;
        const char *situacao, *origem;
        QString esperado;   // empty: allowed
    };
    const QString semPermissao = S("Usuário não possui permissão para adicionar a Distribuição Financeira !");
    const QString aprovados =
        S("Usuário não possui permissão para adicionar a Distribuição Financeira de Títulos Aprovados ou Vistados !");
    // Three levels of right show here. "outro" is refused whatever the title, and with the general
    // message; "valto" may add to a pending title but not to an approved or stamped one, unless
    // its origin is P; "comprador" may add to an approved title of origin D as well.
    const Caso casos[] = {
        {"outro", "outro-senha", "N", "D", semPermissao},
        {"outro", "outro-senha", "A", "P", semPermissao},
        {"valto", "valto-senha", "N", "D", QString()},
        {"valto", "valto-senha", "A", "D", aprovados},
        {"valto", "valto-senha", "V", "D", aprovados},
        {"valto", "valto-senha", "A", "P", QString()},
        {"comprador", "comprador-senha", "A", "D", QString()},
    };
    for (const Caso &c : casos) {
        conectaComo(c.usuario, c.senha);
        QString recusa;
        try {
            verificaPermissaoCusto(database, S("adicionar"), S(c.situacao), S(c.origem), config);
        } catch (const Recusa &r) {
            recusa = r.message();
        }
        // An empty text means that nothing was refused, matching the empty expectation.
        EXPECT_EQ(recusa, c.esperado) << c.usuario << c.situacao << c.origem;
    }
}

// Moving a title away from invoices asks first, but the unlinking waits for the save. The three
// blocks follow one title through "No", through "Yes" with the changes dropped, and through "Yes"
// followed by a save.
TEST_F(EditorTitulo, OrigemSemNotasDesvinculaAoGravar) {
    // Title 1 is put back to pending because an approved title has its origin locked, and the
    // click would then have no effect.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET situacao_aprovacao = 'N' WHERE sequencial_titulo_pagar = 1;"
              "DELETE FROM valto_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 1");
    const auto clicaOutrasDespesas = [](TF_Titulo_Pagar_Detalhe &e) {
        // Finds the option by its visible caption and clicks it, so the change goes through the
        // same path as the user's and raises the question.
        for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
            if (b->text() == S("Outras Despesas")) b->click();
    };
    const QString pergunta = S("As notas relacionadas ao título serão excluidas!");
    {
        // answered No: the origin goes back
        test::ScriptedDialogs dialogos;
        dialogos.expect(pergunta, ui::No);
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            clicaOutrasDespesas(e);
            EXPECT_EQ(e.MainTable->fieldByName(S("ORIGEM")).asString(), S("M"));
        }));
        s.modificaTitulo(1);
    }
    {
        // confirmed, then the changes are dropped: the links stay
        test::ScriptedDialogs dialogos;
        // The second question comes from the helper's close: the action ends with the editor open
        // and the origin changed.
        dialogos.expect(pergunta, ui::Yes).expect(S("Dados alterados. Deseja gravar o registro?"), ui::No);
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) { clicaOutrasDespesas(e); }));
        s.modificaTitulo(1);
    }
    // Read after the first two blocks together; the third starts from this unchanged state.
    EXPECT_EQ(admin("SELECT origem || '|' || sequencial_nota_entrada FROM valto_fin.titulo_pagar "
                    "WHERE sequencial_titulo_pagar = 1"),
              "M|5001");
    {
        // confirmed and saved: unlinked in the same save
        test::ScriptedDialogs dialogos;
        dialogos.expect(pergunta, ui::Yes);
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            clicaOutrasDespesas(e);
            EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
        }));
        s.modificaTitulo(1);
    }
    EXPECT_EQ(admin("SELECT origem || '|' || coalesce(sequencial_nota_entrada::text, '-') FROM valto_fin.titulo_pagar "
                    "WHERE sequencial_titulo_pagar = 1"),
              "D|-");
}

// A confirmed unlink is written by whichever save stores the title next: the
// first cost row's save as well as "Grava".
TEST_F(EditorTitulo, DesvinculoPendenteGravadoPelaLinhaDeCusto) {
    // Adds the second kind of link, a due date of invoice 5001 pointing at title 1, so that the
    // test can watch both links go.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET situacao_aprovacao = 'N' WHERE sequencial_titulo_pagar = 1;"
              "DELETE FROM valto_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 1;"
              "INSERT INTO valto_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar) VALUES (5001, 1)");
    // Puts the origin, the title's own invoice and the number of due dates pointing at it into one
    // text: "M|5001|1" is fully linked and "D|-|0" fully unlinked.
    const auto links = [&] {
        return admin("SELECT origem || '|' || coalesce(sequencial_nota_entrada::text, '-') || '|' ||"
                     " (SELECT count(*) FROM valto_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = 1)"
                     " FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    };
    ASSERT_EQ(links(), "M|5001|1");
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("As notas relacionadas ao título serão excluidas!"), ui::Yes);
    ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
            if (b->text() == S("Outras Despesas")) b->click();
        bool abriuCusto = false;
        // Registered before the click, because the click does not return while the dialog is open.
        // The dialog is rejected at once: the test needs the title's save, not a cost row.
        test::whenModal([&](QDialog *d) {
            abriuCusto = true;
            d->reject();
        });
        EXPECT_TRUE(ui::guard([&] { e.b_adicionaClick(); }));
        EXPECT_TRUE(abriuCusto);
        // Checked while the editor is still open. A cost row needs a stored title, so adding one
        // saves the title first, and that save already carried out the unlinking.
        EXPECT_EQ(links(), "D|-|0");
        EXPECT_TRUE(e.Q_NotaEntrada->isEmpty());
        // Whatever is still being edited is dropped; the final check after the editor closes shows
        // that this does not bring the links back.
        e.MainTable->cancel();
    }));
    s.modificaTitulo(1);
    EXPECT_EQ(links(), "D|-|0");
}

// Both links to entry invoices, the title's own and the invoices' due dates
// that point at it, go in the same save; a title linked only through due
// dates is asked too; "No" keeps both.
TEST_F(EditorTitulo, OrigemSemNotasDesvinculaTambemOsVencimentos) {
    // Title 7100 has origin M but no invoice of its own; it is tied to invoice 5001 through
    // vencimentos_nota alone. Title 1 has both links.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET situacao_aprovacao = 'N' WHERE sequencial_titulo_pagar = 1;"
              "DELETE FROM valto_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 1;"
              "INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao) VALUES"
              " (7100, 101, '2026-12-10', '2027-01-20', '2027-01-20', 500, 'PARC-2', 5, 'M', 1, 1, '.', 1, 'COMPRADOR');"
              "INSERT INTO valto_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar) VALUES"
              " (5001, 1), (5001, 7100)");
    const auto clicaOutrasDespesas = [](TF_Titulo_Pagar_Detalhe &e) {
        for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
            if (b->text() == S("Outras Despesas")) b->click();
    };
    const auto links = [&](int chave) {
        const std::string k = std::to_string(chave);
        return admin("SELECT origem || '|' || coalesce(sequencial_nota_entrada::text, '-') || '|' ||"
                     " (SELECT count(*) FROM valto_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = " + k +
                     ") FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = " + k);
    };
    const QString pergunta = S("As notas relacionadas ao título serão excluidas!");
    // Expected links before and after, written as origin, own invoice and count of due dates. 7100
    // starts as "M|-|1", which would look unlinked if only the title's own column were read.
    const struct {
        int chave;
        const char *antes, *depois;
    } casos[] = {{1, "M|5001|1", "D|-|0"}, {7100, "M|-|1", "D|-|0"}};
    for (const auto &c : casos) {
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(pergunta, ui::No);
            ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
                clicaOutrasDespesas(e);
                EXPECT_EQ(e.MainTable->fieldByName(S("ORIGEM")).asString(), S("M"));
                // After "No" the save itself still succeeds; it just has no unlinking to do.
                EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
            }));
            s.modificaTitulo(c.chave);
        }
        // "No" has to run first, because the "Yes" that follows needs the links still in place.
        EXPECT_EQ(links(c.chave), c.antes) << c.chave;
        {
            test::ScriptedDialogs dialogos;
            dialogos.expect(pergunta, ui::Yes);
            ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
                clicaOutrasDespesas(e);
                EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
            }));
            s.modificaTitulo(c.chave);
        }
        EXPECT_EQ(links(c.chave), c.depois) << c.chave;
    }
}

// "Yes" to the unlink, then back to an origin that carries invoices: the
// save keeps both links.
TEST_F(EditorTitulo, VoltaAOrigemComNotasMantemOsVinculos) {
    // Besides returning the title to pending and adding the due date, this gives it contract 31
    // ahead of the case that moves it to the contracts origin.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET situacao_aprovacao = 'N', id_contrato = 31"
              " WHERE sequencial_titulo_pagar = 1;"
              "DELETE FROM valto_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = 1;"
              "INSERT INTO valto_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar) VALUES (5001, 1)");
    const auto clica = [](TF_Titulo_Pagar_Detalhe &e, const char *item) {
        for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
            if (b->text() == S(item)) b->click();
    };
    const auto links = [&] {
        return admin("SELECT origem || '|' || coalesce(sequencial_nota_entrada::text, '-') || '|' ||"
                     " (SELECT count(*) FROM valto_mat.vencimentos_nota v WHERE v.sequencial_titulo_pagar = 1)"
                     " FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    };
    const struct {
        const char *item, *esperado;
    } casos[] = {{"Contratos", "T|5001|1"}, {"Notas de Entradas", "M|5001|1"}};
    // The cases run on the same title without a reset: the second starts from origin T, as stored
    // by the first, and still expects the links to be there.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        test::ScriptedDialogs dialogos;
        // One question is scripted although two options are clicked: leaving the invoices asks,
        // going back does not.
        dialogos.expect(S("As notas relacionadas ao título serão excluidas!"), ui::Yes);
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            clica(e, "Outras Despesas");
            clica(e, c.item);
            // Going back withdraws the pending unlink at once, before any save, and this is why
            // the save below keeps both links.
            EXPECT_FALSE(e.dados().desvinculoPendente());
            EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
        }));
        s.modificaTitulo(1);
        EXPECT_EQ(links(), c.esperado);
    }
}

// Each deletion asks first. A row that comes from an invoice is then refused, while other rows go
// and the user is told what is left to distribute.
TEST_F(EditorTitulo, ExclusaoDeLinhaDeCusto) {
    // The two rows cover the whole 3000 of title 2, so each deletion below leaves a remainder that
    // can be worked out.
    tdb.admin("INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,"
              " valor) VALUES (50, 2, '3.1.01.001', 1000), (51, 2, '3.1.01.002', 2000)");
    const auto exclui = [](TF_Titulo_Pagar_Detalhe &e) { return ui::guard([&] { e.b_excluiClick(); }); };
    {
        // the invoice's title keeps the invoice's rows
        test::ScriptedDialogs dialogos;
        // Just the opening words of the long refusal are given, enough to recognise it.
        dialogos.expect(S("Deseja excluir registro?"), ui::Yes)
            .expect(S("Operação não permitida ! Para ajustar a Distribuição Financeira"));
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) { EXPECT_FALSE(exclui(e)); }));
        s.modificaTitulo(1);
    }
    {
        // a stamped title: COMPRADOR may change its distribution; the rest still to distribute is told
        test::ScriptedDialogs dialogos;
        // Four messages in strict turn. Removing the row of 1000 leaves 2000 of 3000 distributed,
        // so 1000 is missing; removing the other leaves all 3000.
        dialogos.expect(S("Deseja excluir registro?"), ui::Yes)
            .expect(S("Atenção! Faltam 1000 a serem distribuídos na apuração dos custos!!!"))
            .expect(S("Deseja excluir registro?"), ui::Yes)
            .expect(S("Atenção! Faltam 3000 a serem distribuídos na apuração dos custos!!!"));
        ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            EXPECT_TRUE(e.b_exclui->isEnabled());
            EXPECT_TRUE(exclui(e));
            EXPECT_TRUE(exclui(e));
        }));
        // The service reports view-only, yet the deletions went through: the right to change the
        // distribution is separate from the right to edit the title.
        EXPECT_EQ(s.modificaTitulo(2), ServicoTituloPagar::Resultado::Consulta);
    }
    // The one row left belongs to title 1, whose deletion was refused; title 2 has none.
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar IN (1, 2)"), "1");
}

// The cost grid's popup runs each button's action, by its item or its key,
// only while that button is enabled.
TEST_F(EditorTitulo, MenuDaGradeDeCustos) {
    // A single row on title 2 gives the delete and change actions something to act on, and the
    // final count shows whether it survived.
    tdb.admin("INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,"
              " valor) VALUES (50, 2, '3.1.01.001', 1000)");
    test::ScriptedDialogs dialogos;
    ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        // The grid has to be on the visible page before it can take the focus and the keys.
        e.PageControl1->setCurrentWidget(e.tabDistribuicao);
        // Ties each menu action to the button it stands for and to its expected caption and
        // shortcut.
        const struct {
            QAction *acao;
            QToolButton *botao;
            const char *texto;
            QKeySequence tecla;
        } itens[] = {{e.Adiciona1, e.b_adiciona, "A&diciona", QKeySequence(Qt::Key_Insert)},
                     {e.Modifica1, e.b_modifica, "M&odifica", QKeySequence(Qt::ALT | Qt::Key_Return)},
                     {e.Exclui1, e.b_exclui, "E&xclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)}};
        for (const auto &i : itens) {
            EXPECT_EQ(i.acao->text(), S(i.texto));
            EXPECT_EQ(i.acao->shortcut(), i.tecla) << i.texto;
            EXPECT_TRUE(e.cxGridCusto->actions().contains(i.acao)) << i.texto;
        }
        ASSERT_TRUE(e.b_exclui->isEnabled());
        e.activateWindow();
        // Shortcuts are delivered to the active window, so the test stops here if the window never
        // becomes active; the key checks would mean nothing without it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
        e.cxGridCusto->setFocus();
        // the item and the key ask to delete the row; answered No, it stays
        dialogos.expect(S("Deseja excluir registro?"), ui::No).expect(S("Deseja excluir registro?"), ui::No);
        // The item and then the key: both must ask, which is why two "No" answers were scripted.
        e.Exclui1->trigger();
        QTest::keyClick(e.cxGridCusto, Qt::Key_Delete, Qt::ControlModifier);
        // a disabled button's item does nothing
        for (const auto &i : itens) i.botao->setEnabled(false);
        // No answers are scripted for these attempts, by item or by key, so with every button
        // disabled none of them may open a question or a dialog.
        for (const auto &i : itens) i.acao->trigger();
        QTest::keyClick(e.cxGridCusto, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(e.cxGridCusto, Qt::Key_Insert);
        QTest::keyClick(e.cxGridCusto, Qt::Key_Return, Qt::AltModifier);
        // the change's key opens the cost-row dialog
        e.b_modifica->setEnabled(true);
        bool abriu = false;
        // The class is checked by name, and the dialog is rejected so that the row stays as it is.
        test::whenModal([&](QDialog *d) {
            abriu = d->inherits("valto::ui::TF_Titulo_Pagar_Detalhe_Custo");
            d->reject();
        });
        QTest::keyClick(e.cxGridCusto, Qt::Key_Return, Qt::AltModifier);
        EXPECT_TRUE(abriu);
        // and the add's key too, though "&Novo" answers Insert elsewhere in the
        // window: on a title only shown, its first press puts the title into edit
        e.b_adiciona->setEnabled(true);
        // The title is still at rest after the change dialog was opened and rejected, so the edit
        // seen further down can be put down to the Insert key.
        ASSERT_FALSE(e.MainTable->editing());
        // Tells whether the payroll origin is itself left open. isEnabled() would not do, as it is
        // also false when the surrounding group is disabled; Qt keeps WA_ForceDisabled for a
        // widget that was disabled explicitly.
        const auto folha = [&] {
            for (QAbstractButton *b : e.RG_Origem->findChildren<QAbstractButton *>())
                // the item's own state: the group of a title only shown is read-only as a whole
                if (b->text() == S("Folha Pagamento")) return !b->testAttribute(Qt::WA_ForceDisabled);
            return false;
        };
        EXPECT_TRUE(folha());
        // Pressed on the grid, where the add action has to win over the window's other use of the
        // same key.
        QTest::keyClick(e.cxGridCusto, Qt::Key_Insert);
        EXPECT_TRUE(e.MainTable->editing());
        EXPECT_FALSE(folha());   // the origins offered to a title in edit
    }));
    s.modificaTitulo(2);
    EXPECT_EQ(admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 2"), "1");
}

// Opens three titles in a row with one service, to check the notice about a requested cheque and
// the day's quotation, which shows for a currency that is neither the national nor the first
// foreign one.
TEST_F(EditorTitulo, AvisoDeChequeECotacaoDoDia) {
    // Title 2 gets the cheque request and title 1 currency 3, while title 3 is used as it is.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET pedido_cheque = 1 WHERE sequencial_titulo_pagar = 2;"
              "UPDATE valto_fin.titulo_pagar SET codigo_indice = 3 WHERE sequencial_titulo_pagar = 1");
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
    std::vector<bool> cotacao;
    // Today's date is taken from the database, not from this machine, so that it agrees with the
    // text built for the quotation.
    const QString hoje = QString::fromStdString(tdb.adminScalar("SELECT to_char(sysdate(), 'DD/MM/YYYY')"));
    ServicoTituloPagar s(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        // One entry per opened title, in the order of the calls below. Visibility is asked
        // relative to the editor, so it does not depend on whether the editor's own window is on
        // screen.
        cotacao.push_back(e.DBText28->isVisibleTo(&e));
        // The second entry is title 1, the only one of the three expected to show a quotation and
        // so the only one whose text is compared.
        if (cotacao.size() == 2) EXPECT_EQ(e.DBText28->text(), hoje + S(" - 5,900"));
    }));
    s.modificaTitulo(2);   // national currency, with a cheque request
    s.modificaTitulo(1);   // euro: neither national nor the first foreign
    s.modificaTitulo(3);   // dollar: the first foreign currency
    EXPECT_EQ(cotacao, (std::vector<bool>{false, true, false}));
}

// Rows added and changed through the cost-row dialog: each refusal keeps the
// row in the dialog and the database as it was; the accepted rows complete
// the distribution the species demands.
TEST_F(EditorTitulo, DialogoDaLinhaDeCusto) {
    test::ScriptedDialogs dialogos;
    struct Caso {
        const char *empenho;
        QVariant objeto;
        const char *mensagem;
    };
    const Caso recusas[] = {
        {"", {}, "Cadastre um empenho válido!"},
        {"3.1.01.003", 30, "Empenho Inexistente ou não permitido para o usuário!"},
        {"3.1.01.001", 20, "Objeto Custo Inexistente ou não permitido para o usuário!"},
        {"3.1.01.009", 10, "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"4.1.01.001", 10, "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
    };
    // The script is filled in the order of the cases, followed by the message of the commitment's
    // exit, which the dialog raises after all of them.
    for (const Caso &c : recusas) dialogos.expect(S(c.mensagem));
    dialogos.expect(S("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
                      "ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"));
    // Filled inside the dialog and compared after the service returns, when the accepted row has
    // already been added.
    std::string linhasDuranteRecusas;
    qlonglong chave = 0;
    ServicoTituloPagar servico(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        db::Query &t = *e.MainTable;
        // The advance is turned into a title of 1000 with the species that demands a distribution,
        // so the close at the end works only if the cost rows add up.
        t.fieldByName(S("VALOR")).setAsDecimal(Decimal(1000));
        t.fieldByName(S("ORIGEM")).setValue(S("D"));
        t.fieldByName(S("SEQUENCIAL_ESPECIE_TITULO")).setValue(4);
        t.fieldByName(S("CODIGO_ESPECIE")).setValue(S("DUP"));
        test::whenModal([&](QDialog *) {
            // The callback receives a plain dialog; the editor's own pointer gives access to the
            // typed fields and handlers of the same window.
            auto *d = e.F_Titulo_Pagar_Detalhe_Custo;
            db::Query &c = *d->MainTable;
            EXPECT_EQ(c.state(), db::DataSetState::Insert);
            EXPECT_EQ(c.fieldByName(S("VALOR")).asDecimal(), Decimal(1000));   // the whole value to distribute
            EXPECT_EQ(d->DBText12->text(), S("1.000,00"));
            for (const Caso &k : recusas) {
                c.fieldByName(S("CODIGO_EMPENHO")).setValue(S(k.empenho));
                c.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(k.objeto);
                d->DBEdit1->setFocus();   // the post's checks, past the exits
                EXPECT_FALSE(ui::guard([&] { d->B_GravaClick(); })) << k.empenho;
                EXPECT_TRUE(c.editing()) << k.empenho;
                EXPECT_TRUE(d->isVisible()) << k.empenho;
            }
            // the commitment's exit refuses what the user may not use
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.003"));
            // Here the exit itself refuses, before any save, with a message different from the one
            // the save gives for the same commitment.
            EXPECT_FALSE(ui::guard([&] { d->DBEdit3Exit(); }));
            // Counted from outside while the dialog is still open, so a row stored by any of the
            // refused saves would show up.
            linhasDuranteRecusas = admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar");
            c.fieldByName(S("VALOR")).setAsDecimal(Decimal(600));
            c.fieldByName(S("CODIGO_EMPENHO")).setValue(S("3.1.01.001"));
            c.fieldByName(S("CODIGO_OBJETO_CUSTO")).setValue(10);
            // The exit of the cost object looks up its description, which the next line reads.
            d->DBEdit2Exit();
            EXPECT_EQ(d->DBText1->text(), S("Compras Matriz"));
            d->DBEdit1->setFocus();
            EXPECT_TRUE(ui::guard([&] { d->B_GravaClick(); }));
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_TRUE(ui::guard([&] { e.b_adicionaClick(); }));
        // The title already has a key although save was never clicked in the editor: adding a cost
        // row stored it first.
        chave = e.dados().chave();
        // 1000 less the accepted row of 600.
        EXPECT_EQ(e.lblADistribuir->text(), S("400,00"));
        // the row's value is raised to the title's through "Modifica"
        test::whenModal([&](QDialog *) {
            auto *d = e.F_Titulo_Pagar_Detalhe_Custo;
            db::Query &c = *d->MainTable;
            EXPECT_EQ(c.state(), db::DataSetState::Edit);
            EXPECT_EQ(d->DBText2->text(), S("(3.1.01.001) Compra de Gado à Vista"));
            c.fieldByName(S("VALOR")).setAsDecimal(Decimal(1000));
            EXPECT_TRUE(ui::guard([&] { d->B_GravaClick(); }));
        });
        EXPECT_TRUE(ui::guard([&] { e.b_modificaClick(); }));
        EXPECT_EQ(e.lblADistribuir->text(), S("0,00"));
        // Nothing is left to distribute, so the editor closes with no message about the costs.
        e.close();
        EXPECT_FALSE(e.isVisible());
    }));
    // Taken before the service starts, to be compared with the count made during the refusals.
    const std::string antes = admin("SELECT count(*) FROM valto_fin.custo_titulo_pagar");
    ASSERT_TRUE(servico.geraTitulo(adiantamento(), {}));
    EXPECT_EQ(linhasDuranteRecusas, antes);
    // One row, and not two: the second dialog changed the row of 600 into 1000 and added nothing.
    EXPECT_EQ(admin("SELECT string_agg(codigo_empenho || '/' || codigo_objeto_custo || '=' || valor, ' ') "
                    "FROM valto_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = " + std::to_string(chave)),
              "3.1.01.001/10=1000.00");
}

// The close's minimum term spares a title that a conversion produced.
TEST_F(EditorTitulo, PrazoMinimoPoupaODestinoDeUmaConversao) {
    // From 10 to 15 December is 5 days, under the minimum that local company 2 asks for. The
    // conversion exists from the start, but the title is not yet linked to it.
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              "  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              "  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao)"
              "  VALUES (8900, 102, '2026-12-10', '2026-12-15', '2026-12-15', 100, 'CV-1', 5, 'D', 1, 1, '.', 2, 'N');"
              "INSERT INTO valto_fin.conversao_titulo_pagar (sequencial_conversao) VALUES (8900);");
    // The plain title goes first, because the link inserted for the second turn stays in the
    // database.
    for (const bool convertido : {false, true}) {
        SCOPED_TRACE(convertido ? "destino de conversão" : "título comum");
        if (convertido)
            tdb.admin("INSERT INTO valto_fin.item_conversao_pagar (sequencial_conversao, sequencial_titulo_pagar, tipo)"
                      " VALUES (8900, 8900, 'D')");
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::Yes);
        // The refusal is scripted for the plain title alone; for the converted one the "Yes" has
        // to save without any further message.
        if (!convertido) dialogos.expect(S("O prazo de vencimento deve ser maior que 10 dias!"));
        ServicoTituloPagar servico(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
            e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("após a conversão"));
            e.close();
            EXPECT_EQ(e.isVisible(), !convertido);
            if (e.isVisible()) e.MainTable->cancel();
        }));
        EXPECT_EQ(servico.modificaTitulo(8900), ServicoTituloPagar::Resultado::Edicao);
        // The observation proves which turn really stored: still empty after the refusal, filled
        // after the accepted save.
        EXPECT_EQ(admin("SELECT coalesce(observacao, '-') FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar = 8900"),
                  convertido ? "após a conversão" : "-");
    }
}

// One editor shown in edit, then view-only, then in edit again: at each
// showing every control of the enabling policy is set for that showing's mode,
// nothing carried over from the showing before.
TEST_F(EditorTitulo, CadaExibicaoAplicaAPoliticaDoSeuModo) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao,"
              " modalidade_pagamento) VALUES (7000, 102, '2026-12-15', '2027-01-10', '2027-01-10', 1000,"
              " 'NF100-1', 5, 'D', 1, 1, 'BCO-1', 1, 'COMPRADOR', '00')");
    TituloPagarDados dados(database);
    dados.abre(7000);
    db::Query &t = *dados.Q_TituloPagar;
    TF_Titulo_Pagar_Detalhe e(dados);
    using Estados = std::map<Controle, std::vector<bool>>;
    // Records the state of every widget behind each control, since one control may stand for
    // several and all of them must agree.
    const auto estados = [&] {
        Estados m;
        for (const auto &[c, widgets] : e.controles())
            for (QWidget *w : widgets) m[c].push_back(w->isEnabled());
        return m;
    };
    // Works out the expectation from the same function the editor relies on, fed with the row and
    // the configuration. The test therefore checks that the editor applies the policy to its
    // widgets, not whether the policy itself is right.
    const auto politica = [&](bool ativa) {
        SituacaoEditor s;
        s.estado = ativa ? EstadoLinha::Edicao : EstadoLinha::Navegacao;
        s.origem = t.fieldByName(S("ORIGEM")).asString();
        s.situacaoAprovacao = t.fieldByName(S("SITUACAO_APROVACAO")).asString();
        s.aprovacaoPagamento = dados.configuracao().aprovacaoPagamento;
        s.replicacaoDados = dados.configuracao().utilizaReplicacaoDados;
        s.ativaOuDesativa = ativa;
        // Depends on the data object and not on the mode, so it is read from there for both kinds
        // of showing.
        s.habilitarDataEmissao = dados.habilitarDataEmissao();
        const Habilitacao h = habilitacaoEditor(s);
        Estados m;
        for (const auto &[c, widgets] : e.controles()) m[c] = std::vector<bool>(widgets.size(), h.at(c));
        return m;
    };
    // Puts the dataset into the state that belongs to the mode before showing, then hides rather
    // than closes, so the same window is used again and anything left over from the last showing
    // would be caught. The empty script means no message is expected.
    const auto mostra = [&](bool ativa) {
        test::ScriptedDialogs nenhum;
        if (ativa && !t.editing()) t.edit();
        if (!ativa && t.editing()) t.cancel();
        e.AtivaOuDesativa = ativa;
        e.show();
        // Read while the editor is shown, since the enabling is applied on showing.
        const Estados m = estados();
        e.hide();
        return m;
    };
    // Returns nothing, as a fatal assertion needs; a mismatch in size leaves this comparison but
    // not the whole test.
    const auto confere = [](const Estados &obtido, const Estados &esperado, const char *exibicao) {
        ASSERT_EQ(obtido.size(), esperado.size());
        for (const auto &[c, e] : esperado) {
            // the origin group may further be closed by the origins the row offers
            if (c == Controle::Origem && !e.front()) EXPECT_EQ(obtido.at(c), e) << exibicao;
            if (c != Controle::Origem) EXPECT_EQ(obtido.at(c), e) << exibicao << ": controle " << int(c);
        }
    };

    const Estados edicao = mostra(true);
    confere(edicao, politica(true), "edição");
    // the policy leaves something to open in edit and something to close
    int abertos = 0;
    // Counts controls by their first widget. The bounds that follow stop the test from passing
    // with a policy that opens everything or nothing.
    for (const auto &[c, v] : edicao) abertos += int(v.front());
    EXPECT_GT(abertos, 10);
    EXPECT_LT(abertos, int(edicao.size()));

    const Estados consulta = mostra(false);
    confere(consulta, politica(false), "consulta");
    // what edit opened, view-only closes
    for (Controle c : {Controle::Numero, Controle::Valor, Controle::Moeda, Controle::Observacao, Controle::Contrato}) {
        EXPECT_TRUE(edicao.at(c).front()) << int(c);
        EXPECT_FALSE(consulta.at(c).front()) << int(c);
    }

    const Estados denovo = mostra(true);
    confere(denovo, politica(true), "edição de novo");
    // The full state, including the origin group that is compared loosely above, must be the same
    // as in the first edit showing.
    EXPECT_EQ(denovo, edicao);
    if (t.editing()) t.cancel();
}

// The show's reads that depend on nothing read before them go to the server
// together; a show reads afresh what another session changed since the last.
TEST_F(EditorTitulo, ExibicaoLeOTituloDeUmaVezESempreDeNovo) {
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, usuario_criacao)"
              " VALUES (7001, 102, '2026-12-15', '2027-01-10', '2027-01-10', 1000, 'NF101-1', 5, 'D', 1, 1, '.', 1,"
              " 'COMPRADOR')");
    TituloPagarDados dados(database);
    dados.abre(7001);
    TF_Titulo_Pagar_Detalhe e(dados);
    int enviados = 0;
    // Counts each statement sent. Together with the round-trip counter it tells apart sending
    // fewer statements from sending them in fewer trips.
    db::setStatementTap([&](const QByteArray &, const std::vector<std::optional<QByteArray>> &) { ++enviados; });
    // Taken after the title was opened and the editor built, so that only the showing is measured.
    const std::uint64_t antes = db::roundTrips();
    e.show();
    const std::uint64_t idas = db::roundTrips() - antes;
    // Removed before the second showing, as it refers to a local counter that is meant for the
    // first one alone.
    db::setStatementTap({});
    e.hide();
    EXPECT_EQ(e.Q_Custo_Titulo_Pagar->recordCount(), 0);
    // of its twenty statements, fourteen go in one round trip: a dataset keyed
    // other than as it is sent ahead would cost one more
    EXPECT_EQ(enviados, 20);
    // One trip for the fourteen sent together and one for each of the six that remain, which makes
    // 7.
    EXPECT_EQ(idas, 7u);

    tdb.admin("INSERT INTO valto_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar,"
              " codigo_empenho, valor) VALUES (7001, 7001, '3.1.01.001', 400)");
    e.show();
    // The row was inserted by another session while the editor was hidden. Showing it again must
    // find it and bring the total to 400 without the editor being rebuilt.
    EXPECT_EQ(e.Q_Custo_Titulo_Pagar->recordCount(), 1);
    EXPECT_EQ(e.lblTotalDistribuido->text(), S("400,00"));
    e.hide();
}

// A stored observation longer than the memo's limit is kept whole: typing
// may edit it up to its stored length, never cut it down to the limit.
TEST_F(EditorTitulo, ObservacaoLongaNaoEhCortadaAoDigitar) {
    // The stored text is 1500 letters a. The due date, 1 March 2027, is far enough away for the
    // save to pass the minimum term of local company 2.
    tdb.admin("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
              "  data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
              "  codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,"
              "  observacao)"
              "  VALUES (8901, 102, '2026-12-10', '2027-03-01', '2027-03-01', 100, 'OB-1', 5, 'D', 1, 1, '.', 2, 'N',"
              "  repeat('a', 1500))");
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("Dados alterados. Deseja gravar o registro?"), ui::Yes);
    ServicoTituloPagar servico(database, editorComAcao([&](TF_Titulo_Pagar_Detalhe &e) {
        // Measures the dataset's field and not the memo, so it shows what would be saved.
        auto tamanho = [&] { return e.MainTable->fieldByName(S("OBSERVACAO")).asString().size(); };
        e.edmObservacao->setFocus();
        e.edmObservacao->moveCursor(QTextCursor::End);
        QTest::keyClick(e.edmObservacao, Qt::Key_B);
        EXPECT_EQ(tamanho(), 1500);   // no growth past what was stored
        // Makes room for one character: 1500 falls to 1499, and the C typed next brings it back to
        // 1500, showing that the stored length is the ceiling.
        QTest::keyClick(e.edmObservacao, Qt::Key_Backspace);
        EXPECT_EQ(tamanho(), 1499);
        QTest::keyClick(e.edmObservacao, Qt::Key_C);
        EXPECT_EQ(tamanho(), 1500);
        e.close();
    }));
    EXPECT_EQ(servico.modificaTitulo(8901), ServicoTituloPagar::Resultado::Edicao);
    // The refused B left no trace: the text ends in "ac", the last stored letter followed by the
    // one typed into the freed place, at the full 1500.
    EXPECT_EQ(admin("SELECT length(observacao) || right(observacao, 2) FROM valto_fin.titulo_pagar"
                    " WHERE sequencial_titulo_pagar = 8901"),
              "1500ac");
}
