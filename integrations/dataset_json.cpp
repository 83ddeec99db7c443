/*
 * Turns query rows into JSON by each field's declared type, so nulls and numbers come out alike in
 * every row. rowsToJson moves the query from first to end and calls rowToJson at each position;
 * rowToJson only reads the current row and passes number columns to jsonNumber.
 */
#include "dataset_json.h"

#include "platform/db/values.h"

#include <cmath>

namespace valto::integrations {
ordered_json jsonNumber(const QVariant &v) {
    if (db::isNullValue(v)) return 0;
    if (v.userType() == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        // units() counts steps of 1/kOne, so a zero remainder means a whole number: 5.00 goes out
        // as 5, while 5.25 goes out as a double.
        if (d.units() % Decimal::kOne == 0) return d.units() / Decimal::kOne;
        return d.toDouble();
    }
    if (v.userType() == QMetaType::LongLong || v.userType() == QMetaType::Int) return v.toLongLong();
    const double x = v.toDouble();
    // Below 9.0e15 a double still holds every whole number exactly (the limit is 2^53, about
    // 9.007e15), so the cast loses nothing; larger or non-finite values stay doubles.
    if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 9.0e15) return static_cast<long long>(x);
    return x;
}

ordered_json rowToJson(db::Query &q) {
    ordered_json row = ordered_json::object();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field f = q.field(i);
        const std::string name = f.fieldName().toLower().toStdString();
        const QVariant v = f.value();
        const bool null = db::isNullValue(v);
        switch (f.dataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
        case db::FieldType::Decimal:
            row[name] = jsonNumber(v);
            break;
        case db::FieldType::Boolean:
            row[name] = !null && v.toBool();
            break;
        case db::FieldType::Date:
        case db::FieldType::DateTime:
            row[name] = null ? ordered_json(nullptr)
                             : ordered_json(db::variantToDateTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
            break;
        case db::FieldType::Time:
            row[name] = null ? ordered_json(nullptr) : ordered_json(v.toTime().toString(QStringLiteral("HH:mm:ss")).toStdString());
            break;
        default:
            row[name] = null ? std::string() : v.toString().toStdString();
            break;
        }
    }
    return row;
}

ordered_json rowsToJson(db::Query &q) {
    ordered_json rows = ordered_json::array();
    for (q.first(); !q.eof(); q.next()) rows.push_back(rowToJson(q));
    return rows;
}

} // namespace valto::integrations
