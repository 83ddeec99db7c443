/*
 * Checks the way from criteria picked by a user to a filtered list, in two generations of filter
 * dialog and in the code that builds their SQL. Marker lines in the list's statement show where
 * conditions go and where the sort begins; conditions are written between them and typed values
 * travel as bound parameters. The newer dialog changes the dataset itself on OK, while the older
 * one returns a statement and parameters that the caller then applies. Callbacks and scripted
 * answers are registered before Filtro is called, because it waits for the user. Expected counts
 * and ids depend on the rows of the shared person fixture.
 */
#include "framework/core/filtersql.h"
#include "framework/core/sqlmarkers.h"
#include "framework/filter.h"
#include "framework/filtroglobal.h"
#include "framework/filtroglobal2.h"
#include "pessoa_fixture.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace valto;
using namespace valto::ui;
using filter::CriterionRow;

namespace {

// The columns a criterion may name. The type decides how typed text is converted, as when a value
// for nascimento becomes a date, and names match in any letter case, so NOME finds nome.
const std::vector<filter::FieldInfo> kFields{{QStringLiteral("id"), db::FieldType::Integer, {}},
                                             {QStringLiteral("nome"), db::FieldType::String, {}},
                                             {QStringLiteral("nascimento"), db::FieldType::Date, {}}};

class FilterTest : public test::PessoaTest {
protected:
    void SetUp() override {
        PessoaTest::SetUp();
        // Each marker is a line of its own, with the one for conditions ahead of the one for the
        // sort, so that a filter can be added or replaced without touching ORDER BY.
        list.setSql(QStringList{QStringLiteral("select id, nome, valor, nascimento from pessoa"), kMarkerWhere,
                                kMarkerOrderBy, QStringLiteral("ORDER BY id")});
        list.open();
    }

    // Fills a row as the user would, in the dialog's own dataset. The operator has to be set
    // before the values, because changing it clears those it does not use.
    void addCriterio(TF_FiltroGlobal2 &dlg, const CriterionRow &r) {
        dlg.Q_Criterio->append();
        dlg.Q_Criterio->fieldByName(QStringLiteral("conector")).setValue(r.conector);
        dlg.Q_Criterio->fieldByName(QStringLiteral("campo")).setValue(r.campo);
        dlg.Q_Criterio->fieldByName(QStringLiteral("operador")).setValue(r.operador);
        dlg.Q_Criterio->fieldByName(QStringLiteral("valor1")).setValue(r.valor1);
        dlg.Q_Criterio->fieldByName(QStringLiteral("valor2")).setValue(r.valor2);
        dlg.Q_Criterio->post();
    }

    // Runs the newer dialog's Filtro with OK pressed.
    void filtra(TF_FiltroGlobal2 &dlg) {
        // Registered first, since Filtro does not return until something presses a button. OK is
        // pressed only once, so Filtro must also come back after a criterion is refused.
        whenModal([&](QWidget *) { dlg.B_OK->click(); });
        dlg.Filtro(list);
    }

    // Points to the base fixture's connection, which is built earlier and destroyed later than
    // this member.
    db::Query list{&database};
};

} // namespace

