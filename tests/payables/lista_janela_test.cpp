// The payable-title list window offscreen: captions, the search bar's boxes
// and operators, receipts of the selected titles, the cheque request and the
// tool bar's new, change and delete.

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/guard.h"
#include "framework/modal.h"
#include "payables/core/titulo_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "support/relogio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using valto::ui::TF_Titulo_Pagar;

namespace {

// Literals here hold accented Portuguese in UTF-8; decoding them explicitly lets them match the
// window's QString texts.
QString S(const char *s) { return QString::fromUtf8(s); }

// Each test gets a fresh fixture: its own test database, an open connection, a fixed clock and
// empty collectors. Errors land in `erros`, and reports land in `titulos`, `relatorios` and
// `paginas`, so a test can check what a click did without any window opening for it.
class JanelaLista : public ::testing::Test {
protected:
    // Receipts are switched on with LAYOUT_B before a test builds its window; the LAYOUT_C test
    // overrides that setting first thing.
    void SetUp() override {
        database.open(tdb.settings());
        tdb.admin("UPDATE valto.config_valto SET recibo_titulo_pagar = 1, imprime_recibo_pagar = 'LAYOUT_B'");
        // Errors raised inside a button's handler don't reach the test as exceptions; they are
        // collected here. A test that expects a clean run must therefore check that `erros` is
        // empty. Only std::exception is caught, and anything else leaves the handler again.
        ui::setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            }
        });
    }
    // The installed handler captures `this`, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { ui::setErrorHandler({}); }
    // The list with every title of the demo's receipts shown.
    void abre(TF_Titulo_Pagar &w) {
        // Replaces the showing of a report by counting it. It is set before anything is clicked,
        // so a receipt never waits for a viewer.
        w.mostraRelatorio = [this](report::Report &r) {
            ++relatorios;
            paginas += r.layout().pageCount();
            titulos << r.title;
        };
        w.show();
        // Settled and overdue titles are added to whatever the window ticks at the start. The
        // search has to be clicked last, since it reads the boxes.
        w.CB_Liquidados->setChecked(true);
        w.CB_Vencidos->setChecked(true);
        w.B_Pesquisa->click();
    }
    // Selects rows as a user's clicks do, without moving the dataset (moving it selects its row alone).
    void seleciona(TF_Titulo_Pagar &w, std::initializer_list<int> chaves, int atual) {
        // `atual` places the dataset and may be a title outside `chaves`; the receipt test uses
        // that. An ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(w.MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), atual));
        w.DBGrid1->clearSelection();
        const int k = w.MainTable->fieldIndex(S("SEQUENCIAL_TITULO_PAGAR"));
        // The loop below runs up to recordCount, so the rows are fetched first. A key that isn't
        // found is passed over without a failure.
        w.MainTable->fetchAll();
        for (int chave : chaves)
            for (int l = 0; l < w.MainTable->recordCount(); ++l)
                if (w.MainTable->valueAt(l, k).toLongLong() == chave)
                    w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(l, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads back the keys stored in clausula_in under 0, in numeric order so that the text is
    // predictable, such as "901,904". With no rows string_agg gives NULL, which ends up as an
    // empty string.
    std::string chavesSelecionadas() {
        return database.scalar(S("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM valto.clausula_in WHERE chave = 0"))
            .toString()
            .toStdString();
    }
    // Declared ahead of `database` on purpose: members are destroyed in reverse order, so the
    // connection goes before the test database it uses.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Today is held at 16/12/2026, which decides the titles that count as overdue and keeps
    // results the same on any day.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    QStringList erros, titulos;
    int relatorios = 0, paginas = 0;
};

} // namespace

