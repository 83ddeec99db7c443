/*
 * Composes slaughter-lot weighing lists from seeded database rows and compares the text, byte for
 * byte, with expected files kept under the source tree. The fixture opens a database session and
 * inserts lots under order 9700; each test then changes the settings or rows it needs before
 * composing, because the layouts read them through that session. Output is taken in three ways:
 * from a text page in memory, from a file written by gravaArquivoRomaneio, and from a PDF produced
 * through the print dialog. Other checks look directly at page lines, counts, error returns and
 * the state of the page after a failure. A derived fixture adds condemned carcasses and lots large
 * enough to break pages for layout G.
 */
#include "framework/modal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/textprint/dialogo_impressao_texto.h"
#include "platform/textprint/formato.h"
#include "platform/textprint/pagina_texto.h"
#include "settlement/core/romaneio_matricial.h"
#include "settlement/impressao_romaneio.h"
#include "support/scripted_dialogs.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::romaneio;

namespace {

// Expected text files; VALTO_GRAVA_ROMANEIOS=1 writes them anew from the output.
void confereArquivo(const QString &nome, const QByteArray &obtido) {
    // VALTO_SOURCE_DIR is a string literal macro joined to the path at compile time, so the files
    // read or written belong to the source tree and not to the working directory.
    const QString caminho = QStringLiteral(VALTO_SOURCE_DIR "/tests/settlement/romaneio/") + nome;
    // Only the presence of the variable counts, whatever its value. In this mode nothing is
    // compared, so a run with it set says nothing about whether the output is right.
    if (qEnvironmentVariableIsSet("VALTO_GRAVA_ROMANEIOS")) {
        QFile f(caminho);
        // A failed ASSERT here returns from this helper only; the calling test goes on to its next
        // statement.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtido);
        return;
    }
    // Opened without the Text flag, so line endings count in the comparison: a line ending in CR
    // LF differs from the same line ending in LF.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QByteArray esperado = f.readAll();
    if (esperado == obtido) return;
    // The split is only for the message: it finds the first differing line, which is easier to
    // read than two whole files.
    const QList<QByteArray> e = esperado.split('\n'), o = obtido.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), o.size()); ++i)
        if (e.value(i) != o.value(i)) {
            // The index counts from zero, hence i + 1. Only the first difference is reported,
            // since one added line would make all the following ones differ too.
            ADD_FAILURE() << nome.toStdString() << " line " << i + 1 << "\n expected: [" << e.value(i).toStdString()
                          << "]\n      got: [" << o.value(i).toStdString() << "]";
            return;
        }
    // Reached when the bytes differ but no line does. value(i) gives an empty array past the end,
    // so "a\n" against "a" splits into two lines and one, and the missing second line compares
    // equal to the empty one.
    ADD_FAILURE() << nome.toStdString() << " differs";
}

