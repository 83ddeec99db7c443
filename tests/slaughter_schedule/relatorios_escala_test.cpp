/*
 * Checks the slaughter schedule reports at three depths: the functions that choose a report and
 * form the traceability flag, the datasets queried directly, and the finished documents read back
 * as page texts or PDF text. The fixture seeds one day and keeps a selection for it;
 * parametrosEscala turns that selection into query parameters, and ui::documentoEscala turns it
 * into a document. Several tests then change the seeded rows with admin SQL and query or render
 * again, so each expected value depends on the statements run before it. The closing test takes
 * the user's path, through the selector dialog to the modal preview.
 */
#include "framework/modal.h"
#include "framework/preview.h"
#include "platform/db/database.h"
#include "platform/db/values.h"
#include <QRegularExpression>
#include "slaughter_schedule/core/relatorios_escala.h"
#include "slaughter_schedule/relatorios_escala.h"
#include "support/testdb.h"

#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace valto;
using namespace valto::escala;

namespace {

// Writes the document to a temporary folder, has pdftotext convert it and returns what it prints;
// the folder is removed on return. The pdftotext program must be on the PATH, otherwise the result
// is an empty string.
QString textoDoPdf(const report::Document &doc) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("escala.pdf"));
    doc.writePdf(pdf);
    QProcess p;
    // The -layout option keeps the cells of a printed row on one text line, which the check of the
    // total next to "Totais" relies on. The final "-" sends the text to standard output instead of
    // a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // Reading starts only after the process has ended, or after 30 seconds at the latest.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pins the choice of report for layout, type and the procedencia option. The option matters for
// some layouts only: a forecast with it on gives Report2 for A and F, but B still gives
// RelEscalaAbate_Prev. Layout E shares C's forecast and has a receiving report of its own.
TEST(RelatoriosEscala, ReportOfEachLayout) {
    using R = RelatorioEscala;
    struct Caso {
        const char *layout;
        TipoEscala tipo;
        bool procedencia;
        R esperado;
    };
    const TipoEscala P = TipoEscala::Previsao, E = TipoEscala::Recebimento;
    const std::vector<Caso> casos = {
        {"A", P, false, R::RelEscalaAbate_Prev}, {"A", P, true, R::Report2},
        {"A", E, false, R::RelatorioEscalaAbate}, {"A", E, true, R::Report1},
        {"B", P, true, R::RelEscalaAbate_Prev}, {"B", E, true, R::RelEscAbate_LB},
        {"C", P, false, R::RelEscalaAbate_PrevC}, {"C", E, false, R::RelEscAbate_LC},
        {"D", P, false, R::RelEscalaAbate_Prev_D}, {"D", E, false, R::RelatorioEscalaAbate_D},
        {"E", P, false, R::RelEscalaAbate_PrevC}, {"E", E, false, R::RelEscAbate_LE},
        {"F", P, false, R::RelEscalaAbate_Prev}, {"F", P, true, R::Report2},
        {"F", E, true, R::RelatorioLayout_F}, {"f", E, false, R::RelatorioLayout_F},
        {"G", P, false, R::Nenhum}, {"", E, false, R::Nenhum}};
    // The lower-case "f" must choose the same report as "F", while the unlisted "G" and an empty
    // layout both end in Nenhum.
    for (const Caso &c : casos)
        EXPECT_EQ(escolheRelatorio(QString::fromLatin1(c.layout), c.tipo, c.procedencia), c.esperado) << c.layout;
    // Layouts C and E have datasets with separate names but the same SQL, so a change to the query
    // of one has to hold for the other.
    EXPECT_EQ(datasetDoRelatorio(R::RelEscAbate_LC), QStringLiteral("Q_EscAbate_LC"));
    EXPECT_EQ(datasetDoRelatorio(R::RelEscAbate_LE), QStringLiteral("Q_EscAbate_LE"));
    EXPECT_EQ(sqlDataset(QStringLiteral("Q_EscAbate_LC")), sqlDataset(QStringLiteral("Q_EscAbate_LE")));
}

