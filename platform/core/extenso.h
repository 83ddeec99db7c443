#pragma once
// An amount of money in words, in Portuguese ("mil duzentos e trinta e quatro
// reais e cinquenta e seis centavos"), as receipts print it.

#include "platform/core/decimal.h"

#include <QString>

namespace valto {

// The amount rounded to cents; negative amounts read as their absolute value.
QString valorPorExtenso(const Decimal &valor);

} // namespace valto
