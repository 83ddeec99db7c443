#pragma once
// The two page layouts that the module's generated reports stand on: an A4
// page with the company logo and a title at the top and the product caption,
// the printing date and the page number at the bottom. Positions and sizes
// are screen pixels at 100 % zoom (96 to the inch), as the layouts were drawn.

#include "platform/report/report.h"

#include <QImage>
#include <QString>

class QWidget;

namespace valto::ui {

// Millimetres of a length in layout pixels.
double pixelsToMm(double px);

// A label or a system-data text placed in a band.
struct RotuloRelatorio {
    QString caption;
    int left = 0, top = 0, width = 0, height = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    double fontPx = 11;     // font height in pixels
    bool bold = false;
    bool enabled = true;
};

// The company logo of the page header; loaded once per report.
struct ImagemRelatorio {
    QImage picture;
    int left = 0, top = 0, width = 0, height = 0;
    bool enabled = true;
    int tag = 0;            // 1 once the logo was asked for
};

class TF_Relatorio_Default {
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default() = default;
    TF_Relatorio_Default(const TF_Relatorio_Default &) = delete;
    TF_Relatorio_Default &operator=(const TF_Relatorio_Default &) = delete;

    // Page header
    int PageHeaderHeight = 60;
    ImagemRelatorio QRImage1;
    RotuloRelatorio QRLabel1;      // the title
    bool QRShape1 = true;          // line under the header
    // Page footer
    int PageFooterHeight = 20;
    RotuloRelatorio QRLabel4;      // product caption
    RotuloRelatorio QRLabel5;      // "Emissão:"
    RotuloRelatorio QRSysData1;    // date and time of printing
    RotuloRelatorio QRLabel6;      // "Página:"
    RotuloRelatorio QRSysData2;    // page number

    QString ReportTitle;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QDateTime PrintTime;           // the printing date; now when not set

    // Width of the bands on the page as it is now oriented, in pixels.
    int BandWidth() const;

    // The band report as the layout stands now (the logo is loaded here the
    // first time). It stays valid until the next call or the layout's end.
    report::Report &Relatorio();
    // Shows the report in the viewer and returns when the user closes it.
    void Preview(QWidget *parent = nullptr);

protected:
    // Adds the derived layout's bands; the page header is already in place.
    virtual void montaBandas(report::Report &) {}
    virtual void montaRodape(report::Band &footer);
    void carregaLogo();

    static report::Element rotulo(const RotuloRelatorio &r, const QString &words, double topPx = 0);

private:
    report::Report relatorio_;
};

// Second generation: a footer line, the title "Visualização" for the viewer.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    TF_Relatorio_Default5();
    bool ShapeRodape = true;       // line above the footer

protected:
    void montaRodape(report::Band &footer) override;
};

} // namespace valto::ui