TEST_F(JanelaLista, MostraOsCamposEOsOperadores) {
    TF_Titulo_Pagar w;
    abre(w);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(w.Combo_Empresa->itemText(0), S("<Todas>"));
    EXPECT_EQ(w.Combo_Empresa->itemText(1), S("(01) Frigorífico Serra do Boi S.A."));
    EXPECT_EQ(w.Combo_Empresa->currentIndex(), 0);
    EXPECT_TRUE(w.B_Recibo->isVisible());
    EXPECT_FALSE(w.b_solicitacao->isVisible());
    // Hidden columns are left out, so the list holds the captions a user sees, in the model's
    // order.
    QStringList titulosGrade;
    for (int c = 0; c < w.DBGrid1->model()->columnCount(); ++c)
        if (!w.DBGrid1->isColumnHidden(c)) titulosGrade << w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulosGrade.mid(0, 6), (QStringList{S("Empresa"), S("Chave"), S("Espécie"), S("Número"), S("Fornecedor"),
                                                   S("Favorecido")}));
    EXPECT_TRUE(titulosGrade.contains(S("PagFor")));
    EXPECT_FALSE(titulosGrade.contains(S("SEQUENCIAL_TITULO_PAGAR")));
    // Choosing a field refills the operator box: field 9 has the six comparisons, and going back
    // to field 0 must bring back the text operators, with "Contendo" first.
    w.ComboBox1->setCurrentIndex(9);
    EXPECT_EQ(w.ComboBox2->count(), 6);
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(w.ComboBox2->itemText(0), S("Contendo"));
    // PagFor ticks open and overdue and unticks settled; settled unticks PagFor
    w.CB_PagFor->click();
    EXPECT_TRUE(w.CB_Abertos->isChecked());
    EXPECT_TRUE(w.CB_Vencidos->isChecked());
    EXPECT_FALSE(w.CB_Liquidados->isChecked());
    w.CB_Liquidados->click();
    EXPECT_FALSE(w.CB_PagFor->isChecked());
    // a search by number
    w.Word_Search->setText(S("rec-90"));
    // Operator 1 is "starts with". The stored numbers are in capitals (REC-901 to REC-904), so the
    // lower-case text finds four rows only because the window's starting case option turns it into
    // capitals.
    w.ComboBox2->setCurrentIndex(1);
    w.B_Pesquisa->click();
    EXPECT_EQ(w.MainTable->recordCount(), 4);
    w.close();
}

