// Two sessions on one table: a cached row changed meanwhile by the other
// session is never written over, a failed commit is a failure, and a row the
// other session holds ends the wait with "lock not available".
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::db;

namespace {

class ConcorrenciaTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("CREATE TABLE public.gado (id integer PRIMARY KEY, nome varchar(40), nota varchar(40));"
                  "INSERT INTO public.gado VALUES (1, 'boi', 'n1'), (2, 'vaca', 'n2');"
                  "GRANT ALL ON public.gado TO valto_user;");
        database.open(tdb.settings());
        outro = tdb.connect(test::kOther, test::kOtherPassword);
        upd.modifySql = {QStringLiteral("update gado set id = :ID, nome = :NOME, nota = :NOTA where id = :OLD_ID")};
        upd.insertSql = {QStringLiteral("insert into gado (id, nome, nota) values (:ID, :NOME, :NOTA)")};
        upd.deleteSql = {QStringLiteral("delete from gado where id = :OLD_ID")};
        upd.version.table = QStringLiteral("public.gado");
        upd.version.keys = {{QStringLiteral("id"), QStringLiteral("ID")}};
        q.setSql(QStringLiteral("select g.id, g.nome, g.nota, ") + rowVersionColumn(QStringLiteral("g")) +
                 QStringLiteral(" from gado g order by g.id"));
        q.setUpdateObject(&upd);
    }

    std::string nota(int id) { return tdb.adminScalar("select nota from gado where id = " + std::to_string(id)); }
    void editaNome(const char *nome) {
        q.edit();
        q.fieldByName(QStringLiteral("NOME")).setAsString(QString::fromUtf8(nome));
        q.post();
    }

    test::TestDatabase tdb;
    Database database{QStringLiteral("ConcorrenciaDb")};
    test::PgConn outro;
    UpdateSql upd;
    Query q{&database};
};

} // namespace

TEST_F(ConcorrenciaTest, StaleRowIsRefusedAndTheOtherSessionsChangeStays) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached updates" : "written at post");
        q.setCachedUpdates(cached);
        q.open();
        EXPECT_FALSE(q.fieldByName(kRowVersionField).def().visible);
        test::exec(outro.get(), "update gado set nota = 'do outro' where id = 1");
        try {
            editaNome("boi gordo");
            if (cached) q.applyUpdates();
            FAIL() << "a stale row was written";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), kRegistroAlterado);
        }
        EXPECT_EQ(nota(1), "do outro");
        EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "boi");
        if (q.editing()) q.cancel();
        q.cancelUpdates();
        q.close();
        test::exec(outro.get(), "update gado set nota = 'n1' where id = 1");
    }
}

TEST_F(ConcorrenciaTest, DeletedOrDeletingStaleRowsAreRefused) {
    q.setCachedUpdates(true);
    q.open();
    test::exec(outro.get(), "delete from gado where id = 1");
    editaNome("boi gordo");
    EXPECT_THROW(q.applyUpdates(), Error);
    q.cancelUpdates();
    q.next();
    test::exec(outro.get(), "update gado set nota = 'x' where id = 2");
    q.deleteRecord();
    EXPECT_THROW(q.applyUpdates(), Error);
    EXPECT_EQ(nota(2), "x");
}

TEST_F(ConcorrenciaTest, OwnWritesAreNotConflicts) {
    q.setCachedUpdates(true);
    q.open();
    // saved twice in one session: the version read back after the first save
    editaNome("primeiro");
    q.applyUpdates();
    editaNome("segundo");
    q.applyUpdates();
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "segundo");

    // a statement of the same transaction, inside a savepoint, before the row
    {
        Transaction tx(database);
        database.exec(QStringLiteral("update gado set nota = 'da acao' where id = 1"));
        Transaction inner(database);
        q.edit();
        q.fieldByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("da acao"));
        q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("terceiro"));
        q.post();
        q.applyUpdates();
        inner.commit();
        tx.commit();
    }
    EXPECT_EQ(tdb.adminScalar("select nome || '/' || nota from gado where id = 1"), "terceiro/da acao");

    // a rolled-back save leaves the version as read: the retry is not refused
    {
        Transaction tx(database);
        editaNome("desfeito");
        q.applyUpdates();
    }
    q.applyUpdates();
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "desfeito");

    // an inserted row carries its version: its next change is guarded too
    q.append();
    q.fieldByName(QStringLiteral("ID")).setAsInteger(3);
    q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("bezerro"));
    q.post();
    q.applyUpdates();
    EXPECT_FALSE(q.fieldByName(kRowVersionField).isNull());
    test::exec(outro.get(), "update gado set nota = 'y' where id = 3");
    editaNome("novilho");
    EXPECT_THROW(q.applyUpdates(), Error);
}