// Gives an empty array when the file can't be opened, so a file that was never written shows up as
// a text difference in confereArquivo or as a failed search in the caller.
QByteArray lerArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RomaneioMatricial : public ::testing::Test {
protected:
    // The session has to be open before the company is set, because that SELECT runs on the
    // connection the layouts use later. The rows go in through tdb.admin instead. The layout
    // setting starts as LAYOUT_C, which is what a test gets unless it changes it.
    void SetUp() override {
        tdb.openSession(database);
        database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
        // Lot 9700: a bull weighed in one piece, a cow without typing, a side B typed
        // apart, an abbreviation "N", a sanitary row, registrations out of order,
        // observations over 75 characters, and price lines for layout L.
        tdb.admin(
            "UPDATE valto.config_valto SET layout_pesagem_carcaca = 'LAYOUT_C';"
            "UPDATE valto_pec.tipificacao_gado SET sigla = 'MC' WHERE id_tipificacao_gado = 1;"
            "UPDATE valto_pec.tipificacao_gado SET sigla = 'MI' WHERE id_tipificacao_gado = 2;"
            "UPDATE valto_pec.tipificacao_gado SET sigla = 'N' WHERE id_tipificacao_gado = 3;"
            "UPDATE valto_pec.especie_gado SET pesagem = 'U' WHERE id_especie_gado = 4;"
            "INSERT INTO valto_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao, situacao,"
            " data_abate, id_entidade_proprietario, id_propriedade_rural, id_entidade_acessor) VALUES"
            " (9700, 1, 1, 'AP', '2027-02-15', 101, 1001, 201);"
            "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote,"
            " id_destino_abate, data_inicio, data_fim, observacoes) VALUES"
            " (9700, 9700, '2027-02-15', 7, 31, 1, '2027-02-15 06:30', '2027-02-15 09:10',"
            " 'Lote recebido com atraso de duas horas por causa da chuva na estrada; curral 4 com bebedouro trocado.'),"
            " (9701, 9700, '2027-02-15', 8, 32, NULL, NULL, NULL, NULL);"
            "INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade, id_entidade,"
            " id_propriedade_rural) VALUES (9700, 9700, 6, 101, 1001);"
            "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
            " quantidade) VALUES (9700, 9700, 1, 6);"
            "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
            " curral, quantidade) VALUES (9700, 9700, 9700, '4', 6);"
            "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2, carcaca1, carcaca2,"
            " id_tipificacao_gado_b, id_qualidade_carcaca_b, percentual_desconto_peso) VALUES"
            " (9701, 9700, 1, 11, 1, 1, 120.5, 121, '1', '2', NULL, NULL, 0),"
            " (9702, 9700, 1, 12, 1, 2, 140, 141.25, '3', '4', 2, 3, 1.5),"
            " (9703, 9700, 2, 13, 3, 1, 100.3, 100.3, '5', '6', NULL, NULL, 1.5),"
            " (9704, 9700, 4, 15, 2, 1, 260, NULL, '7', NULL, NULL, NULL, 0),"
            " (9705, 9700, 2, 13, NULL, 1, 110, 110.4, '9', '10', NULL, NULL, 0);"
            "INSERT INTO valto_pec.abate_sanitario (id_abate_sanitario, id_lote_abate, id_especie_gado,"
            " id_tipificacao_gado, id_qualidade_carcaca, peso_medio) VALUES (9700, 9700, 2, 3, 1, 200);"
            "INSERT INTO valto_pec.registro_abate (id_registro_abate, id_lote_abate, id_carcaca_pesagem, sequencia_abate)"
            " VALUES (9701, 9700, 9701, 2), (9702, 9700, 9702, 1), (9703, 9700, 9703, 3);"
            "INSERT INTO valto_pec.lote_abate_preco (id_lote_abate_preco, id_lote_abate, tipo_peso, id_classificacao_pesagem,"
            " faixa_idade, valor_unitario) VALUES (9701, 9700, 'M', 11, 1, 300), (9702, 9700, 'M', 11, 2, 300),"
            " (9703, 9700, 'M', 12, 1, 300), (9704, 9700, 'M', 12, 2, 310)");
    }

    // Takes any layout function with the common signature and runs it on a fresh 90-column page.
    // The page is opened before the call and closed after it, because these functions write to a
    // page that the caller manages.
    QByteArray compoe(void (*membro)(db::Database &, texto::PaginaTexto &, const ContextoRomaneio &)) {
        texto::PaginaTexto p;
        p.geometria.colunas = 90;
        p.abrir();
        membro(database, p, ContextoRomaneio{9700, 1, 0});
        // The composed pages are discarded as a print job and then closed; the text stays
        // available from textoArquivo(), which is what gets compared.
        p.descartar();
        p.fechar();
        return p.textoArquivo();
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so
    // database goes away before the test database it is connected to.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
};

// One composing function gives five different texts, chosen by the setting alone. The lower-case
// "layout_a" has its own expected file, so it is not taken for granted that it prints like
// LAYOUT_A.
TEST_F(RomaneioMatricial, DefaultListInEachSubLayout) {
    const std::pair<const char *, const char *> casos[] = {
        {"LAYOUT_A", "padrao_a.txt"}, {"LAYOUT_B", "padrao_b.txt"}, {"LAYOUT_C", "padrao_c.txt"},
        {"LAYOUT_D", "padrao_d.txt"}, {"layout_a", "padrao_outro.txt"}};
    for (const auto &[sub, arquivo] : casos) {
        // Adds the setting's value to any failure in this pass, since the comparison itself runs
        // in a shared helper.
        SCOPED_TRACE(sub);
        tdb.admin(std::string("UPDATE valto.config_valto SET layout_pesagem_carcaca = '") + sub + "'");
        confereArquivo(QString::fromLatin1(arquivo), compoe(&imprimeRomaneioPadrao));
    }
}

TEST_F(RomaneioMatricial, LayoutKWithSubLayoutBAndLayoutLWithItsPrices) {
    // Clearing data_inicio, which the fixture sets to 06:30, makes both layouts print a lot
    // without a start time. The prices that layout L needs are already in the fixture.
    tdb.admin("UPDATE valto.config_valto SET layout_pesagem_carcaca = 'LAYOUT_B';"
              "UPDATE valto_pec.lote_abate SET data_inicio = NULL WHERE id_lote_abate = 9700");
    confereArquivo(QStringLiteral("k_b.txt"), compoe(&imprimeRomaneioLayoutK));
    confereArquivo(QStringLiteral("l.txt"), compoe(&imprimeRomaneioLayoutL));
}

// Joining weighings to price lines could repeat a carcass for each matching line. Class 11 has 300
// twice and must give one row; class 12 has 300 and 310 and must give two. The weights are the two
// halves added: 120.5 + 121 = 241.50 and 140 + 141.25 = 281.25.
TEST_F(RomaneioMatricial, LayoutLCountsAWeighingOncePerDistinctPrice) {
    const QString t = QString::fromLatin1(compoe(&imprimeRomaneioLayoutL));
    // class 11 has two lines at 300: one row of one head; class 12 two prices: a row each
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("Boi at. 18@ +0001 +241,50"))), 1) << t.toStdString();
    // Both rows carry the full 281,25 and one head, so the weighing appears whole under each price
    // and is not divided between them.
    EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("Boi acima de 18 +0001 +281,25"))), 2) << t.toStdString();
}

