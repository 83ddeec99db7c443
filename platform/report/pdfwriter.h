#pragma once
// A PDF writer for laid-out documents. Text is set in the standard PDF fonts
// (Helvetica, Times, Courier), not embedded, in WinAnsiEncoding; their widths
// are taken from the metric-compatible system fonts, and the band engine
// measures text with the same widths, so what it lays out is what the file
// shows.

#include <QFont>
#include <QString>
#include <QStringView>
#include <array>

class QIODevice;

namespace valto::report {

class Document;

// Widths and heights of one standard font, in thousandths of the font size.
struct StdFont {
    const char *baseFont = "";            // "Helvetica-Bold"
    std::array<double, 256> widths{};     // by WinAnsi code
    double ascent = 0, descent = 0, leading = 0;
};

// The standard font a QFont prints with: sans families as Helvetica, serif
// as Times, mono and Courier as Courier, with the font's bold and italic.
int stdFontIndex(const QFont &f);
const StdFont &stdFont(int index);
inline const StdFont &stdFont(const QFont &f) { return stdFont(stdFontIndex(f)); }

// The WinAnsi code a character prints as; '?' for one outside the encoding.
unsigned char winAnsi(char16_t u);

// The width of a one-line text in the font at its point size, in points;
// characters are not kerned. Trailing blanks count.
double textWidthPt(const StdFont &f, double pointSize, QStringView text);
double textWidthMm(const QFont &f, QStringView text);

// Writes the document as PDF 1.4; throws valto::Error when the device does
// not take it.
void writePdf(const Document &d, QIODevice &out);

} // namespace valto::report
