/*
 * Translates order situations between the two-letter codes, the enum and the display text. The
 * code conversions are inverse for the six known situations; Desconhecida has neither code nor
 * text, so an unrecognised code is lost in a round trip.
 */
#include "situacao.h"

namespace valto::ordens {

Situacao situacaoDoCodigo(const QString &codigo) {
    // Trimming lets a padded "PE " match Pendente; the comparison is case-sensitive, so "pe" gives
    // Desconhecida.
    const QString c = codigo.trimmed();
    if (c == QLatin1String("PE")) return Situacao::Pendente;
    if (c == QLatin1String("FE")) return Situacao::Fechada;
    if (c == QLatin1String("AP")) return Situacao::Aprovada;
    if (c == QLatin1String("AC")) return Situacao::Calculada;
    if (c == QLatin1String("RE")) return Situacao::Recebida;
    if (c == QLatin1String("CA")) return Situacao::Cancelada;
    return Situacao::Desconhecida;
}

QString codigoDaSituacao(Situacao situacao) {
    switch (situacao) {
    case Situacao::Pendente: return QStringLiteral("PE");
    case Situacao::Fechada: return QStringLiteral("FE");
    case Situacao::Aprovada: return QStringLiteral("AP");
    case Situacao::Calculada: return QStringLiteral("AC");
    case Situacao::Recebida: return QStringLiteral("RE");
    case Situacao::Cancelada: return QStringLiteral("CA");
    // Desconhecida leaves the switch and yields a null QString, which isEmpty() detects.
    case Situacao::Desconhecida: break;
    }
    return QString();
}

QString descricaoDaSituacao(Situacao situacao) {
    switch (situacao) {
    case Situacao::Pendente: return QStringLiteral("Pendente");
    case Situacao::Fechada: return QStringLiteral("Fechada");
    case Situacao::Aprovada: return QStringLiteral("Aprovada");
    case Situacao::Calculada: return QStringLiteral("Calculada");
    case Situacao::Recebida: return QStringLiteral("Recebida");
    case Situacao::Cancelada: return QStringLiteral("Cancelada");
    // As for the code, no text stands for an unknown situation.
    case Situacao::Desconhecida: break;
    }
    return QString();
}

} // namespace valto::ordens
