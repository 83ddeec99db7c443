/*
 * Prints cattle purchase orders from the demo data and checks what a reader would find on the
 * page. Some tests build a report with RelatorioOrdemCompra, turn it into a PDF and read it back
 * as plain text; where positions matter they examine the laid-out items instead. The closing tests
 * drive AcoesOrdemCompra with scripted answers, then read the order row and the document stored in
 * workflow_anexo. The last test goes through the list window and its viewer. An order is opened in
 * the report object before a report is built from it, and scripted answers are in place before the
 * action that asks for them.
 */
#include "framework/preview.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "purchase_orders/core/relatorio_ordem.h"
#include "purchase_orders/workflow/acoes_ordem.h"
#include "framework/modal.h"
#include "ordens_fixture.h"
#include "support/scripted_dialogs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace valto;
using namespace valto::ordens;
using test::ScriptedDialogs;

namespace {

// Returns the PDF's text by way of a temporary file and the external pdftotext program, which must
// be on the path. The directory and its file go away when the function returns. The checks here
// are EXPECT and not ASSERT because ASSERT needs a function that returns void.
QString textoDoPdf(const QByteArray &pdf) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("o.pdf"));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    // Closing flushes the buffered bytes; the other process would otherwise read a short file.
    f.close();
    QProcess p;
    // "-layout" keeps the columns side by side as on the page, and the last "-" sends the text to
    // standard output, where it is collected below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), caminho,
                                           QStringLiteral("-")});
    // If the program does not start or takes longer than 30 seconds this fails, and the caller's
    // text checks then fail too for lack of text.
    EXPECT_TRUE(p.waitForFinished(30000));
    // pdftotext prints ligatures ("ﬁ") as single letters
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

class ImpressaoOrdemTest : public test::OrdensDemoTest {
protected:
    QString ordem(qlonglong id) {
        RelatorioOrdemCompra rel(database);
        rel.abre(id);
        report::Report r = rel.ppReport1();
        return textoDoPdf(RelatorioOrdemCompra::pdf(r));
    }
    // Same path as ordem(), but with the approval document in place of the printed order.
    QString anexo(qlonglong id) {
        RelatorioOrdemCompra rel(database);
        rel.abre(id);
        report::Report r = rel.ppReportAnexo();
        return textoDoPdf(RelatorioOrdemCompra::pdf(r));
    }
    // The stored document is keyed by the table number 8 and the order's id. No row gives an empty
    // array; with several rows the query sets no order, so the closing test first checks that
    // there is exactly one.
    QByteArray anexoGravado(qlonglong id) {
        const db::Result r = database.exec(QStringLiteral("SELECT anexo FROM valto_ger.workflow_anexo\n"
                                                          " WHERE id_tabela_base = 8 AND chave = :c"),
                                           {{QStringLiteral("c"), id}});
        return r.rowCount() ? r.value(0, 0).toByteArray() : QByteArray();
    }
    int anexos(qlonglong id) {
        return std::stoi(sql("SELECT count(*) FROM valto_ger.workflow_anexo WHERE id_tabela_base = 8 AND chave = " +
                             std::to_string(id)));
    }
    // Answers in code what a user would be asked: the login returns "comprador" and the price
    // justification a fixed sentence. DocumentoGravadoNoFechamento looks for that same sentence in
    // the stored PDF, so the two must change together.
    AcoesOrdemCompra acoes() {
        AcoesOrdemCompra a(Tela::Lista, true);
        a.relogin = [] { return std::optional<QString>(QStringLiteral("comprador")); };
        a.justificativaPreco = [] { return std::optional<QString>(QStringLiteral("Lote premiado na exposição")); };
        return a;
    }
    // The scripted dialog is created before Fechar and lives until it returns, so the question
    // meets a waiting answer.
    void fecha(qlonglong id) {
        AcoesOrdemCompra a = acoes();
        ScriptedDialogs d;
        d.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
        a.Fechar(id);
    }
    // Undoing goes through the same Fechar call as closing: the order's present state decides
    // which question comes up, and the expected text tells the two apart.
    void desfaz(qlonglong id) {
        AcoesOrdemCompra a = acoes();
        ScriptedDialogs d;
        d.expect(QStringLiteral("Deseja desfazer o fechamento?"), ui::Yes);
        a.Fechar(id);
    }
};

} // namespace

