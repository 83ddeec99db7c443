/*
 * Drives a modal record editor against a real PostgreSQL test database and checks both what the
 * user sees and what ends up stored. Each test hands `test::whenModal` a callback that plays the
 * user, then calls an entry method such as `NovoRegistro` or `AlteraRegistro`, and looks at the
 * results once that call returns. The window and the test share one cached-update query `q`, so a
 * typed value goes from control to dataset row, and reaches the table when the save applies it.
 * Dialog answers are queued in `dialogs` before the action that raises the dialog. Stored values
 * are read over the admin connection, which sees committed data only.
 */
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/detailgrid5.h"
#include "framework/guard.h"
#include "framework/core/sqlmarkers.h"
#include "modal.h"
#include "platform/db/transaction.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ui;

namespace {

// A small record editor over public.animal.
class TF_AnimalDetalhe : public TF_DetailGrid5 {
public:
    // Builds the controls without any data: the fields are tied to a dataset in `FormShow`,
    // because the dataset arrives with the call that opens the window.
    TF_AnimalDetalhe() {
        setWindowTitle(QStringLiteral("Animal"));
        auto *form = new QFormLayout(ClientArea);
        edtNome = new DBEdit(ClientArea);
        edtNascimento = new DBDateEdit(ClientArea);
        chkAtivo = new DBCheckBox(QStringLiteral("Ativo"), ClientArea);
        cmbTipo = new DBComboBox(ClientArea);
        // The first argument is the text shown and the second the value stored, so choosing Boi
        // writes B into TIPO.
        cmbTipo->addValue(QStringLiteral("Boi"), QStringLiteral("B"));
        cmbTipo->addValue(QStringLiteral("Vaca"), QStringLiteral("V"));
        memObs = new DBMemo(ClientArea);
        grid = new DbGrid(ClientArea);
        form->addRow(QStringLiteral("Nome"), edtNome);
        form->addRow(QStringLiteral("Nascimento"), edtNascimento);
        form->addRow(chkAtivo);
        form->addRow(QStringLiteral("Tipo"), cmbTipo);
        form->addRow(QStringLiteral("Observação"), memObs);
        form->addRow(grid);
        // The clicked column's index is all the sort handler needs, so the title text is ignored.
        // The handler runs through `guarded`, as it reopens the query and can meet a database
        // error.
        connect(grid, &DbGrid::titleClicked, this, guarded([this](int c, const QString &) { CliqueTitulo(grid, c); }));
        // The control that has the focus when the window opens; the insert test checks it.
        FirstTabField = edtNome;
    }

