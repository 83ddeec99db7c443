#include "framework/modal.h"
#include "platform/core/errors.h"
#include "platform/textprint/dialogo_impressao_texto.h"
#include "platform/textprint/formato.h"
#include "platform/textprint/pagina_texto.h"
#include "platform/textprint/previa_texto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::texto;

namespace {

TEST(FormatoNumero, PatternsOfTheLists) {
    struct Caso { const char *valor; const char *padrao; const char *esperado; };
    const Caso casos[] = {
        {"7", "0000", "0007"},         {"12345", "0000", "12345"},   {"98.8", "000.00", "098,80"},
        {"1234.5", "000.00", "1234,50"}, {"0", "#,##0.00", "0,00"},  {"1234567.891", "#,##0.00", "1.234.567,89"},
        {"1234567.891", "########0.00", "1234567,89"}, {"40", "00000.0", "00040,0"}, {"2.5", "0000", "0003"},
        {"0.125", "00.00", "00,13"},   {"-0.125", "00.00", "-00,13"}, {"-3", "0000.0", "-0003,0"},
        {"0.004", "0.00", "0,00"},     {"-0.004", "0.00", "0,00"},   {"12.5", "0", "13"},
        {"3", "#0.00;;  -    ", "3,00"}, {"-3", "#0.00;(#0.00)", "(3,00)"}, {"5", "Cab: 000", "Cab: 005"},
        {"1.5", "0.##", "1,5"},         {"0.5", "#.##", ",5"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(formataNumero(*Decimal::parse(std::string_view(c.valor)), QString::fromUtf8(c.padrao)),
                  QString::fromUtf8(c.esperado))
            << c.valor << " " << c.padrao;
}

TEST(FormatoNumero, TransliteratesToAscii) {
    EXPECT_EQ(translitera(QStringLiteral("MÉDIA POR CAB.: Ação nº 5 ªb ü ß €")), QStringLiteral("MEDIA POR CAB.: Acao no 5 ab u ss ?"));
}

TEST(PaginaTexto, LaterTextOverwritesTheCellsItCovers) {
    PaginaTexto p;
    p.geometria.linhas = 5;
    p.abrir();
    p.imp(2, 1, QStringLiteral("ABCDEFGHIJ"));
    p.imp(2, 4, QStringLiteral("xy"));
    p.impF(2, 9, QStringLiteral("123"), Negrito);   // runs past the earlier text
    p.imp(4, 3, QStringLiteral("fim   "));
    p.imp(5, 78, QStringLiteral("corta aqui"));   // past column 80
    p.novaPagina();
    p.imp(1, 1, QString());
    p.imp(3, 2, QStringLiteral("Página 2"));
    p.descartar();
    p.fechar();
    ASSERT_EQ(p.paginas(), 2);
    EXPECT_EQ(p.linhas(0), (QStringList{QString(), QStringLiteral("ABCxyFGH123"), QString(), QStringLiteral("  fim"),
                                       QString(77, u' ') + QStringLiteral("cor")}));
    EXPECT_EQ(p.linhas(1).at(2), QStringLiteral(" Página 2"));
    // full pages, CRLF, trailing blanks cut, accents transliterated
    EXPECT_EQ(p.textoArquivo(), QByteArray("\r\nABCxyFGH123\r\n\r\n  fim\r\n") + QByteArray(77, ' ') + QByteArray("cor\r\n"
                                           "\r\n\r\n Pagina 2\r\n\r\n\r\n"));
}

TEST(PaginaTexto, TextOutsideAJobIsRefused) {
    PaginaTexto p;
    EXPECT_THROW(p.imp(1, 1, QStringLiteral("x")), Error);
}

TEST(PaginaTexto, TheTextFileIsWrittenAndNeverPrinted) {
    QTemporaryDir pasta;
    PaginaTexto p;
    p.impressao.arquivoPdf = pasta.filePath(QStringLiteral("nao.pdf"));
    p.abrir();
    p.imp(1, 1, QStringLiteral("LOTE"));
    p.gerarTxt(pasta.filePath(QStringLiteral("r.txt")));
    p.fechar();
    EXPECT_EQ(p.impressoes(), 0);
    EXPECT_FALSE(QFile::exists(p.impressao.arquivoPdf));
    QFile f(pasta.filePath(QStringLiteral("r.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), p.textoArquivo());
    p.abrir();
    EXPECT_THROW(p.gerarTxt(pasta.filePath(QStringLiteral("falta/r.txt"))), Error);
}

TEST(PaginaTexto, CancellingThePrintDialogDiscardsTheJob) {
    QTemporaryDir pasta;
    PaginaTexto p;
    p.impressao.arquivoPdf = pasta.filePath(QStringLiteral("cancelado.pdf"));
    p.abrir();
    p.imp(1, 1, QStringLiteral("LOTE"));
    test::whenModal([](QDialog *d) {
        ASSERT_NE(qobject_cast<DialogoImpressaoTexto *>(d), nullptr);
        d->reject();
    });
    EXPECT_FALSE(p.setup());
    p.fechar();
    EXPECT_TRUE(p.descartado());
    EXPECT_EQ(p.impressoes(), 0);
    EXPECT_FALSE(QFile::exists(p.impressao.arquivoPdf));
}

TEST(PaginaTexto, AFailedCompositionPrintsNothing) {
    QTemporaryDir pasta;
    PaginaTexto p;
    p.impressao.arquivoPdf = pasta.filePath(QStringLiteral("erro.pdf"));
    p.abrir();
    try {
        p.imp(1, 1, QStringLiteral("parte"));
        throw Error(QStringLiteral("falha"));
    } catch (const Error &) {
        p.descartar();
        p.fechar();
    }
    EXPECT_EQ(p.impressoes(), 0);
    EXPECT_FALSE(QFile::exists(p.impressao.arquivoPdf));
}

TEST(PaginaTexto, PreviewShowsThePagesOffscreen) {
    PaginaTexto p;
    p.impressao.previa = true;
    p.abrir();
    p.imp(1, 1, QStringLiteral("primeira"));
    p.novaPagina();
    p.impF(1, 1, QStringLiteral("segunda"), Expandido | Negrito);
    QString status;
    bool desenhada = false;
    test::whenModal([&](QDialog *d) {
        auto *v = qobject_cast<PreviaTexto *>(d);
        ASSERT_NE(v, nullptr);
        v->btProxima->click();
        status = v->lbStatus->text();
        const QImage img = v->lbPagina->pixmap().toImage();
        for (int y = 0; y < img.height() && !desenhada; ++y)
            for (int x = 0; x < img.width() && !desenhada; ++x) desenhada = img.pixelColor(x, y).lightness() < 128;
        v->btFechar->click();
    });
    p.fechar();
    EXPECT_EQ(status, QStringLiteral("Página 2 de 2"));
    EXPECT_TRUE(desenhada);
    EXPECT_EQ(p.impressoes(), 0);   // the preview was closed without printing
}

// What pdftotext reads of a printed page, lines compared word by word with the text file.
TEST(PaginaTexto, APrintedPdfReadsLikeTheTextFile) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("romaneio.pdf"));
    PaginaTexto p;
    p.geometria.colunas = 90;
    p.abrir();
    p.imp(2, 1, QStringLiteral("PECUARISTA:"));
    p.imp(2, 14, QStringLiteral("João da Silva"));
    p.imp(2, 65, QStringLiteral("LOTE:"));
    p.imp(2, 70, QStringLiteral("31"));
    p.imp(4, 1, QStringLiteral("0001    250,50"));
    p.imp(4, 47, QStringLiteral("= 501,00"));
    p.impF(5, 1, QStringLiteral("TOTAL GERAL"), Negrito);
    p.novaPagina();
    p.imp(2, 1, QStringLiteral("RESUMO"));
    test::whenModal([&](QDialog *d) {
        auto *dl = qobject_cast<DialogoImpressaoTexto *>(d);
        ASSERT_NE(dl, nullptr);
        dl->cbImpressora->setCurrentIndex(dl->cbImpressora->findText(DialogoImpressaoTexto::arquivoPdf()));
        dl->edArquivo->setText(pdf);
        dl->accept();
    });
    ASSERT_TRUE(p.setup());
    p.fechar();
    EXPECT_EQ(p.impressoes(), 1);
    QProcess proc;
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                             QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    auto palavras = [](const QString &texto) {
        QStringList out;
        for (const QString &l : texto.split(QRegularExpression(QStringLiteral("[\r\n\f]+")), Qt::SkipEmptyParts)) {
            const QString s = l.simplified();
            if (!s.isEmpty()) out << s;
        }
        return out;
    };
    const QStringList impresso = palavras(QString::fromUtf8(proc.readAllStandardOutput()));
    QStringList arquivo;
    for (int i = 0; i < p.paginas(); ++i) arquivo += palavras(p.linhas(i).join(u'\n'));
    EXPECT_EQ(impresso, arquivo);
}

} // namespace
