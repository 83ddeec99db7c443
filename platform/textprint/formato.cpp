/*
 * Turns decimals into text by a picture pattern, with comma as decimal mark and dot between
 * thousands, and reduces text to printable ASCII. The two functions are independent and keep no
 * state.
 */
#include "formato.h"

namespace valto::texto {

namespace {

bool ehMarcador(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

} // namespace

// The pattern itself uses a dot for decimals and a comma for thousands: 1234.5 with "#,##0.00"
// gives "1.234,50". Text around the digit marks is copied, so -5 with "0.00;(0.00)" gives
// "(5,00)".
QString formataNumero(const Decimal &valor, const QString &padrao) {
    QString secao = padrao;
    bool negativo = valor < Decimal(0);
    const int ponto = padrao.indexOf(u';');
    bool secaoNegativa = false;
    if (ponto >= 0) {
        const QString neg = padrao.mid(ponto + 1).section(u';', 0, 0);
        secao = padrao.left(ponto);
        // An empty negative section falls back to the first one, with a minus sign.
        if (negativo && !neg.isEmpty()) { secao = neg; secaoNegativa = true; }
    }
    int primeiro = -1, ultimo = -1;
    for (int i = 0; i < secao.size(); ++i)
        if (ehMarcador(secao[i])) { if (primeiro < 0) primeiro = i; ultimo = i; }
    if (primeiro < 0) return secao;
    const QString prefixo = secao.left(primeiro), sufixo = secao.mid(ultimo + 1);
    const QString corpo = secao.mid(primeiro, ultimo - primeiro + 1);
    const int marca = corpo.indexOf(u'.');
    const QString inteira = marca < 0 ? corpo : corpo.left(marca);
    const QString fracao = marca < 0 ? QString() : corpo.mid(marca + 1);
    const bool milhar = inteira.contains(u',');
    const int minInteiros = int(inteira.count(u'0'));
    int minDecimais = 0, maxDecimais = 0;
    for (QChar c : fracao) {
        // A 0 makes every place up to it mandatory, a # only allows one more: "0.0#" prints 2.5 as
        // "2,5" and 2.25 as "2,25".
        if (c == u'0') { ++maxDecimais; minDecimais = maxDecimais; }
        else if (c == u'#') ++maxDecimais;
    }
    maxDecimais = std::min(maxDecimais, Decimal::kScale);
    minDecimais = std::min(minDecimais, maxDecimais);

    const Decimal arredondado = valor.abs().rounded(maxDecimais, Rounding::HalfAwayFromZero);
    const std::int64_t unidades = arredondado.units();
    QString inteiros = QString::number(unidades / Decimal::kOne);
    // The padding restores leading zeros lost in the conversion; otherwise ,05 would print as ,5.
    QString decimais = QString::number(unidades % Decimal::kOne).rightJustified(Decimal::kScale, u'0').left(maxDecimais);
    while (decimais.size() > minDecimais && decimais.endsWith(u'0')) decimais.chop(1);
    // "#.00" prints 0.5 as ",50".
    if (inteiros == QLatin1String("0") && minInteiros == 0) inteiros.clear();
    if (inteiros.size() < minInteiros) inteiros = inteiros.rightJustified(minInteiros, u'0');
    if (milhar)
        for (int i = int(inteiros.size()) - 3; i > 0; i -= 3) inteiros.insert(i, u'.');
    QString numero = inteiros;
    if (!decimais.isEmpty()) numero += u',' + decimais;
    if (numero.isEmpty()) numero = QStringLiteral("0");
    // Tested after rounding, so -0.004 with "0.00" prints "0,00" without a sign.
    if (negativo && !secaoNegativa && !arredondado.isZero()) numero.prepend(u'-');
    return prefixo + numero + sufixo;
}

// The result can be longer than the input ("ß" becomes "ss"), so measure or pad text after this
// call. Tabs and line breaks become spaces.
QString translitera(const QString &texto) {
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f) { out += c; continue; }
        if (u < 0x20 || u == 0x7f) { out += u' '; continue; }
        switch (u) {
        case 0xba: case 0xb0: out += u'o'; continue;   // º °
        case 0xaa: out += u'a'; continue;              // ª
        case 0xdf: out += QLatin1String("ss"); continue;
        case 0xc6: out += QLatin1String("AE"); continue;
        case 0xe6: out += QLatin1String("ae"); continue;
        case 0xa0: out += u' '; continue;
        case 0x2013: case 0x2014: out += u'-'; continue;
        case 0x2018: case 0x2019: out += u'\''; continue;
        case 0x201c: case 0x201d: out += u'"'; continue;
        default: break;
        }
        // Decomposition splits "ã" into "a" and a combining tilde, and only the ASCII part is
        // kept. A character with no such part becomes "?".
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        QString base;
        for (QChar p : d)
            if (p.unicode() < 0x80 && p.unicode() >= 0x20) base += p;
        out += base.isEmpty() ? QStringLiteral("?") : base;
    }
    return out;
}

} // namespace valto::texto