// One criterion of each kind goes through the builder at once, so that the numbering of parameters
// across lines is checked along with the lines themselves.
TEST(FilterSql, CriteriaBecomeBoundLines) {
    // Two traps: the inner query already uses the name CRITERIO_1, and an earlier filter with its
    // own parameter stands after the marker. The first must not be bound twice, and the second
    // must disappear.
    const QStringList sql{QStringLiteral("select * from (select * from t where a = :CRITERIO_1) t"), kMarkerWhere, QStringLiteral("WHERE  \"id\" = :OLD"),
                          kMarkerOrderBy, QStringLiteral("ORDER BY 1")};
    filter::CriteriaFilter f = filter::buildCriteriaFilter(
        sql,
        {{QStringLiteral("E"), QStringLiteral("NOME"), QStringLiteral("IGUAL"), QStringLiteral(" O'Brien "), {}},
         {QStringLiteral("OU"), QStringLiteral("id"), QStringLiteral("MAIOR"), QStringLiteral("10"), {}},
         {QStringLiteral("E"), QStringLiteral("id"), QStringLiteral("DENTRO"), QStringLiteral("1, 2,3"), {}},
         {QStringLiteral("E"), QStringLiteral("nascimento"), QStringLiteral("ENTRE"), QStringLiteral("01/01/2024"),
          QStringLiteral("31/01/2024")},
         {QStringLiteral("OU"), QStringLiteral("nome"), QStringLiteral("NULO"), QStringLiteral("x"), {}},
         {QStringLiteral("E"), QStringLiteral("id"), QStringLiteral("CONTENDO"), QStringLiteral("5"), {}}},
        kFields);
    // The first condition drops its connector, and its parameter becomes CRITERIO__1 because
    // CRITERIO_1 is taken; later numbers are free and stay plain. The list '1, 2,3' splits into
    // three parameters. NULO ignores the 'x' it was given, and CONTENDO on a number needs the cast
    // because LIKE compares text.
    EXPECT_EQ(f.lines, (QStringList{sql[0], kMarkerWhere, QStringLiteral("WHERE "),
                                    QStringLiteral("  \"nome\" = :CRITERIO__1"),
                                    QStringLiteral("OR  \"id\" > :CRITERIO_2"),
                                    QStringLiteral("AND  \"id\" IN (:CRITERIO_3, :CRITERIO_4, :CRITERIO_5)"),
                                    QStringLiteral("AND  \"nascimento\" BETWEEN :CRITERIO_6 AND :CRITERIO_7"),
                                    QStringLiteral("OR  \"nome\" IS NULL "),
                                    QStringLiteral("AND  CAST(\"id\" AS text) LIKE :CRITERIO_8")}));
    EXPECT_EQ(f.orderPart, (QStringList{kMarkerOrderBy, QStringLiteral("ORDER BY 1")}));
    // The test statement adds a condition that is never true, so the server can check it without
    // returning rows.
    EXPECT_EQ(f.testLines().last(), QStringLiteral("AND 1 = 0"));
    // One for the name, one for MAIOR, three for the list, two for the range, none for NULO and
    // one for CONTENDO.
    ASSERT_EQ(f.values.count(), 8);
    // The blanks around the typed text are gone, and the quote is not doubled because the value is
    // bound.
    EXPECT_EQ(f.values[0].value(), QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(f.values[3].value(), QVariant(QStringLiteral("2")));
    EXPECT_EQ(f.values[5].value(), QVariant(QDate(2024, 1, 1)));
    EXPECT_EQ(f.values[6].value(), QVariant(QDate(2024, 1, 31)));
    // The wildcards belong to the value, not to the SQL line.
    EXPECT_EQ(f.values[7].value(), QVariant(QStringLiteral("%5%")));

    // A column that is not the query's own never reaches the statement.
    EXPECT_THROW(filter::buildCriteriaFilter(sql, {{{}, QStringLiteral("id\"; drop"), QStringLiteral("IGUAL"), {}, {}}},
                                             kFields),
                 Error);
    try {
        // The first date is valid and only the second is not, so both ends of a range must be
        // checked.
        filter::buildCriteriaFilter(sql, {{{}, QStringLiteral("nascimento"), QStringLiteral("ENTRE"),
                                           QStringLiteral("01/02/2024"), QStringLiteral("31/02/2024")}},
                                    kFields);
        ADD_FAILURE() << "no date error";
    } catch (const filter::InvalidDate &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    }
    // Without rows the earlier filter goes and the sort stays.
    filter::CriteriaFilter none = filter::buildCriteriaFilter(sql, {}, kFields);
    // The marker for conditions goes together with the filter; only the query and its sort remain.
    EXPECT_EQ(none.finalLines(), (QStringList{sql[0], kMarkerOrderBy, QStringLiteral("ORDER BY 1")}));
    // With no condition left to extend, the test line must open a WHERE of its own instead of
    // starting with AND.
    EXPECT_EQ(none.testLines().last(), QStringLiteral("WHERE 1 = 0"));
}

// A new row starts with connector E, operator IGUAL and the dialog's default column. Changing the
// operator then clears only what the new one cannot use: from ENTRE to MAIOR the second value goes
// and the first stays, and NULO clears the first as well.
TEST_F(FilterTest, NewRowsGetDefaultsAndOperatorsClearUnusedValues) {
    TF_FiltroGlobal2 dlg;
    dlg.CampoDefault = QStringLiteral("id");
    dlg.Q_Criterio->append();
    EXPECT_EQ(dlg.Q_Criterio->fieldByName(QStringLiteral("conector")).asString(), QStringLiteral("E"));
    EXPECT_EQ(dlg.Q_Criterio->fieldByName(QStringLiteral("operador")).asString(), QStringLiteral("IGUAL"));
    EXPECT_EQ(dlg.Q_Criterio->fieldByName(QStringLiteral("campo")).asString(), QStringLiteral("id"));
    dlg.Q_Criterio->fieldByName(QStringLiteral("operador")).setValue(QStringLiteral("ENTRE"));
    dlg.Q_Criterio->fieldByName(QStringLiteral("valor1")).setValue(QStringLiteral("1"));
    dlg.Q_Criterio->fieldByName(QStringLiteral("valor2")).setValue(QStringLiteral("2"));
    dlg.Q_Criterio->fieldByName(QStringLiteral("operador")).setValue(QStringLiteral("MAIOR"));
    EXPECT_TRUE(dlg.Q_Criterio->fieldByName(QStringLiteral("valor2")).isNull());
    EXPECT_EQ(dlg.Q_Criterio->fieldByName(QStringLiteral("valor1")).asString(), QStringLiteral("1"));
    dlg.Q_Criterio->fieldByName(QStringLiteral("operador")).setValue(QStringLiteral("NULO"));
    EXPECT_TRUE(dlg.Q_Criterio->fieldByName(QStringLiteral("valor1")).isNull());
    dlg.Q_Criterio->post();
    // Whether a cell can be edited follows the operator of its row, here NULO. Column 1 is checked
    // as well, to show that the row as a whole is not locked.
    DatasetModel *m = dlg.DBCtrlGrid1->datasetModel();
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable); // VALOR1 under NULO
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable); // VALOR2 without ENTRE
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(FilterTest, CriteriaFilterTheListWithBoundValuesAndKeepTheSort) {
    TF_FiltroGlobal2 dlg;
    // The name holds a quote and a percent sign. Under IGUAL both are ordinary characters, so
    // exactly one row has to match.
    addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("nome"), QStringLiteral("IGUAL"), QStringLiteral("O'Brien 10% off"), {}});
    addCriterio(dlg, {QStringLiteral("OU"), QStringLiteral("id"), QStringLiteral("MAIOR"), QStringLiteral("300"), {}});
    filtra(dlg);
    ASSERT_TRUE(dlg.OK);
    EXPECT_TRUE(list.active());
    // Row 150 matches by name and the other three by id. As 150 also comes first, the original
    // sort is still in force.
    EXPECT_EQ(list.recordCount(), 4); // 150, 301, 302, 303
    EXPECT_EQ(list.fieldByName(QStringLiteral("id")).asInteger(), 150);
    EXPECT_EQ(list.sql().last(), QStringLiteral("ORDER BY id"));
    EXPECT_FALSE(list.sqlText().contains(QLatin1String("Brien"))); // the value is bound, not in the text

    // A later filter replaces the earlier one; a date range binds dates.
    TF_FiltroGlobal2 again;
    addCriterio(again, {QStringLiteral("E"), QStringLiteral("nascimento"), QStringLiteral("ENTRE"),
                        QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024")});
    filtra(again);
    ASSERT_TRUE(again.OK);
    EXPECT_EQ(list.recordCount(), 31); // 2 to 31 January, and one more on the 15th
    // A second marker would mean that the new filter had been added beside the old one instead of
    // replacing it.
    EXPECT_EQ(list.sql().count(kMarkerWhere), 1);

    // OK without rows removes the filter and keeps the sort.
    TF_FiltroGlobal2 clear;
    // No criterion was added, so OK runs with an empty grid.
    filtra(clear);
    EXPECT_TRUE(clear.OK);
    EXPECT_EQ(list.recordCount(), 303);
    EXPECT_EQ(list.sql(), (QStringList{QStringLiteral("select id, nome, valor, nascimento from pessoa"), kMarkerOrderBy,
                                       QStringLiteral("ORDER BY id")}));
}

// Three ways to end without a filter: a value that is no number, a date that does not exist, and
// cancel. They run one after another on the same list, which is compared only at the end, so a
// change made by any of them would show.
TEST_F(FilterTest, BadCriterionOrDateLeavesTheListAlone) {
    const QStringList before = list.sql();
    {
        TF_FiltroGlobal2 dlg;
        addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("valor"), QStringLiteral("MAIOR"), QStringLiteral("abc"), {}});
        // The script lives only inside this block, so the message expected here cannot answer for
        // the next case.
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Erro no Critério de Seleção!"));
        filtra(dlg);
        // The newer dialog closes after the message and reports failure through OK; the older one
        // stays open, as a later test shows.
        EXPECT_FALSE(dlg.OK);
        EXPECT_EQ(dialogs.shown().at(0).icon, ui::Icon::Critical);
    }
    {
        TF_FiltroGlobal2 dlg;
        addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("nascimento"), QStringLiteral("ENTRE"),
                          QStringLiteral("01/02/2024"), QStringLiteral("31/02/2024")});
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
        filtra(dlg);
        EXPECT_FALSE(dlg.OK);
    }
    {
        TF_FiltroGlobal2 dlg; // cancel
        addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("id"), QStringLiteral("IGUAL"), QStringLiteral("1"), {}});
        whenModal([&](QWidget *) { dlg.B_Cancela->click(); });
        dlg.Filtro(list);
        EXPECT_FALSE(dlg.OK);
    }
    EXPECT_EQ(list.sql(), before);
    EXPECT_TRUE(list.active());
    EXPECT_EQ(list.recordCount(), 303);
}

