/*
 * Checks how named SQL parameters become positional ones and how comments and the first keyword of
 * a statement are recognised, by passing literal strings in and comparing the results, with no
 * database.
 */
#include "platform/db/sqltext.h"

#include <gtest/gtest.h>

using namespace valto::db;

// Names match whatever their case and the first spelling is reported: :a, :B, :A become $1, $2, $1
// with the names a and B. Literals, comments, quoted identifiers and dollar quotes stay as
// written.
TEST(SqlText, NamedParametersBecomePositional) {
    struct Case { const char *in; const char *out; QStringList names; } cases[] = {
        {"select * from t where a = :a and b = :B or c = :A", "select * from t where a = $1 and b = $2 or c = $1",
         {"a", "B"}},
        {"where x = ':no' and y = :1", "where x = ':no' and y = $1", {"1"}},
        {"select a::text, b from t where c = :c::date", "select a::text, b from t where c = $1::date", {"c"}},
        {"-- :no\nselect /* :no */ \":no\" from t where d = :d", "-- :no\nselect /* :no */ \":no\" from t where d = $1",
         {"d"}},
        {"do $$ begin x := :y; end $$", "do $$ begin x := :y; end $$", {}},
        {"select $tag$ :no $tag$, :yes", "select $tag$ :no $tag$, $1", {"yes"}},
        {"select 'it''s :no', :OLD_ID", "select 'it''s :no', $1", {"OLD_ID"}},
        // quoted names, for fields whose names hold blanks
        {"set data_abate = :\"Data Abate\", x = :\"OLD_Número Ordem\" || :\"Data Abate\"",
         "set data_abate = $1, x = $2 || $1", {"Data Abate", "OLD_Número Ordem"}},
    };
    for (const auto &c : cases) {
        TranslatedSql t = translateParams(QString::fromUtf8(c.in));
        EXPECT_EQ(t.text.toStdString(), c.out);
        EXPECT_EQ(t.paramNames, c.names) << c.in;
    }
}

// An empty string counts as comments only. The keyword is found past comments, blanks and an
// opening parenthesis, and comes back in upper case.
TEST(SqlText, CommentOnlyStatementsAndKeywords) {
    EXPECT_TRUE(isOnlyComments(QStringLiteral("  /* nada */ \n -- nada\n")));
    EXPECT_TRUE(isOnlyComments(QString()));
    EXPECT_FALSE(isOnlyComments(QStringLiteral("/* x */ delete from t")));
    EXPECT_EQ(firstKeyword(QStringLiteral("/*PRG# 3356*/\n ( select 1")), QStringLiteral("SELECT"));
    EXPECT_EQ(firstKeyword(QStringLiteral("-- c\nWith x as (select 1) select * from x")), QStringLiteral("WITH"));
}
