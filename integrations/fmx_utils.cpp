/*
 * Text conversions without shared state: each routine builds a new string from its argument.
 * ReplaceHexToString relies on HexToString and on its habit of dropping the first character.
 */
#include "fmx_utils.h"

#include "platform/core/errors.h"

namespace valto::integrations {

QString TFMXUtils::StringToHex(const QString &S) {
    QString out;
    for (const QChar c : S) out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return out;
}

QString TFMXUtils::HexToString(const QString &H) {
    QString out;
    for (int i = 0; i + 1 < H.size(); i += 2) {
        bool ok = false;
        const uint code = H.mid(i, 2).toUInt(&ok, 16);
        if (!ok) throw Error(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(H.mid(i, 2)));
        out += QChar(char16_t(code));
    }
    // For the four digits of an escape the first pair is the high byte: "0041" gives the codes 00
    // and 41, and dropping the first leaves "A".
    return out.mid(1, 100);
}

QString TFMXUtils::ReplaceHexToString(const QString &H) {
    QString text = H;
    for (int at = text.indexOf(QLatin1String("\\u")); at >= 0; at = text.indexOf(QLatin1String("\\u"))) {
        const QString escape = text.mid(at, 6);
        text.replace(escape, HexToString(text.mid(at + 2, 4)));
    }
    return text;
}

QString TFMXUtils::ReplaceCommaText(const QString &ALista) {
    QString out = ALista;
    return out.remove(QLatin1Char('"'));
}

QString TFMXUtils::RemoveAcento(const QString &AInputString) {
    QString out;
    // Decomposition splits "ç" into "c" and a combining mark; the letter is kept and the mark
    // skipped.
    for (const QChar c : AInputString.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 128) out += c;
        else if (c.category() != QChar::Mark_NonSpacing) out += QLatin1Char('?');
    }
    return out;
}

} // namespace valto::integrations
