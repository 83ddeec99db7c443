/*
 * Has zint encode the data as vector rectangles and stretches them over the given area, so no
 * bitmap is involved.
 */
#include "barcode.h"

#include "platform/core/errors.h"

#include <memory>
#include <zint.h>

namespace valto::report {

std::vector<QRectF> barcodeBars(BarcodeType type, const QString &data, const QRectF &area) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) throw Error(QStringLiteral("Não foi possível gerar o código de barras."));
    sym->symbology = type == BarcodeType::Code128 ? BARCODE_CODE128 : BARCODE_C25INTER;
    sym->show_hrt = 0;
    // No extra blank is asked for beside the bars.
    sym->whitespace_width = 0;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                               int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings and still come with a usable symbol.
    if (rc >= ZINT_ERROR || !sym->vector)
        throw Error(QStringLiteral("Código de barras inválido \"%1\": %2").arg(data, QString::fromUtf8(sym->errtxt)));
    const zint_vector &v = *sym->vector;
    std::vector<QRectF> bars;
    if (v.width <= 0 || v.height <= 0) return bars;
    // Each axis has its own factor: a symbol 200 units wide in a 50 mm area gets 0.25 mm per unit.
    const double sx = area.width() / v.width, sy = area.height() / v.height;
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        bars.emplace_back(area.x() + r->x * sx, area.y() + r->y * sy, r->width * sx, r->height * sy);
    return bars;
}

} // namespace valto::report
