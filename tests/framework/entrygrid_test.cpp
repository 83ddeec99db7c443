/*
 * Drives list windows, their record editors and the filter, search and print dialogs with
 * simulated clicks and keys, then checks widgets, generated SQL and the rows in a PostgreSQL test
 * database. Two small lists stand in for real windows: TF_Pessoas for the newer generation, with
 * its own editor, and TF_PessoasAntiga for the older one. Clicks that open a modal dialog block
 * until it closes, so whenModal gets the code that will work the dialog before the click is made.
 * Rights must be written before a window is built. The active language is shared by the whole
 * process, so tests that change it set it back to 1.
 */
#include "framework/core/session.h"
#include "framework/core/sqlmarkers.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid2.h"
#include "framework/entrygrid2.h"
#include "framework/entrygrid5.h"
#include "framework/filtroglobal.h"
#include "framework/filtroglobal2.h"
#include "framework/guard.h"
#include "framework/language.h"
#include "framework/pesquisaglobal.h"
#include "framework/preview.h"
#include "framework/listagem.h"
#include "modal.h"
#include "pessoa_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace valto;
using namespace valto::ui;

namespace {

// Editor with a single name field, owned by TF_Pessoas. The field is bound on showing rather than
// in the constructor, because the list passes its dataset only when it asks for a record to be
// edited; the binding comes before the base FormShow so that the base class finds the field
// already connected.
class TF_PessoaDetalhe : public TF_DetailGrid5 {
public:
    TF_PessoaDetalhe() {
        auto *l = new QVBoxLayout(ClientArea);
        edtNome = new DBEdit(ClientArea);
        l->addWidget(edtNome);
        FirstTabField = edtNome;
    }
    DBEdit *edtNome;

protected:
    void FormShow() override {
        edtNome->bind(MainTable, QStringLiteral("NOME"));
        TF_DetailGrid5::FormShow();
    }
};

// A list of people with its editor, as a window of the module would be.
class TF_Pessoas : public TF_EntryGrid5 {
public:
    TF_Pessoas() {
        setWindowTitle(QStringLiteral("Pessoas"));
        grid = new DbGrid(ClientArea);
        grid->setReadOnly(true);
        (new QVBoxLayout(ClientArea))->addWidget(grid);
        Grid = grid;
        // The row version column for alias p is selected along with the data because the update
        // object below is given a version check on public.pessoa, keyed by the column id and the
        // field ID.
        MainTable->setSql(QStringLiteral("select p.id, p.nome, p.valor, p.nascimento, p.ativo, ") + db::rowVersionColumn(QStringLiteral("p")) +
                          QStringLiteral(" from pessoa p"));
        UPD_MainTable.version = {QStringLiteral("public.pessoa"), {{QStringLiteral("id"), QStringLiteral("ID")}}};
        // Only id and nome are written on insert, and only nome on update, so a change to valor,
        // nascimento or ativo in this list would not reach the table.
        UPD_MainTable.insertSql = {QStringLiteral("insert into pessoa (id, nome) values (:ID, :NOME)")};
        UPD_MainTable.modifySql = {QStringLiteral("update pessoa set nome = :NOME where id = :OLD_ID")};
        UPD_MainTable.deleteSql = {QStringLiteral("delete from pessoa where id = :OLD_ID")};
        // The key is drawn from the sequence when the record is created, not when it is saved, so
        // :ID already has a value when the insert runs. SetUp starts the sequence at 1000, which
        // makes the first new person of a test id 1000.
        MainTable->onNewRecord = [](db::Query &q) {
            q.fieldByName(QStringLiteral("ID")).setValue(q.database()->scalar(QStringLiteral("select nextval('sq_pessoa')")));
        };
        grid->setDataset(MainTable);
        connect(grid, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { CliqueTitulo(grid, c); }));
    }
    void B_NovoClick() override { detalhe.NovoRegistro(*MainTable); }
    // The base handler runs first here, and in the delete and search handlers below; if it throws,
    // the editor or the search is never reached.
    void B_AlteraClick() override {
        TF_EntryGrid5::B_AlteraClick();
        detalhe.AlteraRegistro(*MainTable);
    }
    void B_ExcluiClick() override {
        TF_EntryGrid5::B_ExcluiClick();
        // With true the toolbar test has to script an answer to "Deseja excluir registro?"; the
        // rights test passes false and scripts none.
        detalhe.ExcluiRegistro(*MainTable, true);
    }
    void B_LocalizaClick() override {
        TF_EntryGrid5::B_LocalizaClick();
        // Open runs the search dialog and hands back the id of the chosen row. An invalid variant
        // means nothing was chosen, and the list then stays on its current row.
        const QVariant id = F_PesquisaGlobal5->Open(QStringLiteral("select id, nome from pessoa"), 1, 2, 3, pgWordSearch);
        if (id.isValid()) MainTable->locate(QStringLiteral("ID"), id);
    }

