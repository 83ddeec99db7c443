/*
 * Drives the Query dataset, its Database connection and the Transaction guard against a real
 * PostgreSQL server. The fixture fills a table of 1000 rows whose values follow from the id, so
 * expected results can be worked out by hand. Field edits go through post and then the UpdateSql
 * statements, either at once or, with cached updates, when applyUpdates runs; reading the table
 * back with names() shows what was really written. Where cost or cleanup matters, the tests
 * compare the round trip counter before and after, or ask libpq for the state of the connection.
 * Reads sent ahead are held only while a Prefetch lives, and a write discards them earlier.
 */
#include "platform/db/query.h"
#include "platform/db/roundtrips.h"
#include "platform/db/transaction.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>

using namespace valto;
using namespace valto::db;

namespace {

// googletest builds a new fixture for each test, so SetUp creates and fills the table again and no
// test depends on the edits of another.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row g holds 'item g', g * 1.5 and the first of January plus g days: id 7 gives 'item 7',
        // 10.50 and 8 January 2026. The grant is needed because the table is created through the
        // admin call, not by valto_user.
        tdb.admin("CREATE TABLE public.item (id integer PRIMARY KEY, nome varchar(40), valor numeric(12,2),"
                  " quando timestamp(0));"
                  "INSERT INTO public.item SELECT g, 'item ' || g, g * 1.5, timestamp '2026-01-01' + g * interval '1 day'"
                  "  FROM generate_series(1, 1000) g;"
                  "GRANT ALL ON public.item TO valto_user;");
        database.open(tdb.settings());
    }

    // Reads ids 1 to 3 straight from the table, past any dataset. It shares the tests' connection,
    // so inside an open transaction it would also show uncommitted writes. A deleted row is
    // absent, which shifts the positions after it.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        Result r = database.exec(QStringLiteral("select nome from item where id <= 3 order by id"));
        for (int i = 0; i < r.rowCount(); ++i) out.push_back(r.value(i, 0).toString().toStdString());
        return out;
    }

    // Declared before the connection, so it is destroyed after it: members go in reverse order,
    // and the database outlives its client.
    test::TestDatabase tdb;
    Database database{QStringLiteral("QueryTestDb")};
};

// Gives q one statement per kind of change. The update object is passed by address, so it has to
// stay alive for as long as q writes through it.
void useItemUpdates(Query &q, UpdateSql &u) {
    // An OLD_ name binds the value the row had when read, so the row is found even if its id was
    // edited. Names match fields whatever their case: :NOME and :valor both fill from lower-case
    // columns.
    u.modifySql = {QStringLiteral("update item set nome = :NOME, valor = :valor"), QStringLiteral("where id = :OLD_ID")};
    u.insertSql = {QStringLiteral("insert into item (id, nome, valor) values (:ID, :NOME, :VALOR)")};
    u.deleteSql = {QStringLiteral("delete from item where id = :OLD_ID")};
    // these tests are about the statements; the guard has tests of its own
    u.unguarded = QStringLiteral("tabela de teste de uma só sessão");
    q.setUpdateObject(&u);
}

} // namespace

TEST_F(QueryTest, OpensWithBoundParamsAndTypedFields) {
    Query q(&database);
    q.sql() << QStringLiteral("select id, nome, valor, quando from item") << QStringLiteral("where id = :id or nome = :nome");
    // The text says :id, so asking for "ID" shows that parameter names ignore case.
    q.paramByName(QStringLiteral("ID")).setValue(7);
    q.paramByName(QStringLiteral("nome")).setValue(QString()); // empty text binds NULL, matching nothing
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("item 7"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asDecimal(), *Decimal::parse(std::string_view("10.5")));
    // The column stores 10.50; the text form uses a decimal comma and drops the trailing zero.
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asString(), QStringLiteral("10,5"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("quando")).asDate(), QDate(2026, 1, 8));
    // The two lookups differ on an unknown name: findField returns an invalid field, fieldByName
    // throws.
    EXPECT_FALSE(q.findField(QStringLiteral("nada")).isValid());
    EXPECT_THROW(q.fieldByName(QStringLiteral("nada")), Error);

    // A rewrite of the text keeps the values of the names it still uses.
    q.close();
    // For a moment the text names no parameter at all, yet the value 7 has to survive until the
    // new text is in place.
    q.sql().clear();
    q.sql() << QStringLiteral("select id from item where id = :id /* rewritten */");
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 7);

    // so does a line changed in place, or one added, after the text was sent
    q.close();
    // Assigning through the index calls no setter on q, so the change has to be noticed when the
    // text is next used: the line below already needs :outro to exist.
    q.sql()[0] = QStringLiteral("select id, nome from item where id in (:id, :outro)");
    q.paramByName(QStringLiteral("outro")).setValue(9);
    q.sql().append(QStringLiteral("order by id desc"));
    q.open();
    // Ids 7 and 9 match, and the descending order puts 9 on the first row.
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("item 9"));
}