// Follows one filter through the older dialog: pick a column, type a value, add a sort, press OK,
// then apply the returned statement. The dialog leaves the list alone until that last step.
TEST_F(FilterTest, OlderFilterComposesBoundCriterionAndSort) {
    TF_FiltroGlobal dlg;
    // This text is wrapped as a subquery in the result, so the conditions and the sort work on its
    // output columns.
    dlg.SQL_MAINTABLE = QStringLiteral("select id, nome, valor, nascimento from pessoa");
    test::ScriptedDialogs dialogs;
    // Expressao asks for the value in an input box with this title, and the script types the
    // answer.
    dialogs.expectInput(QStringLiteral("Valor igual a"), QStringLiteral("O'Brien 10% off"));
    whenModal([&](QWidget *) {
        dlg.ListFieldWhere->setCurrentItem(dlg.ListFieldWhere->findItems(QStringLiteral("nome"), Qt::MatchExactly).at(0));
        dlg.Expressao(QStringLiteral("Valor igual a"), QStringLiteral("="));
        // The memo shows the criterion as readable SQL with the quote doubled, whereas the
        // returned statement carries :FILTRO_1 in place of the value.
        EXPECT_EQ(dlg.MemoWhere->toPlainText(), QStringLiteral(" \"nome\" = 'O''Brien 10% off'"));
        dlg.ListFieldOrder->setCurrentItem(dlg.ListFieldOrder->findItems(QStringLiteral("id"), Qt::MatchExactly).at(0));
        dlg.ckDesc->setChecked(true);
        dlg.B_Adiciona->click();
        // The chosen sort is held as plain 'id desc'; the quotes around the column appear only in
        // the final statement.
        EXPECT_EQ(dlg.OrderSelect(), QStringList{QStringLiteral("id desc")});
        dlg.B_OK->click();
    });
    const QString result = dlg.Filtro(list, false);
    EXPECT_EQ(result, QStringLiteral("SELECT * FROM ( select id, nome, valor, nascimento from pessoa) X where ( \"nome\" = "
                                     ":FILTRO_1)/* Clausula ORDER BY */ order by \"id\" desc"));
    // True means that the list was changed; the next test covers the case where it is not.
    EXPECT_TRUE(filter::applyFilterResult(list, result, dlg.ResultParams));
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(QStringLiteral("id")).asInteger(), 150);
}