TEST(RelatoriosEscala, TraceabilityFlag) {
    // The flag depends on how many heads have a document. For 20 tracked heads, no document gives
    // "RB" with its quotes, 19 give R*, and 20 give R, unless one is declassified, which brings it
    // back to R*. An untracked lot gets no flag at all.
    struct Caso {
        bool rastreado;
        qlonglong documentos, cabecas;
        bool desclassificado;
        const char *flag;
    };
    for (const Caso &c : std::vector<Caso>{{false, 0, 20, false, ""},
                                           {true, 0, 20, false, "\"RB\""},
                                           {true, 19, 20, false, "R*"},
                                           {true, 20, 20, false, "R"},
                                           {true, 20, 20, true, "R*"}})
        EXPECT_EQ(flagRastreado(c.rastreado, c.documentos, c.cabecas, c.desclassificado), QString::fromLatin1(c.flag));
    // The " - " separator appears only when both the flag and the observation have text; otherwise
    // the one that is present stands alone.
    EXPECT_EQ(observacaoRastreado(QStringLiteral("R"), QStringLiteral("Chegou tarde")), QStringLiteral("R - Chegou tarde"));
    EXPECT_EQ(observacaoRastreado(QString(), QStringLiteral("Chegou tarde")), QStringLiteral("Chegou tarde"));
    EXPECT_EQ(observacaoRastreado(QStringLiteral("R*"), QString()), QStringLiteral("R*"));
}

// Base for the tests that need rows. The seeded ids start at 9701 and the day is 15/02/2027, so
// expected values can be worked out from the inserts in SetUp.
class RelatorioEscalaDia : public ::testing::Test {
protected:
    // Inserts follow their dependencies: an order comes before its items, receivings and lots, and
    // a corral after both its lot and its receiving item. The four orders ask for 20 + 20 + 20 +
    // 10 = 70 heads, but 9704 has no receiving, so only 60 are allocated to corrals. That is why
    // forecast and receiving totals differ.
    void SetUp() override {
        tdb.openSession(database);
        // Company 1 is the one the seeded orders belong to and the one sel names.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // 15/02/2027: three orders of 20 heads (oxen, cows, bulls), the first tracked
        // with every animal document, the second tracked without any; order 9704 has two lots.
        tdb.admin(
            "UPDATE valto_pec.parametros SET fechamento_escala_abate = 0 WHERE codigo_empresa = 1;"
            "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,"
            " data_abate, id_entidade_proprietario, id_propriedade_rural, observacao_recebimento) VALUES"
            " (9701, 1, 1, 'AP', '2027-02-15', 101, 1001, 'Chegou tarde'), (9702, 1, 1, 'AP', '2027-02-15', 102, 1002, NULL),"
            " (9703, 1, 1, 'AP', '2027-02-15', 103, 1003, NULL), (9704, 1, 1, 'AP', '2027-02-15', 104, 1004, NULL);"
            "INSERT INTO valto_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado,"
            " id_especie_gado, quantidade, valor_arroba) VALUES (9701, 9701, 1, 20, 310), (9702, 9702, 2, 20, 290),"
            " (9703, 9703, 4, 20, 280), (9704, 9704, 1, 10, 305);"
            "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) VALUES"
            " (9701, 9701, 20), (9702, 9702, 20), (9703, 9703, 20);"
            "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
            " quantidade) VALUES (9701, 9701, 1, 20), (9702, 9702, 2, 20), (9703, 9703, 4, 20);"
            "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote,"
            " situacao_lote, rastreado, observacoes) VALUES (9701, 9701, '2027-02-15', 1, 11, 'C', 1, 'Lote com atraso'),"
            " (9702, 9702, '2027-02-15', 2, 12, 'C', 1, NULL), (9703, 9703, '2027-02-15', 3, 13, 'C', 0, NULL),"
            " (9704, 9704, '2027-02-15', 4, 14, 'C', 0, NULL), (9705, 9704, '2027-02-15', 5, 15, 'C', 0, NULL);"
            "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
            " numero_curral, quantidade) VALUES (9701, 9701, 9701, 'K01', 20), (9702, 9702, 9702, 'K02', 20),"
            " (9703, 9703, 9703, 'K03', 20);"
            "INSERT INTO valto_pec.gta_recebimento (id_gta_recebimento, id_recebimento_gado, numero_gta, serie, uf,"
            " quantidade) VALUES (9701, 9701, '778899', 'A', 'MS', 20), (9702, 9702, '778900', 'A', 'MS', 20);"
            "INSERT INTO valto_pec.documento_animal (id_documento_animal, id_gta_recebimento, numero_dia)"
            " SELECT 9700 + g, 9701, 'DIA' || g FROM generate_series(1, 20) g");
    }
    // Renders by way of the PDF file, which gives one running text for substring searches. Tests
    // that need exact cells use pageTexts instead, whose entries are matched whole.
    QString pdf(RelatorioEscala r) { return textoDoPdf(ui::documentoEscala(database, sel, r)); }

