/*
 * Composes a print job in memory and sends it to a printer, a PDF file, the preview or a text
 * file. impF records a text twice: as cells of a character grid, which linhas and textoArquivo
 * read, and as glyphs with a horizontal position, which desenha paints. Writing goes to the last
 * page, so a page is out of reach once novaPagina has run. The flags aberto_, descartado_ and
 * arquivo_, reset by abrir, decide in fechar whether the job goes out. The pages outlive fechar,
 * so the preview can still print them.
 */
#include "pagina_texto.h"

#include "dialogo_impressao_texto.h"
#include "formato.h"
#include "platform/core/errors.h"
#include "previa_texto.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace valto::texto {

namespace {
constexpr int kUnidades = 120;     // positions per inch
constexpr double kMargem = 0.25;   // inches around the printed grid
} // namespace

int PaginaTexto::passoBase() const {
    switch (geometria.tamanho) {
    case Caracteres::Cpp12: return 10;
    case Caracteres::Cpp17: return 7;
    case Caracteres::Cpp20: return 6;
    case Caracteres::Cpp10: break;
    }
    return 12;
}

// Condensing comes before doubling, so both flags together at 10 per inch give 12, then 7, then 14
// units. A base of 7 or 6 units is already narrow and condensing leaves it as it is.
int PaginaTexto::passo(Fontes f) const {
    int p = passoBase();
    if (f & Comprimido) p = p >= 12 ? 7 : p >= 10 ? 6 : p;
    if (f & Expandido) p *= 2;
    return p;
}

void PaginaTexto::exigeAberto() const {
    if (!aberto_) throw Error(QStringLiteral("Nenhum trabalho de impressão aberto."));
}

void PaginaTexto::abrir() {
    paginas_.assign(1, Pagina{});
    aberto_ = true;
    descartado_ = false;
    arquivo_ = false;
}

void PaginaTexto::impF(int linha, int coluna, const QString &texto, Fontes fontes) {
    exigeAberto();
    linha = std::max(linha, 1);
    coluna = std::max(coluna, 1);
    Pagina &pg = paginas_.back();
    if (int(pg.linhas.size()) < linha) pg.linhas.resize(size_t(linha));
    Linha &l = pg.linhas[size_t(linha - 1)];
    const int w = passo(fontes);
    const int x0 = (coluna - 1) * passoBase();
    // what runs past the page's right edge is cut, in the grid and on paper
    const int limite = std::max(geometria.colunas, 1);
    // (a condensed text holds more characters on paper than cells in the grid)
    const int n = std::min(int(texto.size()), limite - coluna + 1);
    // Cells and glyphs have separate limits. With 80 columns at 10 per inch and a start at column
    // 5, 960 - 48 = 912 units remain: 38 expanded or 130 condensed glyphs, against 76 cells. A
    // start beyond the edge makes both counts negative and nothing is written.
    const int m = std::min(int(texto.size()), (limite * passoBase() - x0) / std::max(w, 1));
    // the character grid
    if (n > 0) {
        if (int(l.celulas.size()) < coluna - 1 + n) l.celulas.resize(size_t(coluna - 1 + n));
        for (int i = 0; i < n; ++i) l.celulas[size_t(coluna - 1 + i)] = Celula{texto[i], fontes};
    }
    // the printed glyphs: what lies under the new text's span goes
    if (m > 0) {
        const int x1 = x0 + m * w;
        // The spans are half open: a glyph that merely touches the new text stays, one that is
        // partly covered goes whole. Blanks are glyphs too, so writing spaces erases. Glyphs of a
        // line therefore never overlap.
        std::erase_if(l.glifos, [&](const Glifo &g) { return g.x < x1 && g.x + g.largura > x0; });
        for (int i = 0; i < m; ++i) l.glifos.push_back(Glifo{x0 + i * w, w, texto[i], fontes});
    }
}

void PaginaTexto::novaPagina() {
    exigeAberto();
    paginas_.push_back(Pagina{});
}

bool PaginaTexto::setup(QWidget *parent) {
    exigeAberto();
    DialogoImpressaoTexto dialogo(*this, parent);
    if (dialogo.exec() == QDialog::Accepted) return true;
    descartar();
    return false;
}

QStringList PaginaTexto::linhas(int pagina) const {
    QStringList out;
    if (pagina < 0 || pagina >= paginas()) return out;
    const Pagina &pg = paginas_[size_t(pagina)];
    const int total = std::max(geometria.linhas, int(pg.linhas.size()));
    for (int i = 0; i < total; ++i) {
        QString s;
        if (i < int(pg.linhas.size()))
            for (const Celula &c : pg.linhas[size_t(i)].celulas) s += c.c;
        while (s.endsWith(u' ')) s.chop(1);
        out << s;
    }
    return out;
}

QByteArray PaginaTexto::textoArquivo() const {
    QByteArray out;
    for (int p = 0; p < paginas(); ++p)
        for (const QString &l : linhas(p)) {
            // Trimmed again because translitera can turn control characters at the end of the line
            // into blanks.
            QString t = translitera(l);
            while (t.endsWith(u' ')) t.chop(1);
            out += t.toLatin1();
            out += "\r\n";
        }
    return out;
}

