/*
 * Builds a band report from labels placed in pixels: a header with logo and title, the derived
 * layout's bands, then a footer. Relatorio assembles it anew on each call from the current public
 * fields, so callers set those first, and Preview hands the result to the viewer. Derived layouts
 * add content through montaBandas and montaRodape.
 */
#include "relatorio_default.h"

#include "core/routines.h"
#include "preview.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <cmath>

namespace valto::ui {

namespace {

constexpr double kLayoutDpi = 96.0;

} // namespace

double pixelsToMm(double px) { return px * 25.4 / kLayoutDpi; }

TF_Relatorio_Default::TF_Relatorio_Default() {
    QRImage1 = {QImage(), 0, 4, 160, 41, true, 0};
    QRLabel1.caption = QStringLiteral("Título do Relatório");
    QRLabel1.left = 300;
    QRLabel1.top = 4;
    QRLabel1.width = 418;
    QRLabel1.height = 30;
    QRLabel1.alignment = Qt::AlignRight;
    QRLabel1.fontPx = 19;

    QRLabel4 = {QStringLiteral("Valto"), 0, 4, 300, 14};
    QRLabel5 = {QStringLiteral("Emissão:"), 435, 4, 58, 14};
    QRSysData1 = {QStringLiteral("{date} {time}"), 496, 4, 124, 14};
    QRLabel6 = {QStringLiteral("Página:"), 624, 4, 50, 14};
    QRSysData2 = {QStringLiteral("{page}"), 676, 4, 42, 14};
}

// The 20 mm are the two side margins of 10 that Relatorio sets, so both must change together.
// Portrait: 210 - 20 = 190 mm, or 718.1 pixels, gives 718, where the title and page number end.
// Landscape: 277 mm gives 1046.
int TF_Relatorio_Default::BandWidth() const {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double paper = Orientation == QPageLayout::Landscape ? a4.height() : a4.width();
    return int(std::floor((paper - 20.0) * kLayoutDpi / 25.4));
}

report::Element TF_Relatorio_Default::rotulo(const RotuloRelatorio &r, const QString &words, double topPx) {
    report::Element e = report::text(
        QRectF(pixelsToMm(r.left), pixelsToMm(r.top + topPx), pixelsToMm(r.width), pixelsToMm(r.height)), words);
    // Pixels to points: the default 11 becomes 8.25, the title's 19 becomes 14.25.
    e.size(r.fontPx * 72.0 / kLayoutDpi).setBold(r.bold);
    e.align = (r.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    return e;
}

void TF_Relatorio_Default::carregaLogo() {
    if (!QRImage1.enabled || QRImage1.tag != 0) return;
    // Marked before the lookup, so a missing logo is not looked up again.
    QRImage1.tag = 1;
    if (auto logo = LogotipoEmpresa()) QRImage1.picture = *logo;
}

// Returns the member itself, so a reference from an earlier call now sees the rebuilt report.
report::Report &TF_Relatorio_Default::Relatorio() {
    carregaLogo();
    relatorio_ = report::Report();
    report::Report &r = relatorio_;
    r.title = ReportTitle.isEmpty() ? QRLabel1.caption : ReportTitle;
    r.orientation = Orientation;
    r.marginLeft = r.marginTop = r.marginRight = r.marginBottom = 10;
    r.printTime = PrintTime;

    r.pageHeader.height = pixelsToMm(PageHeaderHeight);
    if (QRImage1.enabled && !QRImage1.picture.isNull())
        r.pageHeader.add(report::image(QRectF(pixelsToMm(QRImage1.left), pixelsToMm(QRImage1.top),
                                              pixelsToMm(QRImage1.width), pixelsToMm(QRImage1.height)),
                                       QRImage1.picture));
    if (QRLabel1.enabled) {
        // The title is the caller's text, printed as it is.
        report::Element title = rotulo(QRLabel1, QString());
        title.kind = report::Element::Computed;
        // The lambda holds its own copy of the caption, so changing QRLabel1 afterwards does not
        // alter a report already built.
        title.compute = [t = QRLabel1.caption](report::Context &) { return t; };
        r.pageHeader.add(std::move(title));
    }
    if (QRShape1) r.pageHeader.add(report::hline(0, pixelsToMm(BandWidth()), pixelsToMm(PageHeaderHeight - 1)));

    montaBandas(r);

    r.pageFooter.height = pixelsToMm(PageFooterHeight);
    montaRodape(r.pageFooter);
    return r;
}

void TF_Relatorio_Default::montaRodape(report::Band &footer) {
    for (const RotuloRelatorio *l : {&QRLabel4, &QRLabel5, &QRSysData1, &QRLabel6, &QRSysData2})
        if (l->enabled) footer.add(rotulo(*l, l->caption));
}

void TF_Relatorio_Default::Preview(QWidget *parent) {
    report::Report &r = Relatorio();
    TF_Preview viewer(parent);
    viewer.Execute(r);
}

TF_Relatorio_Default5::TF_Relatorio_Default5() { ReportTitle = QStringLiteral("Visualização"); }

// The line is drawn at the top edge of the footer band, before the base class adds the labels.
void TF_Relatorio_Default5::montaRodape(report::Band &footer) {
    if (ShapeRodape) footer.add(report::hline(0, pixelsToMm(BandWidth()), 0));
    TF_Relatorio_Default::montaRodape(footer);
}

} // namespace valto::ui