    // Not const, because a test may move the date before it renders.
    Selecao sel{QDate(2027, 2, 15), 1, 0};
    // Declared ahead of database, so the connection is destroyed before the test database it uses.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// First the elements common to the eleven reports, then what sets the order-based forecast apart
// from the lot-based one and from receiving.
TEST_F(RelatorioEscalaDia, EveryReportPrintsDateUserRowsAndTotals) {
    using R = RelatorioEscala;
    for (R r : {R::RelEscalaAbate_Prev, R::Report2, R::RelEscalaAbate_PrevC, R::RelEscalaAbate_Prev_D,
                R::RelatorioEscalaAbate, R::Report1, R::RelEscAbate_LB, R::RelEscAbate_LC, R::RelEscAbate_LE,
                R::RelatorioEscalaAbate_D, R::RelatorioLayout_F}) {
        const QString t = pdf(r);
        // Puts the dataset name and the full extracted text into any failure message, since the
        // checks themselves say only true or false.
        SCOPED_TRACE(datasetDoRelatorio(r).toStdString() + "\n" + t.toStdString());
        // Layout F's receiving report has a Spanish date label; the others print the Portuguese
        // one.
        EXPECT_TRUE(t.contains(r == R::RelatorioLayout_F ? QStringLiteral("Fecha Faena: 15/02/2027")
                                                         : QStringLiteral("Data Abate: 15/02/2027")));
        EXPECT_TRUE(t.contains(QStringLiteral("Usuário: COMPRADOR")));
        EXPECT_TRUE(t.contains(QStringLiteral("José Aparecido Moreira")));
        EXPECT_TRUE(t.contains(QStringLiteral("Totais")));
        EXPECT_TRUE(t.contains(QStringLiteral("Lote com atraso")));
    }
    // forecast per order: the order with two lots is one row naming both; 70 heads expected
    const QString prev = pdf(R::RelEscalaAbate_Prev);
    // Order 9704 has lots 9704 and 9705, with sequences 4 and 5 and numbers 14 and 15, and the
    // forecast joins each pair in one cell. The 310,00 below is order 9701's price from its item,
    // printed with a decimal comma.
    EXPECT_TRUE(prev.contains(QStringLiteral("4, 5"))) << prev.toStdString();
    EXPECT_TRUE(prev.contains(QStringLiteral("14, 15")));
    EXPECT_TRUE(prev.contains(QStringLiteral("310,00")));
    // One occurrence of the owner's name means one row for the order; the lot-based forecast
    // further down must show the same name twice.
    EXPECT_EQ(prev.count(QStringLiteral("Pecuária Rio Verde S.A.")), 1);
    // Report2 and RelEscalaAbate_Prev are the two forecasts of layout A, and this heading is what
    // tells them apart.
    EXPECT_TRUE(pdf(R::Report2).contains(QStringLiteral("Procedência")));
    EXPECT_FALSE(prev.contains(QStringLiteral("Procedência")));
    // per lot the same order is two rows
    EXPECT_EQ(pdf(R::RelEscalaAbate_PrevC).count(QStringLiteral("Pecuária Rio Verde S.A.")), 2);
    // receiving: 60 heads allocated
    EXPECT_TRUE(pdf(R::RelatorioEscalaAbate).contains(QRegularExpression(QStringLiteral("Totais\\s+60\\s"))));
}

// Each row starts at one more than the heads of the rows before it. With 20 heads per lot that
// gives 1, then 1 + 20 = 21, then 21 + 20 = 41.
TEST_F(RelatorioEscalaDia, LayoutFNumbersTheHeadsAcrossLots) {
    const report::Document doc = ui::documentoEscala(database, sel, RelatorioEscala::RelatorioLayout_F);
    const QStringList textos = doc.pageTexts(0);
    // each row: its first head, then sequence and lot
    for (auto [cabeca, seq, lote] : {std::tuple{"1", "1", "11"}, std::tuple{"21", "2", "12"}, std::tuple{"41", "3", "13"}}) {
        // A lone "1" may occur in several cells, so three neighbouring texts are matched together:
        // first head, sequence and lot number. This relies on the cells of a row following one
        // another in the page's list of texts.
        bool achou = false;
        for (int i = 0; i + 2 < textos.size() && !achou; ++i)
            achou = textos[i] == QLatin1String(cabeca) && textos[i + 1] == QLatin1String(seq) && textos[i + 2] == QLatin1String(lote);
        EXPECT_TRUE(achou) << cabeca << "\n" << textos.join(QLatin1Char('|')).toStdString();
    }
    // The transit document is printed as number and series joined by a hyphen, here 778899 and A
    // from the seeded row.
    EXPECT_TRUE(textoDoPdf(doc).contains(QStringLiteral("778899-A")));
}

// Bulls are recognised by the species' description together with the company's country: the
// species id stays 4 throughout while only those two values change.
TEST_F(RelatorioEscalaDia, BullsAreTorosForACompanyAbroad) {
    // Adds up the bull column over the rows of the day. Only order 9703 has heads of species 4, so
    // the sum is 20 when they are recognised and 0 when they are not.
    auto touros = [&](const char *dataset) {
        db::Result r = database.exec(sqlDataset(QString::fromLatin1(dataset)), parametrosEscala(sel));
        qlonglong n = 0;
        for (int i = 0; i < r.rowCount(); ++i) n += db::variantToInt(r.value(i, "QTD_TOURO"));
        return n;
    };
    EXPECT_EQ(touros("Q_EscalaAbate_Rec"), 20);
    EXPECT_FALSE(pdf(RelatorioEscala::RelatorioEscalaAbate).contains(QStringLiteral("Toros")));
    // Country and description change together, so the count must stay at 20 under the new name,
    // and the heading must follow it.
    tdb.admin("UPDATE valto.config_valto SET codigo_pais_empresa = 595;"
              "UPDATE valto_pec.especie_gado SET descricao = 'Toros' WHERE id_especie_gado = 4");
    EXPECT_EQ(touros("Q_EscalaAbate_Rec"), 20);
    EXPECT_EQ(touros("Q_EscalaAbateLayout_F"), 20);
    for (RelatorioEscala r : {RelatorioEscala::RelatorioEscalaAbate, RelatorioEscala::RelatorioLayout_F})
        EXPECT_TRUE(ui::documentoEscala(database, sel, r).pageTexts(0).contains(QStringLiteral("Toros")));
    // at home a species named "Toros" is no bull
    tdb.admin("UPDATE valto.config_valto SET codigo_pais_empresa = 55");
    // Only the country was put back; the species is still described as "Toros", so its 20 heads no
    // longer count as bulls.
    EXPECT_EQ(touros("Q_EscalaAbate_Rec"), 0);
}

// Carries the flag rules into the printed reports, where the flag is joined to the order's
// receiving observation. Order 9702 has no observation, so its flag stands alone in the cell.
TEST_F(RelatorioEscalaDia, ReceivingLayoutsFlagTheTrackedLots) {
    // lot 9701: documents for every head; 9702 tracked without documents; 9703 untracked
    for (RelatorioEscala r : {RelatorioEscala::RelEscAbate_LB, RelatorioEscala::RelEscAbate_LC, RelatorioEscala::RelEscAbate_LE}) {
        const QStringList textos = ui::documentoEscala(database, sel, r).pageTexts(0);
        EXPECT_TRUE(textos.contains(QStringLiteral("R - Chegou tarde"))) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("\"RB\"")));
    }
    // This id is a document, not a lot: the seed numbers the documents 9701 to 9720, and they all
    // belong to the first lot. One declassified document among the 20 is enough to turn R into R*.
    tdb.admin("UPDATE valto_pec.documento_animal SET desclassificado = 1 WHERE id_documento_animal = 9701");
    EXPECT_TRUE(ui::documentoEscala(database, sel, RelatorioEscala::RelEscAbate_LC).pageTexts(0).contains(QStringLiteral("R* - Chegou tarde")));
    // Also one of the first lot's documents. It leaves 19 for 20 heads while the declassified one
    // from the step above remains, and either condition calls for R*.
    tdb.admin("DELETE FROM valto_pec.documento_animal WHERE id_documento_animal = 9702");
    EXPECT_TRUE(ui::documentoEscala(database, sel, RelatorioEscala::RelEscAbate_LB).pageTexts(0).contains(QStringLiteral("R* - Chegou tarde")));
}