    DbGrid *grid;
    // Held by value, so it lives as long as the window and is destroyed before the TF_EntryGrid5
    // part.
    TF_PessoaDetalhe detalhe;
};

// Adds to the person fixture what list windows need: a sequence for new keys, the global search
// form, a way to set rights, and scripted answers for message boxes.
class EntryGridTest : public test::PessoaTest {
protected:
    void SetUp() override {
        PessoaTest::SetUp();
        tdb.admin("CREATE SEQUENCE public.sq_pessoa START 1000; GRANT ALL ON SEQUENCE public.sq_pessoa TO valto_user;");
        // The search form is a global that outlives the test, so it is created once and later
        // tests in the same process reuse it.
        if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    }
    // Leaves exactly one restriction row, for COMPRADOR, where 1 takes the right away and 0 leaves
    // it. The old rows are deleted first so that loops can call it again and again. Call it before
    // building the window whose buttons are to be checked.
    void restringe(int noInsert, int noUpdate, int noDelete) {
        tdb.admin("DELETE FROM valto_private.usuario_restricao; INSERT INTO valto_private.usuario_restricao VALUES ('COMPRADOR', " +
                  std::to_string(noInsert) + ", " + std::to_string(noUpdate) + ", " + std::to_string(noDelete) + ")");
    }
    // Reads the name straight from the table through the admin connection, past the window's
    // dataset. The aggregate returns one row even when no id matches, so a deleted person comes
    // back as "-" instead of as an empty result.
    std::string nome(int id) { return tdb.adminScalar("select coalesce(max(nome), '-') from pessoa where id = " + std::to_string(id)); }
    static bool ativo(QAction *a) { return a->isEnabled(); }

    test::ScriptedDialogs dialogs;
};

// Types as a user would. Selecting everything first makes the new text replace the old, and real
// key events are used because setText does not emit textEdited.
void digita(QLineEdit *w, const QString &text) {
    w->setFocus();
    w->selectAll();
    QTest::keyClicks(w, text);
}

} // namespace

TEST_F(EntryGridTest, CreatingAListWindowSetsTheAuditFlag) {
    // Cleared first, so that a true afterwards can only come from building TF_Pessoas.
    setAuditFlag(false);
    TF_Pessoas w;
    EXPECT_TRUE(auditFlag());
    TF_EntryGrid2 antiga;
    EXPECT_TRUE(auditFlag());
}

TEST_F(EntryGridTest, NewChangeDeleteThroughTheToolBar) {
    TF_Pessoas w;
    w.show();
    ASSERT_TRUE(w.MainTable->active());
    EXPECT_EQ(w.MainTable->recordCount(), 303);
    for (QToolButton *b : {w.B_Novo, w.B_Altera, w.B_Exclui, w.B_Print, w.B_Localiza, w.B_Filtro}) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(w.B_Pesquisa_Principal->isHidden());

    // The handler types and saves inside the editor while click() is still waiting, so the table
    // can be checked as soon as click() returns. The apostrophe in the name checks that the value
    // arrives whole through :NOME.
    test::whenModal([&](QDialog *) {
        digita(w.detalhe.edtNome, QStringLiteral("Nova d'Ávila"));
        w.detalhe.B_Grava->click();
    });
    w.B_Novo->click();
    EXPECT_EQ(nome(1000), "Nova d'Ávila");

    ASSERT_TRUE(w.MainTable->locate(QStringLiteral("ID"), 7));
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(w.detalhe.edtNome->text(), QStringLiteral("Pessoa 007"));
        digita(w.detalhe.edtNome, QStringLiteral("Sete"));
        w.detalhe.Grava1->trigger();
    });
    // Changing goes through the menu action and saves with Grava1, whereas the new record used the
    // toolbar button and B_Grava, so both ways in are exercised.
    w.Altera1->trigger();
    EXPECT_EQ(nome(7), "Sete");

    // The answer must be queued before the click, since the question appears during it.
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Button::Yes);
    w.B_Exclui->click();
    EXPECT_EQ(nome(7), "-");
    // 303 rows at the start, plus id 1000, minus id 7, gives 303 again.
    EXPECT_EQ(w.MainTable->recordCount(), 303);
    EXPECT_FALSE(w.MainTable->updatesPending());

    // consultation through the same editor changes nothing
    test::whenModal([&](QDialog *) {
        // Typing into the view-only editor is expected to raise this message, so it is announced
        // before the first key.
        dialogs.expect(QStringLiteral("somente para consulta"));
        digita(w.detalhe.edtNome, QStringLiteral("x"));
        w.detalhe.B_Sair->click();
    });
    w.detalhe.ConsultaRegistro(*w.MainTable);
    EXPECT_FALSE(w.MainTable->updatesPending());
}