TEST_F(JanelaLista, ReciboPedeSelecaoEImprimeOsSelecionados) {
    TF_Titulo_Pagar w;
    abre(w);
    {
        test::ScriptedDialogs dialogos;
        // The same refusal is expected twice, once for each click: first with no row selected,
        // then with 901 and 902 selected while the cursor stands on 904. A receipt needs the
        // current row to be part of the selection.
        dialogos.expect(S("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        dialogos.expect(S("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        w.DBGrid1->clearSelection();
        w.B_Recibo->click();
        seleciona(w, {901, 902}, 904); // the cursor on a row not selected
        w.B_Recibo->click();
    }
    // Both refusals must come before any report is built.
    EXPECT_EQ(relatorios, 0);
    seleciona(w, {901, 904}, 904);
    w.B_Recibo->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The click leaves the selected keys in clausula_in, and a single report covers both titles
    // rather than one report each.
    EXPECT_EQ(chavesSelecionadas(), "901,904");
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(titulos.value(0), S("Recibo"));
    w.close();
}

TEST_F(JanelaLista, ReciboDoLayoutCPedeAData) {
    // Changed before the window exists, so the layout holds no matter when the window reads it.
    tdb.admin("UPDATE valto.config_valto SET imprime_recibo_pagar = 'LAYOUT_C'");
    TF_Titulo_Pagar w;
    abre(w);
    seleciona(w, {902}, 902);
    QDate proposta;
    // The answer has to be registered before the click, because the click doesn't return until the
    // modal prompt is closed.
    test::whenModal([&](QDialog *d) {
        auto *p = static_cast<ui::TF_Titulo_Pagar_DataPagamento *>(d);
        proposta = p->data_pagamento->date();
        p->B_OK->click();
    });
    w.B_Recibo->click();
    // The clock stands at 16/12/2026, so a proposal of 05/12/2026 shows that the prompt doesn't
    // simply offer today's date.
    EXPECT_EQ(proposta, QDate(2026, 12, 5));
    EXPECT_EQ(relatorios, 1);
    // cancelling the prompt prints nothing
    test::whenModal([&](QDialog *d) { static_cast<ui::TF_Titulo_Pagar_DataPagamento *>(d)->B_Cancela->click(); });
    w.B_Recibo->click();
    EXPECT_EQ(relatorios, 1);
    // a title without payments never gets to the prompt
    {
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("Não existe Pagamento nesta data!"));
        seleciona(w, {903}, 903);
        // Payments are removed after the list was loaded and no new search follows, so the click
        // itself must find that there are none. No answer is registered for the date prompt here,
        // since it must not open.
        tdb.admin("DELETE FROM valto_fin.pagamento_titulo WHERE sequencial_titulo_pagar = 903");
        w.B_Recibo->click();
    }
    EXPECT_EQ(relatorios, 1);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    w.close();
}

TEST_F(JanelaLista, DataVaziaERecusada) {
    ui::TF_Titulo_Pagar_DataPagamento d;
    test::ScriptedDialogs dialogos;
    dialogos.expect(S("Informe uma data válida !"));
    test::whenModal([&](QDialog *) {
        // The date box's minimum date stands for "empty". The first OK must be refused with the
        // dialog still open, and the second, with a real date, closes it.
        d.data_pagamento->setDate(d.data_pagamento->minimumDate());
        d.B_OK->click();
        EXPECT_TRUE(d.isVisible());
        d.data_pagamento->setDate(QDate(2026, 12, 5));
        d.B_OK->click();
    });
    // The steps registered above run while exec() blocks; Accepted therefore comes from the second
    // OK.
    EXPECT_EQ(d.exec(), QDialog::Accepted);
}

TEST_F(JanelaLista, SolicitacaoDeChequeSoAposImpressao) {
    TF_Titulo_Pagar w;
    abre(w);
    seleciona(w, {901, 903}, 903);
    // Counts marked titles in the whole table, so the zeros below also rely on the demo data
    // having none marked at the start.
    auto marcados = [&] {
        return tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar WHERE pedido_cheque = 1");
    };
    // Three rounds use the same selection and differ only in how printing ends: false marks
    // nothing, an exception marks nothing and is reported once, and true marks both titles.
    // Marking must come after a successful print.
    w.imprimeSolicitacao = [](report::Report &) { return false; };
    // click() needs an enabled button, not a visible one, so it works although this button is
    // hidden under the fixture's settings.
    w.b_solicitacao->click();
    EXPECT_EQ(marcados(), "0");
    w.imprimeSolicitacao = [](report::Report &) -> bool { throw std::runtime_error("impressora indisponível"); };
    w.b_solicitacao->click();
    EXPECT_EQ(marcados(), "0");
    EXPECT_EQ(erros.size(), 1);
    w.imprimeSolicitacao = [](report::Report &r) { return r.layout().pageCount() == 1; };
    w.b_solicitacao->click();
    EXPECT_EQ(marcados(), "2");
    w.close();
}

TEST_F(JanelaLista, EnterNaGradeVaiAProximaColunaEForaDelaAoProximoControle) {
    TF_Titulo_Pagar w;
    abre(w);
    seleciona(w, {901, 902}, 901);
    QAbstractItemModel *m = w.DBGrid1->model();
    QItemSelectionModel *sel = w.DBGrid1->selectionModel();
    // recNo is used directly as the model's row, here and in the double click further down, so the
    // two must keep counting from the same start.
    const int linha = w.MainTable->recNo();
    const int ultima = m->columnCount() - 1;
    // With at least three columns, the step from column 0 to 1 and the wrap from the last to 0
    // can't be mistaken for each other.
    ASSERT_GT(ultima, 1);
    w.DBGrid1->setFocus();
    // NoUpdate moves the current cell and leaves the selection alone; a plain setCurrentIndex on
    // the view would replace the two selected rows.
    sel->setCurrentIndex(m->index(linha, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), linha);
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 1);
    // Asks the window, not the application, for its focus widget, so the answer doesn't depend on
    // the window being active.
    EXPECT_EQ(w.focusWidget(), w.DBGrid1);
    // the titles chosen for receipts stay chosen
    EXPECT_EQ(sel->selectedRows().size(), 2);
    // from the last column back to the first
    sel->setCurrentIndex(m->index(linha, ultima), QItemSelectionModel::NoUpdate);
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 0);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), linha);
    EXPECT_EQ(sel->selectedRows().size(), 2);
    // Enter must move between cells only. Had the dataset moved, the grid would have selected that
    // row alone and lost the receipts' choice.
    EXPECT_EQ(w.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), 901);
    // outside the grid: the next control, and the search text is not searched
    w.Word_Search->setFocus();
    // Finds the control that Tab would reach: it follows the focus chain and skips widgets that
    // are disabled, hidden or refuse Tab focus. The chain is circular, so the walk ends when it
    // comes back to the search box.
    QWidget *proximo = nullptr;
    for (QWidget *n = w.Word_Search->nextInFocusChain(); n && n != w.Word_Search; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisibleTo(&w)) {
            proximo = n;
            break;
        }
    ASSERT_NE(proximo, nullptr);
    QTest::keyClick(w.Word_Search, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), proximo);
}

