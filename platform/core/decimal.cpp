/*
 * Reads, rounds, calculates and prints decimals held as a 64-bit count of units, kOne of them to a
 * whole. Typed text and doubles are first brought to a plain text form, which parse turns into
 * units. Multiplication and division work in 128 bits, round through divRound and narrow through
 * checkedUnits, which throws rather than wrap. Printing starts at toFixed, whose text toString and
 * toBr reshape. Bad text gives nullopt, while arithmetic out of range throws.
 */
#include "decimal.h"

#include <cmath>
#include <stdexcept>

namespace valto {

namespace detail {
// Needs a positive `den`; callers move the sign to `num`. The division truncates, then twice the
// remainder is compared with `den`: 25/10 is a tie, giving 2 with HalfEven and 3 with
// HalfAwayFromZero, while 35/10 gives 4 with both.
__int128 divRound(__int128 num, __int128 den, Rounding r) {
    __int128 q = num / den;
    __int128 rem = num % den;
    if (rem == 0 || r == Rounding::TowardZero) return q;
    __int128 twice = (rem < 0 ? -rem : rem) * 2;
    bool away;
    if (twice > den) away = true;
    else if (twice < den) away = false;
    else away = (r == Rounding::HalfAwayFromZero) || (q % 2 != 0);
    // The sign comes from `num` because `q` may be 0: −7/10 truncates to 0 and must become −1.
    if (away) q += (num < 0) ? -1 : 1;
    return q;
}

std::int64_t checkedUnits(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("Valor numérico fora da faixa");
    return std::int64_t(v);
}
} // namespace detail

namespace {

using detail::divRound;

using i128 = __int128;

// Fits 64 bits up to n = 18.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::int64_t checked(i128 v) { return detail::checkedUnits(v); }

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    if (s.front() == '-' || s.front() == '+') { neg = s.front() == '-'; s.remove_prefix(1); }
    i128 intPart = 0, frac = 0;
    int fracDigits = 0;
    bool seenDigit = false, seenPoint = false;
    int exponent = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!seenPoint) {
                intPart = intPart * 10 + (c - '0');
                // Tested at each digit, so intPart stays small enough for the next multiplication.
                if (intPart > i128(INT64_MAX)) return std::nullopt;
            } else if (fracDigits < 30) {
                frac = frac * 10 + (c - '0');
                ++fracDigits;
            }
        } else if ((c == '.' || c == ',') && !seenPoint) {
            // A second separator falls through to the refusal below, so "1.2.3" is no number.
            seenPoint = true;
        } else if ((c == 'e' || c == 'E') && seenDigit) {
            // fromDouble depends on this branch, as "%.15g" writes large and tiny values with an
            // exponent.
            auto rest = s.substr(i + 1);
            if (rest.empty()) return std::nullopt;
            int sign = 1; size_t j = 0;
            if (rest[0] == '-' || rest[0] == '+') { sign = rest[0] == '-' ? -1 : 1; j = 1; }
            if (j >= rest.size()) return std::nullopt;
            for (; j < rest.size(); ++j) {
                if (rest[j] < '0' || rest[j] > '9') return std::nullopt;
                exponent = exponent * 10 + (rest[j] - '0');
                // Stops a long row of exponent digits from overflowing the int.
                if (exponent > 40) return std::nullopt;
            }
            exponent *= sign;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit) return std::nullopt;
    // value = (intPart * 10^fracDigits + frac) * 10^(exponent - fracDigits)
    i128 mant = intPart;
    for (int k = 0; k < fracDigits; ++k) mant *= 10;
    mant += frac;
    // With kScale 4, "12.5" has mant 125 and one fraction digit, so shift is 3 and units become
    // 125000. A negative shift means more decimals than the scale keeps, and those are rounded off
    // half to even.
    int shift = exponent - fracDigits + kScale; // power of ten to apply to mant
    i128 units;
    if (shift >= 0) {
        units = mant;
        for (int k = 0; k < shift; ++k) { units *= 10; if (units > i128(INT64_MAX)) return std::nullopt; }
    } else {
        if (-shift > 36) units = 0;
        else {
            i128 den = 1;
            for (int k = 0; k < -shift; ++k) den *= 10;
            units = divRound(mant, den, Rounding::HalfEven);
        }
    }
    if (units > i128(INT64_MAX)) return std::nullopt;
    // The sign is applied after the range test, so a value of INT64_MIN units is refused here.
    return fromUnits(std::int64_t(neg ? -units : units));
}

std::optional<Decimal> Decimal::parse(const QString &text) {
    QByteArray b = text.toLatin1();
    return parse(std::string_view(b.constData(), size_t(b.size())));
}