// Two filters of the same shape give the same SQL, because the value is a parameter. Comparing
// texts alone would take the step from Pessoa 001 to Pessoa 002 for no change and keep the old
// rows, so the values have to be compared too. Only the third call repeats both and returns false.
TEST_F(FilterTest, SameShapeWithANewValueIsStillApplied) {
    db::Query wrapped(&database);
    wrapped.setSql(QStringLiteral("select id, nome, valor, nascimento from pessoa"));
    wrapped.open();
    // Hides the fixture's method of the same name. A new dialog is built on each call, so nothing
    // carries over except the state of the query.
    auto filtra = [&](const QString &nome) {
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = QStringLiteral("select id, nome, valor, nascimento from pessoa");
        // A criterion is put together from pieces of SQL and values kept apart, which is what lets
        // the value be bound later.
        filter::Criterion c;
        c.appendSql(QStringLiteral(" \"nome\" = "));
        c.appendValue(nome);
        dlg.setCriterio(c);
        // No callback is registered here, so with true the call has to return without waiting for
        // a user.
        const QString result = dlg.Filtro(wrapped, true);
        return filter::applyFilterResult(wrapped, result, dlg.ResultParams);
    };
    EXPECT_TRUE(filtra(QStringLiteral("Pessoa 001")));
    EXPECT_EQ(wrapped.fieldByName(QStringLiteral("id")).asInteger(), 1);
    const QString text = wrapped.sqlText();
    EXPECT_TRUE(filtra(QStringLiteral("Pessoa 002"))); // same text, new value
    EXPECT_EQ(wrapped.sqlText(), text);
    EXPECT_EQ(wrapped.fieldByName(QStringLiteral("id")).asInteger(), 2);
    EXPECT_FALSE(filtra(QStringLiteral("Pessoa 002"))); // nothing changed
}

