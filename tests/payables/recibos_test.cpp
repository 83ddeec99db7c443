// Payment receipts of every layout, the printed list and the cheque request,
// read back from their PDF through pdftotext.

#include "payables/core/lista_titulos.h"
#include "payables/core/recibos_pagar.h"
#include "payables/core/relatorios_titulos.h"
#include "platform/core/extenso.h"
#include "platform/db/database.h"
#include "support/relogio.h"
#include "support/testdb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace valto;
using namespace valto::titulos;

namespace {

// Decodes the literals as UTF-8, so the accented text in this source compares equal to what
// pdftotext returns, which is asked for UTF-8 too.
QString S(const char *s) { return QString::fromUtf8(s); }

// Writes the report to a PDF in a temporary directory, has pdftotext print it to standard output
// (the last "-") and returns the text as one line. Line breaks become blanks, so a test can look
// for a sentence that wraps on the page, but cannot see where a printed line ends. The directory
// is removed on return, so the output must be read before that.
QString textoDoPdf(report::Report &r) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(S("r.pdf"));
    r.layout().writePdf(pdf);
    QProcess p;
    p.start(S("pdftotext"), {S("-enc"), S("UTF-8"), pdf, S("-")});
    // Waits up to 30 seconds for the process to end; reading its output sooner could give only
    // part of the text.
    p.waitForFinished(30000);
    // one blank between words, whatever the layout put there
    QString t = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // Joined letters can come back as the single characters U+FB01 and U+FB02. They are split into
    // fi and fl, otherwise words such as "firma" or "final" would not match the expected
    // sentences.
    return t.replace(QChar(0xFB01), S("fi")).replace(QChar(0xFB02), S("fl"));
}

// Builds the amount in words as the receipts show it, in parentheses. The argument must be text
// that Decimal::parse accepts, because the result is dereferenced at once.
QString extenso(const char *valor) { return S("(") + valorPorExtenso(*Decimal::parse(std::string_view(valor))) + S(")"); }

// Fixture for the tests that need data. GoogleTest builds a new one for each test, so rows changed
// by one test stay out of the next. A test first stores its choice of titles with seleciona and
// then prints with imprime.
class Recibos : public ::testing::Test {
protected:
    void SetUp() override { database.open(tdb.settings()); }
    // The chosen titles reach RecibosPagar through the rows of clausula_in with key 0, not through
    // an argument. The old rows are deleted first, so a second call replaces the choice instead of
    // adding to it.
    void seleciona(std::initializer_list<int> chaves) {
        database.exec(S("DELETE FROM valto.clausula_in WHERE chave = 0"));
        for (int k : chaves) database.exec(S("INSERT INTO valto.clausula_in (chave, numero) VALUES (0, :k::numeric)"), {{S("k"), k}});
    }
    // Prints the stored choice and returns the PDF text, or the refusal with the prefix "RECUSA: "
    // when abre() gives one, so a test can tell the two apart. abre() has to come before
    // relatorio(). Each call builds a new RecibosPagar, so rows changed between two calls show up
    // in the second text.
    QString imprime(LayoutRecibo layout, std::optional<QDate> data = std::nullopt) {
        RecibosPagar r(database, layout, data, 1);
        if (auto recusa = r.abre()) return S("RECUSA: ") + *recusa;
        return textoDoPdf(r.relatorio());
    }
    // Declared before the connection on purpose of lifetime: members are destroyed in reverse
    // order, so the connection is gone before the test database is.
    test::TestDatabase tdb{"valto_demo_tpl"};
    db::Database database{QStringLiteral("Data_Base")};
    // Holds today at 16/12/2026, on which the expected interest depends: 21 days late for title
    // 902 in layout A.
    test::RelogioFixo relogio{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};

} // namespace

