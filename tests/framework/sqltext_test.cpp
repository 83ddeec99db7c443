/*
 * Checks routines that edit SQL kept as text, and that an edited query still runs and returns the
 * right rows. Replacement and marker edits work on strings and line lists alone; block switching
 * and change detection run against a test database. Blocks and clauses are found by comment
 * markers left in the SQL, so a later edit finds its place again. The database tests open the
 * connection first, give the active parameters their values before opening the query, and close it
 * before changing its blocks.
 */
#include "framework/core/sqlmarkers.h"
#include "framework/core/sqlroutines.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;

// The search goes on after the inserted text, so replacing "." by ".." in "a.b.c" ends at
// "a..b..c" instead of meeting its own dots again. An empty search text leaves the input as it is.
TEST(SqlText, SubstituiTextoNeverRescansReplacedText) {
    struct Case { const char *texto, *procura, *substitui, *esperado; };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"a.b.c", ".", "..", "a..b..c"},
        {"/*FILTRO*/ and /*FILTRO*/", "/*FILTRO*/", "X = 1", "X = 1 and X = 1"},
        {"Abc", "a", "z", "Abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.procura), QString::fromUtf8(c.substitui)),
                  QString::fromUtf8(c.esperado))
            << c.texto;
}

TEST(SqlText, SubstituiTextoSQLWorksLineByLine) {
    db::Query q;
    q.sql() << QStringLiteral("select * from t /*CAMPO") << QStringLiteral("*/ where /*CAMPO*/ = 1");
    SubstituiTextoSQL(q, QStringLiteral("/*CAMPO*/"), QStringLiteral("nome"));
    EXPECT_EQ(q.sql(), (QStringList{QStringLiteral("select * from t /*CAMPO"), QStringLiteral("*/ where nome = 1")}));
}

TEST(SqlText, IifAndNomeTerminal) {
    EXPECT_EQ(Iif(true, 1, 2).toInt(), 1);
    EXPECT_EQ(Iif(0, 1, 2).toInt(), 2);
    EXPECT_EQ(Iif(QVariant(), QStringLiteral("s"), QStringLiteral("n")).toString(), QStringLiteral("n"));

    struct Case { const char *client, *esperado; };
    // Refused client names give way to the machine name; accepted ones are trimmed and put in
    // capitals, as " caixa " becomes CAIXA. The literal holding U+00FF is cut before "01" because
    // its hex escape would otherwise take those digits too.
    const Case cases[] = {
        {"Console", "MAQUINA-LOCAL"}, {"  ", "MAQUINA-LOCAL"},   {"MS Sans Serif", "MAQUINA-LOCAL"},
        {"abc", "MAQUINA-LOCAL"},     {"est?01", "MAQUINA-LOCAL"}, {"est\xc3\xbf" "01", "MAQUINA-LOCAL"},
        {"estacao07", "ESTACAO07"},   {" caixa ", "CAIXA"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NomeTerminal(QString::fromUtf8(c.client), QStringLiteral("maquina-local")), QString::fromUtf8(c.esperado))
            << c.client;
    EXPECT_EQ(NomeTerminal(QString(), QStringLiteral("um-nome-muito-comprido")), QStringLiteral("UM-NOME-MUITO-C"));
    // Without arguments the client name comes from this environment variable. It belongs to the
    // whole process, so it is removed at the end; left set, it would reach tests run later in the
    // same process.
    qputenv("ClientName", "Console");
    EXPECT_EQ(NomeTerminal(), QSysInfo::machineHostName().left(15).toUpper());
    qputenv("ClientName", "terminal9");
    EXPECT_EQ(NomeTerminal(), QStringLiteral("TERMINAL9"));
    qunsetenv("ClientName");
}

TEST(SqlText, AtivaBlocoSQLRoundTripAndLiveParameters) {
    // Declared first and so destroyed last, after the query and the connection that use it.
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    // The blocks start in opposite states. CRITERIO-E(R) lies inside one SQL comment with its
    // colons doubled, while OUTRO stands between closed (I) and (F) comments and takes part in the
    // query. The first count is therefore 1 to 10 without 5, nine rows.
    const QStringList original{
        QStringLiteral("select n from generate_series(1, 10) n where 1 = 1"),
        QStringLiteral("/*CRITERIO-E(R) and n >= ::minimo and n::::int <= ::maximo CRITERIO-E(R)*/"),
        QStringLiteral("/*OUTRO(I)*/ and n <> :fora /*OUTRO(F)*/"),
        QStringLiteral("order by n")};
    db::Query q(&database);
    q.setSql(original);
    q.paramByName(QStringLiteral("fora")).setValue(5);
    q.open();
    EXPECT_EQ(q.recordCount(), 9);
    q.close();

    // Switching on halves each run of colons: ::minimo becomes the parameter :minimo and n::::int
    // the cast n::int. Both new parameters then need values before the next open.
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-E")}, true);
    EXPECT_EQ(q.sql()[1], QStringLiteral("/*CRITERIO-E(I)*/ and n >= :minimo and n::int <= :maximo /*CRITERIO-E(F)*/"));
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-E")}, true); // already active: unchanged
    EXPECT_EQ(q.sql()[1], QStringLiteral("/*CRITERIO-E(I)*/ and n >= :minimo and n::int <= :maximo /*CRITERIO-E(F)*/"));
    q.paramByName(QStringLiteral("minimo")).setValue(3);
    q.paramByName(QStringLiteral("maximo")).setValue(7);
    q.open();
    EXPECT_EQ(q.recordCount(), 4); // 3, 4, 6, 7
    q.close();

    // With both blocks off only 1 = 1 is left, so ten rows return. Switching off doubles the
    // colons again, which lets the last step restore the starting text exactly.
    AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-E"), QStringLiteral("OUTRO")}, false);
    q.open();
    EXPECT_EQ(q.recordCount(), 10);
    q.close();
    AtivaBlocoSQL(q, {QStringLiteral("OUTRO")}, true);
    EXPECT_EQ(q.sql(), original);
}

TEST(SqlText, RegistroAlteradoByState) {
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    EXPECT_FALSE(RegistroAlterado(nullptr));
    db::Query q(&database);
    q.sql() << QStringLiteral("select 1 as id, 'um'::varchar as nome, 2.50::numeric as valor");
    EXPECT_FALSE(RegistroAlterado(&q)); // closed
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q)); // browsing
    q.edit();
    // The typed 2,5 and the stored 2.50 differ in scale but not in value, so the field counts as
    // unchanged.
    q.fieldByName(QStringLiteral("valor")).setValue(QVariant::fromValue(*Decimal::parseBr(QStringLiteral("2,5"))));
    q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("um"));
    EXPECT_FALSE(RegistroAlterado(&q)); // same values typed back
    q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("dois"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q)); // every field null
    q.fieldByName(QStringLiteral("id")).setValue(9);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
}