// Layout G: normal carcasses first, condemned ones last, two condensed columns.
class RomaneioG : public RomaneioMatricial {
protected:
    // The base SetUp must run first, since the lots below refer to order 9700 and the carcasses to
    // typings it has prepared.
    void SetUp() override {
        RomaneioMatricial::SetUp();
        // In lot 9710, carcasses 9714 to 9716 use the types flagged condenacao = 1, and 9717 goes
        // back to type 3, so id order alone does not give the printed grouping. Lots 9711 and 9712
        // get 113 and 150 carcasses to pass the 112 that fit on a page. Their ids start at 97101
        // and 97301 so that the generated ranges don't meet.
        tdb.admin(
            "INSERT INTO valto_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES"
            " (90, 'NORMAL'), (91, 'REGULAR'), (92, 'FRACO');"
            "INSERT INTO valto_pec.tipificacao_gado (id_tipificacao_gado, descricao, desconto, sigla, condenacao) VALUES"
            " (90, 'TF', 10, 'TF', 1), (91, 'CONSERVA', 20, 'CS', 1), (92, 'DESCARTE', 0, 'DC', 1);"
            "INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote,"
            " data_inicio) VALUES (9710, 9700, '2027-02-15', 9, 33, NULL), (9711, 9700, '2027-02-15', 10, 34, NULL),"
            " (9712, 9700, '2027-02-15', 11, 35, NULL);"
            "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2) VALUES"
            " (9711, 9710, 1, 11, 1, 90, 120.5, 121), (9712, 9710, 1, 12, 1, 90, 140, 141.25),"
            " (9713, 9710, 2, 13, 3, 91, 100, 100), (9714, 9710, 1, 11, 90, 90, 110, 110.4),"
            " (9715, 9710, 2, 13, 91, 92, 90, 91), (9716, 9710, 1, 12, 92, 90, 150, 150),"
            " (9717, 9710, 2, 13, 3, 92, 95.5, 96);"
            "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
            " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2)"
            " SELECT 97100 + g, 9711, 1, 12, 1, 90, 130 + g % 7, 131 FROM generate_series(1, 113) g"
            " UNION ALL SELECT 97300 + g, 9712, 1, 12, 1, 90, 130, 131 FROM generate_series(1, 150) g");
    }
    // Works like compoe but at 80 columns, with the lot id passed directly, and on a page owned by
    // the caller, who can then examine paginas() and linhas() as well as the text.
    QByteArray compoeG(qlonglong lote, texto::PaginaTexto &p) {
        p.geometria.colunas = 80;
        p.abrir();
        imprimeRomaneioLayoutG(database, p, lote);
        p.descartar();
        p.fechar();
        return p.textoArquivo();
    }
};

