// The read-only columns the order list computes for each demo order, and the
// forecast button that follows the current row.
#include "ordens_fixture.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include "framework/dbgrid.h"
#include <gtest/gtest.h>

#include <algorithm>

using namespace valto;
using namespace valto::ordens;

namespace {

// Opens the order list on the demo data, changes records behind it with direct SQL, and checks
// what its computed columns, forecast button and grid then show. Each test gets its window from
// abre(), moves MainTable to an order by number and reads fields or widgets for that row. When SQL
// runs while a window is open, B_LocalizaClick() refreshes the list before the next read. The
// expected issue date rests on the clock shifted in SetUp().
class ListaColunasTest : public test::ListaOrdensTest {
protected:
    // The offset is the number of seconds from the present to 10:00 on 5 March 2027, so it has to
    // be worked out afresh for each test. Mid-morning leaves hours before the date would change
    // during a run.
    void SetUp() override {
        test::ListaOrdensTest::SetUp();
        // a server day whose month name carries an accent
        tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(QDate(2027, 3, 5), QTime(10, 0))));
    }

    // Moves the list's current row as a side effect, so the field returned is read on order `id`.
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; after a failed locate the read still goes ahead, and later mismatches may
    // belong to another row.
    static db::Field campo(TF_OrdemCompra &w, qlonglong id, const char *nome) {
        EXPECT_TRUE(w.MainTable->locate(QStringLiteral("Número Ordem Compra"), id)) << id;
        return w.MainTable->fieldByName(QString::fromUtf8(nome));
    }
};

} // namespace

