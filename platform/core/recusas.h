#pragma once
// The wording of a value refused for its range, one form for every rule that
// refuses one, naming the field by the caption the user sees.

#include <QString>

namespace valto::recusa {

inline QString negativo(const QString &legenda) {
    return QStringLiteral("O campo \"%1\" não pode ser negativo.").arg(legenda);
}

inline QString foraDaFaixa(const QString &legenda, const QString &minimo, const QString &maximo) {
    return QStringLiteral("O campo \"%1\" deve estar entre %2 e %3.").arg(legenda, minimo, maximo);
}

inline QString percentual(const QString &legenda) {
    return foraDaFaixa(legenda, QStringLiteral("0"), QStringLiteral("100"));
}

} // namespace valto::recusa