// The same lot goes through both routes, the page in memory and the file writer, each with its own
// expected file.
TEST_F(RomaneioG, PrintsTheNormalAndCondemnedGroups) {
    texto::PaginaTexto p;
    confereArquivo(QStringLiteral("g.txt"), compoeG(9710, p));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("g.txt"));
    QString erro;
    // The first two numbers are the lot and its order, 9710 and 9700; they differ here, so
    // swapping them would not go unnoticed.
    ASSERT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{9710, 9700, 1, {}}, QStringLiteral("G"), arquivo, &erro))
        << erro.toStdString();
    confereArquivo(QStringLiteral("g_arquivo.txt"), lerArquivo(arquivo));
}

TEST_F(RomaneioG, FillsBothColumnsBeforeAPageBreaks) {
    // weighing lines of a page: rows 9..64 of the left column (column 1) and the right (column 41)
    auto colunas = [](const texto::PaginaTexto &p, int pagina) {
        int esquerda = 0, direita = 0;
        const QStringList l = p.linhas(pagina);
        // A weighing line starts with a three-digit number, two spaces and text, as in "001  Boi".
        // The anchor keeps numbers elsewhere in a line from being counted.
        static const QRegularExpression pesagem(QStringLiteral("^\\d{3}  \\S"));
        // Indexes 8 to 63 are rows 9 to 64, which makes 56 rows per column. The size check covers
        // a last page that ends earlier.
        for (int i = 8; i < 64 && i < l.size(); ++i) {
            if (pesagem.match(l[i]).hasMatch()) ++esquerda;
            // mid(40) drops the left half so that the same anchored pattern fits the right one; on
            // a shorter line it gives an empty string, which doesn't match.
            if (pesagem.match(l[i].mid(40)).hasMatch()) ++direita;
        }
        return std::pair{esquerda, direita};
    };
    texto::PaginaTexto p;
    compoeG(9711, p);
    // Must be an ASSERT, because the lines below read page index 1 and would go out of range if
    // there were only one page.
    ASSERT_GE(p.paginas(), 2);
    EXPECT_EQ(colunas(p, 0), (std::pair{56, 56}));
    // 113 weighings less the 56 + 56 of the first page leave one, and it goes in the left column.
    EXPECT_EQ(colunas(p, 1), (std::pair{1, 0}));
    EXPECT_TRUE(p.linhas(1).at(0).contains(QStringLiteral("RELATORIO DE PESAGENS")));
    EXPECT_TRUE(p.linhas(1).at(2).startsWith(QStringLiteral("DATA......:")));   // the header on every page
    // With a single weighing on row 9, the closing rule comes right after it on row 10, index 9.
    EXPECT_TRUE(p.linhas(1).at(9).startsWith(QString(80, u'=')));
    texto::PaginaTexto q;
    compoeG(9712, q);
    EXPECT_EQ(colunas(q, 0), (std::pair{56, 56}));
    // 150 - 112 = 38 weighings remain and are shared 19 and 19, not stacked as 38 rows on the
    // left.
    EXPECT_EQ(colunas(q, 1), (std::pair{19, 19}));
    const QString todo = QString::fromLatin1(q.textoArquivo());
    EXPECT_TRUE(todo.contains(QStringLiteral("RESUMO DE PESAGENS")));
    EXPECT_FALSE(todo.contains(QStringLiteral("SEQUESTRADOS")));   // no condemned animal
    // one weighing: line 9 of the left column, the closing rule on line 10
    tdb.admin("INSERT INTO valto_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia, numero_lote)"
              " VALUES (9713, 9700, '2027-02-15', 12, 36);"
              "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
              " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2)"
              " VALUES (97500, 9713, 1, 12, 1, 90, 130, 131)");
    texto::PaginaTexto u;
    compoeG(9713, u);
    ASSERT_EQ(u.paginas(), 1);
    // Numbering starts at 001 for the lot, and the first weighing is at index 8, below the header.
    EXPECT_TRUE(u.linhas(0).at(8).startsWith(QStringLiteral("001  Boi")));
    // Equality, not startsWith: the rule must fill exactly the 80 columns with nothing after it.
    EXPECT_EQ(u.linhas(0).at(9), QString(80, u'='));
    EXPECT_TRUE(u.linhas(0).at(10).contains(QStringLiteral("RESUMO DE PESAGENS")));
}

