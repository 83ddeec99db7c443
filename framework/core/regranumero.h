#pragma once
// What a number typed into a field or a grid cell must be before it reaches
// the dataset, so the database never refuses it and no meaningless amount is
// stored: a number in the Brazilian form that its column can hold (digits and
// decimals of numeric(p,s), the range of an integer column), not negative
// unless the field is declared signed, and 0 to 100 when it is a percentage.
// Editors and grid cells alike ask here.

#include "platform/core/decimal.h"
#include "platform/db/query.h"

#include <QString>
#include <optional>
#include <utility>

namespace valto {

struct RegraNumero {
    bool inteiro = false;
    int precisao = 0;        // numeric(p,s): 0 when unbounded
    int escala = -1;         // -1 when unbounded
    qint64 maximoInteiro = 0; // an integer column's largest value; 0 for none
    bool negativoPermitido = false;
    bool percentual = false;
    // a range the window declares; replaces the sign and percentage defaults
    std::optional<std::pair<Decimal, Decimal>> faixa;
};

// A percentage by its name: a caption with "%" or the word "percentual",
// "porcentagem", "percentagem" or "alíquota"; a column with one of those
// words (or "perc", "porc", "aliq") between its underscores.
bool nomeDePercentual(const QString &coluna, const QString &rotulo);

// The rule of a dataset field shown under `rotulo`: from the meaning the
// dataset declares of it, bounded by its column; a field with none declared
// falls back to its column and name.
RegraNumero regraDoCampo(const db::FieldDef &def, const QString &rotulo);

// The rule of a plain edit that feeds a stored value without a dataset field:
// the same as a field of that meaning on an unbounded numeric column.
RegraNumero regraDoSentido(db::FieldMeaning sentido);

// Whether a code field reads `texto` as a number (whole or not, in the
// Brazilian form) rather than as a name to search: "1,555" typed into a code
// is a number its field's rule refuses, never a name.
bool lidoComoNumero(const QString &texto);

// Why `texto` is no value for a field of digits only; empty when it is.
QString recusaAlgarismos(const QString &texto, const QString &campo);

// Why `texto` is no value for the field `campo`; empty when it is, and then
// `valor` (when given) holds it. An empty text is no number: the caller
// decides what empty means.
QString recusaValorNumerico(const QString &texto, const RegraNumero &regra, const QString &campo,
                            Decimal *valor = nullptr);

} // namespace valto
