/*
 * Turns a grid into a printed report in two steps: the columns are first measured and placed in
 * screen pixels, then written as millimetre elements into the report's page header and detail
 * bands. The placement walks the grid's header in visual order and may turn the page to landscape
 * on the way. Two listing classes share that work and supply their own measures and alignment
 * rules. A static entry point builds one listing, titles it and previews it, while a global points
 * at it for that time.
 */
#include "listagem.h"

#include "datasetmodel.h"
#include "dbgrid.h"

#include "platform/report/pdfwriter.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <memory>

namespace valto::ui {

TF_Listagem *F_Listagem = nullptr;
TF_Listagem5 *F_Listagem5 = nullptr;

namespace {

// Landscape moves the footer's date and page number this far right.
constexpr int kDeslocamentoPaisagem = 328;
// Space between two columns.
constexpr int kEspaco = 10;

// Text cut to what fits its width, as a label of fixed width shows it:
// the start of left-aligned text, the end of right-aligned text.
QString cabe(const QString &text, const QFont &font, double widthMm, Qt::Alignment align) {
    // The tiny slack keeps a text exactly as wide as its column from losing a character to
    // floating-point rounding.
    const double limite = widthMm + 1e-9;
    if (report::textWidthMm(font, text) <= limite) return text;
    const bool fromEnd = align.testFlag(Qt::AlignRight);
    QString t = text;
    // Drops one character at a time and measures again. A right-aligned "12345" that is slightly
    // too wide becomes "2345", a left-aligned one "1234"; a column narrower than any character
    // ends up empty.
    while (!t.isEmpty() && report::textWidthMm(font, t) > limite) {
        if (fromEnd) t.remove(0, 1);
        else t.chop(1);
    }
    return t;
}

// Builds a band element whose text is worked out while the report runs and then cut to the column.
// The measuring font is made from the element's own family and size, so the cut agrees with what
// is drawn; 12 pixels at 96 per inch become 9 points.
report::Element textoColuna(const QRectF &mm, double fontPx, bool bold, Qt::Alignment align,
                            std::function<QString(report::Context &)> valor) {
    report::Element e = report::computed(mm, {});
    e.size(fontPx * 72.0 / 96.0).setBold(bold);
    e.align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    QFont font(e.family);
    font.setPointSizeF(e.pointSize);
    font.setBold(bold);
    e.compute = [valor = std::move(valor), font, w = mm.width(), a = e.align](report::Context &c) {
        return cabe(valor(c), font, w, a);
    };
    return e;
}

// The width a grid column shows with, also for a hidden one.
int larguraColuna(QTableView *grid, int section) {
    QHeaderView *h = grid->horizontalHeader();
    if (!h->isSectionHidden(section)) return h->sectionSize(section);
    // A hidden section reports no size; showing it for a moment gives back
    // the one it had.
    h->showSection(section);
    const int w = h->sectionSize(section);
    h->hideSection(section);
    return w;
}

// Width in screen pixels of a column title as the listing prints it.
int larguraTitulo(const QString &titulo) {
    QFont font(report::Element{}.family);
    font.setPointSizeF(12 * 72.0 / 96.0);
    font.setBold(true);
    // Converts millimetres to pixels, rounds up and adds two spare pixels, so the later conversion
    // back does not cut the title: 25.4 mm gives 96 + 2 = 98.
    return int(std::ceil(report::textWidthMm(font, titulo) * 96.0 / 25.4)) + 2;
}

// A grid never shown has not sized its columns to their captions yet: the
// listing still prints each title whole.
int larguraListagem(QTableView *grid, int section, const QString &titulo) {
    const int w = larguraColuna(grid, section);
    auto *g = qobject_cast<DbGrid *>(grid);
    // A DbGrid knows whether it has sized its columns; for another kind of view, being visible
    // stands in for that. Once sized, the user's width is kept even if it is narrower than the
    // title.
    if (g ? g->columnsSized() : grid->isVisible()) return w;
    return std::max(w, larguraTitulo(titulo));
}

// A model without an alignment of its own returns an invalid variant, and the header's default is
// used. The mask drops the vertical part, since the element adds its own.
Qt::Alignment horizontal(const QVariant &v, Qt::Alignment fallback) {
    return (v.isValid() ? Qt::Alignment(v.toInt()) : fallback) & Qt::AlignHorizontal_Mask;
}

bool numerico(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Decimal;
}

// Restaura is declared after the listing, so it is destroyed first: the global gets its former
// value back before the listing is freed, also when an exception leaves this function. A listing
// opened from within another therefore hands the global back to the outer one.
template <class Listagem>
void imprime(Listagem *&global, const std::function<void(Listagem &)> &cria, const QString &titulo, QWidget *parent) {
    auto listagem = std::make_unique<Listagem>();
    Listagem *anterior = global;
    global = listagem.get();
    struct Restaura {
        Listagem *&g;
        Listagem *v;
        ~Restaura() { g = v; }
    } restaura{global, anterior};
    cria(*listagem);
    listagem->QRLabel1.caption = titulo;
    listagem->Preview(parent);
}

} // namespace

// Starts from an empty list on each call. A null grid, or a model that is not a DatasetModel,
// leaves DataSet null and no columns. The alignment callback runs after the column is placed but
// before the fit test, so it also runs for columns that are then left out.
void ListagemGrade::criaColunas(TF_Relatorio_Default &layout, QTableView *grid, bool todas, const Alinhador &alinha) {
    Colunas.clear();
    auto *model = grid ? qobject_cast<DatasetModel *>(grid->model()) : nullptr;
    DataSet = model ? model->query() : nullptr;
    if (!DataSet) return;
    QHeaderView *h = grid->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        // Columns the user has dragged print in the order seen on screen, so the visual position
        // is mapped to the logical section that the model and the header sizes use.
        const int section = h->logicalIndex(visual);
        if (!todas && h->isSectionHidden(section)) continue;
        const int f = model->fieldOfColumn(section);
        if (f < 0) continue;
        const db::FieldDef &def = DataSet->fieldDef(f);

        ColunaListagem c;
        c.campo = def.name;
        c.titulo = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        c.width = larguraListagem(grid, section, c.titulo);
        int direita = 0;
        // Finds the right edge of the columns kept so far. With widths 100 and 50 the first starts
        // at 1 and ends at 101, the second starts at 111 and ends at 161, and a third would start
        // at 171.
        for (const ColunaListagem &p : Colunas) direita = std::max(direita, p.left + p.width);
        c.left = Colunas.empty() ? 1 : direita + kEspaco;
        alinha(c, def, grid, section);

        // The orientation test makes the turn, and the shift of the footer items, happen once per
        // layout; a label at 435 moves to 763. Columns already placed stay where they are.
        if (c.left + c.width > layout.BandWidth() && layout.Orientation == QPageLayout::Portrait) {
            layout.Orientation = QPageLayout::Landscape;
            for (RotuloRelatorio *l : {&layout.QRLabel5, &layout.QRSysData1, &layout.QRLabel6, &layout.QRSysData2})
                l->left += kDeslocamentoPaisagem;
        }
        // The band width is asked again because the page may just have turned. A column skipped
        // here takes no space, so a later, narrower one can still be placed where it would have
        // stood.
        if (c.left + c.width > layout.BandWidth()) continue;
        Colunas.push_back(c);
    }
}