    DBEdit *edtNome;
    DBDateEdit *edtNascimento;
    DBCheckBox *chkAtivo;
    DBComboBox *cmbTipo;
    DBMemo *memObs;
    DbGrid *grid;
    // Counts the runs of `FormShow`. One window object is reused for several calls, so a test can
    // tell that each call showed it once.
    int shows = 0;

protected:
    // Binds on every show, since each call may bring another dataset. The binding comes before the
    // inherited step, so that step already finds the controls and the grid attached to
    // `MainTable`.
    void FormShow() override {
        ++shows;
        edtNome->bind(MainTable, QStringLiteral("NOME"));
        edtNascimento->bind(MainTable, QStringLiteral("NASCIMENTO"));
        chkAtivo->bind(MainTable, QStringLiteral("ATIVO"));
        cmbTipo->bind(MainTable, QStringLiteral("TIPO"));
        memObs->bind(MainTable, QStringLiteral("OBS"));
        grid->setDataset(MainTable);
        TF_DetailGrid5::FormShow();
    }
};

// GoogleTest builds a new fixture for every test, so each starts from the same two rows.
// `database` is declared before `q`, which takes its address on construction.
class DetailTest : public ::testing::Test {
protected:
    // The data is made to fail on demand: the CHECK refuses the name ERRO, and the row in
    // `pesagem` refers to animal 2, so deleting that animal breaks the foreign key. Animal 1 has
    // no such reference and can be deleted. The sequence starts at 100 to keep new ids apart from
    // the seeded 1 and 2.
    void SetUp() override {
        tdb.admin("CREATE TABLE public.animal (id integer PRIMARY KEY, nome varchar(40) NOT NULL CHECK (nome <> 'ERRO'),"
                  " nascimento date, ativo numeric(1), tipo varchar(1), obs text);"
                  "CREATE TABLE public.pesagem (id_animal integer REFERENCES public.animal);"
                  "CREATE SEQUENCE public.sq_animal START 100;"
                  "INSERT INTO public.animal VALUES (1, 'Mimosa', '2024-03-01', 1, 'V', 'mansa'), (2, 'Trovão', NULL, 0, 'B', NULL);"
                  "INSERT INTO public.pesagem VALUES (2);"
                  "GRANT ALL ON public.animal, public.pesagem TO valto_user; GRANT ALL ON SEQUENCE public.sq_animal TO valto_user;");
        database.open(tdb.settings());
        q.setObjectName(QStringLiteral("MainTable"));
        // `xmin` is PostgreSQL's system column for the transaction that wrote the row version. It
        // changes when another session updates the row, which makes a copy read earlier
        // recognisable as stale.
        q.sql() << QStringLiteral("select id, nome, nascimento, ativo, tipo, obs, xmin::text as versao_registro from animal");
        // `:OLD_ID` finds the row by the key it was read with, while the plain names carry the
        // current values.
        upd.modifySql = {QStringLiteral("update animal set nome = :NOME, nascimento = :NASCIMENTO, ativo = :ATIVO,"
                                        " tipo = :TIPO, obs = :OBS where id = :OLD_ID")};
        upd.insertSql = {QStringLiteral("insert into animal (id, nome, nascimento, ativo, tipo, obs)"
                                        " values (:ID, :NOME, :NASCIMENTO, :ATIVO, :TIPO, :OBS)")};
        upd.deleteSql = {QStringLiteral("delete from animal where id = :OLD_ID")};
        // Names the table and pairs its key column with the dataset field holding the key, so the
        // row version can be looked up for the row being saved.
        upd.version = {QStringLiteral("public.animal"), {{QStringLiteral("id"), QStringLiteral("ID")}}};
        q.setUpdateObject(&upd);
        // Posted rows stay in the client until they are applied. That is what lets a refused save
        // go back to Edit with the typed values still there.
        q.setCachedUpdates(true);
        // The id is drawn when the row is created, not when it is saved. A sequence does not give
        // numbers back, so an abandoned new row leaves a gap; only the first insert of a test can
        // count on 100.
        q.onNewRecord = [this](db::Query &d) {
            d.fieldByName(QStringLiteral("ID")).setValue(database.scalar(QStringLiteral("select nextval('sq_animal')")));
        };
        // Opened last, once the SQL, the cached mode and the new-record handler are in place.
        q.open();
    }

    // A flag of 1 denies the action, in the order insert, update, delete: `restrict(0, 1, 0)`
    // forbids changing only. The entry methods of the window pick the new row up by themselves,
    // but a test that uses `q` directly after lifting it calls `leDireitos` first.
    void restrict(int noInsert, int noUpdate, int noDelete) {
        tdb.admin("INSERT INTO valto_private.usuario_restricao VALUES ('COMPRADOR', " + std::to_string(noInsert) + ", " +
                  std::to_string(noUpdate) + ", " + std::to_string(noDelete) + ")");
    }
    // Goes through the admin connection, so work still uncommitted in `database` does not show
    // here.
    std::string nome(int id) { return tdb.adminScalar("select nome from animal where id = " + std::to_string(id)); }
    int count() { return std::stoi(tdb.adminScalar("select count(*) from animal")); }

    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    db::Query q{&database};
    db::UpdateSql upd;
    test::ScriptedDialogs dialogs;
};

// Sends real key events, so the control's own editing path runs. Whether taking the focus selects
// the old text is not relied on: tests that replace a value call `selectAll` first, and those that
// append move to the end.
void type(QWidget *w, const QString &text) {
    w->setFocus();
    QTest::keyClicks(w, text);
}

} // namespace