// Rows of a dataset by lot, one column each.
std::map<qlonglong, qlonglong> porLote(db::Database &d, const Selecao &sel, const char *dataset, const char *coluna) {
    const db::Result r = d.exec(sqlDataset(QString::fromLatin1(dataset)), parametrosEscala(sel));
    std::map<qlonglong, qlonglong> m;
    for (int i = 0; i < r.rowCount(); ++i)
        m[db::variantToInt(r.value(i, "ID_LOTE_ABATE"))] = db::variantToInt(r.value(i, coluna));
    return m;
}

// Layout B's males leave out bulls and "BI"; each group counts its emergency
// heads. The receiving layouts count slaughtered cattle and sheep apart.
TEST_F(RelatorioEscalaDia, ReceivingColumnsByKind) {
    // Gives lot 9704 a corral with 5 "BI" heads, 2 of them emergency, and spreads emergency heads
    // over the other three lots. Lot 9701 also gets three carcasses, two of species 1 and one of
    // the new "Ovinos" species, so its slaughtered count of 3 must split into 2 cattle and 1
    // sheep.
    tdb.admin("INSERT INTO valto_pec.especie_gado (id_especie_gado, descricao, sexo, ativo) VALUES (97, 'BI', 'M', 1),"
              " (98, 'Ovinos', 'M', 1);"
              "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) VALUES (9704, 9704, 5);"
              "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
              " quantidade) VALUES (9704, 9704, 97, 5);"
              "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
              " numero_curral, quantidade, quantidade_emergencia) VALUES (9704, 9704, 9704, 'K04', 5, 2);"
              "UPDATE valto_pec.lote_abate_curral SET quantidade_emergencia = 3 WHERE id_lote_abate_curral = 9703;"
              "UPDATE valto_pec.lote_abate_curral SET quantidade_emergencia = 1 WHERE id_lote_abate_curral IN (9701, 9702);"
              "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, sequencia, id_especie_gado, peso1, peso2)"
              " VALUES (9701, 9701, 1, 1, 120, 120), (9702, 9701, 2, 1, 121, 121), (9703, 9701, 3, 98, 20, 20)");
    // Each case names a dataset, a column and the value expected for every lot. The zeros matter
    // as much as the counts: the 5 "BI" heads of lot 9704 must not show up in layout B's males,
    // nor its 2 emergency heads in EMERG_MACHOS.
    struct Caso {
        const char *dataset, *coluna;
        std::map<qlonglong, qlonglong> esperado;
    } casos[] = {
        {"Q_EscAbate_LB", "QTD_MACHOS", {{9701, 20}, {9702, 0}, {9703, 0}, {9704, 0}}},
        {"Q_EscAbate_LB", "QTD_TOURO", {{9701, 0}, {9702, 0}, {9703, 20}, {9704, 0}}},
        {"Q_EscAbate_LB", "EMERG_MACHOS", {{9701, 1}, {9702, 0}, {9703, 0}, {9704, 0}}},
        {"Q_EscAbate_LB", "EMERG_TOURO", {{9701, 0}, {9702, 0}, {9703, 3}, {9704, 0}}},
        {"Q_EscAbate_LB", "EMERG_FEMEAS", {{9701, 0}, {9702, 1}, {9703, 0}, {9704, 0}}},
        // elsewhere "BI" is one more male
        {"Q_EscalaAbate_Rec", "QTD_MACHOS", {{9701, 20}, {9702, 0}, {9703, 0}, {9704, 5}}},
        {"Q_EscalaAbate_Rec", "QUANTIDADE_ABATIDA", {{9701, 3}, {9702, 0}, {9703, 0}, {9704, 0}}},
        {"Q_EscalaAbate_Rec", "QTD_ABATIDA_BOVINOS", {{9701, 2}, {9702, 0}, {9703, 0}, {9704, 0}}},
        {"Q_EscalaAbate_Rec", "QTD_ABATIDA_OVINOS", {{9701, 1}, {9702, 0}, {9703, 0}, {9704, 0}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.dataset) + " " + c.coluna);
        std::map<qlonglong, qlonglong> m = porLote(database, sel, c.dataset, c.coluna);
        // Lot 9705 has no corral and is not under test here. The maps are compared whole, so
        // without this line its entry would break the equality, as would any other unexpected or
        // absent lot.
        m.erase(9705);
        EXPECT_EQ(m, c.esperado);
    }
    // The headings are checked apart from the figures, since a column can be in the dataset
    // without being printed. The buffalo headings are expected although this test seeds no
    // buffalo.
    const QStringList lb = ui::documentoEscala(database, sel, RelatorioEscala::RelEscAbate_LB).pageTexts(0);
    for (const char *cab : {"Em. Machos", "Em. Touros", "Em. Fêmeas", "Em. Búfalos", "Em. Búfalas"})
        EXPECT_TRUE(lb.contains(QString::fromUtf8(cab))) << cab << lb.join(QLatin1Char('|')).toStdString();
    const QStringList rec = ui::documentoEscala(database, sel, RelatorioEscala::RelatorioEscalaAbate).pageTexts(0);
    for (const char *cab : {"Abat. Bov.", "Abat. Ov."}) EXPECT_TRUE(rec.contains(QString::fromUtf8(cab))) << cab << rec.join(QLatin1Char('|')).toStdString();
}