TEST_F(QueryTest, FetchesInPagesAndFinishesCursorBeforeOtherStatements) {
    Query q(&database);
    q.setSql(QStringLiteral("select id, nome from item order by id"));
    q.setPacketRecords(100);
    q.open();
    // Opening reads one packet only; the rest waits on the server behind a cursor.
    EXPECT_EQ(q.loadedRowCount(), 100);
    EXPECT_FALSE(q.allFetched());
    EXPECT_FALSE(database.inTransaction()); // the cursor's own transaction is not the user's
    q.first();
    // Starting on row 1, 249 steps reach row 250, which takes at least three packets of 100.
    for (int seen = 1; seen < 250; ++seen) q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 250);
    EXPECT_GE(q.loadedRowCount(), 250);
    // Another statement needs the connection: the list is read to its end first.
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from item")).toInt(), 1000);
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.loadedRowCount(), 1000);
    // Reading to the end also closes the cursor and ends the transaction it lived in.
    EXPECT_EQ(PQtransactionStatus(database.handle()), PQTRANS_IDLE);
    // Loading the remaining rows must not move the current row.
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 250);
    q.last();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("item 1000"));
}

TEST_F(QueryTest, AllRowsReadInOneStatementWithoutCursor) {
    Query q(&database);
    q.setSql(QStringLiteral("select id, nome from item where id > :desde order by id"));
    // Asks for the whole result at once, so no cursor is opened and no transaction is needed to
    // hold one.
    q.setPacketRecords(Query::kAllRows);
    q.paramByName(QStringLiteral("desde")).setValue(200);
    // The counter keeps running, so only the difference between two readings means anything.
    const std::uint64_t antes = roundTrips();
    q.open();
    // A cursor would take several statements; here a single one brings ids 201 to 1000, which are
    // 800 rows.
    EXPECT_EQ(roundTrips() - antes, 1u);
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), 800);
    EXPECT_EQ(PQtransactionStatus(database.handle()), PQTRANS_IDLE); // no transaction left behind
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).def().size, 40); // varchar(40), told by the result
    // An integer column has no declared length, which is reported as 0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).def().size, 0);

    // Inside the user's transaction it reads what the transaction wrote.
    database.startTransaction();
    // Removes ids 901 to 1000, so the next open finds 700 of the 800 rows.
    database.exec(QStringLiteral("delete from item where id > 900"));
    // Rows already loaded do not follow the table; only opening again shows the delete, and later
    // its rollback.
    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 700);
    database.rollback();
    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 800);
}