TEST_F(DetailTest, InsertChangeDeleteAndConsultThroughTheWindow) {
    TF_AnimalDetalhe w;

    // insert
    test::whenModal([&](QDialog *) {
        // The callback is registered before `NovoRegistro` because that call does not return until
        // the window is closed; everything done to the open window has to happen in here.
        EXPECT_EQ(w.focusWidget(), w.edtNome); // the first field
        type(w.edtNome, QStringLiteral("Estrela"));
        w.edtNascimento->setDate(QDate(2025, 1, 31));
        w.chkAtivo->click();
        w.cmbTipo->setFocus();
        // Nothing is chosen in a new row, so Down lands on the first entry, Boi, and B is stored.
        QTest::keyClick(w.cmbTipo, Qt::Key_Down);
        type(w.memObs, QStringLiteral("nova"));
        w.B_Grava->click();
    });
    w.NovoRegistro(q);
    EXPECT_EQ(tdb.adminScalar("select concat_ws('|', nome, nascimento, ativo, tipo, obs) from animal where id = 100"),
              "Estrela|2025-01-31|1|B|nova");
    // A finished save leaves the dataset browsing with an empty cache; a leftover pending row
    // would be written again by the next apply.
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_FALSE(q.updatesPending());

    // change
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    test::whenModal([&](QDialog *) {
        EXPECT_EQ(w.edtNome->text(), QStringLiteral("Mimosa"));
        EXPECT_EQ(w.edtNascimento->date(), QDate(2024, 3, 1));
        EXPECT_TRUE(w.chkAtivo->isChecked());
        EXPECT_EQ(w.cmbTipo->currentText(), QStringLiteral("Vaca"));
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Mimosa II"));
        // The stored 1 showed as checked, so one click turns it into 0, the value expected after
        // the save.
        w.chkAtivo->click();
        w.B_Grava->click();
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(tdb.adminScalar("select concat_ws('|', nome, ativo) from animal where id = 1"), "Mimosa II|0");

    // delete: No keeps the row, Yes removes it
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Button::No);
    w.ExcluiRegistro(q, true);
    EXPECT_EQ(nome(1), "Mimosa II");
    // With the question switched off, the third argument stands in for the answer. No dialog is
    // queued, and No still keeps the row.
    w.ExcluiRegistro(q, false, Button::No);
    EXPECT_EQ(nome(1), "Mimosa II");
    dialogs.expect(QStringLiteral("Deseja excluir registro?"), Button::Yes);
    w.ExcluiRegistro(q, true);
    EXPECT_EQ(tdb.adminScalar("select count(*) from animal where id = 1"), "0");
    // Two seeded rows, plus Estrela, minus animal 1.
    EXPECT_EQ(count(), 2);

    // consult: saving disabled inside, every state given back, nothing changes
    w.Grava1->setEnabled(false);
    // `Grava1` was disabled beforehand to tell a true restore from one that just enables
    // everything: afterwards it must still be disabled while the other entries are enabled again.
    test::whenModal([&](QDialog *) {
        EXPECT_FALSE(w.B_Grava->isEnabled());
        EXPECT_FALSE(w.B_Novo->isEnabled());
        EXPECT_FALSE(w.Grava1->isEnabled());
        EXPECT_FALSE(w.Novo1->isEnabled());
        // Typing is answered by a message and the dataset never leaves Browse, so closing has
        // nothing to ask about.
        dialogs.expect(QStringLiteral("somente para consulta"));
        type(w.edtNome, QStringLiteral("x"));
        EXPECT_EQ(q.state(), db::DataSetState::Browse);
        w.B_Sair->click();
    });
    w.ConsultaRegistro(q);
    EXPECT_TRUE(w.B_Grava->isEnabled());
    EXPECT_TRUE(w.B_Novo->isEnabled());
    EXPECT_FALSE(w.Grava1->isEnabled());
    EXPECT_TRUE(w.Novo1->isEnabled());
}

// The name ERRO passes the client and is refused by the table's CHECK, so the failure comes in the
// middle of the save. The transaction must be gone, while the window, the Edit state and both
// typed fields remain for a second try.
TEST_F(DetailTest, FailedSaveRollsBackAndKeepsTheTypedRowInEdit) {
    TF_AnimalDetalhe w;
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    test::whenModal([&](QDialog *d) {
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("ERRO"));
        // The cursor goes to the end first, so the typed text follows the stored one: "mansa"
        // becomes "mansa brava".
        w.memObs->moveCursor(QTextCursor::End);
        type(w.memObs, QStringLiteral(" brava"));
        dialogs.expect(QString::fromUtf8("O valor informado no campo \"Nome\" não é permitido."));
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ERRO"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("OBS")).asString(), QStringLiteral("mansa brava"));
        EXPECT_EQ(w.edtNome->text(), QStringLiteral("ERRO"));
        EXPECT_FALSE(database.inTransaction());
        // corrected, it saves
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Mimosa"));
        w.B_Grava->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(tdb.adminScalar("select obs from animal where id = 1"), "mansa brava");

    // a delete whose apply fails brings the row back, with no transaction left
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
    // Animal 2 is referenced from `pesagem`, so the server refuses the delete. No window is open
    // to turn the error into a dialog, so it reaches the caller as an exception.
    EXPECT_THROW(w.ExcluiRegistro(q, false), db::DbError);
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2); // still the current row
    EXPECT_TRUE(q.locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(nome(2), "Trovão");
}

TEST_F(DetailTest, StaleSaveAndSwallowedFailureAreReportedWithTheRowInEdit) {
    TF_AnimalDetalhe w;
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    // A second session plays another user. It writes after the window has read the row, so the
    // save meets a newer version.
    auto outro = tdb.connect(test::kOther, test::kOtherPassword);
    test::whenModal([&](QDialog *d) {
        test::exec(outro.get(), "update animal set obs = 'do outro' where id = 1");
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Mimosa II"));
        dialogs.expect(db::kRegistroAlterado);
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(w.edtNome->text(), QStringLiteral("Mimosa II"));
        // The refused row still counts as changed, so closing asks. No drops the typed name and
        // the other user's note stays, giving "Mimosa/do outro".
        dialogs.expect(TF_DetailGrid5::IDS_1(), Button::No);
        w.B_Sair->click();
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(tdb.adminScalar("select nome || '/' || obs from animal where id = 1"), "Mimosa/do outro");

    // a step of the save whose failure was swallowed: the server turns the
    // commit into a rollback, which is reported, not taken as saved
    q.refresh();
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    // Runs inside the save's transaction. The division by zero puts that transaction in its failed
    // state, and catching the exception in the client does not bring it back.
    w.OnCommit = [&](bool) {
        try { database.exec(QStringLiteral("select 1/0")); } catch (const db::DbError &) {}
    };
    test::whenModal([&](QDialog *d) {
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Perdida"));
        dialogs.expect(QStringLiteral("nada foi gravado"));
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_FALSE(database.inTransaction());
        // Removed so that the second click repeats the save without the failing step; the typed
        // name is still in the row and goes through.
        w.OnCommit = nullptr;
        w.B_Grava->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(nome(1), "Perdida");
}

TEST_F(DetailTest, RowHeldByAnotherSessionEndsTheWaitWithTheRowInEdit) {
    // Both sessions are driven from this one thread. Without a limit the save would wait for a
    // lock whose release comes further down in the same callback, and the test would hang.
    database.setLockTimeout(200);
    TF_AnimalDetalhe w;
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    auto outro = tdb.connect(test::kOther, test::kOtherPassword);
    // Holds the row lock in an open transaction until the rollback below. It changes no data, so
    // the row version stays the same and the second save is not taken for a stale one.
    test::exec(outro.get(), "begin; select 1 from animal where id = 1 for update");
    test::whenModal([&](QDialog *d) {
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Mimosa II"));
        dialogs.expect(QStringLiteral("Registro em uso por outro usuário. Tente novamente."));
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.state(), db::DataSetState::Edit);
        EXPECT_EQ(w.edtNome->text(), QStringLiteral("Mimosa II"));
        test::exec(outro.get(), "rollback");
        w.B_Grava->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(nome(1), "Mimosa II");
}

// A refused save keeps the typed row pending while the window is open; a
// window closed without the close question (no right to change, or the row
// typed back to what is stored) gives it up, so no later save writes it.
// Changes pending before the window opened stay.
TEST_F(DetailTest, RefusedSaveClosedUnsavedIsGivenUpAndHoldsNoLaterSave) {
    // Two ways of closing without a question are covered: a new row by a user who may insert but
    // not change, then a change typed back to the stored value.
    TF_AnimalDetalhe w;
    // no right to change: the close asks nothing
    restrict(0, 1, 0);
    test::whenModal([&](QDialog *d) {
        type(w.edtNome, QStringLiteral("ERRO"));
        dialogs.expect(QString::fromUtf8("O valor informado no campo \"Nome\" não é permitido."));
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ERRO"));
        w.B_Sair->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.NovoRegistro(q);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 2);
    // A second insert saves normally. Had the refused ERRO row stayed in the cache, this save
    // would try to write it too and fail on the CHECK again.
    test::whenModal([&](QDialog *) {
        type(w.edtNome, QStringLiteral("Estrela"));
        w.B_Grava->click();
    });
    w.NovoRegistro(q);
    EXPECT_EQ(tdb.adminScalar("select string_agg(nome, '|' order by id) from animal"), "Mimosa|Trovão|Estrela");
    EXPECT_FALSE(q.updatesPending());
    tdb.admin("DELETE FROM valto_private.usuario_restricao");
    // Reads the session's rights again, since the next lines edit `q` directly and not through the
    // window.
    database.leDireitos();

    // typed back to what is stored: no question either
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
    // A change the caller posted but did not apply, on a row other than the one the window opens.
    // It must outlive the window giving up its own row.
    q.edit();
    q.fieldByName(QStringLiteral("OBS")).setValue(QStringLiteral("do chamador"));
    q.post();
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    test::whenModal([&](QDialog *d) {
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("ERRO"));
        dialogs.expect(QString::fromUtf8("O valor informado no campo \"Nome\" não é permitido."));
        w.B_Grava->click();
        EXPECT_TRUE(d->isVisible());
        w.edtNome->selectAll();
        type(w.edtNome, QStringLiteral("Mimosa"));
        w.B_Sair->click();
        EXPECT_FALSE(d->isVisible());
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Mimosa"));
    EXPECT_EQ(q.updateStatus(), db::UpdateStatus::Unmodified);
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(q.updateStatus(), db::UpdateStatus::Modified);
    // Writes what is still pending, which is animal 2 alone: its note becomes "do chamador", and
    // animal 1 keeps "Mimosa/mansa".
    q.applyUpdates();
    EXPECT_EQ(tdb.adminScalar("select nome || '/' || coalesce(obs, '-') from animal where id = 1"), "Mimosa/mansa");
    EXPECT_EQ(tdb.adminScalar("select obs from animal where id = 2"), "do chamador");
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(DetailTest, InsideACallersTransactionTheSaveUsesASavepoint) {
    TF_AnimalDetalhe w;
    // No window is opened here, so the dataset an entry method would have supplied is set by hand
    // before calling `Grava`.
    w.MainTable = &q;
    database.startTransaction();
    database.exec(QStringLiteral("update animal set obs = 'do chamador' where id = 2"));
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("ERRO"));
    // In PostgreSQL a failed statement blocks the whole transaction until a rollback. Going back
    // to a savepoint undoes the save alone, which is why the status below is still
    // `PQTRANS_INTRANS` and the caller can carry on.
    EXPECT_THROW(w.Grava(), db::DbError);
    // the caller's transaction is still open and usable, its work intact
    EXPECT_TRUE(database.inTransaction());
    EXPECT_EQ(PQtransactionStatus(database.handle()), PQTRANS_INTRANS);
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Dentro"));
    w.Grava();
    EXPECT_TRUE(database.inTransaction()); // not ours to commit
    EXPECT_EQ(nome(1), "Mimosa");          // nothing visible outside yet
    // Undoes the caller's update and the save that succeeded inside it, so animal 2 has its null
    // note again, shown as "-".
    database.rollback();
    EXPECT_EQ(nome(1), "Mimosa");
    EXPECT_EQ(tdb.adminScalar("select coalesce(obs, '-') from animal where id = 2"), "-");

    database.startTransaction();
    // The dataset took "Dentro" as saved, but the rollback removed it from the table. The row has
    // to be read again before it is edited from the stored state.
    q.refresh();
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    q.edit();
    q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Dentro"));
    w.Grava();
    database.commit();
    EXPECT_EQ(nome(1), "Dentro");
}

TEST_F(DetailTest, CloseQuestionAnswers) {
    TF_AnimalDetalhe w;
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    // no change: no question
    test::whenModal([&](QDialog *) { w.B_Sair->click(); });
    // `AlteraRegistro` opens the row for editing, so leaving at once must also take it back to
    // Browse.
    w.AlteraRegistro(q);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);

    struct Case { int answer; bool staysOpen; const char *stored; };
    // Yes comes last because it alone changes the stored name; before it, every round starts again
    // from "Mimosa".
    const Case cases[] = {{Button::Cancel, true, "Mimosa"}, {Button::No, false, "Mimosa"}, {Button::Yes, false, "Mimosa!"}};
    for (const Case &c : cases) {
        test::whenModal([&](QDialog *d) {
            // appended, whether or not the focus selected the text
            w.edtNome->setFocus();
            w.edtNome->end(false);
            QTest::keyClicks(w.edtNome, QStringLiteral("!"));
            dialogs.expect(TF_DetailGrid5::IDS_1(), c.answer);
            w.B_Sair->click();
            EXPECT_EQ(d->isVisible(), c.staysOpen) << c.answer;
            if (c.staysOpen) {
                EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Mimosa!"));
                // Cancel left the window open with "Mimosa!" in the row. Escape takes the same
                // closing path as the button and asks again, and No now ends the round.
                dialogs.expect(TF_DetailGrid5::IDS_1(), Button::No);
                QTest::keyClick(w.edtNome, Qt::Key_Escape);
                EXPECT_FALSE(d->isVisible());
            }
        });
        w.AlteraRegistro(q);
        EXPECT_EQ(nome(1), c.stored) << c.answer;
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QString::fromUtf8(c.stored));
        EXPECT_FALSE(q.updatesPending());
    }
}

TEST_F(DetailTest, ViewOnlyWindowAndItsRestore) {
    // Changing is denied but inserting is not, so `AlteraRegistro` still opens the window, for
    // viewing only, and `NovoRegistro` later opens the same object for work.
    restrict(0, 1, 0);
    TF_AnimalDetalhe w;
    w.grid->setReadOnly(false);
    w.Exclui1->setEnabled(false); // an entry already disabled stays so after the restore
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(w.NO_Update);
        EXPECT_FALSE(w.B_Novo->isEnabled());
        EXPECT_FALSE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.B_Sair->isEnabled());
        EXPECT_FALSE(w.Novo1->isEnabled());
        EXPECT_FALSE(w.Grava1->isEnabled());
        EXPECT_FALSE(w.Adiciona1->isEnabled());
        EXPECT_TRUE(w.Sair1->isEnabled());
        EXPECT_TRUE(w.grid->readOnly());
        EXPECT_TRUE(w.edtNome->isEnabled() && !w.edtNome->isReadOnly()); // edits stay as they are
        EXPECT_FALSE(w.OnShow);
        // whatever control reaches the dataset, the change is refused
        dialogs.expect(QStringLiteral("sem permissão para alterar"));
        // The field itself stays editable, so the key does reach it. The refusal comes from the
        // dataset, and the control then shows the stored text again.
        type(w.edtNome, QStringLiteral("x"));
        EXPECT_EQ(w.edtNome->text(), QStringLiteral("Mimosa"));
        // A refused append must not move the cursor to a blank row; the check that follows finds
        // the dataset still on Mimosa.
        EXPECT_THROW(q.append(), Error);
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Mimosa")); // still on its row
        EXPECT_THROW(q.deleteRecord(), Error);
        w.B_Sair->click(); // no question
    });
    w.AlteraRegistro(q);
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(nome(1), "Mimosa");
    EXPECT_EQ(w.shows, 1);

    // the next new record gives every control its earlier state back
    test::whenModal([&](QDialog *) {
        EXPECT_TRUE(w.B_Novo->isEnabled());
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.Novo1->isEnabled());
        EXPECT_TRUE(w.Grava1->isEnabled());
        EXPECT_TRUE(w.Adiciona1->isEnabled());
        EXPECT_FALSE(w.Exclui1->isEnabled());
        EXPECT_FALSE(w.grid->readOnly());
        EXPECT_TRUE(w.OnShow);
        w.B_Sair->click(); // nothing typed into the new row: no question
    });
    w.NovoRegistro(q);
    EXPECT_EQ(w.shows, 2);
    EXPECT_EQ(count(), 2);
    // The row created for the window was dropped on closing, from the dataset as well as from the
    // table.
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(DetailTest, RightsAreEnforcedOnTheDataSet) {
    std::vector<db::DataAction> seen;
    // Records each action the dataset asks about and refuses none, so any refusal in this test
    // comes from the user's rights.
    q.permissionCheck = [&](db::Query &, db::DataAction a) { seen.push_back(a); };
    // Insert and delete are denied and change is allowed, so the first two calls throw and
    // `AlteraRegistro` opens normally.
    restrict(1, 0, 1);
    TF_AnimalDetalhe w;
    try {
        w.NovoRegistro(q);
        ADD_FAILURE() << "insert not refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Usuário sem permissão para incluir registros."));
    }
    EXPECT_EQ(q.state(), db::DataSetState::Browse);

    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    try {
        w.ExcluiRegistro(q, false);
        ADD_FAILURE() << "delete not refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Usuário sem permissão para excluir registros."));
    }
    // The refusal must not leave a transaction open, or the next save would run inside it and
    // never be committed.
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(nome(1), "Mimosa");
    EXPECT_EQ(q.recordCount(), 2);

    // changing is allowed; an insert attempted from inside the window is not
    test::whenModal([&](QDialog *) {
        EXPECT_THROW(q.insert(), Error);
        w.B_Sair->click();
    });
    w.AlteraRegistro(q);

    // the dataset's own check ran first each time and is back afterwards
    EXPECT_EQ(seen, (std::vector<db::DataAction>{db::DataAction::Insert, db::DataAction::Delete, db::DataAction::Edit,
                                                 db::DataAction::Insert}));
    // outside the window the session's flags still hold, in the data layer
    seen.clear();
    EXPECT_THROW(q.insert(), Error);
    // Exactly one entry per attempt: a check left installed twice by the window would show up as a
    // duplicate.
    EXPECT_EQ(seen, std::vector<db::DataAction>{db::DataAction::Insert});
    tdb.admin("DELETE FROM valto_private.usuario_restricao");
    database.leDireitos();
    seen.clear();
    q.insert();
    q.cancel();
    EXPECT_EQ(seen, std::vector<db::DataAction>{db::DataAction::Insert});
}