namespace {

// The title editor the list opens modally, driven by `passo`.
void noEditor(std::function<void(ui::TF_Titulo_Pagar_Detalhe &)> passo) {
    // Call this before the click that opens the editor. The step is captured by copy because this
    // function returns long before the dialog appears. The step must also close the editor, by
    // saving or by close(), or the click never returns.
    test::whenModal([passo](QDialog *d) {
        auto *e = qobject_cast<ui::TF_Titulo_Pagar_Detalhe *>(d);
        ASSERT_NE(e, nullptr);
        passo(*e);
    });
}

} // namespace

// "Novo" opens the editor in edit mode on a new title with the defaults of
// the company chosen in the list; the stored title is then the list's row.
// "Altera" (and a double click) opens a title without approval or stamp, or
// one whose company allows changing them, in edit; a stamped title of a
// company that forbids it is only shown. "Exclui" asks, applies the delete
// rules and deletes.
TEST_F(JanelaLista, BarraNovoAlteraExclui) {
    // The fixture only opens the connection, so the session's company is set here, before the
    // window is built.
    database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    TF_Titulo_Pagar w;
    abre(w);
    // Items are found by the company code they carry, not by position. This choice is what the new
    // title's CODIGO_EMPRESA is checked against.
    w.Combo_Empresa->setCurrentIndex(w.Combo_Empresa->findData(1));
    ASSERT_TRUE(w.B_Novo->isEnabled());
    // The count is taken relative to the demo's titles, so the test doesn't depend on how many
    // there are.
    const int antes = std::stoi(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar"));
    noEditor([](ui::TF_Titulo_Pagar_Detalhe &e) {
        db::Query &t = *e.MainTable;
        EXPECT_EQ(t.state(), db::DataSetState::Insert);
        EXPECT_TRUE(e.AtivaOuDesativa);
        EXPECT_TRUE(e.b_parcela->isEnabled());
        EXPECT_EQ(t.fieldByName(S("CODIGO_EMPRESA")).asInteger(), 1);
        EXPECT_EQ(t.fieldByName(S("ORIGEM")).asString(), S("D"));
        // Setting a field in code moves no focus, so the exit handlers of the supplier and kind
        // boxes are called by hand after their values are set.
        t.fieldByName(S("CODIGO_FORNECEDOR")).setValue(102);
        e.DBEdit2Exit();
        t.fieldByName(S("CODIGO_ESPECIE")).setValue(S("TIT"));
        e.DBEdit15Exit();
        // The test doesn't know the new key in advance; this number is how the stored title is
        // found afterwards.
        t.fieldByName(S("NUMERO_TITULO")).setValue(S("LISTA-1"));
        t.fieldByName(S("DATA_VENCIMENTO_ORIGINAL")).setValue(QDateTime(QDate(2027, 1, 20), QTime()));
        t.fieldByName(S("DATA_VENCIMENTO")).setValue(QDateTime(QDate(2027, 1, 20), QTime()));
        t.fieldByName(S("VALOR")).setAsDecimal(Decimal(500));
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
    });
    w.B_Novo->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    ASSERT_EQ(std::stoi(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar")), antes + 1);
    const qlonglong nova = std::stoll(
        tdb.adminScalar("SELECT sequencial_titulo_pagar FROM valto_fin.titulo_pagar WHERE numero_titulo = 'LISTA-1'"));
    // The test ran no search after saving, so the list must have placed itself on the new title.
    EXPECT_EQ(w.MainTable->fieldByName(S("SEQUENCIAL_TITULO_PAGAR")).asInteger(), nova);
    // The amount is compared inside the statement, giving "true", so the number of decimals the
    // column prints doesn't matter.
    EXPECT_EQ(tdb.adminScalar("SELECT codigo_empresa || '|' || origem || '|' || (valor = 500) FROM valto_fin.titulo_pagar"
                              " WHERE numero_titulo = 'LISTA-1'"),
              "1|D|true");

    // change: the new title in edit, by the button and by a double click
    const auto altera = [&](qlonglong chave, bool duploClique, std::function<void(ui::TF_Titulo_Pagar_Detalhe &)> p) {
        ASSERT_TRUE(w.MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), chave)) << chave;
        // The step is registered first, because both ways of opening block until the editor
        // closes. The double click is sent as the grid's signal, with the row taken from the
        // dataset's position.
        noEditor(std::move(p));
        if (duploClique)
            emit w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(w.MainTable->recNo(), 0));
        else
            w.B_Altera->click();
    };
    altera(nova, false, [](ui::TF_Titulo_Pagar_Detalhe &e) {
        EXPECT_EQ(e.MainTable->state(), db::DataSetState::Edit);
        EXPECT_TRUE(e.AtivaOuDesativa);
        e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("pela lista"));
        EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
    });
    EXPECT_EQ(tdb.adminScalar("SELECT observacao FROM valto_fin.titulo_pagar WHERE numero_titulo = 'LISTA-1'"),
              "pela lista");
    // approved (company 1 allows changing approved titles) opens in edit
    bool editava = false;
    // The result is kept in a variable that starts false and is checked after the call, so the
    // test also fails if no editor opened. The edit is cancelled before closing, which leaves
    // title 3 as it was.
    altera(3, true, [&](ui::TF_Titulo_Pagar_Detalhe &e) {
        editava = e.MainTable->editing() && e.AtivaOuDesativa;
        e.MainTable->cancel();
        e.close();
    });
    EXPECT_TRUE(editava);
    // stamped, of company 2 that forbids it: shown only
    bool soMostrou = false;
    altera(2, false, [&](ui::TF_Titulo_Pagar_Detalhe &e) {
        // Shown only means three things together: the dataset isn't in edit, the flag is off, and
        // the boxes checked here are disabled.
        soMostrou = !e.MainTable->editing() && !e.AtivaOuDesativa && !e.DBEdit1->isEnabled() && !e.DBEdit7->isEnabled();
        e.close();
    });
    EXPECT_TRUE(soMostrou);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();

    // delete: answered No keeps it; the delete rules refuse; a plain title goes
    const auto exclui = [&](qlonglong chave) {
        ASSERT_TRUE(w.MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), chave)) << chave;
        w.B_Exclui->click();
    };
    {
        // The dialogs follow the four calls below in order: the new title is kept on No, title 1
        // is refused for its origin, title 2 is refused for its stamp, and the new title goes on
        // the second Yes. Moving a call means moving its lines here.
        test::ScriptedDialogs dialogos;
        dialogos.expect(S("Deseja excluir registro?"), ui::No)
            .expect(S("Deseja excluir registro?"), ui::Yes)
            .expect(titulos::msg::kExcluiOrigem)
            .expect(S("Deseja excluir registro?"), ui::Yes)
            .expect(titulos::msg::kExcluiVistado)
            .expect(S("Deseja excluir registro?"), ui::Yes);
        exclui(nova);
        exclui(1);
        exclui(2);
        // Locating the title again before this click also proves that the earlier No left it in
        // place.
        exclui(nova);
    }
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar WHERE sequencial_titulo_pagar IN (1, 2)"), "2");
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar WHERE numero_titulo = 'LISTA-1'"), "0");
    // The row must leave the list as well as the table, without a new search by the test.
    EXPECT_FALSE(w.MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), nova));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    w.close();
}