TEST_F(ListaColunasTest, ColunasSomenteLeituraDasOrdensDemo) {
    struct Caso {
        qlonglong id;
        const char *linha;
        int viagens;
        int totalKm;
        // An empty {} makes a null QDate, which equals only another null date, so orders without a
        // contract must yield no date at all.
        QDate vigenciaInicial, vigenciaFinal;
        int diasMedia; // -1: no contract
        const char *monitoramento; // nullptr: never asked
        // 1004 is the one case expecting "F"; the button test below finds that same order offering
        // to reopen its forecast.
        const char *previsao;
        const char *cpfCnpj;
        const char *rgInscricao;
        const char *previdencia;
    } casos[] = {
        {1001, "Abate Bovino - Matriz", 0, 0, {}, {}, -1, "Liberado", "P", "45.723.174/0001-10", "28.345.112-0",
         "Não Informado"},
        {1002, "Abate Bovino - Matriz", 0, 0, {}, {}, -1, "Em Análise", "P", "123.456.789-09", "ISENTO",
         "Segurado Especial"},
        {1004, "Abate Bovino - Matriz", 0, 0, {2026, 12, 1}, {2027, 5, 31}, 30, "Bloqueado", "F",
         "45.723.174/0001-10", "28.345.113-9", "Não Informado"},
        {1005, "Abate Bovino - Matriz", 0, 0, {}, {}, -1, "Alerta", "P", "123.456.789-09", "ISENTO",
         "Segurado Especial"},
        {1008, "Abate Bovino - Matriz", 2, 128, {}, {}, -1, nullptr, "P", "123.456.789-09", "ISENTO",
         "Segurado Especial"},
        {1010, "Abate Bovino - Matriz", 0, 0, {}, {}, -1, nullptr, "P", "11.222.333/0001-81", "13.221.887-2",
         "Não Informado"},
        {1009, "Abate Bovino - Exportação", 3, 564, {}, {}, -1, nullptr, "P", "45.723.174/0001-10", "28.345.113-9",
         "Não Informado"},
        {1006, "Abate Bovino - Exportação", 0, 0, {}, {}, -1, nullptr, "P", "987.654.321-00", "28.991.004-7",
         "Contribuinte Individual"},
    };
    // Cases are grouped by production line so that a window is opened only when the line changes:
    // twice for these eight orders. Keep the "Exportação" group last, because the check after the
    // loop reads order 1009 from whichever window is still open.
    QString linhaAberta;
    std::unique_ptr<TF_OrdemCompra> w;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.id);
        if (linhaAberta != QString::fromUtf8(c.linha)) {
            linhaAberta = QString::fromUtf8(c.linha);
            w = abre(linhaAberta);
        }
        EXPECT_EQ(campo(*w, c.id, "Viagens").asInteger(), c.viagens);
        EXPECT_EQ(campo(*w, c.id, "Total Km").asInteger(), c.totalKm);
        EXPECT_EQ(campo(*w, c.id, "DATA_VIGENCIA_INICIAL").asDate(), c.vigenciaInicial);
        EXPECT_EQ(campo(*w, c.id, "DATA_VIGENCIA_FINAL").asDate(), c.vigenciaFinal);
        if (c.diasMedia < 0) EXPECT_TRUE(campo(*w, c.id, "DIAS_MEDIA_INDICADORES").isNull());
        else EXPECT_EQ(campo(*w, c.id, "DIAS_MEDIA_INDICADORES").asInteger(), c.diasMedia);
        // A status never asked for must be null; comparing text alone would not tell null from an
        // empty string.
        if (c.monitoramento) EXPECT_EQ(campo(*w, c.id, "STATUS_MONITORAMENTO").asString(), QString::fromUtf8(c.monitoramento));
        else EXPECT_TRUE(campo(*w, c.id, "STATUS_MONITORAMENTO").isNull());
        EXPECT_EQ(campo(*w, c.id, "SITUACAO_ESCALA_OC").asString(), QString::fromUtf8(c.previsao));
        EXPECT_EQ(campo(*w, c.id, "CPF_CNPJ").asString(), QString::fromUtf8(c.cpfCnpj));
        EXPECT_EQ(campo(*w, c.id, "RG_INSCRICAO").asString(), QString::fromUtf8(c.rgInscricao));
        EXPECT_EQ(campo(*w, c.id, "PREVIDENCIA").asString(), QString::fromUtf8(c.previdencia));
        // The same text is expected for each order, since it follows the shifted server day and
        // not a date of the order.
        EXPECT_EQ(campo(*w, c.id, "Emissão").asString(), QStringLiteral("05 de março de 2027"));
        // None of these orders is linked to a receiving order; the next test links 1002 and
        // expects the origin's text.
        EXPECT_TRUE(campo(*w, c.id, "PROCEDENCIA_ORDEM_RECEBIMENTO").isNull());
    }
    // the distance format covers the trips' kilometres
    EXPECT_EQ(campo(*w, 1009, "Total Km").displayText(), QStringLiteral("564,00"));
}