TEST_F(EntryGridTest, RightsSetTheButtonsAndTheDatasetRefuses) {
    struct Caso {
        int noInsert, noUpdate, noDelete;
        bool vazia;
        bool novo, altera, exclui, imprime;
    };
    // The first three numbers are the denied rights, then whether the list is empty, then the
    // expected state of new, change, delete and print. Denying update leaves the change button on,
    // as {0, 1, 0} shows, because the editor can still open for viewing. An empty list turns off
    // change, delete and print but not new: {0, 0, 0, true} leaves only new enabled.
    const Caso casos[] = {
        {0, 0, 0, false, true, true, true, true},   {1, 0, 0, false, false, true, true, true},
        {0, 1, 0, false, true, true, true, true},   {0, 0, 1, false, true, true, false, true},
        {1, 1, 1, false, false, true, false, true}, {0, 0, 0, true, true, false, false, false},
        {1, 0, 1, true, false, false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.noInsert << c.noUpdate << c.noDelete << " vazia " << c.vazia);
        restringe(c.noInsert, c.noUpdate, c.noDelete);
        TF_Pessoas w;
        // Showing the window opens the dataset, so the condition that empties the list has to be
        // added before that.
        if (c.vazia) w.MainTable->sql() << QStringLiteral("where 1 = 0");
        w.show();
        EXPECT_EQ(w.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(w.B_Altera->isEnabled(), c.altera);
        EXPECT_EQ(w.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(w.B_Print->isEnabled(), c.imprime);
        EXPECT_EQ(ativo(w.Novo1), c.novo);
        EXPECT_EQ(ativo(w.Altera1), c.altera);
        EXPECT_EQ(ativo(w.Exclui1), c.exclui);
        EXPECT_EQ(ativo(w.Imprime1), c.imprime);
        // the dataset refuses what the buttons do not offer
        if (c.noInsert) {
            EXPECT_THROW(w.MainTable->insert(), Error);
            EXPECT_THROW(w.detalhe.NovoRegistro(*w.MainTable), Error);
        }
        // Deleting needs a current row, so the empty case that also denies deletion, {1, 0, 1,
        // true}, only has its buttons checked.
        if (c.noDelete && !c.vazia) {
            EXPECT_THROW(w.MainTable->deleteRecord(), Error);
            EXPECT_THROW(w.detalhe.ExcluiRegistro(*w.MainTable, false), Error);
            EXPECT_EQ(nome(1), "Pessoa 001");
        }
        if (c.noUpdate && !c.vazia) {
            // the editor opens view-only and refuses the change
            test::whenModal([&](QDialog *) {
                EXPECT_TRUE(w.detalhe.viewOnly());
                EXPECT_EQ(w.MainTable->state(), db::DataSetState::Browse);
                EXPECT_THROW(w.MainTable->edit(), Error);
                w.detalhe.B_Sair->click();
            });
            // This click runs the handler above: the editor is expected to be view-only, with the
            // dataset left in Browse instead of being put into edit.
            w.B_Altera->click();
            EXPECT_EQ(nome(1), "Pessoa 001");
        }
        // The refused inserts, edits and deletes must not leave the dataset halfway into another
        // state.
        EXPECT_EQ(w.MainTable->state(), db::DataSetState::Browse);
        w.close();
    }
}

TEST_F(EntryGridTest, FilterIsRememberedWhileTheWindowIsOpen) {
    TF_Pessoas w;
    w.show();
    // One round through the filter dialog. linhasMostradas is the number of criteria rows it
    // should open with, an empty valor leaves those rows untouched, and ok chooses between
    // confirming and cancelling.
    auto filtra = [&](const QString &valor, bool ok, int linhasMostradas) {
        test::whenModal([&, valor, ok, linhasMostradas](QDialog *d) {
            auto *f = qobject_cast<TF_FiltroGlobal2 *>(d);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f, w.F_FiltroGlobal2.data());
            EXPECT_EQ(f->Q_Criterio->recordCount(), linhasMostradas);
            if (!valor.isEmpty()) {
                // A row is inserted only if there is none; otherwise the first one is overwritten.
                // That is why the dialog still opens with one row, not two, after "Maria" has been
                // followed by another value.
                if (f->Q_Criterio->isEmpty()) {
                    f->B_Insere->click();
                }
                f->Q_Criterio->first();
                f->Q_Criterio->edit();
                f->Q_Criterio->fieldByName(QStringLiteral("CAMPO")).setValue(QStringLiteral("nome"));
                f->Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).setValue(QStringLiteral("INICIADO"));
                f->Q_Criterio->fieldByName(QStringLiteral("VALOR1")).setValue(valor);
                f->Q_Criterio->post();
            }
            (ok ? f->B_OK : f->B_Cancela)->click();
        });
        w.B_Filtro->click();
        EXPECT_EQ(w.F_FiltroGlobal2, nullptr); // released
    };
    // Value of the remembered criterion, or a null string if there is none. active() is tested
    // first so that a closed dataset is not asked whether it is empty.
    auto lembrado = [&] {
        return w.Q_Criterio_Filtro2->active() && !w.Q_Criterio_Filtro2->isEmpty()
                   ? w.Q_Criterio_Filtro2->fieldByName(QStringLiteral("VALOR1")).asString()
                   : QString();
    };

    filtra(QStringLiteral("Maria"), true, 0);
    // The prefix "Maria" matches only "Maria abc".
    EXPECT_EQ(w.MainTable->recordCount(), 1);
    EXPECT_EQ(lembrado(), QStringLiteral("Maria"));
    // cancelled: the list and the remembered criteria stay
    filtra(QStringLiteral("Joana"), false, 1);
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Maria abc"));
    EXPECT_EQ(lembrado(), QStringLiteral("Maria"));
    // the remembered criteria, applied again as they are
    w.MainTable->close();
    // Replacing the statement drops the filter from it, so the single row found after the next
    // round can only come from the remembered criteria being applied again.
    w.MainTable->setSql(QStringLiteral("select id, nome, valor, nascimento, ativo from pessoa"));
    w.MainTable->open();
    filtra(QString(), true, 1);
    EXPECT_EQ(w.MainTable->recordCount(), 1);
    // a new value replaces them
    filtra(QStringLiteral("O'Brien"), true, 1);
    // Two names begin with O'Brien, and the apostrophe must not break the statement.
    EXPECT_EQ(w.MainTable->recordCount(), 2);
    EXPECT_EQ(lembrado(), QStringLiteral("O'Brien"));
    // closing forgets them
    w.B_Sair->click();
    // The closed dataset is what makes the reopened window offer an empty dialog, checked by the 0
    // in the last round.
    EXPECT_FALSE(w.Q_Criterio_Filtro2->active());
    w.show();
    filtra(QString(), false, 0);
}