TEST_F(FilterTest, OlderFilterRejectsABadCriterionAndKeepsTheDialogOpen) {
    TF_FiltroGlobal dlg;
    dlg.SQL_MAINTABLE = QStringLiteral("select id, nome, valor, nascimento from pessoa");
    filter::Criterion c;
    c.appendSql(QStringLiteral(" \"valor\" > "));
    c.appendValue(QStringLiteral("abc"));
    dlg.setCriterio(c);
    test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"));
    // After the refused OK the dialog is still on screen, so the callback must cancel it as well,
    // or Filtro would never return.
    whenModal([&](QWidget *) {
        dlg.B_OK->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.B_Restaurar->click();
        dlg.B_Cancela->click();
    });
    // A cancelled dialog hands back the list's present statement, which a caller can treat as no
    // change.
    EXPECT_EQ(dlg.Filtro(list, false), list.sqlText());
}

// In PostgreSQL a failed statement aborts the whole transaction unless it is rolled back to a
// savepoint. Trying out a bad criterion must therefore not cost the caller the work already done
// in that transaction.
TEST_F(FilterTest, AFailedTestInsideTheCallersTransactionLeavesItUsable) {
    database.startTransaction();
    database.exec(QStringLiteral("update pessoa set nome = 'Alterado' where id = 1"));
    TF_FiltroGlobal2 dlg;
    addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("valor"), QStringLiteral("IGUAL"), QStringLiteral("x"), {}});
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect(QStringLiteral("Erro no Critério de Seleção!"));
        filtra(dlg);
    }
    // Run on the same connection, this query would itself fail if the transaction were aborted,
    // and it would show the old name if the update had been rolled back.
    EXPECT_EQ(database.scalar(QStringLiteral("select nome from pessoa where id = 1")).toString(), QStringLiteral("Alterado"));
    database.commit();
    // A separate connection sees the new name only because the commit went through.
    EXPECT_EQ(tdb.adminScalar("select nome from pessoa where id = 1"), "Alterado");
}

// Runs the same three fields in both dialog frames. Enter leaves a line edit in either, but in a
// multi-line memo only TFilter5 moves on; TFilter lets the memo insert a line break.
TEST_F(FilterTest, EnterMovesToTheNextField) {
    for (bool frame5 : {true, false}) {
        std::unique_ptr<TFilter5> dlg(frame5 ? new TFilter5 : new TFilter);
        // The dialog is the parent and deletes these widgets. They are created in the order in
        // which focus should pass, since Qt builds its focus chain from that order.
        auto *a = new QLineEdit(dlg.get());
        auto *memo = new QPlainTextEdit(dlg.get());
        auto *b = new QLineEdit(dlg.get());
        dlg->layout()->addWidget(a);
        dlg->layout()->addWidget(memo);
        dlg->layout()->addWidget(b);
        dlg->show();
        // A widget gets keyboard focus only in the active window, so this comes before setFocus.
        QApplication::setActiveWindow(dlg.get());
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        EXPECT_TRUE(memo->hasFocus()) << frame5;
        QTest::keyClick(memo, Qt::Key_Return);
        // the older frame leaves Enter to the memo
        EXPECT_EQ(b->hasFocus(), frame5);
        // Shows where the key went: a line break in the memo for the older frame, no text at all
        // for the newer one.
        EXPECT_EQ(memo->toPlainText(), frame5 ? QString() : QStringLiteral("\n"));
        EXPECT_EQ(dlg->windowTitle(), frame5 ? QStringLiteral("Filter5") : QStringLiteral("Filter"));
        dlg->B_OK->click();
        EXPECT_FALSE(dlg->isVisible());
    }
}

