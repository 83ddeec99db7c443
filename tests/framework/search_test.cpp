/*
 * Checks the search dialogs from the SQL they build up to the value they return. The first tests
 * call the text functions directly, without a database; the others open real dialogs over the
 * pessoa table supplied by the fixture. Since Open blocks in a modal loop, each test first hands
 * whenModal the steps to perform, and those steps must end by accepting or cancelling for Open to
 * return. The statement is kept as a list of lines with markers, and every new search or sort
 * replaces what stands after its marker.
 */
#include "framework/core/searchsql.h"
#include "framework/core/sqlmarkers.h"
#include "framework/pesquisaglobal.h"
#include "framework/pesquisaglobal5report.h"
#include "pessoa_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace valto;
using namespace valto::ui;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SearchTest : public test::PessoaTest {};

int whereLines(const QStringList &sql) {
    const int w = sql.indexOf(kMarkerWhere), o = sql.indexOf(kMarkerOrderBy);
    int n = 0;
    for (int i = w + 1; i < o; ++i)
        if (sql[i].startsWith(QLatin1String("WHERE "))) ++n;
    // Any other line among the conditions makes the two counts differ and gives -1, so a leftover
    // fragment cannot pass for a correct count.
    return o - w - 1 == n ? n : -1;
}

} // namespace

// The value travels as a bound parameter, so the quote in a'b stays single and needs no escaping.
// Spaces around it are dropped before the wildcards are added.
TEST(SearchSql, PredicadoBindsTheTrimmedValue) {
    struct Case { const char *op; const char *sql; const char *value; };
    // An operator outside the known list, as in the last case, falls back to "=" and its text does
    // not reach the statement.
    const Case cases[] = {{"Contendo", "LIKE :P", "%a'b%"}, {"Iniciado", "LIKE :P", "a'b%"},
                          {"Finalizado", "LIKE :P", "%a'b"}, {"<=", "<= :P", "a'b"},
                          {"; drop table x", "= :P", "a'b"}};
    for (const Case &c : cases) {
        search::Predicate p = search::predicado(QString::fromUtf8(c.op), QStringLiteral("  a'b "), QStringLiteral("P"));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.op;
        EXPECT_EQ(p.value.toString(), QString::fromUtf8(c.value)) << c.op;
    }
}

// Percent sign, underscore and backslash are special to LIKE, so each gets a backslash in front
// and the wildcards are added outside. The C++ literals double every backslash: "c:\\x" is c:\x as
// typed. Empty text in the middle position gives %%, which matches any text.
TEST(SearchSql, LikePatternsTakeWildcardsAsTyped) {
    struct Case { search::Encaixe onde; const char *texto; const char *padrao; };
    const Case cases[] = {{search::Encaixe::Meio, "10%", "%10\\%%"},
                          {search::Encaixe::Inicio, "a_b", "a\\_b%"},
                          {search::Encaixe::Fim, "c:\\x", "%c:\\\\x"},
                          {search::Encaixe::Meio, "", "%%"}};
    for (const Case &c : cases)
        EXPECT_EQ(search::padraoLike(QString::fromUtf8(c.texto), c.onde), QString::fromUtf8(c.padrao)) << c.texto;
}

TEST(SearchSql, MarkersKeepOneConditionAndOneSort) {
    QStringList sql{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 a"), QStringLiteral(")"), kMarkerWhere,
                    kMarkerOrderBy};
    setWhere(sql, {QStringLiteral("WHERE x = :a")});
    setWhere(sql, {QStringLiteral("WHERE y = :a")});
    setOrderBy(sql, QStringLiteral("Có\"digo"), QString(), WhereMarker::Never);
    setOrderBy(sql, QStringLiteral("a"), QString(), WhereMarker::Never);
    EXPECT_EQ(sql.mid(3), (QStringList{kMarkerWhere, QStringLiteral("WHERE y = :a"), kMarkerOrderBy,
                                       QStringLiteral("ORDER BY \"a\"")}));
}