TEST_F(EntryGridTest, TitleClickSortsThroughTheMarkers) {
    TF_Pessoas w;
    w.show();
    // Emitting the header's signal stands in for a mouse click; section 1 is nome. The statement
    // becomes four lines: the query, the where marker, the order marker and the sort.
    emit w.grid->horizontalHeader()->sectionClicked(1);
    const QStringList primeira = w.MainTable->sql();
    ASSERT_EQ(primeira.size(), 4);
    EXPECT_EQ(primeira[1], kMarkerWhere);
    EXPECT_EQ(primeira[2], kMarkerOrderBy);
    EXPECT_EQ(primeira[3], QStringLiteral("ORDER BY \"nome\""));
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Joana abcd"));
    emit w.grid->horizontalHeader()->sectionClicked(2);
    const QStringList segunda = w.MainTable->sql();
    // A second sort replaces only the last line; the query and both markers stay as they were, so
    // sorts do not pile up.
    EXPECT_EQ(segunda.mid(0, 3), primeira.mid(0, 3));
    EXPECT_EQ(segunda.value(3), QStringLiteral("ORDER BY \"valor\""));
    EXPECT_EQ(segunda.size(), 4);
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID")).asInteger(), 301);

    // the table view's sort indicator gives the direction
    w.grid->horizontalHeader()->setSortIndicatorShown(true);
    // Only section 0 is given an ascending indicator here. Sorting by it yields ASC, while the
    // next call, for section 1, is expected to yield DESC: the direction belongs to the column
    // that carries the indicator and is not passed on to another.
    w.grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    w.CliqueTituloCxGrid(w.grid, 0);
    EXPECT_EQ(w.MainTable->sql().back(), QStringLiteral("ORDER BY \"id\" ASC"));
    w.CliqueTituloCxGrid(w.grid, 1);
    EXPECT_EQ(w.MainTable->sql().back(), QStringLiteral("ORDER BY \"nome\" DESC"));
    // However many sorts were made, the where marker must still appear just once, since a filter
    // needs one definite place to go.
    EXPECT_EQ(w.MainTable->sql().count(kMarkerWhere), 1);
}