// Every criterion runs against every form of statement with the same expected count, so neither
// the place of the added condition nor the statement's own WHERE may change the result.
TEST_F(FilterTest, ValuesTypedAsTheGridShowsThemFilterStatementsWithOrWithoutTheirOwnWhere) {
    // The second ends in a comment containing the word where, which must not count as a clause and
    // would swallow anything added on the same line. The third has one WHERE inside the subquery
    // and another of its own.
    const QString statements[] = {
        QStringLiteral("select id, nome, valor, nascimento from pessoa"),
        QStringLiteral("select id, nome, valor, nascimento from pessoa where id > 0 -- where"),
        QStringLiteral("select * from (select id, nome, valor, nascimento from pessoa where 1 = 1) x\n WHERE 1 = 1"),
    };
    // Numbers are typed with a comma for decimals and dots for thousands, so '3.000,00' means
    // three thousand. CONTENDO and FINALIZADO compare with the text on screen, which depends on
    // the display format: '1.025' is found only where 1025 is shown with its thousands dot.
    struct Caso {
        const char *formato, *campo, *operador, *valor1, *valor2;
        int linhas;
    } casos[] = {
        {"", "valor", "IGUAL", "10,25", "", 1},
        {"#,##0.00", "valor", "MAIOR IGUAL", "3.000,00", "", 8},
        {"", "valor", "ENTRE", "10,25", "30,75", 3},
        {"", "valor", "CONTENDO", "20,5", "", 1},          // 20,50 shows as 20,5
        {"#,##0.00", "valor", "CONTENDO", "1.025", "", 1}, // 1.025,00
        {"#,##0.00", "valor", "FINALIZADO", ",50", "", 75},
        {"", "nascimento", "CONTENDO", "/01/2024", "", 31},
        {"", "nascimento", "IGUAL", "15/01/2024", "", 2},
        {"", "nome", "CONTENDO", "O'Brien 10", "", 2},
    };
    for (const QString &statement : statements) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(statement.toStdString() + " / " + c.campo + " " + c.operador + " " + c.valor1);
            // The previous case left its filter in the list, so the statement is set afresh each
            // time.
            list.close();
            list.setSql(QStringList{statement, kMarkerWhere, kMarkerOrderBy, QStringLiteral("ORDER BY id")});
            list.open();
            // Set in every round, also when empty, so that no format remains from the case before.
            list.fieldByName(QStringLiteral("valor")).def().displayFormat = QString::fromUtf8(c.formato);
            test::ScriptedDialogs dialogs; // any message fails
            TF_FiltroGlobal2 dlg;
            addCriterio(dlg, {QStringLiteral("E"), QString::fromUtf8(c.campo), QString::fromUtf8(c.operador),
                              QString::fromUtf8(c.valor1), QString::fromUtf8(c.valor2)});
            filtra(dlg);
            EXPECT_TRUE(dlg.OK);
            EXPECT_EQ(list.recordCount(), c.linhas);
        }
        // OU inside the statement's own condition: only rows that pass both
        list.close();
        // A second WHERE at the same level would be invalid SQL, so a statement that has one gets
        // an 'and' instead. The line break before it keeps the condition out of the trailing
        // comment.
        const QString propria = hasTopLevelWhere(statement) ? QStringLiteral("\n and id > 100") : QStringLiteral(" where id > 100");
        list.setSql(QStringList{statement + propria, kMarkerWhere, kMarkerOrderBy, QStringLiteral("ORDER BY id")});
        list.open();
        TF_FiltroGlobal2 dlg;
        addCriterio(dlg, {QStringLiteral("E"), QStringLiteral("nome"), QStringLiteral("IGUAL"), QStringLiteral("Maria abc"), {}});
        addCriterio(dlg, {QStringLiteral("OU"), QStringLiteral("id"), QStringLiteral("IGUAL"), QStringLiteral("1"), {}});
        filtra(dlg);
        EXPECT_TRUE(dlg.OK);
        // Row 1 meets the OU criterion but not id > 100. Without parentheses around the criteria,
        // AND would bind tighter than OR and row 1 would come back as well, giving two rows.
        EXPECT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.fieldByName(QStringLiteral("id")).asInteger(), 302);
    }
}

