/*
 * Turns the text of PostgreSQL result cells into Qt values and turns Qt values back into text for
 * bound parameters, display and comparison. A column's type number picks a FieldType, which then
 * decides how valueFromText reads the cell. The variantTo functions accept whatever type a field
 * or parameter holds, and several of them go through variantToDecimal so that typed text is read
 * in one way. Empty strings count as null both when binding and when comparing.
 */
#include "values.h"

#include "platform/core/brformat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace valto::db {

// Types not listed become String, so their cells reach the caller as the server's own text.
FieldType fieldTypeOfOid(Oid oid) {
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20: case 21: case 23: case 26: return FieldType::Integer;
    case 700: case 701: return FieldType::Float;
    case 1700: return FieldType::Decimal;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    case 1083: case 1266: return FieldType::Time;
    case 17: return FieldType::Blob;
    default: return FieldType::String;
    }
}

namespace {

int hexVal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

QDateTime parseTimestamp(const char *t, int len) {
    // "YYYY-MM-DD HH:MM:SS[.ffffff][+tz]"
    if (len < 10) return {};
    // Reads up to n digits from a fixed position and stops at the end of the text; it does not
    // check that the characters are digits.
    auto num = [&](int pos, int n) {
        int v = 0;
        for (int k = 0; k < n && pos + k < len; ++k) v = v * 10 + (t[pos + k] - '0');
        return v;
    };
    QDate d(num(0, 4), num(5, 2), num(8, 2));
    QTime tm(0, 0);
    // A text with a date but no full time keeps midnight.
    if (len >= 19) {
        int ms = 0;
        if (len > 20 && t[19] == '.') {
            int k = 20, digits = 0;
            while (k < len && t[k] >= '0' && t[k] <= '9') {
                // Keeps three fraction digits and drops the rest without rounding: ".123456" gives
                // 123 ms. The loop after this one pads short fractions, so ".5" grows from 5 to 50
                // to 500 ms.
                if (digits < 3) { ms = ms * 10 + (t[k] - '0'); ++digits; }
                ++k;
            }
            while (digits++ < 3) ms *= 10;
        }
        tm = QTime(num(11, 2), num(14, 2), num(17, 2), ms);
    }
    return QDateTime(d, tm);
}

} // namespace

// The text must end in a zero byte, as libpq cells do, because strtod and atoi take no length. SQL
// NULL has to be handled by the caller, since this function has no way to receive it.
QVariant valueFromText(const char *text, int length, FieldType type) {
    switch (type) {
    case FieldType::Integer: {
        qlonglong v = 0;
        // from_chars leaves v untouched when it finds no number, so such text gives 0.
        std::from_chars(text, text + length, v);
        return QVariant(v);
    }
    case FieldType::Float: {
        return QVariant(std::strtod(text, nullptr));
    }
    case FieldType::Decimal: {
        auto d = Decimal::parse(std::string_view(text, size_t(length)));
        // more than four decimals or out of range: fall back to double
        if (d) {
            const char *dot = static_cast<const char *>(std::memchr(text, '.', size_t(length)));
            bool exact = true;
            if (dot) {
                int decs = int(text + length - dot - 1);
                // Looks at the fifth decimal onwards. "1.25000" has only a zero there and stays a
                // Decimal; "1.23456" has a 6 there and becomes a double, so no digits are cut off
                // silently.
                for (int k = 4; k < decs; ++k) if (dot[1 + k] != '0') { exact = false; break; }
            }
            if (exact) return QVariant::fromValue(*d);
        }
        return QVariant(std::strtod(text, nullptr));
    }
    case FieldType::Boolean: return QVariant(length > 0 && text[0] == 't');
    case FieldType::Date: {
        QDate d(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8));
        return QVariant(d);
    }
    case FieldType::DateTime: return QVariant(parseTimestamp(text, length));
    case FieldType::Time: return QVariant(QTime::fromString(QString::fromLatin1(text, 8), QStringLiteral("HH:mm:ss")));
    case FieldType::Blob: {
        // The hex form of bytea has two digits per byte after the "\x" mark: "\x41ff" has length 6
        // and gives (6 - 2) / 2 = 2 bytes. Anything else is kept as raw bytes.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
            QByteArray out;
            out.resize((length - 2) / 2);
            for (int k = 0; k < out.size(); ++k) out[k] = char(hexVal(text[2 + 2 * k]) * 16 + hexVal(text[3 + 2 * k]));
            return QVariant(out);
        }
        return QVariant(QByteArray(text, length));
    }
    default: return QVariant(QString::fromUtf8(text, length));
    }
}

