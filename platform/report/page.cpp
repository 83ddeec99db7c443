#include "page.h"

#include <QBuffer>

#include "pdfwriter.h"
#include "platform/core/errors.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

namespace valto::report {

QPageLayout Document::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QStringList Document::pageTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    for (const Item &it : pages[size_t(page)].items)
        if (it.kind == Item::Text) out << it.text;
    return out;
}

void Document::renderPage(int page, QPainter &p, double s) const {
    if (page < 0 || page >= pageCount()) return;
    // Fonts are sized in points by the device; scale them to the page's zoom.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    const double fontScale = 25.4 * s / dpi;
    auto scaled = [s](const QRectF &r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item &it : pages[size_t(page)].items) {
        switch (it.kind) {
        case Item::Text: {
            // unkerned, as the layout measured it and the PDF shows it
            QFont f = it.font;
            f.setKerning(false);
            f.setPointSizeF(it.font.pointSizeF() * fontScale);
            p.setFont(f);
            p.setPen(it.color);
            p.drawText(scaled(it.rect), int(it.align) | Qt::TextSingleLine | Qt::TextDontClip, it.text);
            break;
        }
        case Item::Line:
            p.setPen(QPen(it.color, it.penMm * s, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(it.rect.left() * s, it.rect.top() * s), QPointF(it.rect.right() * s, it.rect.bottom() * s));
            break;
        case Item::Rect:
            p.setPen(it.penMm > 0 ? QPen(it.color, it.penMm * s) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(scaled(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case Item::Image:
            if (!it.image.isNull()) p.drawImage(scaled(it.rect), it.image);
            break;
        case Item::Bars:
            p.setPen(Qt::NoPen);
            p.setBrush(it.color);
            for (const QRectF &b : it.bars) p.drawRect(scaled(b));
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
    p.restore();
}

void Document::print(QPagedPaintDevice &device, int first, int last) const {
    if (pages.empty()) return;
    if (last < 0 || last > pageCount()) last = pageCount();
    if (first < 1) first = 1;
    if (auto *printer = dynamic_cast<QPrinter *>(&device)) printer->setFullPage(true);
    device.setPageLayout(pageLayout());
    QPainter p;
    if (!p.begin(&device)) throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    const double s = device.logicalDpiX() / 25.4;
    for (int i = first; i <= last; ++i) {
        if (i > first) device.newPage();
        renderPage(i - 1, p, s);
    }
    p.end();
}

void Document::writePdf(const QString &path) const {
    QSaveFile file(path);
    // Unbuffered: a write the disk cuts short shows in its count, where a
    // buffered one would be committed cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
    try {
        report::writePdf(*this, file);
    } catch (const Error &) {
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString()));
}

QByteArray Document::pdf() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::writePdf(*this, buffer);
    buffer.close();
    return bytes;
}

} // namespace valto::report
