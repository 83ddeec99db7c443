// Rules that span rows hold with two sessions: the parent is locked inside
// the write's transaction and the rule runs again on what is stored; parents
// are locked in one order; rows become saved only when the outermost
// transaction commits; a dataset that writes read rows is guarded unless it
// says why not; a reload never drops typed values.
#include "platform/db/parentlock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace valto;
using namespace valto::db;
using namespace std::chrono_literals;

namespace {

class RegrasEntreLinhasTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.admin("CREATE TABLE public.pedido (id integer PRIMARY KEY, fechado integer NOT NULL DEFAULT 0);"
                  "CREATE TABLE public.parcela (id integer PRIMARY KEY, pedido integer REFERENCES pedido, pct numeric);"
                  "INSERT INTO public.pedido VALUES (1, 0), (2, 0);"
                  "INSERT INTO public.parcela VALUES (10, 1, 50);"
                  "GRANT ALL ON public.pedido, public.parcela TO valto_user;");
        database.open(tdb.settings());
        outro = tdb.connect(test::kOther, test::kOtherPassword);
        upd.modifySql = {QStringLiteral("update parcela set pct = :PCT where id = :OLD_ID")};
        upd.insertSql = {QStringLiteral("insert into parcela (id, pedido, pct) values (:ID, :PEDIDO, :PCT)")};
        upd.deleteSql = {QStringLiteral("delete from parcela where id = :OLD_ID")};
        upd.version = {QStringLiteral("public.parcela"), {{QStringLiteral("id"), QStringLiteral("ID")}}};
        upd.parents = [](Query &q) {
            return std::vector<ParentRow>{{QStringLiteral("public.pedido"), {{QStringLiteral("id"), q.paramByName(QStringLiteral("PEDIDO")).value()}}}};
        };
        upd.storedRule = [this](Query &q, const std::vector<Result> &pais) {
            ++regrasRodadas;
            if (pais.at(0).value(0, QStringLiteral("fechado")).toInt() == 1) throw Error(QStringLiteral("Pedido fechado"));
            const QVariant soma = q.database()->scalar(QStringLiteral("select sum(pct) from parcela where pedido = :p"),
                                                       {{QStringLiteral("p"), q.paramByName(QStringLiteral("PEDIDO")).value()}});
            if (soma.toDouble() > 100) throw Error(QStringLiteral("Soma acima de 100%"));
        };
        q.setSql(QStringLiteral("select p.id, p.pedido, p.pct, ") + rowVersionColumn(QStringLiteral("p")) +
                 QStringLiteral(" from parcela p where p.pedido = :PEDIDO order by p.id"));
        q.paramByName(QStringLiteral("PEDIDO")).setValue(1);
        q.setUpdateObject(&upd);
        q.setCachedUpdates(true);
    }

    void novaParcela(int id, int pct) {
        q.append();
        q.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        q.fieldByName(QStringLiteral("PEDIDO")).setAsInteger(1);
        q.fieldByName(QStringLiteral("PCT")).setAsInteger(pct);
        q.post();
    }
    std::string soma() { return tdb.adminScalar("select sum(pct)::int::text from parcela where pedido = 1"); }

    test::TestDatabase tdb;
    Database database{QStringLiteral("RegrasDb")};
    test::PgConn outro;
    UpdateSql upd;
    Query q{&database};
    int regrasRodadas = 0;
};

} // namespace

TEST_F(RegrasEntreLinhasTest, RuleRunsAgainOnWhatTheOtherSessionStoredMeanwhile) {
    q.open();
    // the other session adds 30 % between this session's read and its save
    test::exec(outro.get(), "insert into parcela values (11, 1, 30)");
    novaParcela(12, 30);
    try {
        q.applyUpdates();
        FAIL() << "110 % stored";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Soma acima de 100%"));
    }
    EXPECT_EQ(soma(), "80");
    EXPECT_TRUE(q.updatesPending()); // what was typed stays to be corrected

    // a parent closed meanwhile refuses a change of a line that passes the sum
    q.cancelUpdates();
    test::exec(outro.get(), "update pedido set fechado = 1 where id = 1");
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("PCT")).setAsInteger(40);
    q.post();
    EXPECT_THROW(q.applyUpdates(), Error);
    EXPECT_EQ(soma(), "80");
}

