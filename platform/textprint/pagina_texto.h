#pragma once
// The dot-matrix text page: a job of pages of fixed lines and columns onto which
// texts are placed at a line and a column, each in a font set (normal, expanded,
// condensed, bold). A page is a character grid: a later text overwrites the cells
// it covers, and text past the page's right edge is cut. The job is offered through a print dialog (cancelling discards it),
// written to a text file, previewed, or printed through QPrinter with each font
// at its pitch, columns counted in the base pitch.
//
// Protocol: abrir, imp/impF/novaPagina, then setup (the dialog) or gerarTxt,
// then fechar, which prints (or previews) unless the job was discarded or written
// to a text file. A caller whose composition fails calls descartar before
// fechar, so a half-composed list is never printed.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace valto::texto {

enum Fonte : unsigned { Normal = 0, Expandido = 1, Comprimido = 2, Negrito = 4 };
using Fontes = unsigned;

// Characters per inch of the normal font.
enum class Caracteres { Cpp10 = 10, Cpp12 = 12, Cpp17 = 17, Cpp20 = 20 };

struct Geometria {
    int linhas = 66;             // lines per page
    int colunas = 80;            // columns of the normal font
    int linhasPorPolegada = 6;   // 6 or 8
    bool usaGerenciador = true;  // through the system's spooler
    Caracteres tamanho = Caracteres::Cpp10;
    bool reduzParaCaber = true;  // scale a page wider than the paper down to fit
};

// What the print dialog chose; kept for the next job, as the component kept it.
struct Impressao {
    QString impressora;          // printer name; empty: the system's default printer
    QString arquivoPdf;          // set: the pages go to this PDF file instead of a printer
    bool previa = false;         // preview on screen instead of printing at once
    int primeira = 0, ultima = 0; // page range; 0: every page
    int copias = 1;
};

class PaginaTexto {
public:
    Geometria geometria;
    Impressao impressao;

    void abrir();
    bool aberto() const { return aberto_; }
    void imp(int linha, int coluna, const QString &texto) { impF(linha, coluna, texto, Normal); }
    void impF(int linha, int coluna, const QString &texto, Fontes fontes);
    void novaPagina();
    // The print dialog; false when cancelled, which discards the job.
    bool setup(QWidget *parent = nullptr);
    // Writes the composed pages to a text file; the job then prints nothing.
    // Raises Error when the file cannot be written.
    void gerarTxt(const QString &arquivo);
    void descartar();
    // Ends the job: prints or previews it unless discarded or written to a file.
    void fechar(QWidget *parent = nullptr);

    bool descartado() const { return descartado_; }
    bool gravadoEmArquivo() const { return arquivo_; }
    int impressoes() const { return impressoes_; }   // jobs sent to a printer or PDF

    // The composed pages, kept after the job ends until the next opens.
    int paginas() const { return int(paginas_.size()); }
    // The lines of a page (from 0) as the grid holds them, trailing blanks cut.
    QStringList linhas(int pagina) const;
    // The text file: every page in full (its lines), ASCII, CRLF.
    QByteArray textoArquivo() const;

    // Draws one page (from 0) into the area, in device units.
    void desenha(QPainter &p, int pagina, const QRectF &area) const;
    // Prints pages de..ate (from 1; 0 for the whole job) on a printer set up by the caller.
    void imprime(QPrinter &printer, int de = 0, int ate = 0) const;
    // Prints according to `impressao` (printer or PDF file, range, copies).
    void imprime() ;

private:
    struct Celula { QChar c = u' '; Fontes fontes = Normal; };
    // Position in 1/120 inch from the left edge, so every pitch falls on whole units.
    struct Glifo { int x; int largura; QChar c; Fontes fontes; };
    struct Linha { std::vector<Celula> celulas; std::vector<Glifo> glifos; };
    struct Pagina { std::vector<Linha> linhas; };

    int passo(Fontes f) const;   // width of one character in 1/120 inch
    int passoBase() const;
    double larguraConteudo() const;  // inches
    void exigeAberto() const;

    std::vector<Pagina> paginas_;
    bool aberto_ = false, descartado_ = false, arquivo_ = false;
    int impressoes_ = 0;
};

} // namespace valto::texto