// Titles go into the page header, below the layout's own part. With a 49 pixel header and an 18
// pixel title band the page header is 67 high and titles start at 51, 14 high. The lambdas copy
// the title and field name, so the report does not depend on Colunas afterwards.
void ListagemGrade::montaColunas(report::Report &r, int headerHeight) const {
    r.data = DataSet;
    r.pageHeader.height = pixelsToMm(headerHeight + ColumnHeaderBandHeight);
    r.detail.height = pixelsToMm(DetailBandHeight);
    for (const ColunaListagem &c : Colunas) {
        const QRectF titulo(pixelsToMm(c.left), pixelsToMm(headerHeight + 2), pixelsToMm(c.width),
                            pixelsToMm(ColumnHeaderBandHeight - 4));
        r.pageHeader.add(textoColuna(titulo, 12, true, c.alinhamentoTitulo,
                                     [t = c.titulo](report::Context &) { return t; }));
        const QRectF texto(pixelsToMm(c.left), pixelsToMm(1), pixelsToMm(c.width), pixelsToMm(DetailBandHeight - 2));
        r.detail.add(textoColuna(texto, DetailFontPx, false, c.alinhamentoTexto,
                                 [f = c.campo](report::Context &ctx) { return ctx.text(f); }));
    }
}

// ---------------------------------------------------------------- TF_Listagem