// Once the editor generated instalments, the list starts its search again:
// all companies, open titles only, the first field and operator, no text.
TEST_F(JanelaLista, ParcelasGeradasRecomecamAPesquisa) {
    database.exec(S("SELECT valto.pkg_valto__set_empresa(1)"));
    TF_Titulo_Pagar w;
    abre(w);
    w.Combo_Empresa->setCurrentIndex(w.Combo_Empresa->findData(1));
    w.ComboBox1->setCurrentIndex(4);
    // the name as stored: the case option changes only the typed value
    w.RadioIdentico->setChecked(true);
    w.Word_Search->setText(S("Moreira"));
    // The operator is left as the window starts it. Title 903 has to be among the rows found,
    // because both rounds below open it.
    w.B_Pesquisa->click();
    // The round without instalments runs first because it must leave the search untouched, and so
    // gives the second round the same starting point. After the second, company 0 ("<Todas>"), an
    // empty text and settled titles unticked are expected.
    const struct {
        bool gerou;
        int empresa;
        const char *texto;
        bool liquidados;
    } casos[] = {{false, 1, "Moreira", true}, {true, 0, "", false}};
    for (const auto &c : casos) {
        ASSERT_TRUE(w.MainTable->locate(S("SEQUENCIAL_TITULO_PAGAR"), 903));
        noEditor([&](ui::TF_Titulo_Pagar_Detalhe &e) {
            // The flag is set by hand; no instalments are created, so only the list's reaction to
            // it is tested.
            e.gerou_parcela = c.gerou;
            e.MainTable->fieldByName(S("OBSERVACAO")).setValue(S("parcelas"));
            EXPECT_TRUE(ui::guard([&] { e.B_GravaClick(); }));
        });
        w.B_Altera->click();
        EXPECT_EQ(w.Combo_Empresa->currentIndex(), w.Combo_Empresa->findData(c.empresa)) << c.gerou;
        EXPECT_EQ(w.Word_Search->text(), S(c.texto)) << c.gerou;
        EXPECT_EQ(w.CB_Liquidados->isChecked(), c.liquidados) << c.gerou;
        EXPECT_TRUE(w.CB_Abertos->isChecked());
        EXPECT_EQ(w.ComboBox1->currentIndex(), c.gerou ? 0 : 4) << c.gerou;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// The PagFor icons' column goes back to 40 pixels when the mouse is released
// over the grid or its titles.
TEST_F(JanelaLista, ColunaPagForVoltaA40) {
    TF_Titulo_Pagar w;
    abre(w);
    // A negative index means the field has no column in the grid; the width checks would then say
    // nothing.
    const int c = w.DBGrid1->columnOfField(S("RETORNO"));
    ASSERT_GE(c, 0);
    // The grid and its header each receive mouse events on their own viewport, so both are tried.
    // The width is set to 120 again in each round, so the second can't pass on the first one's
    // result.
    for (QWidget *onde : {w.DBGrid1->viewport(), w.DBGrid1->horizontalHeader()->viewport()}) {
        w.DBGrid1->setColumnWidth(c, 120);
        QTest::mouseRelease(onde, Qt::LeftButton, {}, QPoint(5, 5));
        // Waiting runs the event loop for up to two seconds, so the check holds whether the width
        // returns at once or in a later event.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBGrid1->columnWidth(c) == 40; }, 2000)) << w.DBGrid1->columnWidth(c);
    }
}