TEST_F(DetailTest, TitleClicksKeepOneOrderByAndEnterWrapsGridColumns) {
    TF_AnimalDetalhe w;
    test::whenModal([&](QDialog *) {
        ASSERT_EQ(q.recordCount(), 2);
        // Emits the header's signal directly, which stands for a title click without needing
        // screen positions. Sorting by column 1 and then by column 0 must replace the first order,
        // not add a second one.
        w.grid->horizontalHeader()->sectionClicked(1);
        w.grid->horizontalHeader()->sectionClicked(0);
        const QStringList sql = q.sql();
        EXPECT_EQ(sql.count(kMarkerOrderBy), 1);
        EXPECT_EQ(sql.count(kMarkerWhere), 1);
        EXPECT_EQ(sql.last(), QStringLiteral("ORDER BY \"id\""));
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 1);

        w.grid->setFocus();
        // Counting from 0 in the order selected, column 5 is `obs`. Enter there wraps to `id` and
        // does not go on to `versao_registro`, which is selected after it.
        w.grid->setCurrentIndex(w.grid->model()->index(0, 5));
        QTest::keyClick(w.grid, Qt::Key_Return);
        EXPECT_EQ(w.grid->currentIndex().column(), 0);
        w.edtNome->setFocus();
        QTest::keyClick(w.edtNome, Qt::Key_Return);
        // A date editor may pass the focus to an inner widget, so a descendant holding it counts
        // as well.
        EXPECT_TRUE(w.focusWidget() == w.edtNascimento || w.edtNascimento->isAncestorOf(w.focusWidget()));
        w.B_Sair->click();
    });
    w.ConsultaRegistro(q);
}