TEST_F(SearchTest, SingleMatchWithQuoteAndPercentIsAcceptedAtOnce) {
    TF_PesquisaGlobal5 dlg;
    // Registered before Open, because these steps run once the dialog is already in its modal
    // loop.
    whenModal([&](QWidget *) {
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("="));
        // The search button stays disabled until something is typed.
        EXPECT_FALSE(dlg.B_Localiza()->isEnabled());
        dlg.Word_Search->setText(QStringLiteral("  o'brien 10% off "));
        EXPECT_TRUE(dlg.B_Localiza()->isEnabled());
        dlg.B_Localiza()->click(); // one row: the dialog accepts by itself
    });
    // The numbers are the result column (1, id), the column searched at first (2, nome) and the
    // initial operator (4, "=").
    const QVariant v = dlg.Open(QStringLiteral("select id, nome from pessoa"), 1, 2, 4, pgWordSearch);
    EXPECT_EQ(v.toInt(), 150);
    // The query is closed again by the time Open returns, so the result has to be taken from the
    // returned value.
    EXPECT_FALSE(dlg.Query->active());
}

TEST_F(SearchTest, ContendoFindsAPercentSignAsTyped) {
    TF_PesquisaGlobal5 dlg;
    whenModal([&](QWidget *) {
        dlg.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        // If the percent sign acted as a wildcard, this would match every name containing a 0,
        // such as "Pessoa 001", and the dialog would stay open.
        dlg.Word_Search->setText(QStringLiteral("0%"));
        dlg.Pesquisa(); // only "o'brien 10% off": one row, accepted at once
    });
    EXPECT_EQ(dlg.Open(QStringLiteral("select id, nome from pessoa"), 1, 2, 3, pgWordSearch).toInt(), 150);
}

TEST_F(SearchTest, RepeatedSearchesKeepOneConditionAndCancelReturnsNull) {
    TF_PesquisaGlobal5 dlg;
    whenModal([&](QWidget *) {
        dlg.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        dlg.Word_Search->setText(QStringLiteral("'brien 10"));
        dlg.Pesquisa();
        EXPECT_TRUE(dlg.isVisible()); // two rows: the user chooses
        EXPECT_EQ(dlg.Query->recordCount(), 2);
        EXPECT_EQ(dlg.Query->recNo(), 0);
        EXPECT_EQ(whereLines(dlg.Query->sql()), 1);
        dlg.ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
        // The case differs from the stored names. The prefix matches one hundred rows, the names
        // numbered 200 to 299, so id 200 comes first after the sort below.
        dlg.Word_Search->setText(QStringLiteral("pessoa 2"));
        dlg.Pesquisa();
        EXPECT_EQ(whereLines(dlg.Query->sql()), 1);
        EXPECT_EQ(dlg.Query->recordCount(), 100);
        // sorted by the clicked title, the condition staying
        emit dlg.DBGrid1->titleClicked(0, QStringLiteral("id"));
        EXPECT_EQ(whereLines(dlg.Query->sql()), 1);
        EXPECT_EQ(dlg.Query->sql().last(), QStringLiteral("ORDER BY \"id\""));
        EXPECT_EQ(dlg.Query->fieldByName(QStringLiteral("id")).asInteger(), 200);
        dlg.B_Cancela->click();
    });
    // The order column is matched to the statement's own column names.
    const QVariant v = dlg.Open(QStringLiteral("select id, nome from pessoa"), 1, 2, 3, pgWordSearch, QStringLiteral("NOME"));
    // Cancelling gives an invalid variant although the grid still has a current row.
    EXPECT_FALSE(v.isValid());
}

TEST_F(SearchTest, SecondDialogLeavesTheChoiceToTheUserAndHidesRowid) {
    TF_PesquisaGlobal2 dlg;
    whenModal([&](QWidget *) {
        // ROWID: hidden in the grid and absent from the columns, though counted by the default
        EXPECT_EQ(dlg.DBGrid1->datasetModel()->columnCount(), 2);
        EXPECT_EQ(dlg.ComboBox1->count(), 2);
        EXPECT_EQ(dlg.ComboBox1->findText(QStringLiteral("rowid"), Qt::MatchFixedString), -1);
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("Finalizado"));
        // The first column is the hidden rowid, so position 2 in Open means nome, and 3 is
        // "Finalizado" in this dialog.
        dlg.RadioIdentico->setChecked(true);
        dlg.Word_Search->setText(QStringLiteral("abc"));
        dlg.B_Pesquisa()->click();
        // Unlike the other dialog, this one does not accept a single match by itself; the user
        // still has to confirm.
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(dlg.Query->recordCount(), 1); // "Maria abc", not "Joana abcd"
        dlg.B_OK->click();
    });
    const QVariant v = dlg.Open(QStringLiteral("select id as rowid, nome, valor from pessoa"), 1, 2, 3, pgWordSearch);
    // The hidden column can still be the result: this is the id selected as rowid.
    EXPECT_EQ(v.toInt(), 302);
}