// Reads sent ahead together cost one round trip; each result serves only its
// own statement, and nothing read ahead outlives a write or its step.
TEST_F(QueryTest, ReadsSentAheadCostOneRoundTripAndNeverServeAStaleRead) {
    // Builds a query that reads all its rows in one statement, the kind that can be sent ahead.
    auto consulta = [&](const char *sql) {
        auto q = std::make_unique<Query>(&database);
        q->setSql(QString::fromUtf8(sql));
        q->setPacketRecords(Query::kAllRows);
        return q;
    };
    auto primeiros = consulta("select id, nome from item where id <= :ate order by id");
    auto porNome = consulta("select id from item where nome = :nome");
    // About 8 MB of rows, too much for one network read, so the statements queued behind it must
    // still be matched to their own results.
    auto grande = consulta("select g, repeat('x', 200) as texto from generate_series(1, 40000) g");
    // id - id is 0, so the division fails when the statement runs. The row must exist: with no row
    // there is no division and no error.
    auto falha = consulta("select 1 / (id - id) from item where id = :id");
    primeiros->paramByName(QStringLiteral("ate")).setValue(3);
    porNome->paramByName(QStringLiteral("nome")).setValue(QStringLiteral("item 7"));
    falha->paramByName(QStringLiteral("id")).setValue(1);
    const QString contagem = QStringLiteral("select count(*) from item where id > :desde");
    // Ids 991 to 1000 pass, so the count is 10.
    const Params desde{{QStringLiteral("desde"), 990}};
    // Walks the dataset from its first row and leaves it at the end.
    auto nomes = [&] {
        QStringList n;
        for (primeiros->first(); !primeiros->eof(); primeiros->next()) n << primeiros->fieldByName(QStringLiteral("nome")).asString();
        return n;
    };

    {
        // The failing statement stands before two others, so the test would catch an error that
        // spoils what follows it in the same batch.
        std::vector<Statement> juntas = openStatements({primeiros.get(), grande.get(), falha.get(), porNome.get()});
        juntas.push_back(Database::statement(contagem, desde));
        // Taken before the batch is sent, so the single trip counted below covers sending it and
        // four reads.
        const std::uint64_t antes = roundTrips();
        Prefetch p(database, juntas);
        primeiros->open();
        grande->open();
        porNome->open();
        // Served from the batch because text and value equal those of the statement added above.
        EXPECT_EQ(database.scalar(contagem, desde).toInt(), 10);
        EXPECT_EQ(roundTrips() - antes, 1u);
        EXPECT_EQ(nomes(), (QStringList{"item 1", "item 2", "item 3"}));
        EXPECT_EQ(grande->recordCount(), 40000);
        EXPECT_EQ(porNome->fieldByName(QStringLiteral("id")).asInteger(), 7);
        // the failing read meets its own error; nothing sent with it was lost
        EXPECT_THROW(falha->open(), DbError);
        // The error must not leave a failed transaction behind on the connection.
        EXPECT_EQ(PQtransactionStatus(database.handle()), PQTRANS_IDLE);
        // other values are another statement
        primeiros->close();
        // With 1 in place of 3 the result read ahead no longer fits; serving it would list three
        // names.
        primeiros->paramByName(QStringLiteral("ate")).setValue(1);
        primeiros->open();
        EXPECT_EQ(nomes(), QStringList{"item 1"});
    }
    // Once the Prefetch is gone, nothing it sent may still be waiting.
    EXPECT_EQ(database.prefetchedLeft(), 0u);

    // a write drops what was read ahead of it; so does the step's end
    primeiros->close();
    // Two passes: the first writes while the Prefetch still lives, the second after it has ended.
    // In both, a result kept from the batch would show the old name.
    for (const bool escreve : {true, false}) {
        SCOPED_TRACE(escreve);
        const QString nome = escreve ? QStringLiteral("escrito no passo") : QStringLiteral("escrito depois");
        // The parameter is still 1 from above, so the reopened list holds just the row that was
        // written.
        const auto escreveEAbre = [&] {
            database.exec(QStringLiteral("update item set nome = :n where id = 1"), {{QStringLiteral("n"), nome}});
            primeiros->reopen();
            EXPECT_EQ(nomes(), QStringList{nome});
        };
        {
            Prefetch p(database, openStatements({primeiros.get(), porNome.get()}));
            // Both results are waiting unread, so there is something stale to discard.
            EXPECT_EQ(database.prefetchedLeft(), 2u);
            if (escreve) escreveEAbre();
        }
        if (!escreve) escreveEAbre();
    }

    // inside the caller's transaction nothing goes ahead; a list's cursor never does
    database.startTransaction();
    // Read after the transaction has started, so its own statement is not counted.
    const std::uint64_t antes = roundTrips();
    database.prefetch(openStatements({primeiros.get(), porNome.get()}));
    EXPECT_EQ(roundTrips(), antes);
    EXPECT_EQ(database.prefetchedLeft(), 0u);
    database.rollback();
    Query lista(&database);
    // Without kAllRows this is a paged list, and openStatement returns an empty optional for it.
    lista.setSql(QStringLiteral("select id from item order by id"));
    EXPECT_FALSE(lista.openStatement().has_value());
}