// Number, parties, items and totals in Brazilian numbers, the acceptance
// terms; the advances block only for an order that has advances.
TEST_F(ImpressaoOrdemTest, OrdemImpressaComPartesItensTotaisETermo) {
    // The two item values add up to the printed total: 473.600,00 + 167.440,00 = 641.040,00.
    const QString t = ordem(1001);
    for (const char *esperado : {"Ordem de Compra 1001", "Frigorífico Serra do Boi S.A.", "Rodovia BR-262, km 12",
                                 "12.345.678/0001-95", "Agropecuária Três Lagoas Ltda", "00000101",
                                 "Carlos Eduardo Nogueira Assessoria Pecuária", "Fazenda Três Lagoas", "473.600,00",
                                 "167.440,00", "641.040,00", "120", "18,50", "320,00", "Declaro estar de acordo",
                                 "Lote de machos castrados", "Espécie do Gado", "Totais", "A Cargo do Comprador"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Adiantamentos")));

    // Order 1004 holds the other side of the condition: the block absent from order 1001 must
    // appear here with its own total line.
    const QString com = ordem(1004);
    for (const char *esperado : {"Adiantamentos", "COMPRA", "Banco do Brasil", "15.000,00", "Total Adiantamento",
                                 "562.464,00"})
        EXPECT_TRUE(com.contains(QString::fromUtf8(esperado))) << esperado << "\n" << com.toStdString();
}

// A bank name longer than its column takes a second line within the column,
// whole, rather than being cut at the column's edge.
TEST_F(ImpressaoOrdemTest, NomeDoBancoDoAdiantamentoInteiroNaSuaColuna) {
    RelatorioOrdemCompra rel(database);
    rel.abre(1004);
    report::Report r = rel.ppReport1();
    // The layout is used here because the PDF text carries no boxes to measure against.
    const report::Document doc = r.layout();
    // Points into doc's own items, so doc must stay alive and unchanged while it is used.
    const report::Item *primeiro = nullptr;
    for (const report::Page &p : doc.pages)
        for (const report::Item &it : p.items)
            if (!primeiro && it.kind == report::Item::Text && it.text.startsWith(QStringLiteral("001 - ")))
                primeiro = &it;
    // Has to stop the test: the loops below dereference the pointer.
    ASSERT_NE(primeiro, nullptr);
    QStringList coluna;
    for (const report::Page &p : doc.pages)
        for (const report::Item &it : p.items) {
            // An item belongs to the column when its box has the same left edge and width as the
            // first bank name, within 0.01.
            if (it.kind != report::Item::Text || std::abs(it.rect.left() - primeiro->rect.left()) > 0.01 ||
                std::abs(it.rect.width() - primeiro->rect.width()) > 0.01)
                continue;
            coluna << it.text.trimmed();
            // Measures the drawn text and not its box; the 1e-6 allows for floating-point error
            // alone.
            EXPECT_LE(report::Document::textExtent(it).right(), it.rect.right() + 1e-6) << it.text.toStdString();
        }
    // Joining the pieces with spaces rebuilds names that were broken over two lines, after the
    // column's head "Banco". A cut name would leave a word missing from the sentence.
    EXPECT_EQ(coluna.join(QLatin1Char(' ')),
              QStringLiteral("Banco 001 - Banco do Brasil S.A. 756 - Banco Cooperativo Sicoob S.A."));
}

// The heading must still print when there is nothing to list, while the totals block is left out.
TEST_F(ImpressaoOrdemTest, OrdemSemItensDaUmRelatorioVazio) {
    const QString t = ordem(1002);
    EXPECT_TRUE(t.contains(QStringLiteral("Ordem de Compra 1002")));
    EXPECT_FALSE(t.contains(QStringLiteral("Totais")));
}

// The approval document's own columns, the negotiated prices and the payment terms.
TEST_F(ImpressaoOrdemTest, DocumentoDeAprovacao) {
    const QString t = anexo(1003);
    // The page text went through compatibility normalization, so the expected text must as well:
    // it turns "Nº 1003" into "No 1003", and the raw form would not be found.
    for (const char *esperado : {"Ordem de Compra Nº 1003", "Valor Unitário", "Valor Tabela", "Tolerância",
                                 "Formas de Pagamento", "Preços Negociados com Prazo Mínimo de 15 dias", "302.100,00",
                                 "437.100,00", "06/01/2027", "100,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado).normalized(QString::NormalizationForm_KC)))
            << esperado << "\n" << t.toStdString();
    // Order 1003 has not been closed in this test, so no justification was taken and its heading
    // must be absent.
    EXPECT_FALSE(t.contains(QStringLiteral("Justificativa Negociação")));
}

// Every column of both printouts carries its values in its head's own box and
// alignment, numbers ranged right under a head ranged right; the payment terms
// print each title species' code and instalment as stored.
TEST_F(ImpressaoOrdemTest, ColunasAlinhadasSobOsSeusTitulosEEspecieDoTitulo) {
    // Only bold texts listed here count as column heads in the scan below; a column whose title is
    // missing from the list goes unchecked.
    const QStringList cabecas = {
        QStringLiteral("Espécie do Gado"), QStringLiteral("Quantidade"), QStringLiteral("Média de Peso"),
        QStringLiteral("Valor Pauta"), QStringLiteral("Valor Arroba"), QStringLiteral("Valor Item"),
        QStringLiteral("Valor Unitário"), QStringLiteral("Valor Tabela"), QStringLiteral("Tolerância"),
        QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Favorecido"), QStringLiteral("Banco"),
        QStringLiteral("Agência"), QStringLiteral("Conta Corrente"), QStringLiteral("Valor"), QStringLiteral("Espécie"),
        QStringLiteral("Descrição"), QStringLiteral("Valor Negociado"), QStringLiteral("Código"),
        QStringLiteral("Vencimento Prev."), QStringLiteral("Valor Parcela"), QStringLiteral("Percentual")};
    // the terms of order 1003 as stored: each title species' code, each instalment in Brazilian form
    auto termo = [&](const char *expr) {
        // Joins one expression over the order's payment terms with spaces. The left joins keep
        // terms that have no species or payment form, and string_agg leaves out null values.
        return QString::fromStdString(
            sql(std::string("SELECT string_agg(") + expr + ", ' ' ORDER BY fp.dias, f.id_forma_pagamen_ordem_compra)"
                "  FROM valto_pec.forma_pagamento_ordem_compra f"
                "  LEFT JOIN valto_fin.especie_titulo et ON et.sequencial_especie_titulo = f.sequencial_especie_titulo"
                "  LEFT JOIN valto_mat.forma_pagamento fp ON fp.codigo_forma_pagamento = f.codigo_forma_pagamento"
                " WHERE f.id_ordem_compra_gado = 1003"));
    };
    const QString especies = termo("et.codigo_especie");
    // Swaps the two separators by way of "#", since replacing them directly would merge them:
    // 1,234.50 becomes 1#234.50, then 1#234,50, then 1.234,50.
    const QString parcelas = termo("replace(replace(replace(to_char(f.valor_parcela, 'FM999,999,990.00'), ',', '#'),"
                                   " '.', ','), '#', '.')");
    // An empty list would leave no real species code to look for further down.
    ASSERT_FALSE(especies.isEmpty());
    struct Caso {
        const char *nome;
        qlonglong ordem;
        bool anexo;
    } casos[] = {{"ordem com adiantamentos", 1004, false}, {"ordem", 1001, false}, {"anexo", 1003, true},
                 {"anexo com adiantamentos", 1004, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        RelatorioOrdemCompra rel(database);
        rel.abre(c.ordem);
        report::Report r = c.anexo ? rel.ppReportAnexo() : rel.ppReport1();
        const report::Document doc = r.layout();
        int colunas = 0;
        for (const report::Page &p : doc.pages)
            for (const report::Item &h : p.items) {
                if (h.kind != report::Item::Text || !h.font.bold() || !cabecas.contains(h.text)) continue;
                int valoresDaColuna = 0;
                const QRectF th = report::Document::textExtent(h);
                for (const report::Item &v : p.items) {
                    // A value is a text on the same page that is not bold, lies below the head and
                    // shares its left edge and width.
                    if (v.kind != report::Item::Text || v.font.bold() || v.rect.top() <= h.rect.top() ||
                        std::abs(v.rect.left() - h.rect.left()) > 0.01 || std::abs(v.rect.width() - h.rect.width()) > 0.01)
                        continue;
                    if (v.text.trimmed().isEmpty()) continue; // a null value prints nothing
                    ++valoresDaColuna;
                    const QRectF tv = report::Document::textExtent(v);
                    // Compares the horizontal part alone, so a head and its values may differ in
                    // vertical alignment.
                    EXPECT_EQ(int(v.align & Qt::AlignHorizontal_Mask), int(h.align & Qt::AlignHorizontal_Mask))
                        << h.text.toStdString() << ": " << v.text.toStdString();
                    // Equal boxes are not enough, so the drawn texts must also overlap. Under a
                    // head drawn from 10 to 30, a value from 25 to 40 passes and one from 31 to 40
                    // does not.
                    EXPECT_TRUE(tv.left() < th.right() && th.left() < tv.right())
                        << h.text.toStdString() << " " << th.left() << ".." << th.right() << ": " << v.text.toStdString()
                        << " " << tv.left() << ".." << tv.right();
                }
                if (valoresDaColuna > 0) ++colunas;
            }
        // Keeps the test from passing on nothing: if no value matched its head's box, the checks
        // above would not have run. Heads are counted per page.
        EXPECT_GE(colunas, 6) << "colunas com valores";
        // The expected terms were queried for order 1003 alone. A term must equal a whole trimmed
        // item, not just part of one.
        if (c.ordem == 1003) {
            QStringList impressos;
            for (const report::Page &p : doc.pages)
                for (const report::Item &it : p.items)
                    if (it.kind == report::Item::Text) impressos << it.text.trimmed();
            for (const QString &e : especies.split(QLatin1Char(' ')) + parcelas.split(QLatin1Char(' ')))
                EXPECT_TRUE(impressos.contains(e)) << e.toStdString();
        }
    }
}

// Stored on close with the justification the closing took, replaced on a
// second close; nothing without approvals in use; a failure while storing it
// leaves the order pending.
TEST_F(ImpressaoOrdemTest, DocumentoGravadoNoFechamento) {
    // Sets up the close that takes a justification, whose heading and text are looked for in the
    // stored document below.
    tdb.admin("UPDATE valto_pec.parametro_ordem_compra_gado SET validar_cota_oc = 2 WHERE codigo_empresa = 1;"
              "UPDATE valto_pec.preco_originacao_item_oc SET valor_negociado = 320.01 WHERE id_preco_originacao_item_oc = 1");
    // Starting from zero proves that the row found later came from the close.
    ASSERT_EQ(anexos(1003), 0);
    fecha(1003);
    ASSERT_EQ(situacao(1003), "FE");
    ASSERT_EQ(anexos(1003), 1);
    EXPECT_EQ(sql("SELECT nome_anexo || '/' || usuario_criacao FROM valto_ger.workflow_anexo WHERE chave = 1003"),
              "OC_MATERIA_PRIMA1003/COMPRADOR");
    const QString t = textoDoPdf(anexoGravado(1003));
    EXPECT_TRUE(t.contains(QStringLiteral("Justificativa Negociação Acima da Tolerância"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Lote premiado na exposição"))) << t.toStdString();
    // the futures negotiation waits for the rancher: the printed order goes into the row
    const QString futuro = textoDoPdf(QByteArray::fromHex(QByteArray::fromStdString(
        sql("SELECT encode(pdf_aceite_negociacao_m_futuro, 'hex') FROM valto_pec.ordem_compra_gado"
            " WHERE id_ordem_compra_gado = 1003"))));
    // The PDF bytes travelled through sql() as hexadecimal text and were decoded before being
    // read.
    EXPECT_TRUE(futuro.contains(QStringLiteral("Ordem de Compra 1003"))) << futuro.toStdString();

    // Kept to tell a replaced row from an updated one: after the second close there is still one
    // row, but under another id.
    const std::string primeiro = sql("SELECT id_workflow_anexo FROM valto_ger.workflow_anexo WHERE chave = 1003");
    desfaz(1003);
    fecha(1003);
    EXPECT_EQ(anexos(1003), 1);
    EXPECT_NE(sql("SELECT id_workflow_anexo FROM valto_ger.workflow_anexo WHERE chave = 1003"), primeiro);

    // without approvals the earlier document stays as it was
    desfaz(1003);
    tdb.admin("UPDATE valto_pec.parametros SET aprovacao_ordem_compra = 0 WHERE codigo_empresa = 1");
    // Read after the undo, so it also shows that undoing leaves the stored document in place.
    const std::string atual = sql("SELECT id_workflow_anexo FROM valto_ger.workflow_anexo WHERE chave = 1003");
    fecha(1003);
    EXPECT_EQ(situacao(1003), "FE");
    EXPECT_EQ(sql("SELECT id_workflow_anexo FROM valto_ger.workflow_anexo WHERE chave = 1003"), atual);
    EXPECT_EQ(anexos(1001), 0);
}

// The trigger makes the insert of the document fail in the middle of a close. The error must reach
// the caller, and the order must keep its pending state with no closing date.
TEST_F(ImpressaoOrdemTest, FalhaAoGravarODocumentoDeixaAOrdemPendente) {
    tdb.admin("CREATE FUNCTION valto_ger.recusa_anexo() RETURNS trigger LANGUAGE plpgsql AS $$"
              " BEGIN RAISE EXCEPTION 'disco cheio'; END $$;"
              "CREATE TRIGGER recusa BEFORE INSERT ON valto_ger.workflow_anexo FOR EACH ROW"
              " EXECUTE FUNCTION valto_ger.recusa_anexo()");
    AcoesOrdemCompra a = acoes();
    ScriptedDialogs d;
    d.expect(QStringLiteral("Deseja fechar a ordem selecionada?"), ui::Yes);
    EXPECT_THROW(a.Fechar(1001), Error);
    EXPECT_EQ(situacao(1001), "PE");
    EXPECT_EQ(col(1001, "data_fechamento"), "<null>");
    EXPECT_EQ(anexos(1001), 0);
}

// The list's print button shows the current order in the viewer.
TEST_F(ImpressaoOrdemTest, ImprimirDaListaMostraAOrdemAtual) {
    database.exec(QStringLiteral("SELECT valto.pkg_valto__set_empresa(1)"));
    auto w = std::make_unique<TF_OrdemCompra>();
    w->show();
    // The filters have to be set before the search, and the search must find order 1004 before it
    // can be made the current row.
    w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findText(QStringLiteral("Abate Bovino - Matriz")));
    w->cxDatePeriodo->setDate(QDate(2026, 12, 16));
    w->B_LocalizaClick();
    ASSERT_TRUE(w->MainTable->locate(QStringLiteral("Número Ordem Compra"), 1004));
    QStringList textos;
    // Registered before the print click, because the viewer runs its own modal loop and the click
    // does not return until the viewer is closed. The handler collects the page texts first and
    // then closes it.
    test::whenModal([&](QDialog *d) {
        auto *v = qobject_cast<ui::TF_Preview *>(d);
        ASSERT_NE(v, nullptr);
        for (int p = 0; p < v->document().pageCount(); ++p) textos << v->document().pageTexts(p);
        v->B_Sair->click();
    });
    w->B_PrintClick();
    // The list is searched by whole entries, so the title must be a text item of its own and not
    // part of a longer one.
    EXPECT_TRUE(textos.contains(QStringLiteral("Ordem de Compra 1004"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("562.464,00")));
}