// Follows the id from the search dialog back to the list. The text "10x" matches a single row, so
// the dialog closes without a choice being made, and B_LocalizaClick moves the list to id 301.
TEST_F(EntryGridTest, LocalizaFindsTheRowThroughTheGlobalSearch) {
    TF_Pessoas w;
    w.show();
    test::whenModal([&](QDialog *d) {
        auto *p = qobject_cast<TF_PesquisaGlobal5 *>(d);
        ASSERT_NE(p, nullptr);
        p->Word_Search->setText(QStringLiteral("10x"));
        p->Pesquisa(); // one row answers at once
    });
    w.B_Localiza->click();
    EXPECT_EQ(w.MainTable->fieldByName(QStringLiteral("ID")).asInteger(), 301);
}

TEST_F(EntryGridTest, PrintPreviewsTheListingTitledInTheActiveLanguage) {
    struct Caso {
        int idioma;
        const char *titulo;
    };
    for (const Caso &c : {Caso{1, "Listagem Pessoas"}, Caso{2, "ListadoPessoas"}, Caso{3, "ReportPessoas"}}) {
        SCOPED_TRACE(c.idioma);
        // Set before the window is built, because the button captions checked further down depend
        // on it too.
        LanguageDispatcher::instance().setActiveLanguage(c.idioma);
        TF_Pessoas w;
        w.show();
        // A failed ASSERT inside the handler leaves only the handler, not the test. This flag
        // shows that the handler ran, and ran to its end.
        bool visto = false;
        test::whenModal([&](QDialog *d) {
            auto *v = qobject_cast<TF_Preview *>(d);
            ASSERT_NE(v, nullptr);
            // The listing is still being produced when the preview opens, so events are processed
            // for up to five seconds until it reports that it is done.
            ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
            ASSERT_NE(F_Listagem5, nullptr);
            const QStringList textos = v->document().pageTexts(0);
            // contains on a string list compares whole entries, so the title has to match exactly,
            // including whether there is a space after the first word.
            EXPECT_TRUE(textos.contains(QString::fromUtf8(c.titulo))) << textos.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(textos.contains(QStringLiteral("Pessoa 001")));
            visto = true;
            v->close();
        });
        // Language 1 prints through the menu action and the others through the button, which
        // covers both ways in.
        if (c.idioma == 1) w.Imprime1->trigger();
        else w.B_Print->click();
        EXPECT_TRUE(visto);
        // The listing form exists only while its preview is open; the handler saw it set, and
        // after the click it must be gone.
        EXPECT_EQ(F_Listagem5, nullptr);
        if (c.idioma == 2) {
            EXPECT_EQ(w.B_Novo->text(), QStringLiteral("&Nuevo"));
        }
        if (c.idioma == 3) {
            EXPECT_EQ(w.B_Sair->text(), QStringLiteral("E&xit"));
        }
        LanguageDispatcher::instance().setActiveLanguage(1);
    }
    // no grid chosen: nothing to print
    TF_Pessoas w;
    // No dialog handler is registered here, so the click has to return by itself without opening a
    // preview.
    w.Grid = nullptr;
    w.show();
    w.B_Print->click();
}