// The rancher's number as stored or bare; the farm's company number wins.
TEST_F(ListaColunasTest, CpfCnpjDoPecuaristaOuDaPropriedade) {
    struct Caso {
        // Bare digits are padded with leading zeros before being punctuated: ten digits,
        // 1234567890, become the eleven of 012.345.678-90, and thirteen, 4572317400011, become the
        // fourteen of 04.572.317/4000-11. Text without digits gives an empty result.
        const char *entidade; // nullptr: none stored
        const char *propriedade;
        const char *esperado; // nullptr: empty
    } casos[] = {
        {"123.456.789-09", nullptr, "123.456.789-09"},
        {"12345678909", nullptr, "123.456.789-09"},
        {"1234567890", nullptr, "012.345.678-90"},
        {"45723174000110", nullptr, "45.723.174/0001-10"},
        {"4572317400011", nullptr, "04.572.317/4000-11"},
        {"45.723.174/0001-10", nullptr, "45.723.174/0001-10"},
        {nullptr, nullptr, nullptr},
        {"CPF não informado", nullptr, nullptr},
        {"123.456.789-09", "45.723.174/0002-00", "45.723.174/0002-00"},
    };
    // the origin of a linked receiving order comes along
    tdb.admin("INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, tipo_registro, codigo_empresa, procedencia)"
              " VALUES (3001, 'R', 1, 'Leilão Três Lagoas & Cia');"
              "UPDATE valto_pec.ordem_compra_gado SET id_ordem_recebimento = 3001 WHERE id_ordem_compra_gado = 1002");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entidade ? c.entidade : "<null>");
        // Builds an SQL literal, with nullptr becoming NULL and not ''. Quotes are not escaped, so
        // a case text must not contain an apostrophe.
        auto texto = [](const char *s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
        // Both numbers are written for each case, NULL included, so a farm number from one case
        // cannot decide the next.
        tdb.admin("UPDATE valto_ven.entidade SET cpf_cnpj = " + texto(c.entidade) + " WHERE id_entidade = 102;"
                  "UPDATE valto_pec.propriedade_rural SET cnpj_propriedade = " + texto(c.propriedade) +
                  " WHERE id_propriedade_rural = 1002");
        w->B_LocalizaClick();
        // QString treats null and empty as equal, so a case with no expected number accepts
        // either.
        EXPECT_EQ(campo(*w, 1002, "CPF_CNPJ").asString(), c.esperado ? QString::fromUtf8(c.esperado) : QString());
        EXPECT_EQ(campo(*w, 1002, "PROCEDENCIA_ORDEM_RECEBIMENTO").asString(), QStringLiteral("Leilão Três Lagoas & Cia"));
    }
    // a receiving order is never a row of the list
    const auto ids = ordens(*w);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3001), 0);
}

// Moves between orders with open and closed forecasts, then changes the forecast and the company's
// settings in the database and refreshes.
TEST_F(ListaColunasTest, BotaoDePrevisaoSegueALinhaEOParametro) {
    // The ampersand marks the keyboard shortcut and is part of what text() returns, so it belongs
    // in the expected caption.
    const QString fechar = QStringLiteral("&Fechar Previsão Abate"), reabrir = QStringLiteral("&Reabrir Previsão Abate");
    const QString dicaFechar = QStringLiteral("Fechar previsão de Escala de Abate por linha");
    const QString dicaReabrir = QStringLiteral("Reabrir previsão de Escala de Abate por linha");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    QToolButton *b = w->btnFecharPrevisao;
    // isVisibleTo() asks whether the button would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(b->isVisibleTo(w.get()));

    struct Passo {
        qlonglong id;
        QString caption, dica;
    } passos[] = {{1004, reabrir, dicaReabrir}, {1001, fechar, dicaFechar}, {1004, reabrir, dicaReabrir},
                  {1002, fechar, dicaFechar}};
    // Nothing is refreshed between steps: moving the row alone has to update caption and hint.
    // Coming back to 1004 after 1001 checks the change in both directions.
    for (const auto &p : passos) {
        SCOPED_TRACE(p.id);
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), p.id));
        EXPECT_EQ(b->text(), p.caption);
        EXPECT_EQ(b->toolTip(), p.dica);
    }

    // the forecast of 18/12 closed elsewhere: the refresh reads it, on the same row
    tdb.admin("UPDATE valto_fin.previsao_escala_empresa SET situacao = 'F' WHERE id_previsao_escala_empresa = 2");
    // The loop ended on 1002, so the row goes back to 1001 before the refresh. The second locate
    // makes the caption check certain to concern 1001, which read "Fechar" in the steps above.
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    w->B_LocalizaClick();
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1001));
    EXPECT_EQ(b->text(), reabrir);

    // a company that does not close forecasts has no button; nor does one without settings
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_fechamento_previsao = 0 WHERE codigo_empresa = 1");
    w->B_LocalizaClick();
    EXPECT_FALSE(b->isVisibleTo(w.get()));
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET utiliza_fechamento_previsao = 1 WHERE codigo_empresa = 1");
    w->B_LocalizaClick();
    // The setting is switched back on and the button seen again before the settings row is
    // deleted; otherwise the last check could pass merely because the button was still hidden.
    EXPECT_TRUE(b->isVisibleTo(w.get()));
    tdb.admin("DELETE FROM valto_pec.parametro_ordem_compra_gado WHERE codigo_empresa = 1");
    w->B_LocalizaClick();
    EXPECT_FALSE(b->isVisibleTo(w.get()));
}