TEST_F(DetailTest, LookupBoxWritesTheKeyAndMovesItsList) {
    db::Query tipos(&database);
    // The list order matters to the key presses below: one Down goes from B to V, or from V to N.
    tipos.sql() << QStringLiteral("select * from (values ('B', 'Boi'), ('V', 'Vaca'), ('N', 'Novilha')) t(codigo, descricao)");
    tipos.open();
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
    DBLookupComboBox bound, unbound;
    bound.setListSource(&tipos, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    bound.bind(&q, QStringLiteral("TIPO"));
    EXPECT_EQ(bound.count(), 3);
    EXPECT_EQ(bound.currentText(), QStringLiteral("Vaca"));
    // From Vaca to Novilha: the field receives the key N, not the description, the dataset enters
    // Edit, and the list query moves to the chosen row.
    QTest::keyClick(&bound, Qt::Key_Down);
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("N"));
    EXPECT_EQ(tipos.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Novilha"));
    q.cancel();
    EXPECT_EQ(bound.currentText(), QStringLiteral("Vaca")); // follows the field back

    unbound.setListSource(&tipos, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    unbound.setKeyValue(QStringLiteral("B"));
    // With no field bound, the box keeps the key itself, yet setting it still positions the list
    // query so its other columns can be read.
    EXPECT_EQ(tipos.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("B"));
    QTest::keyClick(&unbound, Qt::Key_Down);
    EXPECT_EQ(unbound.keyValue().toString(), QStringLiteral("V"));
    EXPECT_EQ(tipos.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("V"));
}

namespace {

// An editor whose show step writes the row (the animal marked active) and
// whose name's exit works the note out of the name.
class TF_AnimalPreparado : public TF_AnimalDetalhe {
public:
    // The exit can run while there is no dataset or the row is only being viewed; it writes
    // nothing then. For a row named Trovão being edited, it sets the note to "sobre Trovão".
    TF_AnimalPreparado() {
        edtNome->OnExit = [this](QWidget *) {
            if (MainTable && MainTable->editing())
                MainTable->fieldByName(QStringLiteral("OBS"))
                    .setValue(QStringLiteral("sobre ") + MainTable->fieldByName(QStringLiteral("NOME")).asString());
        };
    }

protected:
    // Writes after the inherited step has bound the controls, so the check box follows the new
    // value. The `editing` test skips the write when the row was opened for viewing.
    void FormShow() override {
        TF_AnimalDetalhe::FormShow();
        if (MainTable->editing()) MainTable->fieldByName(QStringLiteral("ATIVO")).setValue(1);
    }
};

} // namespace

// The close question is about what the user changed: the show step's writes,
// a new row's defaults and an exit run on untouched input are no change; a
// typed value, a choice, a deleted row are, and so is what was typed into the
// field whose exit then works out the others.
TEST_F(DetailTest, CloseAsksOnlyAboutWhatTheUserChanged) {
    TF_AnimalPreparado w;
    // appended, whether or not the focus selected the text
    const auto acrescenta = [](QLineEdit *e, const QString &texto) {
        e->setFocus();
        e->end(false);
        QTest::keyClicks(e, texto);
    };
    // Row 2 as stored. ATIVO is 0 here although each window shows 1, so a show step's write that
    // slipped into the table would be noticed.
    const std::string guardado = "Trovão|0|B|-";
    const auto linha2 = [&] {
        // `concat_ws` leaves nulls out together with their separator; the `coalesce` keeps the
        // note's place in the text.
        return tdb.adminScalar("select concat_ws('|', nome, ativo, tipo, coalesce(obs, '-')) from animal where id = 2");
    };
    // `passo` is what the user does in the open window, and `pergunta` says whether closing must
    // then ask.
    struct Caso {
        const char *nome;
        std::function<void()> passo;
        bool pergunta;
    };
    const Caso casos[] = {
        {"nada digitado", [] {}, false},
        {"Enter pelos campos", [&] {
             // The first Enter leaves the name and runs its exit, which rewrites the note. The
             // dataset now differs from the stored row, but the user typed nothing, so no question
             // is due.
             w.edtNome->setFocus();
             QTest::keyClick(w.edtNome, Qt::Key_Return);
             QTest::keyClick(w.focusWidget(), Qt::Key_Return);
             EXPECT_EQ(q.fieldByName(QStringLiteral("OBS")).asString(), QStringLiteral("sobre Trovão"));
             EXPECT_NE(w.focusWidget(), w.edtNome);
         }, false},
        {"nome digitado", [&] { acrescenta(w.edtNome, QStringLiteral(" II")); }, true},
        {"tipo escolhido", [&] {
             w.cmbTipo->setFocus();
             QTest::keyClick(w.cmbTipo, Qt::Key_Down);
         }, true},
        {"observação digitada", [&] { type(w.memObs, QStringLiteral("bravo")); }, true},
        {"linha excluída", [&] {
             // The pending edit is cancelled first, so the delete starts from a browsing row. The
             // delete is only cached, and answering No brings the row back.
             q.cancel();
             q.deleteRecord();
         }, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
        // Set by the callback. Without it, a call that never opened the window would pass, as none
        // of the checks inside would have run.
        bool mostrou = false;
        test::whenModal([&](QDialog *d) {
            mostrou = true;
            EXPECT_EQ(q.fieldByName(QStringLiteral("ATIVO")).asInteger(), 1);
            // the window has the keyboard, so leaving a field runs its exit
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            c.passo();
            if (c.pergunta) dialogs.expect(TF_DetailGrid5::IDS_1(), Button::No);
            w.B_Sair->click();
            EXPECT_FALSE(d->isVisible());
        });
        w.AlteraRegistro(q);
        EXPECT_TRUE(mostrou);
        // Holds for every case: closing unasked and answering No both leave the table as it was,
        // including the 1 written on show.
        EXPECT_EQ(linha2(), guardado);
        EXPECT_FALSE(q.updatesPending());
    }

    // a new row: its defaults and the show step's write are no change, a typed name is
    for (const bool digita : {false, true}) {
        SCOPED_TRACE(digita ? "inclusão digitada" : "inclusão sem nada digitado");
        test::whenModal([&](QDialog *) {
            // Both rounds start with an id from the sequence and ATIVO set by the show step; only
            // the typed name makes the question due.
            if (digita) {
                type(w.edtNome, QStringLiteral("Estrela"));
                dialogs.expect(TF_DetailGrid5::IDS_1(), Button::No);
            }
            w.B_Sair->click();
        });
        w.NovoRegistro(q);
        EXPECT_EQ(count(), 2);
        EXPECT_FALSE(q.updatesPending());
    }

    // answered Yes, what was typed is stored with what the show step and the exit wrote
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 2));
    test::whenModal([&](QDialog *) {
        acrescenta(w.edtNome, QStringLiteral(" II"));
        dialogs.expect(TF_DetailGrid5::IDS_1(), Button::Yes);
        w.B_Sair->click();
    });
    w.AlteraRegistro(q);
    // All three sources are stored together: the typed name, the 1 from the show step, and the
    // note, which the name's exit worked out from the full new name before the save.
    EXPECT_EQ(linha2(), "Trovão II|1|B|sobre Trovão II");
}
