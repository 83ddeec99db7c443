/*
 * Parses a display mask into sections once and renders decimals through them. The constructor cuts
 * the mask at semicolons and le turns each piece into digit counts and literal text; formata then
 * picks the section by the value's sign and aplica writes the number.
 */
#include "mascara.h"

namespace valto::acerto {

Mascara::Secao Mascara::le(const QString &s) {
    Secao out;
    out.vazia = s.isEmpty();
    bool ponto = false;
    QChar aspas;
    for (QChar c : s) {
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
            else (out.digitos ? out.depois : out.antes) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { aspas = c; continue; }
        const bool digito = c == QLatin1Char('0') || c == QLatin1Char('#');
        // Once literal text has followed the digits, later digit places and separators are literal
        // too.
        if ((digito || c == QLatin1Char(',') || c == QLatin1Char('.')) && out.depois.isEmpty()) {
            out.digitos = out.digitos || digito;
            // decimaisMin ends at the last '0' place: ".00##" gives at least 2 and at most 4
            // decimals.
            if (c == QLatin1Char(',')) out.milhar = true;
            else if (c == QLatin1Char('.')) ponto = true;
            else if (ponto) { ++out.decimaisMax; if (c == QLatin1Char('0')) out.decimaisMin = out.decimaisMax; }
            else if (c == QLatin1Char('0')) ++out.inteirosMin;
            continue;
        }
        (out.digitos ? out.depois : out.antes) += c;
    }
    if (out.decimaisMax > Decimal::kScale) out.decimaisMax = Decimal::kScale;
    if (out.decimaisMin > out.decimaisMax) out.decimaisMin = out.decimaisMax;
    return out;
}

Mascara::Mascara(const QString &m) {
    QString atual;
    QChar aspas;
    for (QChar c : m) {
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
        } else if (c == QLatin1Char(';')) {
            secoes_.push_back(le(atual));
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last piece is stored even when empty, so secoes_[0] exists for an empty mask too.
    secoes_.push_back(le(atual));
}

QString Mascara::aplica(const Secao &s, const Decimal &v, bool sinal) {
    if (!s.digitos) return s.antes + s.depois;
    // Rounding comes before the sign is decided, so -0.004 at two decimals becomes zero and gets
    // no minus.
    const Decimal r = v.abs().rounded(s.decimaisMax, Rounding::HalfAwayFromZero);
    const QString fixo = r.toFixed(s.decimaisMax);
    const qsizetype ponto = fixo.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? fixo : fixo.left(ponto);
    QString fracao = ponto < 0 ? QString() : fixo.mid(ponto + 1);
    while (fracao.size() > s.decimaisMin && fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    if (inteiro == QLatin1String("0") && s.inteirosMin == 0) inteiro.clear();
    while (inteiro.size() < s.inteirosMin) inteiro.prepend(QLatin1Char('0'));
    // Points go in from the right: 1234567 becomes 1234.567, then 1.234.567.
    if (s.milhar)
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString numero = inteiro;
    if (!fracao.isEmpty()) numero += QLatin1Char(',') + fracao;
    // The mask "#.##" has no mandatory place, so zero would otherwise print nothing.
    if (numero.isEmpty()) numero = QStringLiteral("0");
    return (sinal && !r.isZero() ? QStringLiteral("-") : QString()) + s.antes + numero + s.depois;
}

QString Mascara::formata(const Decimal &valor) const {
    if (valor.isZero() && secoes_.size() > 2 && !secoes_[2].vazia) return aplica(secoes_[2], valor, false);
    // The negative section shows the sign itself: -1234.5 under "#,0.00;(#,0.00)" gives
    // "(1.234,50)". An empty one falls back to the first section with a minus.
    if (valor < Decimal(0) && secoes_.size() > 1 && !secoes_[1].vazia) return aplica(secoes_[1], valor, false);
    return aplica(secoes_[0], valor, valor < Decimal(0));
}

QString formataMascara(const Decimal &valor, const QString &mascara) { return Mascara(mascara).formata(valor); }

} // namespace valto::acerto