// The configured name is matched without regard to case or a trailing blank, and an empty or
// unknown name falls back to layout A. Layouts C and D ask for a payment date, B does not.
TEST(RecibosRegras, LayoutPelaConfiguracao) {
    EXPECT_EQ(layoutRecibo(S("LAYOUT_B")), LayoutRecibo::B);
    EXPECT_EQ(layoutRecibo(S("layout_f ")), LayoutRecibo::F);
    EXPECT_EQ(layoutRecibo(S("")), LayoutRecibo::A);
    EXPECT_EQ(layoutRecibo(S("OUTRO")), LayoutRecibo::A);
    EXPECT_TRUE(pedeData(LayoutRecibo::C));
    EXPECT_TRUE(pedeData(LayoutRecibo::D));
    EXPECT_FALSE(pedeData(LayoutRecibo::B));
    const QDate hoje(2026, 12, 16);
    // A receipt date is accepted from 01/01/1970 up to 3650 days after today, both ends included.
    // One day beyond either end gives no value rather than the nearest valid date.
    EXPECT_EQ(dataDoRecibo(QDate(1970, 1, 1), hoje), QDate(1970, 1, 1));
    EXPECT_FALSE(dataDoRecibo(QDate(1969, 12, 31), hoje).has_value());
    EXPECT_EQ(dataDoRecibo(hoje.addDays(3650), hoje), hoje.addDays(3650));
    EXPECT_FALSE(dataDoRecibo(hoje.addDays(3651), hoje).has_value());
}

TEST(RecibosRegras, EncargosDoLayoutA) {
    const QDate hoje(2026, 12, 16);
    DadosEncargos t;
    t.valor = Decimal(1000);
    // The net value is 200 below the value. This gap is what lets the discount apply: further
    // down, setting both to the same amount brings it to zero.
    t.valorLiquido = Decimal(800);
    t.multa = Decimal(20);
    t.moraDiaria = *Decimal::parse(std::string_view("1.5"));
    t.desconto = Decimal(5);
    t.tipoDesconto = S("P");
    t.vencimento = t.vencimentoOriginal = QDate(2026, 12, 6);
    // Settled five days after the due date, which is enough to charge the fine. The settlement
    // does not stop the interest, which runs to today: ten days at 1.5 make 15, where five days
    // would make 7.5.
    t.baixa = QDate(2026, 12, 11);
    EncargosTitulo e = encargos(t, hoje);
    EXPECT_EQ(e.multa, Decimal(20));           // once, not per day late
    EXPECT_EQ(e.mora, Decimal(15));            // ten days past the original due date
    EXPECT_EQ(e.desconto, Decimal(50));        // 5% of the value, once
    // Fine plus interest, 20 + 15. The discount of 50 is kept apart and not subtracted here.
    EXPECT_EQ(e.acrescimos, Decimal(35));
    // With type V the discount is an amount, so 5 means 5,00; with type P the same 5 meant five
    // per cent of 1000, that is 50.
    t.tipoDesconto = S("V");
    EXPECT_EQ(encargos(t, hoje).desconto, Decimal(5));
    t.baixa = QDate(2026, 12, 6);              // paid on the due date: no fine
    EXPECT_EQ(encargos(t, hoje).multa, Decimal());
    t.valorLiquido = t.valor;                  // nothing left between value and net: neither
    EXPECT_EQ(encargos(t, hoje).desconto, Decimal());
}

