#pragma once
// Exact fixed-point number for money, weights and rates: a 64-bit count of
// ten-thousandths, the same resolution the original currency type had.

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace valto {

enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero };

namespace detail {
// num / den (den > 0) rounded to a whole number as asked; shared by every
// exact computation so they all round alike.
__int128 divRound(__int128 num, __int128 den, Rounding r);
// A wide intermediate back to the 64-bit units; throws when it does not fit.
std::int64_t checkedUnits(__int128 v);
} // namespace detail

class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kOne = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(std::int64_t(v) * kOne) {}
    constexpr Decimal(long long v) : units_(std::int64_t(v) * kOne) {}
    constexpr Decimal(long v) : units_(std::int64_t(v) * kOne) {}

    static constexpr Decimal fromUnits(std::int64_t u) { Decimal d; d.units_ = u; return d; }
    // Parses "-1234.5678" (or with a comma as decimal mark); more than four
    // decimals are rounded half to even. Empty optional on malformed text.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString &text);
    // Parses a Brazilian-formatted number ("1.234,56").
    static std::optional<Decimal> parseBr(const QString &text);
    static Decimal fromDouble(double v);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kOne); }
    std::int64_t toInt64(Rounding r = Rounding::TowardZero) const;

    Decimal rounded(int places, Rounding r = Rounding::HalfEven) const;
    // Money as the module works it out in code: cents, halves to even.
    Decimal toCents() const { return rounded(2, Rounding::HalfEven); }

    Decimal operator-() const { return fromUnits(-units_); }
    Decimal operator+(Decimal o) const { return fromUnits(units_ + o.units_); }
    Decimal operator-(Decimal o) const { return fromUnits(units_ - o.units_); }
    Decimal operator*(Decimal o) const; // rounded half even to four decimals
    Decimal operator/(Decimal o) const; // rounded half even; throws on zero
    Decimal &operator+=(Decimal o) { units_ += o.units_; return *this; }
    Decimal &operator-=(Decimal o) { units_ -= o.units_; return *this; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }
    constexpr auto operator<=>(const Decimal &) const = default;

    bool isZero() const { return units_ == 0; }
    Decimal abs() const { return units_ < 0 ? -*this : *this; }

    // "1234.5" style, dot decimal mark, no trailing zeros (SQL literal form).
    QString toString() const;
    // Fixed decimals with the dot mark ("1234.50").
    QString toFixed(int decimals) const;
    // Brazilian form: "1.234,56" (thousands with '.', decimals with ',').
    QString toBr(int decimals = 2, bool thousands = true) const;

private:
    std::int64_t units_ = 0;
};

} // namespace valto

Q_DECLARE_METATYPE(valto::Decimal)
