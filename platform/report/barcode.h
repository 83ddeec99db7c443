#pragma once
// Bar codes drawn as filled rectangles, encoded by zint.

#include "report.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace valto::report {

// The bars of `data` fitted into `area` (mm). Throws valto::Error with the
// encoder's reason when the data cannot be encoded in that symbology.
std::vector<QRectF> barcodeBars(BarcodeType type, const QString &data, const QRectF &area);

} // namespace valto::report
