// The criteria filter of the order list on its own statement, with values
// typed as the grid shows them.
#include "ordens_fixture.h"
#include "support/filtro_lista.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace valto;
using namespace valto::test;

namespace {

// Derives the filter values from the rows the grid currently shows, then hands each one to
// confereFiltros with a predicate built from the same text, so the expectations follow the demo
// data.
class ListaFiltroTest : public ListaOrdensTest {};

const QString kChave = QStringLiteral("Número Ordem Compra");

} // namespace

TEST_F(ListaFiltroTest, CriteriosDoUsuarioFiltramAListaDeOrdens) {
    // Declared before the window, so it is destroyed after it and also covers dialogs raised while
    // the window closes.
    ScriptedDialogs dialogs; // any message fails the test
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    // Stops the test on a short list; the begin() calls below need at least one row.
    ASSERT_GE(w->MainTable->recordCount(), 3);

    // values taken from what the grid shows
    const auto valores = textosDaGrade(*w->MainTable, kChave, QStringLiteral("Valor Total"));
    // Totals are compared as parsed decimals because text order would put "9,00" above "1.234,56";
    // the displayed text is what is kept.
    QString maior; // the largest total, "1.234,56" style
    for (const auto &[k, v] : valores)
        if (maior.isEmpty() || *Decimal::parseBr(v) > *Decimal::parseBr(maior)) maior = v;
    ASSERT_TRUE(maior.contains(QLatin1Char('.'))) << maior.toStdString(); // has a thousands separator
    const QString abate = textosDaGrade(*w->MainTable, kChave, QStringLiteral("Data Abate")).begin()->second;
    const QString pecuarista = textosDaGrade(*w->MainTable, kChave, QStringLiteral("Pecuarista")).begin()->second;
    const QString numero = textosDaGrade(*w->MainTable, kChave, kChave).begin()->second;

    // Each row gives field, operator, typed value, an empty second value and the expected match.
    // The CONTENDO values are fragments: mid(2, 5) skips the first two characters, and a total of
    // "1.234,56" is cut one digit after the comma, to "1.234,5".
    confereFiltros(*w, kChave,
                   {
                       {kChave, QStringLiteral("IGUAL"), numero, {}, igual(numero)},
                       {QStringLiteral("Pecuarista"), QStringLiteral("CONTENDO"), pecuarista.mid(2, 5), {},
                        contem(pecuarista.mid(2, 5))},
                       {QStringLiteral("Valor Total"), QStringLiteral("IGUAL"), maior, {}, igual(maior)},
                       {QStringLiteral("Valor Total"), QStringLiteral("MAIOR"), QStringLiteral("0,01"), {},
                        maiorQue(QStringLiteral("0,01"))},
                       {QStringLiteral("Valor Total"), QStringLiteral("CONTENDO"), maior.left(maior.indexOf(u',') + 2),
                        {}, contem(maior.left(maior.indexOf(u',') + 2))},
                       {QStringLiteral("Data Abate"), QStringLiteral("CONTENDO"), abate.mid(2), {}, contem(abate.mid(2))},
                       {QStringLiteral("Data Abate"), QStringLiteral("IGUAL"), abate, {}, igual(abate)},
                   });
}