TEST_F(SearchTest, AStatementThatFailsRaisesAndShowsNothing) {
    TF_PesquisaGlobal5 dlg;
    // The error comes out of Open before any modal loop starts, so no whenModal steps are needed.
    EXPECT_THROW(dlg.Open(QStringLiteral("select nada from pessoa"), 1, 1, 1, pgSingle), db::DbError);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(SearchTest, OldestDialogSortsAfterTheMarkerAndToggles) {
    TF_PesquisaGlobal dlg;
    // A statement whose own text holds "where" in a sub-select and a column name.
    dlg.Query->setSql(QStringList{
        QStringLiteral("select p.id, p.nome, (select count(*) from pessoa q where q.id < p.id) as nowhere"),
        QStringLiteral("  from pessoa p where upper(p.nome) like :WordSearch and p.id <= 20")});
    dlg.WordSearch = true;
    dlg.ResultField = 2;
    whenModal([&](QWidget *) {
        EXPECT_EQ(dlg.Query->recordCount(), 20);
        // The leading space must be dropped: no name ends in a space followed by 01, but "Pessoa
        // 001" ends in 01.
        dlg.Word_Search->setText(QStringLiteral(" 01"));
        dlg.RadioFinalizado->setChecked(true);
        dlg.B_Pesquisa->click();
        EXPECT_EQ(dlg.Query->recordCount(), 1); // "Pessoa 001"
        dlg.RadioConteudo->setChecked(true);
        dlg.Word_Search->setText(QStringLiteral("pessoa"));
        dlg.Pesquisa();
        dlg.CliqueTitulo(QStringLiteral("nowhere"));
        EXPECT_EQ(dlg.Query->fieldByName(QStringLiteral("nowhere")).asInteger(), 0);
        dlg.CliqueTitulo(QStringLiteral("nowhere")); // the second click turns the order round
        EXPECT_EQ(dlg.Query->fieldByName(QStringLiteral("nowhere")).asInteger(), 19);
        EXPECT_EQ(dlg.Query->recordCount(), 20);
        EXPECT_EQ(dlg.Query->sql().last(), QStringLiteral("ORDER BY \"nowhere\" DESC /* ORDER DESC */"));
        {
            // a sort the statement cannot take: message and the statement as it was
            test::ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Erro no filtro!"));
            dlg.CliqueTitulo(QStringLiteral("sem coluna"));
        }
        // After the failed sort the previous one is back and the query is open again, so the user
        // can carry on from the same list.
        EXPECT_EQ(dlg.Query->sql().last(), QStringLiteral("ORDER BY \"nowhere\" DESC /* ORDER DESC */"));
        EXPECT_TRUE(dlg.Query->active());
        dlg.OK1->trigger();
    });
    const QVariant v = dlg.Open();
    // The descending sort put id 20 first, and ResultField 2 is its name. GetResults counts
    // columns from 1 and still answers after the dialog has closed.
    EXPECT_EQ(v.toString(), QStringLiteral("Pessoa 020"));
    EXPECT_EQ(dlg.GetResults(1).toInt(), 20);
    EXPECT_EQ(dlg.GetResults(3).toInt(), 19);
}

TEST_F(SearchTest, ReportSearchReturnsMarkedRowsAndFiltersActiveOnes) {
    TF_PesquisaGlobal5Report dlg;
    // The constant 0 named sel is the column that holds the marks. Ids 5 to 30 are 26 rows, three
    // of them inactive.
    dlg.parametrosPesquisa.Sql = QStringLiteral("select 0 as sel, id, nome, ativo from pessoa where id between 5 and 30");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    whenModal([&](QWidget *) {
        EXPECT_TRUE(dlg.pnlAtivo->isVisible()); // "ATIVO" in the statement
        EXPECT_TRUE(dlg.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(dlg.ComboBox1->count(), 2); // neither the mark nor the flag
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("nome"));
        EXPECT_EQ(dlg.Query->recordCount(), 23); // active rows only (10, 20, 30 are not)
        // Each click toggles a box: with both checked all 26 rows show, and unchecking the active
        // box then leaves the 3 inactive ones.
        dlg.chkInativos->click(); // both: every row
        EXPECT_EQ(dlg.Query->recordCount(), 26);
        dlg.chkAtivos->click(); // inactive ones only
        EXPECT_EQ(dlg.Query->recordCount(), 3);
        // With neither box checked there is no situation to search for, so the search answers with
        // a message.
        dlg.chkInativos->setChecked(false);
        {
            test::ScriptedDialogs dialogs;
            dialogs.expect(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
            dlg.Pesquisa();
        }
        dlg.chkAtivos->setChecked(true);
        dlg.Pesquisa();
        // Argument 1 marks every row and -1 inverts the marks. Row 0 is cleared in between, so the
        // inversion leaves it as the single marked row.
        dlg.MarcaTodos(1);
        dlg.DBGrid1->datasetModel()->setValueAt(0, 0, 0);
        dlg.MarcaTodos(-1); // only row 0 is marked now
        // Sets the mark through the check-state role, the way a click on the check box does,
        // rather than by writing the value directly.
        dlg.DBGrid1->datasetModel()->setData(dlg.DBGrid1->datasetModel()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        dlg.B_OK->click();
    });
    const std::optional<QStringList> out = dlg.Open();
    ASSERT_TRUE(out.has_value());
    // Rows 0 and 2 of a list that starts 5, 6, 7.
    EXPECT_EQ(*out, (QStringList{QStringLiteral("5"), QStringLiteral("7")}));
    // the parameters return to their defaults after every use
    EXPECT_FALSE(dlg.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_TRUE(dlg.parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(dlg.parametrosPesquisa.DefaultField.toInt(), 2);
}

TEST_F(SearchTest, ReportSearchWithOneRowReturnsItWithoutAsking) {
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = QStringLiteral("select 0 as sel, id, nome from pessoa where id = 7");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // A single row is returned without being marked, even though multiple selection was asked for.
    const std::optional<QStringList> out = dlg.Open(); // no modal loop runs
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, QStringList{QStringLiteral("7")});

    // The previous Open reset the parameters, so the statement has to be given again and multiple
    // selection is off once more.
    dlg.parametrosPesquisa.Sql = QStringLiteral("select id, nome from pessoa where id < 4");
    dlg.parametrosPesquisa.ResultField = 2;
    whenModal([&](QWidget *) {
        EXPECT_FALSE(dlg.pnlAtivo->isVisible());
        // Row 1 is the second row, id 2; with ResultField 2 its name is returned instead of the
        // id.
        dlg.DBGrid1->setCurrentIndex(dlg.DBGrid1->datasetModel()->index(1, 0));
        dlg.B_OK->click();
    });
    EXPECT_EQ(dlg.Open().value_or(QStringList()), QStringList{QStringLiteral("Pessoa 002")});
    whenModal([&](QWidget *) { dlg.B_Cancela->click(); });
    dlg.parametrosPesquisa.Sql = QStringLiteral("select id, nome from pessoa where id < 4");
    // Cancelling gives no list at all, which a caller can tell from an empty one.
    EXPECT_FALSE(dlg.Open().has_value());
}

TEST_F(SearchTest, NumbersAndDatesTypedAsTheGridShowsThemAreFound) {
    // Each case gives a column, an operator, the text typed and the number of rows expected.
    // identico chooses which of the two radio buttons is set. Text that does not suit the column,
    // such as "abc" for a number or "10,5" for an integer id, must find nothing rather than fail.
    struct Caso {
        const char *campo, *operador;
        bool identico;
        const char *valor;
        int linhas;
    } casos[] = {
        {"valor", "=", false, "10,25", 1},
        {"valor", "=", true, "10,25", 1},
        {"valor", ">=", false, "3.000,00", 8},
        {"valor", "<", false, "7,5", 2},
        {"valor", "Contendo", false, "20,5", 1}, // 20,50 shows as 20,5
        {"nascimento", "Contendo", false, "/01/2024", 31},
        {"nascimento", "=", false, "15/01/2024", 2},
        {"nascimento", "Iniciado", true, "15/01", 2},
        {"valor", "=", false, "abc", 0}, // not a number: compared as text, nothing found
        {"id", "=", false, "10,5", 0},
        {"id", ">=", false, "300", 4},
    };
    TF_PesquisaGlobal2 dlg;
    whenModal([&](QWidget *) {
        // One dialog serves all the cases, so a condition left over from the previous case would
        // spoil the next count.
        for (const Caso &c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.operador + " " + c.valor);
            test::ScriptedDialogs dialogs; // no error may show
            dlg.ComboBox1->setCurrentText(QString::fromUtf8(c.campo));
            dlg.ComboBox2->setCurrentText(QString::fromUtf8(c.operador));
            (c.identico ? dlg.RadioIdentico : dlg.RadioMaiuscula)->setChecked(true);
            dlg.Word_Search->setText(QString::fromUtf8(c.valor));
            dlg.B_Pesquisa()->click();
            // An open query shows that the search really ran, which matters for the cases
            // expecting 0 rows.
            EXPECT_TRUE(dlg.Query->active());
            EXPECT_EQ(dlg.Query->recordCount(), c.linhas);
        }
        dlg.B_Cancela->click();
    });
    dlg.Open(QStringLiteral("select id, nome, valor, nascimento from pessoa"), 1, 2, 1, pgWordSearch);
}

// The shared dialog reused for another statement with the same column names
// measures them again: neither the captions nor the new rows are cut; the
// row version is offered nowhere, and the column and operator boxes show
// their texts whole.
TEST_F(SearchTest, ReusedDialogMeasuresItsColumnsAgainAndHidesTheRowVersion) {
    TF_PesquisaGlobal5 dlg;
    // Lists every visible column and every combo box entry that does not fit, with its
    // measurements for the columns. An empty string means nothing is cut, and otherwise the test
    // failure shows the list itself.
    const auto cortes = [&] {
        QStringList l;
        const QHeaderView *h = dlg.DBGrid1->horizontalHeader();
        for (int c = 0; c < dlg.DBGrid1->model()->columnCount(); ++c) {
            if (dlg.DBGrid1->isColumnHidden(c)) continue;
            // The width needed is the larger of the header's own hint and the widest cell, found
            // by asking the delegate about each row.
            int precisa = h->sectionSizeHint(c);
            // A fresh style option does not know the grid's font, so font and metrics are copied
            // in; otherwise the cells could be measured in another font.
            QStyleOptionViewItem opcao;
            opcao.font = dlg.DBGrid1->font();
            opcao.fontMetrics = dlg.DBGrid1->fontMetrics();
            for (int r = 0; r < dlg.DBGrid1->model()->rowCount(); ++r)
                precisa = std::max(precisa, dlg.DBGrid1->itemDelegate()->sizeHint(opcao, dlg.DBGrid1->model()->index(r, c)).width());
            if (dlg.DBGrid1->columnWidth(c) < precisa)
                l << QStringLiteral("%1: %2 < %3").arg(dlg.DBGrid1->model()->headerData(c, Qt::Horizontal).toString())
                         .arg(dlg.DBGrid1->columnWidth(c)).arg(precisa);
        }
        for (QComboBox *b : {dlg.ComboBox1, dlg.ComboBox2})
            for (int i = 0; i < b->count(); ++i)
                if (b->width() < b->fontMetrics().horizontalAdvance(b->itemText(i)))
                    l << QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->itemText(i));
        return l.join(QLatin1Char('\n')).toStdString();
    };
    // Both statements give the same column names, but the second has much wider values: id 12
    // becomes 1200000 and the description grows from one letter to a phrase. Widths kept from the
    // first would cut them.
    const char *comandos[] = {
        "select id as \"Código Empresa\", 'x'::text as \"Descrição\", xmin::text as versao_registro from pessoa where id < 13",
        "select id * 100000 as \"Código Empresa\", nome || ' com uma descrição bem mais longa' as \"Descrição\","
        " xmin::text as versao_registro from pessoa where id < 13",
    };
    for (const char *sql : comandos) {
        SCOPED_TRACE(sql);
        // Registered anew on each pass, since each Open starts its own modal loop.
        whenModal([&](QWidget *) {
            EXPECT_EQ(dlg.ComboBox1->findText(QStringLiteral("versao_registro"), Qt::MatchFixedString), -1);
            EXPECT_EQ(dlg.ComboBox1->count(), 2);
            EXPECT_EQ(cortes(), "");
            // a search reopens the statement: still nothing cut
            dlg.Word_Search->setText(QStringLiteral("1"));
            // The reopened query must not lose the measured widths, so the same check is made
            // before and after the search.
            dlg.B_Busca->click();
            EXPECT_EQ(cortes(), "");
            dlg.B_Cancela->click();
        });
        dlg.Open(QString::fromUtf8(sql), 1, 1, 3, pgWordSearch);
    }
}