TEST_F(RomaneioMatricial, LayoutsJAndIWriteTheirTextFiles) {
    // the printing date comes from the server's clock
    tdb.setClockOffset(QDateTime::currentDateTime().secsTo(QDateTime(QDate(2027, 2, 16), QTime(12, 0))));
    QTemporaryDir pasta;
    texto::PaginaTexto p;
    // Gives any print a place to leave a trace: if something were printed from this page, the file
    // looked for at the end of the test would exist.
    p.impressao.arquivoPdf = pasta.filePath(QStringLiteral("nao.pdf"));
    // Unlike the default list below, layout J is called without abrir() or fechar() around it,
    // since it manages the page itself.
    imprimeRomaneioLayoutJ(database, p, false, pasta.filePath(QStringLiteral("j.txt")), 9700);
    confereArquivo(QStringLiteral("j.txt"), lerArquivo(pasta.filePath(QStringLiteral("j.txt"))));
    EXPECT_EQ(p.geometria.tamanho, texto::Caracteres::Cpp12);
    // the default list on the same page prints at its own 10 characters per inch
    p.abrir();
    // Reusing p matters: the page still has the 12 characters per inch that layout J set, so the
    // default list must set its own size and not rely on a new page's.
    imprimeRomaneioPadrao(database, p, ContextoRomaneio{9700, 1, 0});
    p.descartar();
    p.fechar();
    EXPECT_EQ(p.geometria.tamanho, texto::Caracteres::Cpp10);
    // layout I: the farm and city of the lot printed
    tdb.admin("INSERT INTO valto_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, quantidade, id_entidade,"
              " id_propriedade_rural) VALUES (9701, 9700, 1, 101, 1006);"
              "INSERT INTO valto_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado,"
              " quantidade) VALUES (9701, 9701, 1, 1);"
              "INSERT INTO valto_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado,"
              " curral, quantidade) VALUES (9701, 9701, 9701, '5', 1);"
              "INSERT INTO valto_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_especie_gado,"
              " id_classificacao_pesagem, id_tipificacao_gado, id_qualidade_carcaca, peso1, peso2) VALUES"
              " (9721, 9701, 1, 11, 1, 1, 125, 126)");
    QString erro;
    ASSERT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{9700, 9700, 1, {}}, QStringLiteral("I"),
                                     pasta.filePath(QStringLiteral("i.txt")), &erro));
    confereArquivo(QStringLiteral("i.txt"), lerArquivo(pasta.filePath(QStringLiteral("i.txt"))));
    ASSERT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{9701, 9700, 1, {}}, QStringLiteral("I"),
                                     pasta.filePath(QStringLiteral("i2.txt")), &erro));
    const QString i2 = QString::fromLatin1(lerArquivo(pasta.filePath(QStringLiteral("i2.txt"))));
    // Checked by a search instead of an expected file, since the farm line is the only thing that
    // matters for this second lot.
    EXPECT_TRUE(i2.contains(QStringLiteral("FAZENDA...: FAZENDA SANTA CLARA"))) << i2.toStdString();
    EXPECT_FALSE(QFile::exists(p.impressao.arquivoPdf));   // a text file never prints
    EXPECT_EQ(p.impressoes(), 0);
}

// Separates two cases that look alike: lot 9701 exists without weighings and still gives a file,
// while an unknown lot makes the call return false.
TEST_F(RomaneioMatricial, DefaultTextFileForTheSettlementEmail) {
    QTemporaryDir pasta;
    QString erro;
    const QString arquivo = pasta.filePath(QStringLiteral("p.txt"));
    ASSERT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{9700, 9700, 1, {}}, QStringLiteral("PADRAO"), arquivo, &erro));
    confereArquivo(QStringLiteral("padrao_arquivo.txt"), lerArquivo(arquivo));
    // a lot without weighings: the header and the totals
    const QString vazio = pasta.filePath(QStringLiteral("vazio.txt"));
    // Success is required even with nothing weighed; the text must still carry the lot number, 32,
    // and the general total.
    ASSERT_TRUE(gravaArquivoRomaneio(database, LoteImpressao{9701, 9700, 1, {}}, QStringLiteral("PADRAO"), vazio, &erro));
    const QString t = QString::fromLatin1(lerArquivo(vazio));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL GERAL"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("LOTE:32")));
    // no such lot, or a folder that is not there
    EXPECT_FALSE(gravaArquivoRomaneio(database, LoteImpressao{123456789, 9700, 1, {}}, QStringLiteral("PADRAO"),
                                      pasta.filePath(QStringLiteral("x.txt")), &erro));
    // The folder "nada" is never created, so the output can't be opened there even though the lot
    // itself exists.
    EXPECT_FALSE(gravaArquivoRomaneio(database, LoteImpressao{9700, 9700, 1, {}}, QStringLiteral("G"),
                                      pasta.filePath(QStringLiteral("nada/x.txt")), &erro));
    // erro is reused by all the calls above, so looking for this path shows that the message
    // belongs to the last one.
    EXPECT_TRUE(erro.contains(QStringLiteral("nada/x.txt"))) << erro.toStdString();
}

