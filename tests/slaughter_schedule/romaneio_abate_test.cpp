/*
 * Checks the slaughter list of one lot through its printed form: the fixture seeds known weights,
 * the window builds a document from them, and the document goes through a PDF and back to text
 * before it is compared. One test looks for literal texts, another recomputes the figures in SQL,
 * and the rest cover the ungrouped setting, an unseeded lot and the preview dialog. SetUp runs
 * before each test, so a test that needs other settings updates the rows first and then asks for
 * the document.
 */
#include "framework/modal.h"
#include "framework/preview.h"
#include "platform/core/brformat.h"
#include "platform/core/decimal.h"
#include "platform/db/database.h"
#include "slaughter_schedule/romaneio_abate.h"
#include "support/testdb.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace valto;

namespace {

// Writes the document to a temporary PDF and runs the pdftotext program on it, which must be on
// the PATH. The final "-" sends the text to standard output, and -layout keeps the columns of a
// table row on one text line. The folder is deleted when the function returns, so the output has
// to be read in full before that. If the program does not start, the result is an empty string and
// the searches for expected texts fail.
QString textoDoPdf(const report::Document &doc) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("romaneio.pdf"));
    doc.writePdf(pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class RomaneioAbate : public ::testing::Test {
protected:
    void SetUp() override {
        tdb.openSession(database);
        // Company 1 is selected on the session the window will use, and the seeded order and
        // parameters carry that same company. The rows agree with each other: the carcass halves
        // add up to 241 + 281 + 200 + 220 = 942 kg, and the price line takes 10 off that to reach
        // its 932 kg. A change to one weight therefore has to be carried into the price line and
        // into the expected texts of the tests.
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // lot 9800: four animals (942 kg of carcass, 220 kg of it to rendering), farm 2,000 kg
        // with 10 kg of discounts, plant scale 1,980 gross and 1,900 net; one occurrence
        tdb.admin(
            "UPDATE valto_ven.entidade SET codigo_entidade = 4321 WHERE id_entidade = 101;"
            "UPDATE valto_pec.parametros SET agrupar_itens_valor_unitario = 1, valor_fundesa = 2.5 WHERE codigo_empresa = 1;"
            "INSERT INTO valto_pec.destino_abate (id_destino_abate, sigla, descricao, graxaria) VALUES (90, 'GRX', 'Graxaria', 1);"
            "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,"
            " data_abate, id_entidade_proprietario, id_propriedade_rural, peso_morto, aliquota_funrural) VALUES"
            " (9800, 1, 1, 'AP', '2027-02-15', 101, 1001, 1, 0);" // the order's save stores no rate
            "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote, peso_fazenda,"
            " id_destino_abate) VALUES (9800, 9800, '2027-02-15', 7, 31, 2000, 1);"
            "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, faixa_idade, peso1, peso2) VALUES"
            " (9801, 9800, 1, 11, 1, 1, 1, 120, 121), (9802, 9800, 1, 12, 1, 2, 2, 140, 141),"
            " (9803, 9800, 2, 13, 3, 1, 3, 100, 100), (9804, 9800, 2, 13, 3, 1, 3, 110, 110);"
            "INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate,"
            " camara_fria, id_destino_abate) VALUES (9801, 9800, 9801, 1, 'CF1', NULL), (9802, 9800, 9802, 2, 'CF1', NULL),"
            " (9803, 9800, 9803, 3, 'CF2', NULL), (9804, 9800, 9804, 4, 'CF2', 90);"
            "INSERT INTO valto_pec.registro_abate_ocorrencia (id_registro_abate_ocorrencia, id_registro_abate,"
            " desconto_quilos, tipo_ocorrencia, codigo_ocorrencia) VALUES (9801, 9802, 3.5, 'Hematoma', 'H1');"
            "INSERT INTO valto_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, peso_bruto, peso_liquido)"
            " VALUES (9800, 9800, 1980, 1900);"
            "INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
            " id_qualidade_carcaca, faixa_idade, id_destino_abate, quantidade, peso, desconto_peso, peso_liquido, valor_unitario)"
            " VALUES (9801, 9800, 'M', 11, 1, 1, 1, 4, 942, 10, 932, 300)");
    }
    // Members are destroyed in reverse order, so the connection below goes away before the test
    // database it is connected to.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// The expected texts follow from the seeded rows. The first animal weighs 120 + 121 = 241,00. Farm
// weight less plant gross is 2.000 - 1.980 = 20,00, which is 1,00% of the farm weight. The
// averages over four animals are 942 / 4 = 235,50 and 1.980 / 4 = 495,00. The plant yield leaves
// out the 220 kg sent to rendering: 942 - 220 = 722. An arroba is 15 kg, so the price is 932 / 15
// × 300.
TEST_F(RomaneioAbate, ListsTheAnimalsWeightsYieldsAndNegotiation) {
    ui::TF_OrdemCompraDetalheRomaneioAbate f(database);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Romaneio Abate"));
    const QString t = textoDoPdf(f.documento(9800));
    // Adds the whole extracted text to the message of each failed check below, so a missing value
    // can be compared with what was printed.
    SCOPED_TRACE(t.toStdString());
    for (const char *esperado :
         {"Romaneio de Abate", "Usuário: COMPRADOR", "00004321 - Agropecuária Três Lagoas Ltda", "15/02/2027",
          "MACHO", "FÊMEA", "GRX", "CF2", "Sim", "241,00", "Hematoma", "H1", "3,50",
          // shrink 20; plant yield 722 / 1.900
          "20,00", "38,00%", "235,50", "495,00", "1,00%", "942,00",
          // 932 kg at 300 per arroba: 18.640,00; Fundesa 4 × 2,50
          "Negociação Peso de Carcaça (Morto)", "Valor (@)", "18.640,00", "Fundesa por cabeça: R$ 2,50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
}

// The lot's figures by the list's own formulas, worked out here from the stored
// rows: farm net is gross minus the occurrences' discount kilos (not the price
// lines' weight discount), and Funrural is charged at the rancher's rate in
// force (the order row stores 0).
TEST_F(RomaneioAbate, FiguresFollowTheirFormulasOnTheStoredRows) {
    // the demo's rancher 103 pays Funrural at its own rate
    tdb.admin("UPDATE valto_pec.ordem_compra_gado SET id_entidade_proprietario = 103 WHERE id_ordem_compra_gado = 9800");
    // A chain of named subqueries that br() puts before each expression. Each yields one row, so
    // joining them without conditions still gives a single row. The sum in o falls back to 0,
    // because a lot without occurrences would otherwise make the farm net null. The rate in t is 0
    // unless the rancher's flag is 1. Funrural and Fundesa are rounded to cents on their own
    // before they are subtracted, so the net follows the printed amounts.
    const std::string ancora =
        "WITH o AS (SELECT coalesce(sum(ro.desconto_quilos), 0) AS k FROM valto_pec.registro_abate_ocorrencia ro"
        "  JOIN valto_pec.registro_abate r ON r.id_registro_abate = ro.id_registro_abate WHERE r.id_lote_abate = 9800),"
        " l AS (SELECT peso_fazenda FROM valto_pec.lote_abate WHERE id_lote_abate = 9800),"
        " c AS (SELECT sum(peso1 + coalesce(peso2, 0)) AS carcacas FROM valto_pec.carcaca_pesagem WHERE id_lote_abate = 9800),"
        // the rancher's rate in force: the company's rate by person type, or the rancher's own
        " t AS (SELECT CASE WHEN coalesce(p.destaca_funrural, 0) <> 1 THEN 0"
        "                   WHEN coalesce(p.incidencia_funrural, 'R') = 'F' THEN coalesce(p.aliquota_funrural, 0)"
        "                   WHEN p.tipo_pessoa = 'F' THEN par.funrural_pessoa_fisica ELSE par.funrural_pessoa_juridica END AS taxa"
        "         FROM valto_pec.pecuarista p, valto_pec.parametros par"
        "        WHERE p.id_entidade = 103 AND par.codigo_empresa = 1),"
        " b AS (SELECT round(sum(peso_liquido) * 300 / 15, 2) AS bruto, sum(quantidade) AS cabecas"
        "         FROM valto_pec.lote_abate_preco WHERE id_lote_abate = 9800),"
        " f AS (SELECT round(b.bruto * t.taxa / 100, 2) AS funrural, round(b.cabecas * 2.5, 2) AS fundesa FROM b, t) ";
    // Evaluates one expression over those subqueries and formats it with two decimals, as the list
    // prints it. The cast fixes the scale in the database, so 1996.5 comes back as 1996.50 and is
    // compared as 1.996,50.
    auto br = [&](const std::string &expr) {
        const std::string v = tdb.adminScalar(ancora + "SELECT (" + expr + ")::numeric(14,2) FROM o, l, c, t, b, f");
        return br::formatDecimal(*Decimal::parse(std::string_view(v)), 2);
    };
    // One figure to look for: a name for the failure message, its SQL expression, and the text
    // printed directly before and after the number. The prefix ties the rate to its label, since a
    // bare 1,20% could match some other percentage.
    struct Figura {
        const char *nome;
        std::string expr;
        QString prefixo, sufixo;
    } figuras[] = {
        {"peso fazenda líquido", "l.peso_fazenda - o.k", {}, {}},
        {"rendimento fazenda", "round(c.carcacas / (l.peso_fazenda - o.k) * 100, 2)", {}, QStringLiteral("%")},
        {"alíquota Funrural", "t.taxa", QStringLiteral("Funrural: "), QStringLiteral("%")},
        {"Funrural", "f.funrural", {}, {}},
        {"líquido", "b.bruto - f.funrural - f.fundesa", {}, {}},
    };
    // Built after the owner of the order was changed to rancher 103, so the document is made from
    // the updated row.
    ui::TF_OrdemCompraDetalheRomaneioAbate janela(database);
    const QString t = textoDoPdf(janela.documento(9800));
    // Keeps the computed texts in the order of figuras for the literal comparison at the end. That
    // comparison catches changed demo data or a changed formula even when the SQL and the PDF
    // still agree. The traced values are 942 / 1.996,50 = 47,18% and 18.640,00 - 223,68 - 10,00 =
    // 18.406,32.
    QStringList valores;
    for (const Figura &fig : figuras) {
        const QString esperado = fig.prefixo + br(fig.expr) + fig.sufixo;
        valores << esperado;
        EXPECT_TRUE(t.contains(esperado)) << fig.nome << ": " << esperado.toStdString() << "\n" << t.toStdString();
    }
    // the demo's rancher 103 as shipped: 1,2 % of 18.640,00; 3,5 kg of occurrences off 2.000 kg
    EXPECT_EQ(valores, (QStringList{QStringLiteral("1.996,50"), QStringLiteral("47,18%"), QStringLiteral("Funrural: 1,20%"),
                                    QStringLiteral("223,68"), QStringLiteral("18.406,32")}));
}

// With grouping off, lot 9800 still has its price line, so the missing section comes from the
// setting and not from missing data.
TEST_F(RomaneioAbate, WithoutGroupingThereIsNoNegotiationAndALotWithoutRegisterPrintsEmpty) {
    tdb.admin("UPDATE valto_pec.parametros SET agrupar_itens_valor_unitario = 0 WHERE codigo_empresa = 1");
    ui::TF_OrdemCompraDetalheRomaneioAbate f(database);
    EXPECT_FALSE(textoDoPdf(f.documento(9800)).contains(QStringLiteral("Negociação")));
    // The fixture seeds no lot with this id. The document must still be produced with its title,
    // but with no group of animals.
    const QString vazio = textoDoPdf(f.documento(9500000));
    EXPECT_TRUE(vazio.contains(QStringLiteral("Romaneio de Abate")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("MACHO")));
}

// The callback is set up before the entry function is called, because it has to act on the dialog
// which that call opens. It copies the texts of page index 0 into a variable outside the lambda,
// so they can be checked after the call has returned.
TEST_F(RomaneioAbate, PreviewedFromTheEntryFunction) {
    QStringList textos;
    test::whenModal([&](QDialog *d) {
        auto *v = qobject_cast<ui::TF_Preview *>(d);
        // A failed ASSERT leaves only the lambda, not the test. The list then stays empty and the
        // check after the call fails as well.
        ASSERT_NE(v, nullptr);
        textos = v->document().pageTexts(0);
    });
    ui::visualizarRomaneioAbate(database, 9800);
    EXPECT_TRUE(textos.contains(QStringLiteral("Romaneio de Abate")));
}

} // namespace