TEST_F(QueryTest, CachedUpdatesApplyThroughUpdateStatements) {
    Query q(&database);
    UpdateSql u;
    useItemUpdates(q, u);
    // From here post only records the change in memory; the table stays as it is until
    // applyUpdates.
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("select id, nome, valor from item where id <= 3 order by id"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("primeiro"));
    q.post();
    EXPECT_EQ(q.updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).oldValue().toString(), QStringLiteral("item 1"));
    q.next();
    // Together with the edit of row 1 and the append below, this gives one change of each kind for
    // a single apply.
    q.deleteRecord();
    q.append();
    q.fieldByName(QStringLiteral("id")).setAsInteger(5000);
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("novo"));
    q.post();
    EXPECT_EQ(names(), (std::vector<std::string>{"item 1", "item 2", "item 3"})); // nothing written yet
    q.applyUpdates();
    EXPECT_FALSE(q.updatesPending());
    // Id 2 is gone, and id 5000 lies outside the range names() reads, so the new row is looked up
    // on its own.
    EXPECT_EQ(names(), (std::vector<std::string>{"primeiro", "item 3"}));
    EXPECT_EQ(database.scalar(QStringLiteral("select nome from item where id = 5000")).toString(), QStringLiteral("novo"));

    // After the commit the written values are the row's old values.
    q.first();
    // The append left another row current, so the test goes back to the first before editing.
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("de novo"));
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).oldValue().toString(), QStringLiteral("primeiro"));

    // cancelUpdates brings the cached row back
    q.cancelUpdates();
    // The row returns to the applied value and not to 'item 1': applying moved the point that a
    // cancel goes back to.
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("primeiro"));
}

TEST_F(QueryTest, CommentOnlyStatementDoesNothingAndMissingRowIsReported) {
    Query q(&database);
    UpdateSql u;
    useItemUpdates(q, u);
    // Replaces only the delete statement. A text with nothing but a comment counts as applied,
    // without the error a statement that changes no row gives.
    u.deleteSql = {QStringLiteral("/* exclusão não se aplica */")};
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("select id, nome, valor from item where id = 1"));
    q.open();
    q.deleteRecord();
    q.applyUpdates();
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from item where id = 1")).toInt(), 1);

    // Someone else removed the row: the change is not silently lost.
    q.close();
    // The row is still in the table, so it is read back and can be edited.
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("x"));
    q.post();
    // This bypasses q, as another session's delete would. The update then finds no row with that
    // id, which must count as an error.
    database.exec(QStringLiteral("delete from item where id = 1"));
    EXPECT_THROW(q.applyUpdates(), Error);
    // The edit stays pending, so the caller still has the change to retry or cancel.
    EXPECT_TRUE(q.updatesPending());
}

TEST_F(QueryTest, FailedApplyLeavesNothingWrittenAndRowStillEdited) {
    Query q(&database);
    UpdateSql u;
    useItemUpdates(q, u);
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("select id, nome, valor from item where id in (1, 2) order by id"));
    q.open();
    q.edit();
    // This edit is valid by itself, so the test also proves that one bad row keeps the good one
    // out of the table.
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("vale"));
    q.post();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QString(60, QLatin1Char('x'))); // too long for varchar(40)
    // The save protocol: transaction, post, apply, commit; on error roll back and edit again.
    database.startTransaction();
    try {
        // With cached updates post does not reach the server, so the long text passes here and is
        // refused in applyUpdates.
        q.post();
        q.applyUpdates();
        database.commit();
        FAIL() << "apply should have failed";
    } catch (const DbError &e) {
        // The rollback comes first because PostgreSQL rejects further statements in a failed
        // transaction; edit then puts the row back in the user's hands.
        database.rollback();
        q.edit();
        // The SQLSTATE for text too long for its column.
        EXPECT_EQ(e.sqlState(), QStringLiteral("22001"));
    }
    EXPECT_EQ(q.state(), DataSetState::Edit);
    // The rejected text is still in the field, ready to be corrected.
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QString(60, QLatin1Char('x')));
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(names(), (std::vector<std::string>{"item 1", "item 2", "item 3"}));
}

TEST_F(QueryTest, WritesAtOnceWithoutCacheAndKeepsEditOnFailure) {
    Query q(&database);
    UpdateSql u;
    useItemUpdates(q, u);
    // Cached updates are not switched on, so each post below writes to the table directly.
    q.setSql(QStringLiteral("select id, nome, valor from item where id = 2"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("gravado"));
    q.post();
    EXPECT_EQ(names()[1], "gravado");
    q.edit();
    // One character more than varchar(40) takes.
    q.fieldByName(QStringLiteral("nome")).setAsString(QString(41, QLatin1Char('y')));
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    // The first post made 'gravado' the row's old value; the failed one must not move it.
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).oldValue().toString(), QStringLiteral("gravado"));
}