// The one reading of a number a user types: an optional minus, digits with "."
// only between groups of three of the whole part, and "," before the decimals
// ("1.234,56", "1234,56", "0,5", ",5", "5,"). Anything else ("1.5", "1e5",
// "12.34,5", "1,2,3") is no number rather than a guess at one.
std::optional<Decimal> Decimal::parseBr(const QString &text) {
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    bool negativo = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) { negativo = t[i] == u'-'; ++i; }
    QString digitos;
    int grupo = 0;          // digits since the start or the last "."
    bool agrupado = false;  // a "." was seen
    for (; i < n && t[i] != u','; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digitos += c;
            ++grupo;
        } else if (c == u'.') {
            // the first group has one to three digits, every other exactly three
            if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3)) return std::nullopt;
            agrupado = true;
            grupo = 0;
        } else {
            return std::nullopt;
        }
    }
    // The loop tests a group when it meets the next ".", so the last one is tested here: "1.234"
    // passes, "1.23" does not.
    if (agrupado && grupo != 3) return std::nullopt;
    QString decimais;
    if (i < n) {
        for (++i; i < n; ++i) {
            if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
            decimais += t[i];
        }
    }
    // Refuses a lone sign or comma; ",5" and "5," have digits on one side and go on.
    if (digitos.isEmpty() && decimais.isEmpty()) return std::nullopt;
    QString plano = negativo ? QStringLiteral("-") : QString();
    // Rebuilds the text without grouping and with a point, so "-1.234,56" reaches parse as
    // "-1234.56".
    plano += digitos.isEmpty() ? QStringLiteral("0") : digitos;
    if (!decimais.isEmpty()) plano += u'.' + decimais;
    return parse(plano);
}

Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v)) throw std::overflow_error("Valor numérico inválido");
    // Go through the shortest decimal text so 0.1 becomes exactly 0.1000.
    char buf[64];
    // Fifteen digits drop binary noise: 0.1 + 0.2 prints as 0.3. parse also takes a comma, should
    // the C locale write one.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    auto d = parse(std::string_view(buf));
    if (!d) throw std::overflow_error("Valor numérico fora da faixa");
    return *d;
}

std::int64_t Decimal::toInt64(Rounding r) const {
    return std::int64_t(divRound(units_, kOne, r));
}

Decimal Decimal::rounded(int places, Rounding r) const {
    if (places >= kScale) return *this;
    if (places < -14) return Decimal();
    // Negative places round left of the point. With kScale 4 and places −2, den is 10^6: 1250 is
    // 12.5 of those, which HalfEven makes 12, hence 1200. pow10 is held to 18 here, and the next
    // line widens to 128 bits for more.
    i128 den = pow10(kScale - places > 18 ? 18 : kScale - places);
    if (kScale - places > 18) den = i128(pow10(18)) * pow10(kScale - places - 18);
    i128 q = divRound(units_, den, r);
    // Rounding up can carry a value near the limit out of range, hence the check.
    return fromUnits(checked(q * den));
}

Decimal Decimal::operator*(Decimal o) const {
    // The product carries kOne twice, so one is divided out. With kOne 10000, 1.5 × 0.5 is 15000 ×
    // 5000 / 10000 = 7500 units, or 0.75.
    i128 p = i128(units_) * i128(o.units_);
    return fromUnits(checked(divRound(p, kOne, Rounding::HalfEven)));
}

Decimal Decimal::operator/(Decimal o) const {
    if (o.units_ == 0) throw std::domain_error("Divisão por zero");
    // Scaling up before dividing keeps the fraction: with kOne 10000, 1/3 gives 3333 units instead
    // of 0.
    i128 num = i128(units_) * kOne;
    i128 den = o.units_;
    if (den < 0) { num = -num; den = -den; }
    return fromUnits(checked(divRound(num, den, Rounding::HalfEven)));
}

QString Decimal::toFixed(int decimals) const {
    Decimal r = rounded(decimals < 0 ? 0 : decimals, Rounding::HalfEven);
    std::int64_t u = r.units_;
    // Read after rounding, so −0.001 at two decimals prints "0.00" without a minus.
    bool neg = u < 0;
    // Negated as unsigned because INT64_MIN has no positive counterpart in 64 signed bits.
    unsigned long long a = neg ? 0ULL - (unsigned long long)u : (unsigned long long)u;
    unsigned long long ip = a / kOne, fp = a % kOne;
    QString s = QString::number(ip);
    if (decimals > 0) {
        // Padding restores leading zeros: with kScale 4, 1.05 leaves fp at 500, which must read
        // "0500" before being cut to "05". The cut loses nothing, as the value is already rounded.
        QString f = QString::number(fp).rightJustified(kScale, QLatin1Char('0'));
        if (decimals < kScale) f.truncate(decimals);
        else f += QString(decimals - kScale, QLatin1Char('0'));
        s += QLatin1Char('.') + f;
    }
    if (neg && a != 0) s.prepend(QLatin1Char('-'));
    return s;
}

QString Decimal::toString() const {
    QString s = toFixed(kScale);
    // Without a point the zeros belong to the whole part and must stay.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

QString Decimal::toBr(int decimals, bool thousands) const {
    QString s = toFixed(decimals);
    bool neg = s.startsWith(QLatin1Char('-'));
    // The minus is set aside so that grouping counts digits alone; otherwise "-123" would become
    // "-.123".
    if (neg) s.remove(0, 1);
    int dot = s.indexOf(QLatin1Char('.'));
    QString ip = dot < 0 ? s : s.left(dot);
    QString fp = dot < 0 ? QString() : s.mid(dot + 1);
    if (thousands) {
        // Works from the right, so an inserted point does not shift the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567.
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char('.'));
    }
    QString out = ip;
    if (!fp.isEmpty()) out += QLatin1Char(',') + fp;
    if (neg) out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace valto

namespace {
// QVariant::toDouble(), toLongLong(), toString() work on a Decimal value too.
const bool g_convertersRegistered = [] {
    // Runs during static initialization; the bool exists to give the registrations an initializer
    // to run in.
    QMetaType::registerConverter<valto::Decimal, double>(&valto::Decimal::toDouble);
    // Whole-number conversions round ties away from zero, unlike the operators above: 2.5 becomes
    // 3.
    QMetaType::registerConverter<valto::Decimal, qlonglong>(
        [](const valto::Decimal &d) { return qlonglong(d.toInt64(valto::Rounding::HalfAwayFromZero)); });
    QMetaType::registerConverter<valto::Decimal, int>(
        [](const valto::Decimal &d) { return int(d.toInt64(valto::Rounding::HalfAwayFromZero)); });
    QMetaType::registerConverter<valto::Decimal, QString>(&valto::Decimal::toString);
    return true;
}();
} // namespace