// Checks that an exception in the middle of composing reaches the caller and still leaves the page
// closed, with no print counted and no PDF. Otherwise a half-composed list could be printed or the
// page left open for the next job.
TEST_F(RomaneioMatricial, AFailedCompositionClosesTheJobWithoutPrinting) {
    QTemporaryDir pasta;
    texto::PaginaTexto p;
    p.impressao.arquivoPdf = pasta.filePath(QStringLiteral("erro.pdf"));
    // the summary's query fails after the weighing lines were composed
    tdb.admin("ALTER TABLE valto_pec.carcaca_pesagem RENAME COLUMN percentual_desconto_peso TO desconto_antigo");
    // The empty path means no text file is asked for, in contrast to the earlier layout J call, so
    // this run takes the printing route when it fails.
    EXPECT_THROW(imprimeRomaneioLayoutJ(database, p, true, QString(), 9700), db::DbError);
    EXPECT_FALSE(p.aberto());
    EXPECT_EQ(p.impressoes(), 0);
    EXPECT_FALSE(QFile::exists(p.impressao.arquivoPdf));
}

TEST_F(RomaneioMatricial, TheEditorPrintsThroughTheDialogAndALotWithoutWeighingsSaysSo) {
    {
        // Lives in its own block so that it is destroyed before the real print dialog is handled
        // further down.
        test::ScriptedDialogs dialogos;
        // The expected message is registered first, because imprimeMatricial shows it before
        // returning.
        dialogos.expect(QStringLiteral("Não há dados para impressão do relatório!"));
        imprimeMatricial(database, LoteImpressao{9701, 9700, 1, {}}, QStringLiteral(""), nullptr);
    }
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("romaneio.pdf"));
    // Registered before the call that opens the dialog: a modal dialog holds imprimeMatricial
    // until it is closed, so the test could not act on it afterwards.
    test::whenModal([&](QDialog *d) {
        auto *dl = qobject_cast<texto::DialogoImpressaoTexto *>(d);
        ASSERT_NE(dl, nullptr);
        // Selects the PDF entry by its text and not by position, because the printers listed
        // before or after it depend on the machine.
        dl->cbImpressora->setCurrentIndex(dl->cbImpressora->findText(texto::DialogoImpressaoTexto::arquivoPdf()));
        dl->edArquivo->setText(pdf);
        dl->accept();
    });
    // "qualquer" is not the name of a layout used in these tests; the expected result is the
    // default list, in the sub-layout C that the fixture sets.
    imprimeMatricial(database, LoteImpressao{9700, 9700, 1, {}}, QStringLiteral("qualquer"), nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess proc;
    // Needs pdftotext on the PATH. -layout keeps each printed row on one line, and "-" sends the
    // text to standard output.
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program can't be started, so a missing tool fails here and not as a
    // confusing difference in the text.
    ASSERT_TRUE(proc.waitForFinished(30000));
    // the printed pages read, line by line, as the list's text file
    auto palavras = [](const QString &texto) {
        QStringList out;
        // The form feed is among the separators because pdftotext puts one at the end of each
        // page; splitting there makes page breaks and blank lines irrelevant.
        for (const QString &l : texto.split(QRegularExpression(QStringLiteral("[\r\n\f]+")), Qt::SkipEmptyParts))
            if (const QString s = texto::translitera(l).simplified(); !s.isEmpty()) out << s;
        return out;
    };
    // The PDF is held to the same file as the in-memory default list, so both outputs must agree
    // on the words and their order.
    QFile esperado(QStringLiteral(VALTO_SOURCE_DIR "/tests/settlement/romaneio/padrao_c.txt"));
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    // The two sources have different encodings, UTF-8 from pdftotext and Latin-1 in the stored
    // file. Both go through translitera and simplified, so accents and the width of gaps don't
    // count; the alignment of columns is covered by the byte comparisons above.
    EXPECT_EQ(palavras(QString::fromUtf8(proc.readAllStandardOutput())), palavras(QString::fromLatin1(esperado.readAll())));
}

} // namespace