// ---------------------------------------------------------------- older generation

namespace {

// Older-generation list. It owns its query and points MainTable at it, where TF_Pessoas fills in
// the MainTable it inherits. The extra line edit gives the Enter key somewhere to go after the
// grid.
class TF_PessoasAntiga : public TF_EntryGrid2 {
public:
    explicit TF_PessoasAntiga(db::Database &d) : q(&d) {
        setWindowTitle(QStringLiteral("Pessoas"));
        grid = new DbGrid(ClientArea);
        auto *l = new QVBoxLayout(ClientArea);
        l->addWidget(grid);
        edit = new QLineEdit(ClientArea);
        l->addWidget(edit);
        Grid = grid;
        q.setSql(QStringLiteral("select id, nome, valor from pessoa where id <= :limite"));
        // High enough to let all 303 people through; the rights test lowers it to 0 to get an
        // empty list.
        q.paramByName(QStringLiteral("limite")).setValue(310);
        q.setCachedUpdates(true);
        // Counting the openings lets the filter test tell a reopened list from one left alone,
        // which the row count cannot show when both results have one row.
        q.afterOpen = [this](db::Query &) { ++aberturas; };
        MainTable = &q;
        grid->setDataset(&q);
        connect(grid, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { OnCliqueTitulo(grid, c); }));
    }
    db::Query q;
    DbGrid *grid;
    QLineEdit *edit;
    int aberturas = 0;
};

// Builds the criterion "nome" = v, with the value added apart from the SQL text. This is what lets
// two criteria have the same text and differ only in value.
filter::Criterion nomeIgual(const QString &v) {
    filter::Criterion c;
    c.appendSql(QStringLiteral(" \"nome\" = "));
    c.appendValue(v);
    return c;
}

} // namespace