// A corral of unknown species on one lot leaves the whole order out of every forecast.
TEST_F(RelatorioEscalaDia, ForecastLeavesOutTheWholeOrderWithACorralOfUnknownSpecies) {
    // Collects the order ids into a set, so forecasts with a row per lot and forecasts with a row
    // per order can be checked in the same way.
    auto ordens = [&](const char *dataset) {
        const db::Result r = database.exec(sqlDataset(QString::fromLatin1(dataset)), parametrosEscala(sel));
        std::set<qlonglong> s;
        for (int i = 0; i < r.rowCount(); ++i) s.insert(db::variantToInt(r.value(i, "ID_ORDEM_COMPRA_GADO")));
        return s;
    };
    const char *previsoes[] = {"Q_EscalaAbate_Prev", "Q_EscalaAbate_PrevC", "Q_EscalaAbate_Prev_D", "Q_EscalaAbateLayout_F_Prev"};
    // Establishes that order 9704 is in all four forecasts to begin with, so its later absence can
    // only come from the rows inserted next.
    for (const char *d : previsoes) EXPECT_TRUE(ordens(d).count(9704)) << d;
    // The receiving item has a null species and its corral is on lot 9705 only. Lot 9704 of the
    // same order stays without a corral, yet must disappear along with it.
    tdb.admin("INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade) VALUES (9704, 9704, 5);"
              "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
              " quantidade) VALUES (9704, 9704, NULL, 5);"
              "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
              " numero_curral, quantidade) VALUES (9705, 9705, 9704, 'K05', 5)");
    for (const char *d : previsoes) {
        const std::set<qlonglong> s = ordens(d);
        EXPECT_FALSE(s.count(9704)) << d;
        // The exclusion must stop at the order concerned; the three others keep their place.
        EXPECT_TRUE(s.count(9701) && s.count(9702) && s.count(9703)) << d;
    }
}