// An empty string is null here just as in textForBinding, so a value that would be stored as NULL
// also compares as NULL. A string of blanks is not null.
bool isNullValue(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return true;
    if (v.typeId() == QMetaType::QString) return v.toString().isEmpty();
    return false;
}

std::optional<QByteArray> textForBinding(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty()) return std::nullopt;
        return s.toUtf8();
    }
    case QMetaType::Bool: return QByteArray(v.toBool() ? "1" : "0");
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::Long:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::UChar:
    case QMetaType::ULong:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
        double d = v.toDouble();
        // Infinity and NaN are bound as NULL.
        if (!std::isfinite(d)) return std::nullopt;
        char buf[64];
        // to_chars writes the shortest digits that read back as the same double and ignores the
        // locale, so the decimal mark sent to the server stays a dot.
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        return QByteArray(buf, int(res.ptr - buf));
    }
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    // The same hex form that valueFromText reads back for a Blob.
    case QMetaType::QByteArray: return QByteArray("\\x") + v.toByteArray().toHex();
    default:
        if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
            return v.value<Decimal>().toString().toLatin1();
        return v.toString().toUtf8();
    }
}

QString variantToString(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.userType() == qMetaTypeId<Decimal>()) {
        QString s = v.value<Decimal>().toString();
        // Swaps just the decimal mark and adds no thousands separators: "1234.5" becomes "1234,5".
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        double d = v.toDouble();
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        QString s = QString::fromLatin1(buf, int(res.ptr - buf));
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate: return br::formatDate(v.toDate());
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as absent and the date is shown alone.
        return dt.time() == QTime(0, 0) ? br::formatDate(dt.date()) : br::formatDateTime(dt);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

// nullopt stands for null, blank text, text that does not parse, and types the switch does not
// list; callers cannot tell these apart.
std::optional<Decimal> variantToDecimal(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short:
    case QMetaType::Long:
        return Decimal(static_cast<long long>(v.toLongLong()));
    case QMetaType::Double: case QMetaType::Float: return Decimal::fromDouble(v.toDouble());
    case QMetaType::Bool: return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::QString: {
        // a text value is typed text: numeric columns arrive as Decimal, so the
        // server's dot form never reaches here (decimalFromServerText reads it)
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return std::nullopt;
        return Decimal::parseBr(s);
    }
    default: return std::nullopt;
    }
}

std::optional<Decimal> decimalFromServerText(const QString &text) {
    const QString s = text.trimmed();
    // A comma means the text is not in the server's form, so it is refused before parsing.
    if (s.isEmpty() || s.contains(QLatin1Char(','))) return std::nullopt;
    return Decimal::parse(s);
}

// Text that does not parse gives 0.0, the same result as a real zero; use variantToDecimal where
// the difference matters.
double variantToDouble(const QVariant &v) {
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toDouble();
    if (v.typeId() == QMetaType::QString) {
        auto d = variantToDecimal(v);
        return d ? d->toDouble() : 0.0;
    }
    return v.toDouble();
}

qlonglong variantToInt(const QVariant &v) {
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. llround follows the same rule
    // for doubles, which keeps both paths in step.
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toInt64(Rounding::HalfAwayFromZero);
    if (v.typeId() == QMetaType::Double) return qlonglong(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        auto d = variantToDecimal(v);
        return d ? d->toInt64(Rounding::HalfAwayFromZero) : 0;
    }
    return v.toLongLong();
}

QDateTime variantToDateTime(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        // The Brazilian date form is tried first and ISO second; text that fits neither gives an
        // invalid QDateTime.
        auto d = br::parseDate(v.toString());
        if (d) return QDateTime(*d, QTime(0, 0));
        return QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    return v.toDateTime();
}

bool valuesEqual(const QVariant &a, const QVariant &b) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    // Two nulls are equal whatever their types, so an invalid variant equals an empty string; a
    // null never equals a value.
    if (an || bn) return an == bn;
    const int dec = qMetaTypeId<Decimal>();
    if (a.userType() == dec || b.userType() == dec) {
        auto x = variantToDecimal(a), y = variantToDecimal(b);
        // With a Decimal on either side both are compared as numbers, so Decimal 1.5 equals the
        // typed text "1,5". A side that cannot be converted makes them unequal.
        return x && y && *x == *y;
    }
    return a == b;
}

} // namespace valto::db