TEST_F(QueryTest, HooksRunInOrderAndAbortKeepsTheRowInEdit) {
    Query q(&database);
    UpdateSql u;
    useItemUpdates(q, u);
    q.setCachedUpdates(true);
    // Each hook adds its name here, so one comparison at the end checks both the order and the
    // number of calls.
    std::vector<std::string> events;
    q.beforeInsert = [&](Query &) { events.push_back("beforeInsert"); };
    // Runs between the other two insert hooks and can fill in default values for the new row.
    q.onNewRecord = [&](Query &d) {
        events.push_back("newRecord");
        d.fieldByName(QStringLiteral("valor")).setAsDecimal(Decimal(1));
    };
    q.afterInsert = [&](Query &) { events.push_back("afterInsert"); };
    q.beforePost = [&](Query &d) {
        events.push_back("beforePost");
        // Only id and valor are set on the first attempt, so the null nome stops that post.
        if (d.fieldByName(QStringLiteral("nome")).isNull()) throw Abort();
    };
    q.afterPost = [&](Query &) { events.push_back("afterPost"); };
    q.setSql(QStringLiteral("select id, nome, valor from item where id = 1"));
    q.open();
    q.insert();
    q.fieldByName(QStringLiteral("id")).setAsInteger(9000);
    EXPECT_THROW(q.post(), Abort);
    // Abort leaves the new row in insert state, so filling in nome and posting again is enough.
    EXPECT_EQ(q.state(), DataSetState::Insert);
    q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("ok"));
    q.post();
    // beforePost appears twice, for the stopped post and the good one; afterPost follows only the
    // second.
    EXPECT_EQ(events, (std::vector<std::string>{"beforeInsert", "newRecord", "afterInsert", "beforePost", "beforePost",
                                                "afterPost"}));
    // The row read by the query plus the inserted one.
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(QueryTest, TransactionObjectUsesSavepointInsideCallersTransaction) {
    database.startTransaction();
    {
        // A transaction is already open, so this object sets a savepoint in it and does not own
        // the whole.
        Transaction inner(database);
        EXPECT_FALSE(inner.ownsTransaction());
        database.exec(QStringLiteral("update item set nome = 'interno' where id = 1"));
        // leaving without commit undoes only the inner work
    }
    // The outer transaction must still accept work after the inner one was undone.
    database.exec(QStringLiteral("update item set nome = 'externo' where id = 2"));
    {
        Transaction inner(database);
        database.exec(QStringLiteral("update item set nome = 'mantido' where id = 3"));
        // Keeps the inner work as part of the outer transaction, which stays open and decides in
        // the end whether it is stored.
        inner.commit();
    }
    EXPECT_TRUE(database.inTransaction());
    database.commit();
    EXPECT_EQ(names(), (std::vector<std::string>{"item 1", "externo", "mantido"}));
    {
        // With no transaction open the object starts its own, and leaving the block without commit
        // rolls all of it back.
        Transaction own(database);
        EXPECT_TRUE(own.ownsTransaction());
        database.exec(QStringLiteral("update item set nome = 'perdido' where id = 1"));
    }
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(names()[0], "item 1");
}

TEST_F(QueryTest, AdoptedConnectionIsLetGoNotClosed) {
    // The host keeps ownership: below, the Database receives only the raw pointer from get().
    test::PgConn host = tdb.connect();
    {
        Database adopted(QStringLiteral("Adopted"));
        adopted.setHandle(host.get());
        EXPECT_EQ(adopted.scalar(QStringLiteral("select 1")).toInt(), 1);
        // Both this close and the destructor that follows must leave the connection open.
        adopted.close();
    }
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    // PQstatus reports only what the client side remembers; a query that answers proves the
    // session is still alive.
    EXPECT_EQ(test::scalar(host.get(), "select 2"), "2");
}

// Master and detail are linked by name: a detail parameter takes the value of the master field
// called the same.
TEST_F(QueryTest, DetailFollowsTheMastersCurrentRow) {
    tdb.admin("CREATE TABLE public.parte (id integer, item_id integer, descr text);"
              "INSERT INTO public.parte VALUES (1, 1, 'a'), (2, 1, 'b'), (3, 2, 'c');"
              "GRANT ALL ON public.parte TO valto_user;");
    Query master(&database);
    // The alias is what makes the link work, since the detail's parameter is :item_id and the
    // column is id.
    master.setSql(QStringLiteral("select id item_id, nome from item where id <= 3 order by id"));
    Query detail(&database);
    detail.setSql(QStringLiteral("select descr from parte where item_id = :item_id order by id"));
    detail.setMasterSource(&master);
    // The master opens first so that :item_id has a value when the detail opens; item 1 has two
    // parts.
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    master.next();
    // No call was made on the detail: moving the master to item 2 was enough to read its rows
    // again.
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName(QStringLiteral("descr")).asString(), QStringLiteral("c"));
    master.next();
    // Item 3 has no parts, so the detail is open but empty.
    EXPECT_TRUE(detail.isEmpty());
    master.close();
    EXPECT_FALSE(detail.active());
}