TF_Listagem::TF_Listagem() {
    PageHeaderHeight = 49;
    QRImage1.height = 41;
    QRShape1 = false;
    QRLabel5.left = 435;
    QRSysData1.left = 496;
    QRSysData1.width = 124;
    QRLabel6.left = 624;
    QRSysData2.left = 676;
    QRSysData2.width = 42;
    ColumnHeaderBandHeight = 18;
    DetailBandHeight = 14;
    DetailFontPx = 12;
}

void TF_Listagem::CriaRelatorio(QTableView *Grid) {
    // The title follows the alignment the grid's header uses, while the text goes by field type
    // alone, so the two may differ in one column.
    criaColunas(*this, Grid, false, [](ColunaListagem &c, const db::FieldDef &def, QTableView *grid, int section) {
        QAbstractItemModel *m = grid->model();
        c.alinhamentoTitulo = horizontal(m->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole),
                                         grid->horizontalHeader()->defaultAlignment());
        c.alinhamentoTexto = numerico(def.type) ? Qt::AlignRight : Qt::AlignLeft;
    });
}

// A listing's PDF is named by the listing's own title, not the viewer's caption.
void TF_Listagem::montaBandas(report::Report &r) {
    r.title = QRLabel1.caption;
    montaColunas(r, PageHeaderHeight);
}

void TF_Listagem::Imprime(QTableView *Grid, const QString &titulo, QWidget *parent) {
    imprime<TF_Listagem>(F_Listagem, [Grid](TF_Listagem &l) { l.CriaRelatorio(Grid); }, titulo, parent);
}

// ---------------------------------------------------------------- TF_Listagem5

TF_Listagem5::TF_Listagem5() {
    PageHeaderHeight = 66;
    QRImage1.height = 61;
    QRShape1 = false;
    ShapeRodape = false;
    QRLabel5.left = 393;
    QRSysData1.left = 451;
    QRSysData1.width = 165;
    QRLabel6.left = 624;
    QRSysData2.left = 672;
    QRSysData2.width = 46;
    ColumnHeaderBandHeight = 20;
    DetailBandHeight = 17;
    DetailFontPx = 12;
}

void TF_Listagem5::CriaRelatorio(QTableView *Grid, VisaoGrade visao) {
    criaColunas(*this, Grid, true, [visao](ColunaListagem &c, const db::FieldDef &def, QTableView *, int) {
        // Title and text share one alignment here, and the grid's own header alignment is not
        // consulted. An integer goes right in each view; a string goes left in Grade and right in
        // the two table views.
        bool direita = numerico(def.type);
        // The grid views right-align text and dates as well.
        if (visao != VisaoGrade::Grade)
            direita = direita || def.type == db::FieldType::String || def.type == db::FieldType::Date ||
                      def.type == db::FieldType::DateTime || def.type == db::FieldType::Time;
        c.alinhamentoTitulo = c.alinhamentoTexto = direita ? Qt::AlignRight : Qt::AlignLeft;
    });
}

void TF_Listagem5::montaBandas(report::Report &r) {
    r.title = QRLabel1.caption;
    montaColunas(r, PageHeaderHeight);
}

void TF_Listagem5::Imprime(QTableView *Grid, VisaoGrade visao, const QString &titulo, QWidget *parent) {
    imprime<TF_Listagem5>(F_Listagem5, [Grid, visao](TF_Listagem5 &l) { l.CriaRelatorio(Grid, visao); }, titulo,
                          parent);
}

} // namespace valto::ui