void PaginaTexto::gerarTxt(const QString &arquivo) {
    exigeAberto();
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was. arquivo_ is set after that, so a failure does not count as written.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(textoArquivo()) < 0 || !f.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    arquivo_ = true;
}

void PaginaTexto::descartar() { descartado_ = true; }

void PaginaTexto::fechar(QWidget *parent) {
    if (!aberto_) return;
    // Cleared before any output: a second fechar does nothing, even when printing has thrown.
    aberto_ = false;
    if (descartado_ || arquivo_ || paginas_.empty()) return;
    if (impressao.previa) {
        PreviaTexto previa(*this, parent);
        previa.exec();
        return;
    }
    imprime();
}

double PaginaTexto::larguraConteudo() const {
    int maior = geometria.colunas * passoBase();
    for (const Pagina &pg : paginas_)
        for (const Linha &l : pg.linhas)
            for (const Glifo &g : l.glifos) maior = std::max(maior, g.x + g.largura);
    return double(maior) / kUnidades;
}

void PaginaTexto::desenha(QPainter &p, int pagina, const QRectF &area) const {
    if (pagina < 0 || pagina >= paginas()) return;
    const double alturaPol = double(geometria.linhas) / std::max(1, geometria.linhasPorPolegada);
    const double larguraPol = std::max(larguraConteudo(), 1.0);
    // device units per inch, the same both ways; a page wider or taller than the area shrinks
    double escala = std::min(area.width() / larguraPol, area.height() / alturaPol);
    if (!geometria.reduzParaCaber) {
        const double dpi = p.device() ? p.device()->logicalDpiX() : 96.0;
        escala = std::min(escala, double(dpi));
    }
    const double alturaLinha = escala / std::max(1, geometria.linhasPorPolegada);
    QFont base(QStringLiteral("Courier New"));
    base.setStyleHint(QFont::TypeWriter);
    base.setFixedPitch(true);
    base.setPixelSize(std::max(1, int(std::lround(alturaLinha * 0.8))));
    const Pagina &pg = paginas_[size_t(pagina)];
    p.save();
    p.setPen(Qt::black);
    for (size_t li = 0; li < pg.linhas.size(); ++li) {
        std::vector<Glifo> gs = pg.linhas[li].glifos;
        // Glyphs are stored in the order they were written, while the search for runs below needs
        // them from left to right.
        std::sort(gs.begin(), gs.end(), [](const Glifo &a, const Glifo &b) { return a.x < b.x; });
        const double y = area.top() + alturaLinha * double(li);
        size_t i = 0;
        while (i < gs.size()) {
            // a run of touching glyphs of one font is drawn as one string
            size_t j = i + 1;
            QString run(gs[i].c);
            while (j < gs.size() && gs[j].fontes == gs[i].fontes && gs[j].x == gs[j - 1].x + gs[j - 1].largura) {
                run += gs[j].c;
                ++j;
            }
            QFont f = base;
            f.setBold(gs[i].fontes & Negrito);
            const double passoDev = escala * gs[i].largura / kUnidades;
            const double avanco = QFontMetricsF(f, p.device()).horizontalAdvance(u'M');
            // The height comes from the line spacing alone, so the pitch is reached by stretching
            // the width: an expanded glyph is twice as wide and equally tall. QFont accepts
            // stretch factors up to 4000.
            if (avanco > 0) f.setStretch(std::clamp(int(std::lround(100.0 * passoDev / avanco)), 1, 4000));
            f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            p.setFont(f);
            const QRectF caixa(area.left() + escala * gs[i].x / kUnidades, y, passoDev * double(run.size()) + passoDev,
                               alturaLinha);
            if (!run.trimmed().isEmpty()) p.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, run);
            i = j;
        }
    }
    p.restore();
}

void PaginaTexto::imprime(QPrinter &printer, int de, int ate) const {
    if (paginas() == 0) return;
    if (de <= 0) de = 1;
    // Zero or a number past the end means the last page. A range that starts after the last page
    // prints nothing.
    if (ate <= 0 || ate > paginas()) ate = paginas();
    if (de > ate) return;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&printer)) throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    const QRectF pagina = printer.pageLayout().fullRectPixels(printer.resolution());
    const double m = kMargem * printer.resolution();
    const QRectF area = pagina.adjusted(m, m, -m, -m);
    for (int i = de; i <= ate; ++i) {
        // Called between pages only, so no blank sheet follows the last one.
        if (i > de) printer.newPage();
        desenha(p, i - 1, area);
    }
    p.end();
}

void PaginaTexto::imprime() {
    QPrinter printer(QPrinter::HighResolution);
    // A PDF path takes precedence over a printer name; with neither, the default printer is used.
    if (!impressao.arquivoPdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(impressao.arquivoPdf);
    } else if (!impressao.impressora.isEmpty()) {
        printer.setPrinterName(impressao.impressora);
    }
    printer.setCopyCount(std::max(1, impressao.copias));
    printer.setDocName(QStringLiteral("Romaneio"));
    imprime(printer, impressao.primeira, impressao.ultima);
    ++impressoes_;
}

} // namespace valto::texto
