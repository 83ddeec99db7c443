#pragma once
// Exact intermediate arithmetic for the price computations. A Decimal keeps
// four decimals and rounds every product, so a chain such as
// weight x price / 15 would be rounded twice; here the chain stays exact and
// is rounded once, where the business rule rounds it.

#include "platform/core/decimal.h"

namespace valto::compra::detail {

class Exato {
public:
    using i128 = __int128;

    Exato() = default;
    Exato(Decimal d); // NOLINT: a Decimal is an exact value
    Exato(int v) : Exato(Decimal(v)) {}

    Exato operator+(const Exato &o) const;
    Exato operator-(const Exato &o) const;
    Exato operator*(const Exato &o) const;
    // Division by 100, exact: rates are stored as 0 to 100.
    Exato porCento() const;
    // Division by a whole number the way numeric division yields it: rounded
    // half away from zero to `casas` decimals.
    Exato divididoPor(long long divisor, int casas) const;

    // The value divided by `divisor`, rounded once to `casas` decimals.
    Decimal arredondado(int casas, Rounding r, long long divisor = 1) const;
    Decimal arredondado(int casas, Rounding r, const Exato &divisor) const;

    int sinal() const { return n_ > 0 ? 1 : (n_ < 0 ? -1 : 0); }
    bool operator==(const Exato &o) const { return (*this - o).sinal() == 0; }
    bool operator<(const Exato &o) const { return (*this - o).sinal() < 0; }
    bool operator>(const Exato &o) const { return (*this - o).sinal() > 0; }

private:
    Exato(i128 n, int escala);
    static Exato normalizado(i128 n, int escala);
    Exato naEscala(int escala) const;

    i128 n_ = 0;     // value = n_ / 10^escala_
    int escala_ = 0;
};

} // namespace valto::compra::detail