TEST_F(RelatorioEscalaDia, AnEmptyDayPrintsAnEmptyReport) {
    // Moves the selection to a day for which the fixture seeds nothing. The printed date must then
    // come from the selection, as there are no lots to take it from.
    sel.data = QDate(2027, 3, 1);
    const QString t = pdf(RelatorioEscala::RelEscAbate_LC);
    EXPECT_TRUE(t.contains(QStringLiteral("Data Abate: 01/03/2027")));
    EXPECT_FALSE(t.contains(QStringLiteral("José Aparecido Moreira")));
}

// Covers both outcomes of the selector's OK: a known layout opens the preview, and one with no
// report closes the dialog without a preview.
TEST_F(RelatorioEscalaDia, SelectorPreviewsTheLayoutsReportOrNothing) {
    // Set before the dialog is built, so the outcome does not depend on whether the layout is read
    // on construction or on OK.
    tdb.admin("UPDATE valto.config_valto SET layout_escala_abate = 'C'");
    {
        ui::TF_SelTipoEscalaAbate f(database, sel);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Relatório de Escala de Abate"));
        // Receiving is preselected, which is why the first OK below yields the receiving report
        // without a radio button being touched.
        EXPECT_TRUE(f.RBtn_Recebimento->isChecked());
        QString titulo;
        QStringList textos;
        // Must be registered before the click, which does not return while the preview is open.
        // Title and texts are copied out here because the preview is only at hand inside the
        // handler.
        test::whenModal([&](QDialog *d) {
            auto *v = qobject_cast<ui::TF_Preview *>(d);
            ASSERT_NE(v, nullptr);
            titulo = v->document().title;
            textos = v->document().pageTexts(0);
        });
        f.show();
        f.B_OK->click();
        EXPECT_EQ(titulo, QStringLiteral("Escala de Abate - Recebimento"));
        // The heading is matched letter for letter as the report prints it, so a change of
        // spelling there has to be made here too.
        EXPECT_TRUE(textos.contains(QStringLiteral("Peso Balanção")));
    }
    // X belongs to no layout, so there is no report to choose, as with "G" in the table of layouts
    // above.
    tdb.admin("UPDATE valto.config_valto SET layout_escala_abate = 'X'");
    ui::TF_SelTipoEscalaAbate f(database, sel);
    f.show();
    f.RBtn_Previsao->setChecked(true);
    f.B_OK->click(); // no viewer comes up: the test would hang on it otherwise
    // The dialog must close after OK even when it had nothing to show.
    EXPECT_FALSE(f.isVisible());
}

} // namespace