TEST_F(QueryTest, FieldSetupOnOpenFieldsLastsPastReopening) {
    Query q(&database);
    q.setSql(QStringLiteral("select id, valor from item where id = 1"));
    // The setup can be given before the first open, while the fields do not exist yet.
    q.fieldSetup(QStringLiteral("ID")).displayLabel = QStringLiteral("Código");
    q.open();
    // Changed while open, this has to outlast reopen, which builds the result anew.
    q.fieldSetup(QStringLiteral("VALOR")).displayFormat = QStringLiteral("#,##0.00");
    q.fieldSetup(QStringLiteral("ID")).visible = false;
    q.reopen();
    // The stored 1.5 takes two decimals from the format and a decimal comma.
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("1,50"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).displayLabel(), QStringLiteral("Código"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("ID")).def().visible);
}

TEST_F(QueryTest, ReopenShowsControlsTheReopenedDatasetOnlyUnlessItFails) {
    Query q(&database);
    // The double colon is a PostgreSQL cast and must not be taken for a parameter. The cast also
    // makes the server refuse the text 'x' further down.
    q.setSql(QStringLiteral("select id, nome from item where id = :id::integer"));
    q.paramByName(QStringLiteral("id")).setValue(1);
    q.open();
    QStringList visto;
    // Connected after the first open, so only signals from reopen are noted: the row's name if the
    // dataset is active, otherwise "fechado".
    QObject::connect(&q, &Query::reset, [&] { visto << (q.active() ? q.fieldByName(QStringLiteral("nome")).asString() : QStringLiteral("fechado")); });
    q.paramByName(QStringLiteral("id")).setValue(2);
    q.reopen();
    // A single entry shows that the closing half of reopen gave no signal, so a view never shows
    // an empty dataset in between.
    EXPECT_EQ(visto, QStringList{QStringLiteral("item 2")});
    visto.clear();
    q.paramByName(QStringLiteral("id")).setValue(QStringLiteral("x"));
    EXPECT_THROW(q.reopen(), DbError);
    // When the new read fails, the views are told once, with the dataset closed, and do not keep
    // showing the old row.
    EXPECT_EQ(visto, QStringList{QStringLiteral("fechado")});
}

TEST_F(QueryTest, DisplayFormatsWithANegativeSectionAndLiterals) {
    Query q(&database);
    // The cast is to plain numeric, without a scale, so any rounding seen below comes from the
    // format alone.
    q.setSql(QStringLiteral("select v::numeric as valor from (values (1), (2), (3), (4)) x(n),"
                            " lateral (select case n when 1 then 1234.5 when 2 then -1234.5 when 3 then 0"
                            " else 12345678.126 end as v) y order by n"));
    q.open();
    struct Caso {
        const char *formato;
        const char *textos[4];
    };
    // Each format is paired with its text for the four rows. A part after ';' serves negatives and
    // writes its own sign, so -1234.5 becomes (1.234,50); without it a minus is put in front. A
    // comma turns on grouping by thousands wherever it stands, even in "########", and
    // 12345678.126 rounds to ,13 at two decimals.
    const Caso casos[] = {
        {",0.00;-,0.00", {"1.234,50", "-1.234,50", "0,00", "12.345.678,13"}},
        {",0.00;(,0.00)", {"1.234,50", "(1.234,50)", "0,00", "12.345.678,13"}},
        {"##,###,##0.00", {"1.234,50", "-1.234,50", "0,00", "12.345.678,13"}},
        {"0.0 kg", {"1234,5 kg", "-1234,5 kg", "0,0 kg", "12345678,1 kg"}},
        // a '#' after the point is a digit shown only when it is no trailing zero
        {"##,########,##0.00######", {"1.234,50", "-1.234,50", "0,00", "12.345.678,126"}},
        {"0.##", {"1234,5", "-1234,5", "0", "12345678,13"}},
    };
    for (const Caso &c : casos) {
        // Set directly on the open field, so each format takes effect without reopening.
        q.fieldByName(QStringLiteral("VALOR")).def().displayFormat = QString::fromUtf8(c.formato);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).displayText(i), QString::fromUtf8(c.textos[i])) << c.formato;
    }
}