TEST_F(RegrasEntreLinhasTest, WriteWaitsForTheOtherWriterAndSeesItsRows) {
    // the other session holds the parent while it adds its line; this
    // session's save waits for it and then counts that line
    q.open();
    novaParcela(12, 30);
    test::exec(outro.get(), "begin; select * from pedido where id = 1 for update; insert into parcela values (11, 1, 30)");
    auto fim = std::async(std::launch::async, [c = outro.get()] {
        std::this_thread::sleep_for(300ms);
        test::exec(c, "commit");
    });
    EXPECT_THROW(q.applyUpdates(), Error);
    fim.get();
    EXPECT_EQ(soma(), "80");

    // non-cached writes go through the same lock and rule
    q.cancelUpdates();
    q.setCachedUpdates(false);
    const int antes = regrasRodadas;
    q.first();
    q.edit();
    q.fieldByName(QStringLiteral("PCT")).setAsInteger(20);
    q.post();
    EXPECT_EQ(regrasRodadas, antes + 1);
    EXPECT_EQ(soma(), "50");
}

TEST_F(RegrasEntreLinhasTest, ParentsAreLockedInOneOrderWhateverTheOrderGiven) {
    // a third session holds pedido 1; a writer asking for 2 then 1 must wait
    // on 1 without holding 2, so whoever holds 1 can still take 2
    test::PgConn terceiro = tdb.connect(test::kOther, test::kOtherPassword);
    test::exec(terceiro.get(), "begin; select * from pedido where id = 1 for update");
    auto escritor = std::async(std::launch::async, [this] {
        Database d{QStringLiteral("EscritorDb")};
        d.open(tdb.settings());
        Transaction tx(d);
        const auto linhas = tx.lock({{QStringLiteral("public.pedido"), {{QStringLiteral("id"), 2}}},
                                     {QStringLiteral("public.pedido"), {{QStringLiteral("id"), 1}}}});
        EXPECT_EQ(linhas.at(0).value(0, QStringLiteral("id")).toInt(), 2); // rows come back in the order given
        EXPECT_EQ(linhas.at(1).value(0, QStringLiteral("id")).toInt(), 1);
        tx.commit();
    });
    EXPECT_EQ(escritor.wait_for(300ms), std::future_status::timeout);
    // no deadlock: pedido 2 is free for the holder of 1
    test::exec(terceiro.get(), "set lock_timeout = '1s'; select * from pedido where id = 2 for update");
    test::exec(terceiro.get(), "commit");
    escritor.get();

    // a parent that is gone refuses; outside a transaction nothing is locked
    {
        Transaction tx(database);
        try {
            lockParents(database, {{QStringLiteral("public.pedido"), {{QStringLiteral("id"), 99}}}});
            FAIL() << "a missing parent was taken as locked";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), kRegistroAlterado);
        }
    }
    EXPECT_THROW(lockParents(database, {{QStringLiteral("public.pedido"), {{QStringLiteral("id"), 1}}}}), Error);
}