TEST_F(ConcorrenciaTest, CommitTurnedIntoRollbackIsAnError) {
    database.startTransaction();
    database.exec(QStringLiteral("update gado set nome = 'perdido' where id = 1"));
    EXPECT_THROW(database.exec(QStringLiteral("select 1/0")), DbError);
    EXPECT_THROW(database.commit(), DbError);
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "boi");
    EXPECT_FALSE(database.inTransaction());

    Transaction tx(database);
    database.exec(QStringLiteral("update gado set nome = 'perdido' where id = 1"));
    EXPECT_THROW(database.exec(QStringLiteral("select 1/0")), DbError);
    EXPECT_THROW(tx.commit(), DbError);
    EXPECT_NO_THROW(tx.rollback());
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "boi");
}

TEST_F(ConcorrenciaTest, RowHeldByAnotherSessionEndsTheWait) {
    database.setLockTimeout(200);
    q.open();
    test::exec(outro.get(), "begin; update gado set nota = 'segurando' where id = 1");
    try {
        editaNome("boi gordo");
        FAIL() << "the write did not wait for the other session";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("55P03"));
    }
    EXPECT_TRUE(q.editing()); // what was typed is still there
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("boi gordo"));
    test::exec(outro.get(), "rollback");
    q.post();
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "boi gordo");
}

// A save nested in a transaction that does not commit (its COMMIT refused, the
// transaction or the save's own savepoint rolled back) leaves its rows pending
// with the values as read before; the next save writes them and is not taken
// for another session's change.
TEST_F(ConcorrenciaTest, ASaveWhoseTransactionDoesNotCommitStaysPending) {
    tdb.admin("CREATE TABLE public.trava (id integer UNIQUE DEFERRABLE INITIALLY DEFERRED);"
              "GRANT ALL ON public.trava TO valto_user; INSERT INTO public.trava VALUES (1)");
    auto gado = [&] { return tdb.adminScalar("select string_agg(id || ':' || nome, ',' order by id) from gado"); };
    enum class Fim { CommitRecusado, TransacaoDesfeita, GravacaoDesfeita };
    for (Fim fim : {Fim::CommitRecusado, Fim::TransacaoDesfeita, Fim::GravacaoDesfeita}) {
        SCOPED_TRACE(int(fim));
        tdb.admin("delete from gado; insert into gado values (1, 'boi', 'n1'), (2, 'vaca', 'n2')");
        q.setCachedUpdates(true);
        q.open();
        editaNome("nelore");
        q.next();
        q.deleteRecord();
        q.append();
        q.fieldByName(QStringLiteral("ID")).setAsInteger(3);
        q.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("bezerro"));
        q.post();
        {
            Transaction tx(database);
            if (fim == Fim::CommitRecusado) database.exec(QStringLiteral("insert into trava values (1)"));
            {
                Transaction gravacao(database);
                q.applyUpdates();
                if (fim != Fim::GravacaoDesfeita) gravacao.commit();
            }
            if (fim != Fim::GravacaoDesfeita) {
                // written in this transaction: a second save writes nothing twice
                EXPECT_FALSE(q.updatesPending());
                EXPECT_NO_THROW(q.applyUpdates());
            }
            if (fim == Fim::CommitRecusado) EXPECT_THROW(tx.commit(), DbError);
            if (fim == Fim::GravacaoDesfeita) tx.commit();
        }
        EXPECT_EQ(gado(), "1:boi,2:vaca");
        ASSERT_TRUE(q.updatesPending());
        ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
        EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("nelore"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).oldValue().toString(), QStringLiteral("boi"));
        ASSERT_TRUE(q.locate(QStringLiteral("ID"), 3));
        EXPECT_EQ(q.updateStatus(), UpdateStatus::Inserted);

        // changed again before the next save: written from the values as read
        ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1));
        editaNome("zebu");
        EXPECT_NO_THROW(q.applyUpdates());
        EXPECT_FALSE(q.updatesPending());
        EXPECT_EQ(gado(), "1:zebu,3:bezerro");
        // the versions read back are the stored ones: still guarded, still accepted
        editaNome("gir");
        EXPECT_NO_THROW(q.applyUpdates());
        test::exec(outro.get(), "update gado set nota = 'do outro' where id = 1");
        editaNome("guzerá");
        EXPECT_THROW(q.applyUpdates(), Error);
        q.cancelUpdates();
        q.close();
    }
}

// Versions taken in a transaction that rolls back were never stored: the
// row's next save compares with the version as read before.
TEST_F(ConcorrenciaTest, VersionsOfARolledBackTransactionAreNotKept) {
    q.open();
    // a statement of our own over the row, its version adopted
    {
        Transaction tx(database);
        q.lockRowVersion();
        database.exec(QStringLiteral("update gado set nota = 'desfeita' where id = 1"));
        q.adoptRowVersion();
    }
    // a row written at post, inside a transaction that rolls back
    {
        Transaction tx(database);
        editaNome("desfeito");
    }
    EXPECT_EQ(tdb.adminScalar("select nome || '/' || nota from gado where id = 1"), "boi/n1");
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
    EXPECT_NO_THROW(editaNome("refeito"));
    EXPECT_EQ(tdb.adminScalar("select nome from gado where id = 1"), "refeito");
    EXPECT_FALSE(q.updatesPending());
}