// Layout B groups by payee and also keeps settled titles apart from open ones, so one payee can
// get two receipts.
TEST_F(Recibos, LayoutBDoisFavorecidosCadaUmComSeusTitulos) {
    seleciona({901, 902, 903, 904});
    const QString t = imprime(LayoutRecibo::B);
    // supplier 102 settled (901, 902), 102 open (903) and 101 (904): three receipts, two copies each
    EXPECT_EQ(t.count(S("1ª Via")), 3) << t.toStdString();
    EXPECT_EQ(t.count(S("2ª Via")), 3);
    // Payee 102 has two receipts, settled and open, in two copies each, which makes four names;
    // payee 101 has one receipt in two copies.
    EXPECT_EQ(t.count(S("Nome: José Aparecido Moreira")), 4);
    EXPECT_EQ(t.count(S("Nome: Agropecuária Três Lagoas Ltda")), 2);
    // payments, the invoice settlement; the reversed payment nets to nothing; the rebate counts
    EXPECT_TRUE(t.contains(S("a importância líquida de R$ 3.900,00 ") + extenso("3900"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("a importância líquida de R$ 350,00 ") + extenso("350")));
    EXPECT_TRUE(t.contains(S("a importância líquida de R$ 850,00 ") + extenso("850")));
    // Both settled titles share one receipt. Its 3.900,00 is the 1.500,00 of 901 plus the 1.200,00
    // that 902 received on each of two dates, the amounts LayoutCTresFrases checks one by one.
    EXPECT_TRUE(t.contains(S("REC-901, REC-902")));
    EXPECT_TRUE(t.contains(S("ter recebido da firma Frigorífico Serra do Boi S.A."))) << t.toStdString();
    // Layout B leaves the due dates out; the same label is required of layout E in the next test.
    EXPECT_FALSE(t.contains(S("Vencimento(s):")));
}

// Two settled titles of one payee fall into one receipt, so their due dates must stand together in
// a single list, and the first copy must appear once.
TEST_F(Recibos, LayoutETrazOsVencimentos) {
    seleciona({901, 902});
    const QString t = imprime(LayoutRecibo::E);
    EXPECT_TRUE(t.contains(S("Vencimento(s): 20/11/2026, 25/11/2026"))) << t.toStdString();
    EXPECT_EQ(t.count(S("1ª Via")), 1);
}

// 902 is settled and 903 open, so the payee gets two receipts in two copies each. Each closing is
// expected twice: the short sentence for the open title, the full discharge for the settled one.
TEST_F(Recibos, LayoutFListaAsFormasEOFechamentoCurtoDoAberto) {
    seleciona({902, 903});
    const QString t = imprime(LayoutRecibo::F);
    EXPECT_TRUE(t.contains(S("Através das formas de Pagamento:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("Documento: (CHQ) 000451")));
    EXPECT_TRUE(t.contains(S("Tipo: Compensação de Fatura")));
    EXPECT_TRUE(t.contains(S("Tipo: Abatimento concedido")));
    EXPECT_TRUE(t.contains(S("Documento: (OCOR.)")));
    // The full stop belongs to the search: it marks the sentence that ends there. The blank after
    // it also requires that more text follows on the page.
    EXPECT_EQ(t.count(S("Por ser verdade, firmo o presente recibo. ")), 2);
    EXPECT_EQ(t.count(S("dando ampla, geral e irrevogável quitação")), 2);
    EXPECT_TRUE(t.contains(S("Inscrição Estadual")));
    EXPECT_TRUE(t.contains(S("CNPJ 12.345.678/0001-95")));
}

TEST_F(Recibos, LayoutFMostraAInscricaoEstadualFormatada) {
    // Nine digits and state MS give the mask something to format: 281234567 becomes 28.123.456-7
    // in layout F, while layout B prints the same number as stored.
    tdb.admin("UPDATE valto_fis.empresa SET inscricao_estadual = '281234567', uf = 'MS' WHERE codigo_empresa = 1");
    seleciona({902, 903});
    EXPECT_TRUE(imprime(LayoutRecibo::F).contains(S("Inscrição Estadual 28.123.456-7")));
    EXPECT_TRUE(imprime(LayoutRecibo::B).contains(S("Inscr. Est. 281234567")));
}

TEST_F(Recibos, InscricaoEstadualPelaMascaraDoEstado) {
    struct Caso {
        const char *inscricao, *tipoPessoa, *uf, *esperado;
    };
    // The cases cover the rules in turn: the state may be in lower case, existing punctuation is
    // replaced by that of the mask (12.345678-90 becomes 12345678-90), and a missing person type
    // is formatted like J. Text without digits, person type F and a state without a mask give the
    // input back unchanged.
    const Caso casos[] = {
        {"110042490114", "J", "SP", "110.042.490.114"},
        {"0623079040081", "J", "mg", "062.307.904/0081"},
        {"12.345678-90", "J", "PR", "12345678-90"},
        {"13.105.286-0", "J", "MT", "13.105.286-0"}, // nine digits: MT's mask takes eleven
        {"ISENTO", "J", "SP", "ISENTO"},
        {"110042490114", "F", "SP", "110042490114"},
        {"110042490114", "J", "AC", "110042490114"},
        {"110042490114", nullptr, "SP", "110.042.490.114"},
    };
    for (const Caso &c : casos) {
        // A null pointer in the table is sent as a null value, not as empty text, so that the
        // function really receives an SQL NULL for the person type.
        const QVariant v = database.exec(S("SELECT valto.formata_rg_inscricao(:i, :t, :u)"),
                                         {{S("i"), S(c.inscricao)},
                                          {S("t"), c.tipoPessoa ? QVariant(S(c.tipoPessoa)) : QVariant()},
                                          {S("u"), S(c.uf)}})
                               .value(0, 0);
        EXPECT_EQ(db::variantToString(v), S(c.esperado)) << c.inscricao << " " << c.uf;
    }
}

// The date picks the payments to print, and the phrase depends on what they do to the title. One
// payment that settles it is "total", the last of several is "final", and one that leaves
// something open at that point is "parcial".
TEST_F(Recibos, LayoutCTresFrases) {
    const struct {
        int chave;
        QDate data;
        const char *frase, *valor;
    } casos[] = {{901, QDate(2026, 11, 20), "referente ao pagamento total do(s):", "1.500,00"},
                 {902, QDate(2026, 12, 5), "referente ao pagamento final do(s):", "1.200,00"},
                 {902, QDate(2026, 11, 30), "referente ao pagamento parcial do(s):", "1.200,00"},
                 {903, QDate(2026, 12, 10), "referente ao pagamento parcial do(s):", "300,00"}};
    for (const auto &c : casos) {
        seleciona({c.chave});
        const QString t = imprime(LayoutRecibo::C, c.data);
        // One title gives one receipt in two copies, hence two phrases. For 902 both dates total
        // 1.200,00, so the amount cannot tell them apart and the phrase has to.
        EXPECT_EQ(t.count(S(c.frase)), 2) << c.chave << ' ' << t.toStdString();
        EXPECT_TRUE(t.contains(S("a importância líquida de R$ ") + S(c.valor))) << c.chave;
        EXPECT_TRUE(t.contains(S("Através das formas de pagamento:")));
    }
    seleciona({902});
    // The 1.200,00 of this date come from two sources: a bank payment of 1.000,00 and an invoice
    // settlement of 200,00. Each has its own line, and the amount in words covers their sum.
    const QString t = imprime(LayoutRecibo::C, QDate(2026, 12, 5));
    EXPECT_TRUE(t.contains(S("Pagamento Bancário Nº 000451 do Banco 237 - Banco Bradesco S.A. no valor de R$1.000,00")))
        << t.toStdString();
    // An invoice settlement is printed with the title's own number and bank 0, in contrast to the
    // bank payment above.
    EXPECT_TRUE(t.contains(S("Compensação de Fatura Nº REC-902 do Banco 0 -")));
    EXPECT_TRUE(t.contains(S("Título No. REC-902:")));
    EXPECT_TRUE(t.contains(S("Saldo com juros")));
    EXPECT_TRUE(t.contains(extenso("1200")));
    // a date without payments finds no title
    seleciona({902});
    // imprime returns the refusal here, and its wording does not contain "Recibo".
    // SemPagamentoNaoImprime compares the exact message.
    EXPECT_FALSE(imprime(LayoutRecibo::C, QDate(2026, 12, 6)).contains(S("Recibo")));
}

// Same title and date as in layout C, so the phrase and the 1.200,00 are the same, but layout D
// prints a single copy.
TEST_F(Recibos, LayoutDUmReciboPorFavorecido) {
    seleciona({902});
    const QString t = imprime(LayoutRecibo::D, QDate(2026, 12, 5));
    EXPECT_EQ(t.count(S("1ª Via")), 1) << t.toStdString();
    EXPECT_FALSE(t.contains(S("2ª Via")));
    EXPECT_TRUE(t.contains(S("referente ao pagamento final do(s):")));
    EXPECT_TRUE(t.contains(S("Compensação de Fatura")));
    EXPECT_TRUE(t.contains(extenso("1200")));
}

// Titles 902 (settled) and 903 (open) of payee 102 are two receipt rows; on
// 05/12 they were paid 1.000,00 + 200,00 and 150,00: layout D's one receipt
// states all three payments and both titles.
TEST_F(Recibos, LayoutDSomaTodasAsLinhasDoFavorecido) {
    // The bank movement is inserted before the payment that refers to it by number 931. The date
    // has to equal the one printed below, or the 150,00 would not enter the receipt.
    tdb.admin("INSERT INTO valto_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,"
              " especie, documento, valor) VALUES (931, 903, '2026-12-05', 'TED', '7050', 150.00);"
              "INSERT INTO valto_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento,"
              " valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, sequencial_movimento_bancario) VALUES"
              " (931, 903, '2026-12-05', 150.00, 150.00, 1, '1', 931)");
    seleciona({902, 903});
    const QString t = imprime(LayoutRecibo::D, QDate(2026, 12, 5));
    EXPECT_EQ(t.count(S("1ª Via")), 1) << t.toStdString();
    // A single amount heading shows that the two rows were merged, not printed as two receipts one
    // after the other.
    EXPECT_EQ(t.count(S("Valor Recebido")), 1);
    // 1.000,00 + 200,00 + 150,00; a receipt built from the first row alone would say 1.200,00.
    EXPECT_TRUE(t.contains(S("a importância líquida de R$ 1.350,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(extenso("1350")));
    // The first three texts are the three payments. The last two are comma-separated pairs, which
    // match only if both titles were joined into the same list.
    for (const char *linha : {"Nº 000451 do Banco 237", "Compensação de Fatura Nº REC-902", "Nº 7050 do Banco 237",
                              "REC-902, REC-903", "05/11/2026, 01/12/2026"})
        EXPECT_TRUE(t.contains(S(linha))) << linha << "\n" << t.toStdString();
}

// 902 is paid in full (1.200,00 + 1.000,00 + the 200,00 invoice settlement):
// with nothing left open its fine is not charged, only the 21 days of 2,50
// past the original due date. Without the invoice settlement 200,00 stay open
// and the fine of 30,00 comes in once (settled ten days late).
TEST_F(Recibos, LayoutACobraMultaUmaVez) {
    seleciona({902, 904});
    const QString quitado = imprime(LayoutRecibo::A);
    // From 25/11/2026 to the fixed 16/12/2026 are 21 days, and 21 x 2,50 = 52,50. The settlement
    // on 05/12 does not end the count.
    EXPECT_TRUE(quitado.contains(S("ACRÉSCIMOS.......... R$ 52,50"))) << quitado.toStdString();
    // Deleted between the two prints, so both use the same choice of titles and differ in this one
    // row.
    tdb.admin("DELETE FROM valto_fin.pagamento_fatura WHERE id_pagamento_fatura = 901");
    const QString t = imprime(LayoutRecibo::A);
    EXPECT_EQ(t.count(S("RECIBO VALOR")), 2) << t.toStdString(); // "R E C I B O" reads back without its blanks
    // The 52,50 of interest stay as they were and the fine of 30,00 is added once. Charged for
    // each of the ten days late, it would come to 300,00.
    EXPECT_TRUE(t.contains(S("ACRÉSCIMOS.......... R$ 82,50"))) << t.toStdString();
    // Still 2.400,00 although 200,00 of the payments were just removed: layout A states the value
    // of the title, not the sum received.
    EXPECT_TRUE(t.contains(S("VALOR ..................... R$ 2.400,00")));
    EXPECT_TRUE(t.contains(extenso("2400")));
    EXPECT_TRUE(t.contains(S("Recebemos de FRIGORÍFICO SERRA DO BOI S.A.")));
    EXPECT_TRUE(t.contains(S("C/ CORRENTE 11223-4")));
    EXPECT_TRUE(t.contains(extenso("850")));
}

TEST_F(Recibos, SemPagamentoNaoImprime) {
    seleciona({1});
    // With no date given, the refusal names the title's number, 1520, which is not its key 1. With
    // a date that matches no payment there is no row to take a number from, so the messages below
    // leave it blank.
    EXPECT_EQ(imprime(LayoutRecibo::B), S("RECUSA: Não existe pagamento para o título 1520!"));
    // a date without payments finds no title: no receipt at all
    seleciona({902});
    for (LayoutRecibo l : {LayoutRecibo::C, LayoutRecibo::D})
        EXPECT_EQ(imprime(l, QDate(2026, 12, 6)), S("RECUSA: Não existe pagamento para o título !")) << int(l);
    // A title that was never paid has no last date. For 902 the later of its two payment dates,
    // 05/12 and not 30/11, is returned.
    EXPECT_FALSE(ultimaDataPagamento(database, 1).has_value());
    EXPECT_EQ(ultimaDataPagamento(database, 902), QDate(2026, 12, 5));
}

// Follows the path of the printed list: the search settings become SQL with parameters, the opened
// query feeds the report, and the PDF text is checked.
TEST_F(Recibos, ListaImpressa) {
    PesquisaTitulos p;
    p.abertos = p.liquidados = p.vencidos = true;
    p.campo = 0;
    p.operador = 1;
    // Typed in lower case and cut short, yet it has to find REC-901 to REC-904, so the search
    // ignores case and accepts part of a number.
    p.texto = S("rec-90");
    p.hoje = QDate(2026, 12, 16);
    p.usuario = S("COMPRADOR");
    const SqlPesquisa s = montaPesquisa(p, false);
    db::Query q(&database);
    q.setSql(s.sql);
    // montaPesquisa returns the values apart from the SQL text, so they must be copied into the
    // query before it is opened.
    for (const db::Param &par : s.parametros) q.paramByName(par.name()).setValue(par.value());
    q.open();
    // The header is filled by hand and not taken from the search. Its flags print as the [X]
    // marks, and the one left unset prints as [ ].
    CabecalhoLista c;
    c.abertos = c.liquidados = c.vencidos = true;
    c.empresa = S("<Todas>");
    c.usuario = S("COMPRADOR");
    report::Report r = relatorioListaTitulos(q, c);
    const QString t = textoDoPdf(r);
    EXPECT_TRUE(t.contains(S("Listagem de Títulos a Pagar"))) << t.toStdString();
    EXPECT_TRUE(t.contains(S("[X] Abertos [X] Liquidados [X] Vencidos [ ] PagFor")));
    EXPECT_TRUE(t.contains(S("José Aparecido Moreira")));
    // 1.500,00 + 2.400,00 + 1.000,00 + 850,00 for titles 901 to 904.
    EXPECT_TRUE(t.contains(S("5.750,00")));   // the four titles' original values
    {
        // a dollar title's original value is added to the total in reais
        PesquisaTitulos d = p;
        d.campo = 1;
        d.operador = 0;
        d.texto = S("3");
        const SqlPesquisa sd = montaPesquisa(d, false);
        db::Query q3(&database);
        q3.setSql(sd.sql);
        for (const db::Param &par : sd.parametros) q3.paramByName(par.name()).setValue(par.value());
        q3.open();
        ASSERT_EQ(q3.recordCount(), 1);
        const Decimal reais = q3.fieldByName(S("VALOR_TITULO")).asDecimal();
        // Guards the checks that follow: if the value in reais equalled the original one, they
        // could not tell which of the two was printed.
        ASSERT_NE(reais, q3.fieldByName(S("VALOR")).asDecimal());
        report::Report r3 = relatorioListaTitulos(q3, c);
        const QString t3 = textoDoPdf(r3);
        EXPECT_TRUE(t3.contains(S("2.000,00"))) << t3.toStdString();
        EXPECT_TRUE(t3.contains(reais.toBr(2))) << t3.toStdString();
        // so are its open and paid amounts (800,00 paid of 2.000,00), at the same rate
        const Decimal taxa = *Decimal::parse(
            tdb.adminScalar("SELECT valto_fin.valor_indice(2, sysdate())"));
        // These amounts are still in the title's own currency, 800 paid + 1200 open = 2000, while
        // VALOR_TITULO is already converted. The rate is read from the database, so the test does
        // not depend on a fixed number.
        ASSERT_EQ(q3.fieldByName(S("VALOR_PAGO")).asDecimal(), Decimal(800));
        ASSERT_EQ(q3.fieldByName(S("VALOR_ABERTO")).asDecimal(), Decimal(1200));
        ASSERT_EQ(reais, Decimal(2000) * taxa);
        // each figure of the detail row once, each total in reais (the open
        // amount in reais is the updated value, printed thrice)
        const QStringList palavras = t3.split(QRegularExpression(S("\\s+")));
        // Counts whole words, because a plain text search would also find 200,00 inside 1.200,00.
        const auto vezes = [&](const Decimal &v) { return palavras.count(v.toBr(2)); };
        EXPECT_EQ(vezes(Decimal(2000)), 1) << t3.toStdString();
        EXPECT_EQ(vezes(Decimal(1200)), 1) << t3.toStdString();
        EXPECT_EQ(vezes(Decimal(800)), 1) << t3.toStdString();
        EXPECT_EQ(vezes(Decimal(2000) * taxa), 1) << t3.toStdString();
        EXPECT_EQ(vezes(Decimal(1200) * taxa), 3) << t3.toStdString();
        EXPECT_EQ(vezes(Decimal(800) * taxa), 1) << t3.toStdString();
    }
    EXPECT_TRUE(t.contains(S("Usuário: COMPRADOR")));
}

TEST_F(Recibos, SolicitacaoDeChequeSoMarcaAposImprimir) {
    // The due dates are set relative to the server's sysdate(), so 903 stays ten days ahead and
    // 901 four days late whatever day the test runs on.
    tdb.admin("UPDATE valto_fin.titulo_pagar SET data_vencimento = sysdate()::date + 10, mora_diaria = 3, desconto = 10, "
              "tipo_desconto = 'P' WHERE sequencial_titulo_pagar = 903; "
              "UPDATE valto_fin.titulo_pagar SET data_vencimento = sysdate()::date - 4, mora_diaria = 1.5, desconto = 25, "
              "tipo_desconto = 'V' WHERE sequencial_titulo_pagar = 901");
    SolicitacaoCheque s(database, {901, 903});
    db::Query &q = s.titulos();
    ASSERT_TRUE(q.locate(S("SEQUENCIAL_TITULO_PAGAR"), 903));
    EXPECT_EQ(q.fieldByName(S("VALOR_MORA")).asDecimal(), Decimal());     // not yet due: none, never negative
    // Type P: 10 per cent of the title's 1.000,00. For 901 below, type V takes the 25 as an
    // amount, and four days late at 1.5 give interest of 6.
    EXPECT_EQ(q.fieldByName(S("VALOR_DESCONTO")).asDecimal(), Decimal(100));
    ASSERT_TRUE(q.locate(S("SEQUENCIAL_TITULO_PAGAR"), 901));
    EXPECT_EQ(q.fieldByName(S("VALOR_MORA")).asDecimal(), Decimal(6));
    EXPECT_EQ(q.fieldByName(S("VALOR_DESCONTO")).asDecimal(), Decimal(25));
    const QString t = textoDoPdf(s.relatorio());
    EXPECT_TRUE(t.contains(S("Solicitação de Cheque"))) << t.toStdString();
    // Printing alone must leave the titles unmarked. marcaPedido is a separate step, so a request
    // that is never printed can be left without a trace.
    EXPECT_EQ(tdb.adminScalar("SELECT count(*) FROM valto_fin.titulo_pagar WHERE pedido_cheque = 1"), "0");
    s.marcaPedido();
    // Sorted inside string_agg, so the comparison does not depend on the order in which the rows
    // are read.
    EXPECT_EQ(tdb.adminScalar("SELECT string_agg(sequencial_titulo_pagar::text, ',' ORDER BY sequencial_titulo_pagar) FROM valto_fin.titulo_pagar "
                              "WHERE pedido_cheque = 1"),
              "901,903");
}

TEST_F(Recibos, LayoutFComMuitosTitulosNaoSobrepoeAsLinhas) {
    // forty more titles of the same payee: the numbers and the issue dates wrap over several lines
    database.exec(S("INSERT INTO valto_fin.titulo_pagar (sequencial_titulo_pagar, codigo_fornecedor, data_emissao,"
                    " data_vencimento_original, data_vencimento, valor, numero_titulo, sequencial_especie_titulo, origem,"
                    " codigo_empresa, codigo_indice, numero_titulo_banco, codigo_empresa_local, situacao_aprovacao,"
                    " usuario_criacao, data_baixa, multa, mora_diaria, desconto, abatimento)"
                    " SELECT 9100 + n, 102, date '2026-11-01' + n, date '2026-12-20', date '2026-12-20', 10.00,"
                    " 'REC-' || (9100 + n), 5, 'D', 1, 1, '.', 1, 'A', 'COMPRADOR', date '2026-12-05', 0, 0, 0, 0"
                    " FROM generate_series(1, 40) n"));
    // Must run before the loop, since seleciona clears the old choice; the loop then adds the
    // forty new keys to 902.
    seleciona({902});
    for (int n = 1; n <= 40; ++n)
        database.exec(S("INSERT INTO valto.clausula_in (chave, numero) VALUES (0, :k::numeric)"), {{S("k"), 9100 + n}});
    // imprime is not used here because it joins the page into one line, and this test is about
    // which texts share a printed line.
    RecibosPagar r(database, LayoutRecibo::F, std::nullopt, 1);
    const auto recusa = r.abre();
    ASSERT_FALSE(recusa.has_value()) << recusa.value_or(QString()).toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(S("r.pdf"));
    r.relatorio().layout().writePdf(pdf);
    QProcess p;
    // The -layout option keeps texts printed at the same height on the same output line, so
    // overlapping blocks show up as mixed lines.
    p.start(S("pdftotext"), {S("-layout"), S("-enc"), S("UTF-8"), pdf, S("-")});
    p.waitForFinished(30000);
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Each copy in order: every title, every issue date, then the payment forms on a line of their own.
    auto linhaCom = [&](const QString &t, int de) {
        // Finds the first line from `de` onwards that contains the text, or gives -1. Passing the
        // position of an earlier find keeps the search inside the current copy.
        for (int i = de; i < linhas.size(); ++i)
            if (linhas[i].contains(t)) return i;
        return -1;
    };
    int de = 0;
    for (int via = 0; via < 2; ++via) {
        SCOPED_TRACE(via);
        const int titulos = linhaCom(S("Título(s):"), de);
        ASSERT_GE(titulos, 0);
        const int ultimoTitulo = linhaCom(S("REC-9140"), titulos);
        const int emissao = linhaCom(S("Data de Emissão:"), titulos);
        // The last issue date: 01/11/2026 plus 40 days. Together with REC-9140 it marks the end of
        // each wrapped list.
        const int ultimaData = linhaCom(S("11/12/2026"), emissao);
        const int formas = linhaCom(S("Através das formas de Pagamento:"), titulos);
        const int documento = linhaCom(S("Documento: (CHQ) 000451"), titulos);
        // Strict comparisons, so two blocks that begin on the same line fail, and so does a text
        // that was not found and came back as -1.
        ASSERT_GT(ultimoTitulo, titulos);
        ASSERT_GT(emissao, ultimoTitulo);
        ASSERT_GT(ultimaData, emissao);
        ASSERT_GT(formas, ultimaData);
        ASSERT_GT(documento, formas);
        EXPECT_EQ(linhas[formas].trimmed(), S("Através das formas de Pagamento:"));
        // Title lines may hold no date and date lines no title number; either one would mean that
        // a wrapped list ran into the next block.
        for (int i = titulos; i < emissao; ++i) EXPECT_FALSE(linhas[i].contains(S("/2026"))) << linhas[i].toStdString();
        for (int i = emissao; i < formas; ++i) EXPECT_FALSE(linhas[i].contains(S("REC-"))) << linhas[i].toStdString();
        // Moves past the first copy, otherwise the second round would find the same lines again.
        de = documento + 1;
    }
}