// A new row's defaults, set by its insert hooks, are no change; what is typed
// over them is, and typing a default back is not.
TEST(SqlText, RegistroAlteradoComparesANewRowWithItsDefaults) {
    test::TestDatabase tdb;
    db::Database database{QStringLiteral("Data_Base")};
    database.open(tdb.settings());
    db::Query q(&database);
    // The false condition gives the three columns and no rows; the edit() near the end needs the
    // set to be empty.
    q.sql() << QStringLiteral("select 1 as id, 'um'::varchar as nome, 2.50::numeric as valor where false");
    q.onNewRecord = [](db::Query &r) { r.fieldByName(QStringLiteral("id")).setValue(7); };
    q.afterInsert = [](db::Query &r) { r.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("novo")); };
    q.open();
    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("outro"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("novo"));
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName(QStringLiteral("id")).clear();
    EXPECT_TRUE(RegistroAlterado(&q)); // a default taken away
    q.cancel();
    q.edit();  // an empty set inserts again, with fresh defaults
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    EXPECT_FALSE(RegistroAlterado(&q));
    q.cancel();
}

TEST(SqlMarkers, RewritesWhatFollowsTheMarkers) {
    const QString &kWhere = kMarkerWhere, &kOrderBy = kMarkerOrderBy;
    const QString sel = QStringLiteral("select * from t");
    struct Case {
        const char *name;
        QStringList before;
        std::function<void(QStringList &)> change;
        QStringList after;
    };
    // Replacing after a marker runs to the end of the list, so LIMIT 1 goes together with the old
    // ORDER BY. A new condition stops at the order marker and leaves the sort alone. An empty
    // condition still puts its marker in, WhenAbsent does not repeat an existing WHERE marker, and
    // Never adds none.
    const std::vector<Case> cases = {
        {"first sort appends both markers", {sel}, [](QStringList &l) { setOrderBy(l, QStringLiteral("NOME")); },
         {sel, kWhere, kOrderBy, QStringLiteral("ORDER BY \"NOME\"")}},
        {"second sort replaces only the order",
         {sel, kWhere, QStringLiteral("WHERE x = :p"), kOrderBy, QStringLiteral("ORDER BY \"NOME\"")},
         [](QStringList &l) { setOrderBy(l, QStringLiteral("Número \"A\""), QStringLiteral(" DESC")); },
         {sel, kWhere, QStringLiteral("WHERE x = :p"), kOrderBy, QStringLiteral("ORDER BY \"Número \"\"A\"\"\" DESC")}},
        {"marker on the first line counts as absent", {kOrderBy + QStringLiteral(" select 1")},
         [](QStringList &l) { setOrderBy(l, QStringLiteral("A")); },
         {kOrderBy + QStringLiteral(" select 1"), kWhere, kOrderBy, QStringLiteral("ORDER BY \"A\"")}},
        {"where marker only when absent", {sel, kWhere},
         [](QStringList &l) { setOrderBy(l, QStringLiteral("A"), QString(), WhereMarker::WhenAbsent); },
         {sel, kWhere, kOrderBy, QStringLiteral("ORDER BY \"A\"")}},
        {"condition goes between the markers", {sel, kWhere, QStringLiteral("WHERE old = 1"), kOrderBy, QStringLiteral("ORDER BY 1")},
         [](QStringList &l) { setWhere(l, {QStringLiteral("WHERE \"NOME\" LIKE :p1")}); },
         {sel, kWhere, QStringLiteral("WHERE \"NOME\" LIKE :p1"), kOrderBy, QStringLiteral("ORDER BY 1")}},
        {"a search sort keeps the WHERE marker as it is", {sel},
         [](QStringList &l) { setOrderBy(l, QStringLiteral("A"), QStringLiteral(" ASC"), WhereMarker::Never); },
         {sel, kOrderBy, QStringLiteral("ORDER BY \"A\" ASC")}},
        {"replacing after a marker", {sel, kOrderBy, QStringLiteral("ORDER BY 2"), QStringLiteral("LIMIT 1")},
         [](QStringList &l) { replaceAfterMarker(l, kMarkerOrderBy, {QStringLiteral("ORDER BY 1")}); },
         {sel, kOrderBy, QStringLiteral("ORDER BY 1")}},
        {"condition without markers goes at the end", {sel},
         [](QStringList &l) { setWhere(l, {QStringLiteral("WHERE a = :a")}); },
         {sel, kWhere, QStringLiteral("WHERE a = :a")}},
        {"condition before a lone order marker", {sel, kOrderBy, QStringLiteral("ORDER BY 2")},
         [](QStringList &l) { setWhere(l, {}); },
         {sel, kWhere, kOrderBy, QStringLiteral("ORDER BY 2")}},
    };
    for (const Case &c : cases) {
        QStringList l = c.before;
        c.change(l);
        EXPECT_EQ(l, c.after) << c.name << ": " << l.join(QLatin1Char('|')).toStdString();
    }
    // The marker leaves the list together with its clause, while the WHERE marker stays.
    QStringList l{sel, kWhere, kOrderBy, QStringLiteral("ORDER BY 1")};
    EXPECT_EQ(takeOrderBy(l), (QStringList{kOrderBy, QStringLiteral("ORDER BY 1")}));
    EXPECT_EQ(l, (QStringList{sel, kWhere}));
}

TEST(SqlMarkers, QuotedIdentifiersRoundTrip) {
    const char *names[] = {"nome", "Número \"A\"", "\"", "a; drop table t"};
    for (const char *n : names) {
        const QString name = QString::fromUtf8(n);
        const QString quoted = quoteIdentifier(name);
        EXPECT_TRUE(quoted.startsWith(QLatin1Char('"')) && quoted.endsWith(QLatin1Char('"'))) << n;
        // A single quote inside would end the identifier early, so inner ones are doubled. The
        // name made of one quote becomes four: two outside, two inside.
        EXPECT_EQ(quoted.mid(1, quoted.size() - 2).count(QLatin1Char('"')) % 2, 0) << n; // no quote left alone
        EXPECT_EQ(unquoteIdentifier(quoted), name) << n;
    }
    EXPECT_EQ(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(unquoteIdentifier(QStringLiteral("nome")), QStringLiteral("nome"));
}
