/*
 * Holds a value as a 128-bit integer over a power of ten, so sums and products stay exact until a
 * caller asks for rounding. Operands are brought to a common scale for sums, and results drop
 * their trailing zeros, which keeps the integers small for the next step. Arithmetic that leaves
 * the range throws instead of wrapping.
 */
#include "purchase_orders/core/exact.h"

#include <algorithm>
#include <stdexcept>

namespace valto::compra::detail {
namespace {

using i128 = Exato::i128;

[[noreturn]] void estouro() { throw std::overflow_error("Valor numérico fora da faixa"); }

i128 mul(i128 a, i128 b) {
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) estouro();
    return r;
}

i128 add(i128 a, i128 b) {
    i128 r;
    if (__builtin_add_overflow(a, b, &r)) estouro();
    return r;
}

// A negative exponent returns 1 without complaint, so callers must pass zero or more.
i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p = mul(p, 10);
    return p;
}

using valto::detail::divRound;

} // namespace

Exato::Exato(Decimal d) : Exato(normalizado(d.units(), Decimal::kScale)) {}

Exato::Exato(i128 n, int escala) : n_(n), escala_(escala) {}

// Zero ends at scale 0, and 125000 at scale 4 becomes 125 at scale 1, the value 12.5.
Exato Exato::normalizado(i128 n, int escala) {
    while (escala > 0 && n % 10 == 0) {
        n /= 10;
        --escala;
    }
    return Exato(n, escala);
}

// The target scale must not be below the current one; the sums pass the larger of the two.
Exato Exato::naEscala(int escala) const {
    return Exato(mul(n_, pow10(escala - escala_)), escala);
}

Exato Exato::operator+(const Exato &o) const {
    int e = std::max(escala_, o.escala_);
    return normalizado(add(naEscala(e).n_, o.naEscala(e).n_), e);
}

Exato Exato::operator-(const Exato &o) const {
    int e = std::max(escala_, o.escala_);
    return normalizado(add(naEscala(e).n_, -o.naEscala(e).n_), e);
}

Exato Exato::operator*(const Exato &o) const {
    return normalizado(mul(n_, o.n_), escala_ + o.escala_);
}

Exato Exato::porCento() const { return normalizado(n_, escala_ + 2); }

// The sign moves to the numerator so the denominator is positive. For 10 / 3 with 4 decimals,
// 100000 / 3 rounds to 33333, which is 3.3333.
Exato Exato::divididoPor(long long divisor, int casas) const {
    if (divisor == 0) throw std::domain_error("Divisão por zero");
    i128 num = n_, den = divisor;
    if (den < 0) { num = -num; den = -den; }
    if (casas >= escala_) num = mul(num, pow10(casas - escala_));
    else den = mul(den, pow10(escala_ - casas));
    return normalizado(divRound(num, den, Rounding::HalfAwayFromZero), casas);
}

Decimal Exato::arredondado(int casas, Rounding r, long long divisor) const {
    return arredondado(casas, r, Exato(Exato::i128(divisor), 0));
}

Decimal Exato::arredondado(int casas, Rounding r, const Exato &divisor) const {
    if (divisor.n_ == 0) throw std::domain_error("Divisão por zero");
    if (casas > Decimal::kScale) casas = Decimal::kScale;
    // (n_ / 10^escala_) / (d / 10^e) * 10^casas = n_ * 10^(e + casas) / (d * 10^escala_)
    i128 num = n_, den = divisor.n_;
    if (den < 0) { num = -num; den = -den; }
    // Example: 2.5 / 15 to 2 decimals has up = 0 + 2 - 1 = 1, so 250 / 15 rounds to 17; scaled to
    // four decimals that is 1700 units, or 0.17.
    const int up = divisor.escala_ + casas - escala_;
    if (up >= 0) num = mul(num, pow10(up));
    else den = mul(den, pow10(-up));
    i128 q = mul(divRound(num, den, r), pow10(Decimal::kScale - casas));
    // The quotient may fit 128 bits and still exceed the 64-bit units of a Decimal.
    if (q > INT64_MAX || q < INT64_MIN) estouro();
    return Decimal::fromUnits(std::int64_t(q));
}

} // namespace valto::compra::detail