TEST_F(EntryGridTest, OlderListDiffersAsItShould) {
    // rights: change reads "Visualiza" without the right; buttons ignore the rows
    for (int noUpdate : {0, 1}) {
        restringe(0, noUpdate, 1);
        TF_PessoasAntiga w(database);
        w.q.paramByName(QStringLiteral("limite")).setValue(0);
        w.show();
        EXPECT_EQ(w.B_Altera->text(), noUpdate ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
        EXPECT_TRUE(w.B_Altera->isEnabled()); // empty list
        // Both passes deny deletion, so it is the missing right that turns this off, not the empty
        // list: the change button stays on with no rows at all.
        EXPECT_FALSE(w.B_Exclui->isEnabled());
        EXPECT_FALSE(w.Exclui1->isEnabled());
        EXPECT_EQ(w.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
        EXPECT_NE(w.findChild<QAction *>(QStringLiteral("Permissoes1")), nullptr);
        EXPECT_EQ(w.findChild<QToolButton *>(QStringLiteral("B_Localiza")), nullptr);
        EXPECT_EQ(w.GetSQLPrincipal(), QStringLiteral("select id, nome, valor from pessoa where id <= :limite"));
    }
    // Gives all rights back before the next window is built, since the loop ended with update and
    // delete denied.
    restringe(0, 0, 0);
    TF_PessoasAntiga w(database);
    w.show();
    ASSERT_EQ(w.q.recordCount(), 303);
    const int abertas = w.aberturas;

    struct Caso {
        const char *descricao;
        QString valor;     // empty: the dialog is cancelled
        int linhas;
        bool reaberta;
    };
    // The order matters, as each case is compared with the one before. "Joana abcd" after "Maria
    // abc" has the same text but another value and must reopen the list; "Joana abcd" a second
    // time changes nothing and must not.
    const Caso casos[] = {
        {"filtro aplicado", QStringLiteral("Maria abc"), 1, true},
        {"mesmo texto, outro valor", QStringLiteral("Joana abcd"), 1, true},
        {"mesmo filtro", QStringLiteral("Joana abcd"), 1, false},
        {"valor com apóstrofo", QStringLiteral("O'Brien 10x off"), 1, true},
    };
    int antes = abertas;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        w.ULTIMO_CRITERIO_Filtro = nomeIgual(c.valor);
        w.AplicaFiltro(QStringLiteral("\"id\" > 0"));
        EXPECT_EQ(w.q.recordCount(), c.linhas);
        // antes holds the count after the previous case, so a larger number means that this call
        // opened the query again.
        EXPECT_EQ(w.aberturas > antes, c.reaberta);
        EXPECT_EQ(w.q.fieldByName(QStringLiteral("NOME")).asString(), c.valor);
        EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, QStringLiteral("\"id\" > 0"));
        EXPECT_FALSE(w.q.sqlText().contains(c.valor)); // bound, never in the text
        antes = w.aberturas;
    }
    // cancelled in the dialog: the list is not reopened
    test::whenModal([&](QDialog *d) { qobject_cast<TF_FiltroGlobal *>(d)->B_Cancela->click(); });
    w.B_FiltroClick();
    EXPECT_EQ(w.aberturas, antes);

    // two title clicks: ascending, then descending; the next filter starts with that column
    w.AplicaFiltro(QString());
    w.ULTIMO_CRITERIO_Filtro = {};
    w.AplicaFiltro(QString());
    ASSERT_EQ(w.q.recordCount(), 303);
    // The SQL comment at the end of the sort line keeps the direction within the statement itself.
    // A second click on the same column finds ORDER ASC there and turns it into DESC.
    emit w.grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.q.sql().back(), QStringLiteral("ORDER BY \"nome\" ASC /* ORDER ASC */"));
    EXPECT_EQ(w.q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Joana abcd"));
    emit w.grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.q.sql().back(), QStringLiteral("ORDER BY \"nome\" DESC /* ORDER DESC */"));
    EXPECT_EQ(w.q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Pessoa 300"));
    // The column is remembered without its direction, and the filter dialog opened next must offer
    // it as its selected order.
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"nome\""));
    test::whenModal([&](QDialog *d) {
        auto *f = qobject_cast<TF_FiltroGlobal *>(d);
        EXPECT_EQ(f->OrderSelect(), QStringList{QStringLiteral("\"nome\"")});
        f->B_Cancela->click();
    });
    w.B_Filtro->click();

    // the row read again shows what another user wrote, and nothing is written
    ASSERT_TRUE(w.q.locate(QStringLiteral("ID"), 5));
    tdb.admin("UPDATE pessoa SET nome = 'Cinco', valor = 5.5 WHERE id = 5");
    // PostgreSQL gives a row a new xmin when it is updated. The value is taken after the admin's
    // own change, so finding the same one later proves that refreshing the row wrote nothing.
    const std::string xmin = tdb.adminScalar("select xmin::text from pessoa where id = 5");
    // Row 6 serves as a control: only the current row, 5, is read again, so the list must go on
    // showing "Pessoa 006" although the table now says "Seis".
    tdb.admin("UPDATE pessoa SET nome = 'Seis' WHERE id = 6");
    w.AtualizaValueFields(QStringLiteral("id"));
    EXPECT_EQ(w.q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cinco"));
    EXPECT_FALSE(w.q.updatesPending());
    EXPECT_EQ(tdb.adminScalar("select xmin::text from pessoa where id = 5"), xmin);
    ASSERT_TRUE(w.q.locate(QStringLiteral("ID"), 6));
    EXPECT_EQ(w.q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Pessoa 006"));
    // Reading the row again must not leave an update object attached to the query.
    EXPECT_EQ(w.q.updateObject(), nullptr);

    // Enter moves on from the grid to the next control
    w.activateWindow();
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_Return);
    // focusWidget gives the child that holds the focus within this window, whether or not the
    // window itself is the active one.
    EXPECT_EQ(w.focusWidget(), w.edit);

    // the listing title is not translated
    LanguageDispatcher::instance().setActiveLanguage(2);
    bool visto = false;
    test::whenModal([&](QDialog *d) {
        auto *v = qobject_cast<TF_Preview *>(d);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->Executed(); }, 5000));
        EXPECT_NE(F_Listagem, nullptr);
        EXPECT_TRUE(v->document().pageTexts(0).contains(QStringLiteral("Listagem Pessoas")));
        visto = true;
        v->close();
    });
    w.B_Print->click();
    LanguageDispatcher::instance().setActiveLanguage(1);
    EXPECT_TRUE(visto);
}