// The same reading of typed values as in the newer dialog, with matching counts: 31 for
// '/01/2024', 8 for '3.000,00' and one each for '10,25' and '20,5'.
TEST_F(FilterTest, OlderFilterTakesValuesTypedAsTheGridShowsThem) {
    struct Caso {
        const char *campo, *titulo, *operador; // no operador: "Contendo"
        const char *valor;
        int linhas;
    } casos[] = {
        {"nascimento", "Contendo", nullptr, "/01/2024", 31},
        {"valor", "Contendo", nullptr, "20,5", 1},
        {"valor", "Valor igual a", "=", "10,25", 1},
        {"valor", "Maior ou igual a", ">=", "3.000,00", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.titulo + " " + c.valor);
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = QStringLiteral("select id, nome, valor, nascimento from pessoa");
        test::ScriptedDialogs dialogs;
        // Both ways of adding a criterion ask for the value in an input box, and the title has to
        // match the one scripted here.
        dialogs.expectInput(QString::fromUtf8(c.titulo), QString::fromUtf8(c.valor));
        whenModal([&](QWidget *) {
            // The column is selected first because the calls below are given only the comparison,
            // not the column it applies to.
            dlg.ListFieldWhere->setCurrentItem(
                dlg.ListFieldWhere->findItems(QString::fromUtf8(c.campo), Qt::MatchExactly).at(0));
            if (c.operador) dlg.Expressao(QString::fromUtf8(c.titulo), QString::fromUtf8(c.operador));
            else dlg.ExpressaoLike(2);
            dlg.B_OK->click();
        });
        const QString result = dlg.Filtro(list, false);
        // The dialog only returns a statement, so the count below would still be that of the
        // earlier list without this step.
        filter::applyFilterResult(list, result, dlg.ResultParams);
        EXPECT_EQ(list.recordCount(), c.linhas) << result.toStdString();
    }
}

// The row version a list reads for its lost-update guard is no column to
// filter or sort by, in either dialog.
TEST_F(FilterTest, NeitherDialogOffersTheRowVersion) {
    db::Query versionada(&database);
    // xmin is the PostgreSQL system column holding the transaction that wrote the row version, so
    // it changes with every update.
    versionada.setSql(QStringList{QStringLiteral("select id, nome, xmin::text as versao_registro from pessoa"), kMarkerWhere,
                                  kMarkerOrderBy});
    versionada.open();
    TF_FiltroGlobal2 novo;
    whenModal([&](QWidget *) {
        // Looked at while the dialog is open, when the list of columns has been read from the
        // dataset.
        EXPECT_EQ(novo.Campos, (QStringList{QStringLiteral("id"), QStringLiteral("nome")}));
        novo.B_Cancela->click();
    });
    novo.Filtro(versionada);
    TF_FiltroGlobal antigo;
    // The older dialog gets its statement separately, so the version column has to be in this text
    // too for the check to mean anything.
    antigo.SQL_MAINTABLE = QStringLiteral("select id, nome, xmin::text as versao_registro from pessoa");
    whenModal([&](QWidget *) {
        for (QListWidget *l : {antigo.ListFieldWhere, antigo.ListFieldOrder}) {
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_EQ(l->count(), 2);
            // Unlike the exact match used elsewhere, this one ignores letter case, so the column
            // would also be found if it were listed in capitals.
            EXPECT_TRUE(l->findItems(QStringLiteral("versao_registro"), Qt::MatchFixedString).isEmpty());
        }
        antigo.B_Cancela->click();
    });
    antigo.Filtro(versionada, false);
}