TEST_F(RegrasEntreLinhasTest, RowsBecomeSavedOnlyWhenTheOutermostTransactionCommits) {
    int marcados = 0;
    // outside a transaction: at once
    database.afterCommit([&] { ++marcados; });
    EXPECT_EQ(marcados, 1);

    // in a savepoint: after the outer commit; a rolled-back savepoint drops its hook
    {
        Transaction tx(database);
        {
            Transaction dentro(database);
            dentro.onCommitted([&] { ++marcados; });
            dentro.commit();
        }
        {
            Transaction desfeito(database);
            desfeito.onCommitted([&] { marcados += 100; });
        }
        EXPECT_EQ(marcados, 1);
        tx.commit();
    }
    EXPECT_EQ(marcados, 2);

    // a COMMIT the server refuses runs nothing, and the rows stay pending
    tdb.admin("CREATE TABLE public.trava (id integer UNIQUE DEFERRABLE INITIALLY DEFERRED); GRANT ALL ON public.trava TO valto_user;"
              "INSERT INTO public.trava VALUES (1)");
    q.open();
    novaParcela(12, 10);
    {
        Transaction tx(database);
        database.exec(QStringLiteral("insert into trava values (1)")); // fails only at COMMIT
        {
            Transaction gravacao(database);
            q.applyUpdates();
            gravacao.commit();
        }
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(soma(), "50");
    EXPECT_TRUE(q.updatesPending());
    q.applyUpdates(); // saved again, for real this time
    EXPECT_EQ(soma(), "60");
}

TEST_F(RegrasEntreLinhasTest, WritingReadRowsNeedsAGuardOrAStatedReason) {
    struct Caso {
        const char *nome;
        bool versao;
        bool selecionaVersao;
        const char *motivo;
        bool grava;
    };
    const Caso casos[] = {
        {"guarded", true, true, "", true},
        {"no version", false, false, "", false},
        {"version not selected", true, false, "", false},
        {"stated reason", false, false, "linhas de rascunho da própria sessão", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        UpdateSql u;
        u.modifySql = upd.modifySql;
        u.insertSql = upd.insertSql;
        u.deleteSql = upd.deleteSql;
        if (c.versao) u.version = upd.version;
        u.unguarded = QString::fromUtf8(c.motivo);
        Query d(&database);
        d.setObjectName(QStringLiteral("Q_Parcela"));
        d.setSql(QStringLiteral("select p.id, p.pedido, p.pct") +
                 (c.selecionaVersao ? QStringLiteral(", ") + rowVersionColumn(QStringLiteral("p")) : QString()) +
                 QStringLiteral(" from parcela p where p.pedido = 1 order by p.id"));
        d.setUpdateObject(&u);
        EXPECT_EQ(guardGap(d).isEmpty(), c.grava) << guardGap(d).toStdString();
        d.open();
        d.edit();
        d.fieldByName(QStringLiteral("PCT")).setAsInteger(45);
        if (c.grava) {
            EXPECT_NO_THROW(d.post());
            EXPECT_EQ(soma(), "45");
            tdb.admin("update parcela set pct = 50 where id = 10");
        } else {
            try {
                d.post();
                FAIL() << "an unguarded write of a read row went through";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Q_Parcela: "))) << e.message().toStdString();
            }
            EXPECT_EQ(soma(), "50");
            d.cancel();
            // a new row has nothing to be guarded against
            d.append();
            d.fieldByName(QStringLiteral("ID")).setAsInteger(20);
            d.fieldByName(QStringLiteral("PEDIDO")).setAsInteger(1);
            d.fieldByName(QStringLiteral("PCT")).setAsInteger(1);
            EXPECT_NO_THROW(d.post());
            tdb.admin("delete from parcela where id = 20");
        }
    }
}

TEST_F(RegrasEntreLinhasTest, ReloadKeepsTypedValues) {
    q.setCachedUpdates(false);
    q.open();
    test::exec(outro.get(), "update parcela set pct = 55 where id = 10");
    q.edit();
    q.fieldByName(QStringLiteral("PCT")).setAsInteger(60);
    try {
        q.reloadCurrentRow(QStringLiteral("ID"));
        FAIL() << "typed values were dropped by a reload";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), kAlteracoesPendentes);
    }
    EXPECT_TRUE(q.editing());
    EXPECT_EQ(q.fieldByName(QStringLiteral("PCT")).asInteger(), 60);
    // with nothing typed the edit is given up and the stored row shown
    q.cancel();
    q.edit();
    EXPECT_TRUE(q.reloadCurrentRow(QStringLiteral("ID")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("PCT")).asInteger(), 55);
}