// Needs no database: ordenaPorTitulo takes a statement and a column and returns lines that end
// with the order marker and the new sort.
TEST(OrdenaPorTitulo, CutsOnlyTheStatementsOwnSortPart) {
    struct Caso {
        QString sql, campo;
        QStringList esperado;
    };
    const QString m = kMarkerOrderBy;
    // Without a marker the statement is wrapped in an outer select. With one at the outer level,
    // everything from the marker on is replaced, and a sort marked ASC becomes DESC. In the third
    // case the marker lies inside parentheses and belongs to the inner query, so the whole is
    // wrapped again, and the quote in a"b is doubled. In the last, the parenthesis inside the
    // literal ':)' must not be counted, or the outer marker would be taken for an inner one; its
    // sort carries no direction comment, so the result starts at ASC.
    const Caso casos[] = {
        {QStringLiteral("select a from t"), QStringLiteral("a"),
         {QStringLiteral("SELECT * FROM (select a from t) X"), m, QStringLiteral("ORDER BY \"a\" ASC /* ORDER ASC */")}},
        {QStringLiteral("select a from t\n") + m + QStringLiteral("\nORDER BY \"a\" ASC /* ORDER ASC */"), QStringLiteral("a"),
         {QStringLiteral("select a from t"), m, QStringLiteral("ORDER BY \"a\" DESC /* ORDER DESC */")}},
        // a filter's wrapped statement whose inner list has its own sort part
        {QStringLiteral("SELECT * FROM ( select a from t\n") + m + QStringLiteral("\norder by a) X where (\"a\" = :F1)"),
         QStringLiteral("a\"b"),
         {QStringLiteral("SELECT * FROM (SELECT * FROM ( select a from t"), m,
          QStringLiteral("order by a) X where (\"a\" = :F1)) X"), m, QStringLiteral("ORDER BY \"a\"\"b\" ASC /* ORDER ASC */")}},
        {QStringLiteral("SELECT * FROM ( select a from t) X where (\"a\" = ':)') ") + m + QStringLiteral(" order by \"a\""),
         QStringLiteral("a"),
         {QStringLiteral("SELECT * FROM ( select a from t) X where (\"a\" = ':)') "), m, QStringLiteral("ORDER BY \"a\" ASC /* ORDER ASC */")}},
    };
    for (const Caso &c : casos) EXPECT_EQ(ordenaPorTitulo(c.sql, c.campo), c.esperado) << c.sql.toStdString();
}

TEST_F(EntryGridTest, OlderEditorDiffersAsItShould) {
    LanguageDispatcher::instance().setActiveLanguage(2);
    // The editor picks up its texts while it is being built, so the language is needed only around
    // this line; the Spanish entries checked below survive the switch back.
    TF_DetailGrid2 d;
    LanguageDispatcher::instance().setActiveLanguage(1);
    // only the pop-up entries are translated
    EXPECT_EQ(d.B_Novo->text(), QStringLiteral("&Novo"));
    EXPECT_EQ(d.Novo1->text(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(d.Adiciona1->text(), QStringLiteral("&Añade"));
    EXPECT_EQ(d.Grava1->text(), QStringLiteral("&Grava"));
    EXPECT_EQ(d.B_Grava->toolTip(), QStringLiteral("Grava e fecha a tela"));
    EXPECT_EQ(d.Modifica1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));

    TF_Pessoas lista;
    lista.show();
    ASSERT_TRUE(lista.MainTable->locate(QStringLiteral("ID"), 3));
    // the delete always asks, in Portuguese whatever the language
    LanguageDispatcher::instance().setActiveLanguage(3);
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Button::No);
    // This separate editor works directly on the dataset of a newer-generation list. Answering No
    // must leave the row in the table; the second call, answered Yes, removes it.
    d.ExcluiRegistro(*lista.MainTable);
    EXPECT_EQ(nome(3), "Pessoa 003");
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Button::Yes);
    d.ExcluiRegistro(*lista.MainTable);
    LanguageDispatcher::instance().setActiveLanguage(1);
    EXPECT_EQ(nome(3), "-");

    // consultation turns saving and new on afterwards, whatever they were
    d.Grava1->setEnabled(false);
    test::whenModal([&](QDialog *) {
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.Novo1->isEnabled());
        d.B_Sair->click();
    });
    d.ConsultaRegistro(*lista.MainTable);
    EXPECT_TRUE(d.Grava1->isEnabled());
    EXPECT_TRUE(d.B_Grava->isEnabled());
}