// The grid page shows the order's readable columns under their captions, keys
// and work columns hidden, and the flags as check boxes.
TEST_F(ListaColunasTest, GradeMostraAsColunasComTitulos) {
    // The two orders get opposite values in all three flags, so a box drawn with a fixed state
    // fails on one of them. The values are stored before the window opens and loads its rows.
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET pesar_balanca = 1, peso_morto = 0, funrural_livre = 1"
              " WHERE id_ordem_compra_gado = 1001;"
              "UPDATE valto_pec.ordem_compra_gado SET pesar_balanca = 0, peso_morto = 1, funrural_livre = 0"
              " WHERE id_ordem_compra_gado = 1002");
    auto w = abre(QStringLiteral("Abate Bovino - Matriz"));
    w->PageControl1->setCurrentWidget(w->DBGrid1);
    ui::DbGrid *g = w->DBGrid1;
    QStringList titulos;
    // Walks the positions as seen on screen and maps each to its model column, so the captions are
    // compared in displayed order even if the header has been rearranged.
    for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(c)) titulos << g->model()->headerData(c, Qt::Horizontal).toString();
    }
    const QStringList esperados = {
        "Número Ordem Compra", "Data", "Situação", "Data Embarque", "Data Abate", "Pesar Balança", "Peso Morto",
        "Funrural", "Valor Total", "Cabeças", "Quantidade Caminhão", "Código Assessor", "Assessor Pecuário",
        "Código Pecuarista", "Pecuarista", "Comprador", "Propriedade Rural", "Cidade", "UF", "Distância Terra",
        "Distância Asfalto", "Viagens", "Total Km", "Moeda", "Transportadora", "Observação", "Distância Total"};
    // Joined into one string, a missing, extra or misplaced caption fails with both complete lists
    // in the message.
    EXPECT_EQ(titulos.join(QStringLiteral(" | ")).toStdString(), esperados.join(QStringLiteral(" | ")).toStdString());

    // each column wide enough for its caption
    for (int c = 0; c < g->model()->columnCount(); ++c)
        EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c) - 1)
            << titulos.value(c).toStdString();

    // flags: a check box per row, checked by the stored 1
    struct Caso {
        qlonglong id;
        const char *campo;
        bool marcado;
    } casos[] = {{1001, "Pesar Balança", true}, {1001, "Peso Morto", false}, {1001, "Funrural", true},
                   {1002, "Pesar Balança", false}, {1002, "Peso Morto", true}, {1002, "Funrural", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.id));
        // The locate must come before the index is built, because recNo() supplies the model row
        // for the order just found.
        ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), c.id));
        const int coluna = g->columnOfField(QString::fromUtf8(c.campo));
        ASSERT_GE(coluna, 0);
        const QModelIndex i = g->model()->index(w->MainTable->recNo(), coluna);
        QStyleOptionViewItem opcao;
        // The cast gives null when another delegate serves the column, which the next check
        // reports before the pointer is used.
        auto *delegado = qobject_cast<DelegadoMarcas *>(g->itemDelegateForIndex(i));
        ASSERT_NE(delegado, nullptr);
        // Fills the style option as painting would, so the box and its state can be checked
        // without drawing the grid.
        delegado->initStyleOption(&opcao, i);
        EXPECT_TRUE(opcao.features & QStyleOptionViewItem::HasCheckIndicator);
        EXPECT_EQ(opcao.checkState, c.marcado ? Qt::Checked : Qt::Unchecked);
        // The stored 1 or 0 must not appear as text beside the box.
        EXPECT_TRUE(opcao.text.isEmpty());
    }
}
