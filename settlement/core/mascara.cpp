#include "mascara.h"

#include <QStringList>

namespace valto::acerto {

namespace {

// Splits at ';' outside quotes.
QStringList secoes(const QString &m) {
    QStringList out{QString()};
    QChar aspas;
    for (QChar c : m) {
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
            out.last() += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = c;
            out.last() += c;
        } else if (c == QLatin1Char(';')) {
            out << QString();
        } else {
            out.last() += c;
        }
    }
    return out;
}

QString formataSecao(const Decimal &v, const QString &s, bool sinal) {
    // digit places, literals before and after them
    QString antes, depois;
    int inteirosMin = 0, decimaisMin = 0, decimaisMax = 0;
    bool milhar = false, ponto = false, achouDigito = false;
    QChar aspas;
    for (QChar c : s) {
        if (!aspas.isNull()) {
            if (c == aspas) aspas = QChar();
            else (achouDigito ? depois : antes) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { aspas = c; continue; }
        const bool digito = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (digito || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (!depois.isEmpty()) { depois += c; continue; }
            achouDigito = achouDigito || digito;
            if (c == QLatin1Char(',')) milhar = true;
            else if (c == QLatin1Char('.')) ponto = true;
            else if (ponto) { ++decimaisMax; if (c == QLatin1Char('0')) decimaisMin = decimaisMax; }
            else if (c == QLatin1Char('0')) ++inteirosMin;
            continue;
        }
        (achouDigito ? depois : antes) += c;
    }
    if (!achouDigito) return antes + depois;
    const Decimal r = v.abs().rounded(qMin(decimaisMax, Decimal::kScale), Rounding::HalfAwayFromZero);
    QString fixo = r.toFixed(qMin(decimaisMax, Decimal::kScale));
    QString inteiro = fixo.section(QLatin1Char('.'), 0, 0);
    QString fracao = fixo.contains(QLatin1Char('.')) ? fixo.section(QLatin1Char('.'), 1) : QString();
    while (fracao.size() > decimaisMin && fracao.endsWith(QLatin1Char('0'))) fracao.chop(1);
    if (inteiro == QLatin1String("0") && inteirosMin == 0) inteiro.clear();
    while (inteiro.size() < inteirosMin) inteiro.prepend(QLatin1Char('0'));
    if (milhar)
        for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString numero = inteiro;
    if (!fracao.isEmpty()) numero += QLatin1Char(',') + fracao;
    if (numero.isEmpty()) numero = QStringLiteral("0");
    return (sinal && !r.isZero() ? QStringLiteral("-") : QString()) + antes + numero + depois;
}

} // namespace

QString formataMascara(const Decimal &valor, const QString &mascara) {
    const QStringList s = secoes(mascara);
    if (valor.isZero() && s.size() > 2 && !s[2].isEmpty()) return formataSecao(valor, s[2], false);
    if (valor < Decimal(0) && s.size() > 1 && !s[1].isEmpty()) return formataSecao(valor, s[1], false);
    return formataSecao(valor, s[0], valor < Decimal(0));
}

} // namespace valto::acerto
