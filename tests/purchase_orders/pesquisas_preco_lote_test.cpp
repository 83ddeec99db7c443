// The lot-price grid's look-ups fill the focused line from the chosen row.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "purchase_orders/editor/pesquisas_preco_lote.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::ordens;

// One open row goes through three look-ups in turn: class, typing, quality. The expected keys and
// texts are read from the same database just before each step, so the test follows the demo data
// instead of fixed ids. The row is left in edit and is not posted here.
TEST(PesquisasPrecoLote, LookUpsPreenchemALinha) {
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    tdb.openSession(database);
    db::Query linha(&database);
    // The aliases matter because the checks below find the fields by these names. Typing and
    // quality come through LEFT JOIN, so a line without them still gives a row; an inner join
    // would drop it.
    linha.setSql(QStringLiteral(
        "SELECT p.id_lote_abate_preco, p.id_classificacao_pesagem, c.descricao AS classificacao, c.id_especie_gado,\n"
        "       e.descricao AS especie_pesagem, p.id_tipificacao_gado, substr(t.descricao, 1, 3) AS tipificacao,\n"
        "       coalesce(t.desconto, 0) AS desconto_tipificacao, p.desconto, p.id_qualidade_carcaca,\n"
        "       q.descricao AS qualidade\n"
        "  FROM valto_pec.lote_abate_preco p\n"
        "  JOIN valto_pec.classificacao_pesagem c ON c.id_classificacao_pesagem = p.id_classificacao_pesagem\n"
        "  JOIN valto_pec.especie_gado e ON e.id_especie_gado = c.id_especie_gado\n"
        "  LEFT JOIN valto_pec.tipificacao_gado t ON t.id_tipificacao_gado = p.id_tipificacao_gado\n"
        "  LEFT JOIN valto_pec.qualidade_carcaca q ON q.id_qualidade_carcaca = p.id_qualidade_carcaca\n"
        " WHERE p.id_lote_abate = 4 ORDER BY p.id_lote_abate_preco"));
    linha.open();
    // The look-ups write into the current row, so an empty lot has to stop the test here.
    ASSERT_FALSE(linha.isEmpty());
    auto texto = [&](const char *c) { return linha.fieldByName(QString::fromLatin1(c)).asString().toStdString(); };

    // A class of another species of the company: the line takes the class and its species.
    const std::string classe = tdb.adminScalar(
        "SELECT id_classificacao_pesagem || '|' || c.descricao || '|' || c.id_especie_gado || '|' || e.descricao"
        "  FROM valto_pec.classificacao_pesagem c JOIN valto_pec.especie_gado e USING (id_especie_gado)"
        " WHERE c.codigo_empresa = 1 AND c.id_especie_gado = 2 ORDER BY 1 LIMIT 1");
    const QStringList k = QString::fromStdString(classe).split(QLatin1Char('|'));
    // The four parts are key, class text, species key and species text. A description holding a
    // '|' would give more parts and shift the indexes, so the size is checked before they are
    // used.
    ASSERT_EQ(k.size(), 4);
    EXPECT_TRUE(aplicaClassificacaoPesagem(database, linha, k[0].toLongLong()));
    // The test does not call edit itself: the look-up has put the row in edit, and the DESCONTO
    // write further down comes after that.
    EXPECT_TRUE(linha.editing());
    EXPECT_EQ(linha.fieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")).asInteger(), k[0].toLongLong());
    EXPECT_EQ(texto("CLASSIFICACAO"), k[1].toStdString());
    EXPECT_EQ(linha.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asInteger(), k[2].toLongLong());
    EXPECT_EQ(texto("ESPECIE_PESAGEM"), k[3].toStdString());

    // The text is cut to three characters as in the row's query, or the two could not match. ORDER
    // BY 1 sorts the joined text, so "9|" ranks above "10|"; the test just needs one definite row.
    const std::string tipo = tdb.adminScalar("SELECT id_tipificacao_gado || '|' || substr(descricao, 1, 3) || '|' ||"
                                             " coalesce(desconto, 0) FROM valto_pec.tipificacao_gado ORDER BY 1 DESC LIMIT 1");
    const QStringList t = QString::fromStdString(tipo).split(QLatin1Char('|'));
    // The typing's discount fills the typing column; the line's own discount (DESCONTO) stays.
    linha.fieldByName(QStringLiteral("DESCONTO")).setAsDecimal(Decimal(7));
    EXPECT_TRUE(aplicaTipificacao(database, linha, t[0].toLongLong()));
    EXPECT_EQ(texto("TIPIFICACAO"), t[1].toStdString());
    EXPECT_EQ(linha.fieldByName(QStringLiteral("DESCONTO_TIPIFICACAO")).asDecimal(), *Decimal::parse(t[2]));
    EXPECT_EQ(linha.fieldByName(QStringLiteral("DESCONTO")).asDecimal(), Decimal(7));

    const std::string qual = tdb.adminScalar("SELECT id_qualidade_carcaca || '|' || descricao FROM valto_pec.qualidade_carcaca"
                                             " ORDER BY 1 DESC LIMIT 1");
    const QStringList q = QString::fromStdString(qual).split(QLatin1Char('|'));
    EXPECT_TRUE(aplicaQualidadeCarcaca(database, linha, q[0].toLongLong()));
    EXPECT_EQ(linha.fieldByName(QStringLiteral("ID_QUALIDADE_CARCACA")).asInteger(), q[0].toLongLong());
    EXPECT_EQ(texto("QUALIDADE"), q[1].toStdString());

    // A key naming nothing leaves the line as it is.
    EXPECT_FALSE(aplicaQualidadeCarcaca(database, linha, 424242));
    EXPECT_EQ(texto("QUALIDADE"), q[1].toStdString());

    // The class search lists the company's classes of the species only.
    const Pesquisa p = pesquisaClassificacaoPesagem(1, 2);
    // The search's SQL runs as it is, with no values bound, and its row count must match a
    // separate count for company 1 and species 2.
    const db::Result r = database.exec(p.sql);
    EXPECT_EQ(std::to_string(r.rowCount()),
              tdb.adminScalar("SELECT count(*) FROM valto_pec.classificacao_pesagem WHERE codigo_empresa = 1"
                              " AND id_especie_gado = 2"));
    // The headings come from the SQL's own column aliases, so renaming one there breaks these
    // checks.
    EXPECT_EQ(r.columnName(0), QStringLiteral("Código"));
    EXPECT_EQ(database.exec(pesquisaTipificacao().sql).columnName(1), QStringLiteral("Descrição"));
}
