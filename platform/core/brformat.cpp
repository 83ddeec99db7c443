/*
 * Writes numbers and dates in Brazilian form, reads dates back, and words the refusal of a typed
 * number. Number work is handed to Decimal, so formatted and typed numbers follow its rounding and
 * grammar, while dates are mostly put together and taken apart here. Text that is no date gives
 * nullopt, and recusaNumero returns an empty string for an accepted number.
 */
#include "brformat.h"

#include <QStringList>
#include <cmath>

namespace valto::br {

QString formatNumber(double v, int decimals, bool thousands) {
    // Decimal::fromDouble throws on infinities and NaN, so they become empty text here. A finite
    // value too large for Decimal still throws.
    if (!std::isfinite(v)) return QString();
    return Decimal::fromDouble(v).toBr(decimals, thousands);
}

QString formatDecimal(const Decimal &v, int decimals, bool thousands) {
    return v.toBr(decimals, thousands);
}

// Reports format a date per row: built by hand, as QDate::toString goes
// through the calendar and locale machinery each time.
QString formatDate(const QDate &d) {
    if (!d.isValid()) return QString();
    const int y = d.year();
    if (y < 1 || y > 9999) return d.toString(QStringLiteral("dd/MM/yyyy"));
    char16_t b[10] = {char16_t(u'0' + d.day() / 10), char16_t(u'0' + d.day() % 10), u'/',
                      char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10), u'/',
                      char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                      char16_t(u'0' + y % 10)};
    // The buffer has no terminating zero, so its length is passed.
    return QString(reinterpret_cast<const QChar *>(b), 10);
}

QString formatDateTime(const QDateTime &dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

std::optional<QDate> parseDate(const QString &text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    bool ok1, ok2, ok3;
    int d = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), y = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return std::nullopt;
    // Goes by the text's length, not the value: "49" becomes 2049 and "50" 1950, but "0049" stays
    // year 49.
    if (parts[2].size() <= 2) y += (y < 50 ? 2000 : 1900);
    QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}


QString numeroInvalido(const QString &text, const QString &campo) {
    // Two values go into one arg call, so a "%2" typed by the user is not taken for a placeholder.
    const QString inicio = campo.isEmpty()
                               ? QStringLiteral("\"%1\" não é um número válido.").arg(text.trimmed())
                               : QStringLiteral("\"%1\" não é um número válido para o campo \"%2\".").arg(text.trimmed(), campo);
    return inicio + QStringLiteral(" Informe-o como 1.234,56: pontos só entre grupos de três dígitos e vírgula antes dos decimais.");
}

QString recusaNumero(const QString &text, bool inteiro, const QString &campo) {
    const auto d = Decimal::parseBr(text);
    if (!d) return numeroInvalido(text, campo);
    // Units short of a whole one decide, so "5,0" passes and "5,5" is refused.
    if (inteiro && d->units() % Decimal::kOne != 0)
        return QStringLiteral("O campo \"%1\" aceita só números inteiros (\"%2\").").arg(campo, text.trimmed());
    return {};
}

} // namespace valto::br
