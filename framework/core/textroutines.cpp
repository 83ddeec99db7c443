#include "textroutines.h"

#include "platform/checkdigits/checkdigits.h"
#include "platform/core/errors.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace valto {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool pairAt(const QString &s, qsizetype i) {
    return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
}

// Length in characters: a surrogate pair is one character.
int charCount(const QString &s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (pairAt(s, i)) ++i;
    return n;
}

// The first `count` characters, never splitting a surrogate pair.
QString firstChars(const QString &s, int count) {
    qsizetype i = 0;
    for (int n = 0; n < count && i < s.size(); ++n) i += pairAt(s, i) ? 2 : 1;
    return s.left(i);
}

QString blanks(int n) { return Replica(u' ', n); }

// The digit at a 1-based position; a position past the end reads as 0, as the
// bank layouts do, and anything but a digit is a conversion error.
int digitAt(const QString &s, int position) {
    if (position > s.size()) return 0;
    const QChar c = s.at(position - 1);
    if (!isDigit(c)) throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(c));
    return c.unicode() - u'0';
}

// Modulus-10 digit of the 1-based positions first..last, weights 2 and 1
// alternating from the rightmost, products of two digits counted digit by digit.
int fieldDigit(const QString &linha, int first, int last) {
    int sum = 0;
    for (int p = first; p <= last; ++p) {
        const int product = digitAt(linha, p) * ((last - p) % 2 == 0 ? 2 : 1);
        sum += product / 10 + product % 10;
    }
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

} // namespace

QString SomenteNumeros(const QString &texto) {
    QString out;
    for (QChar c : texto)
        if (isDigit(c)) out += c;
    return out;
}

QString TiraBrancosDireita(const QString &texto) {
    qsizetype end = texto.size();
    while (end > 0 && texto.at(end - 1) == u' ') --end;
    return texto.left(end);
}

QString TiraBrancosEsquerda(const QString &texto) {
    qsizetype start = 0;
    while (start < texto.size() && texto.at(start) == u' ') ++start;
    return texto.mid(start);
}

QString TiraBrancos(const QString &texto) { return TiraBrancosEsquerda(TiraBrancosDireita(texto)); }

QString Replica(QChar caractere, int quantidade) {
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString AlinhaDireita(const QString &texto, int tamanho) {
    const QString t = TiraBrancos(texto);
    if (charCount(t) > tamanho) return firstChars(t, tamanho);
    return blanks(tamanho - charCount(texto)) + t;
}

QString AlinhaEsquerda(const QString &texto, int tamanho) {
    const QString t = TiraBrancos(texto);
    if (charCount(t) > tamanho) return firstChars(t, tamanho);
    return t + blanks(tamanho - charCount(texto));
}

QString CompletaDireita(const QString &texto, int tamanho) {
    return TiraBrancos(texto) + blanks(tamanho - charCount(texto));
}

QString CompletaZeros(const QString &texto, int tamanho) {
    return Replica(u'0', tamanho - charCount(texto)) + TiraBrancos(texto);
}

QString Centraliza(const QString &texto, int tamanho) {
    const int n = tamanho - charCount(texto);
    return blanks(n / 2) + TiraBrancos(texto);
}

bool ValidaDVCodigoBarras(const QString &codigoBarras) {
    int sum = 0, weight = 2;
    for (int p = 44; p >= 1; --p) {
        if (p == 5) continue;
        sum += digitAt(codigoBarras, p) * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    const int expected = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return digitAt(codigoBarras, 5) == expected;
}

bool ValidaLinhaDigitavel(const QString &linha) {
    // Every field is read before any verdict, so a stray character anywhere in
    // the checked part is reported rather than hidden by an earlier mismatch.
    const bool campo1 = fieldDigit(linha, 1, 9) == digitAt(linha, 10);
    const bool campo2 = fieldDigit(linha, 11, 20) == digitAt(linha, 21);
    const bool campo3 = fieldDigit(linha, 22, 31) == digitAt(linha, 32);
    return campo1 && campo2 && campo3;
}

QString CalculaDigitoAgenciaConta(const QString &numero) {
    const QString n = CompletaZeros(numero, 7);
    static constexpr int weights[] = {2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        // Blanks around the number shorten the zero fill; a short result is
        // no number of seven digits.
        if (i >= n.size()) throw Error(QStringLiteral("'' não é um valor inteiro válido"));
        sum += digitAt(n, i + 1) * weights[i];
    }
    const int r = sum % 11;
    return r < 2 ? QStringLiteral("0") : QString::number(11 - r);
}

int CalculaDigito(const QString &numero, int modulo) {
    if (modulo != 10 && modulo != 11) return 0;
    int sum = 0, weight = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const QChar c = numero.at(i);
        if (!isDigit(c)) continue;
        const int product = (c.unicode() - u'0') * weight;
        if (modulo == 10) {
            sum += product / 10 + product % 10;
            weight = weight == 2 ? 1 : 2;
        } else {
            sum += product;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    const int r = sum <= 0 ? 0 : sum % modulo;
    if (r == 0) return 0;
    if (modulo == 10) return 10 - r;
    return r == 1 ? 0 : 11 - r;
}

int ValidaInscricaoEstadual(const QString &ie, const QString &uf) {
    if (ie == QLatin1String("ISENTO")) return 0;
    QString numero = ie;
    numero.remove(u'.');
    return checkdigits::ConsisteInscricaoEstadual(numero, uf);
}

// ---------------------------------------------------------------- edit masks

namespace {

// Positions of the mask that take typed characters.
bool posicaoDeEntrada(QChar c) {
    switch (c.unicode()) {
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#': return true;
    default: return false;
    }
}

} // namespace

QString umaLinha(const QString &texto) {
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : t)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) c = u' ';
    return t;
}

MascaraEdicao converteMascaraEdicao(const QString &mascara) {
    MascaraEdicao m;
    if (mascara.trimmed().isEmpty()) return m;
    QString corpo = mascara;
    QChar branco = u'_';
    // "mask;save;blank": the last two fields, when present, are settings
    const QStringList partes = mascara.split(u';');
    if (partes.size() >= 3) {
        corpo = partes.mid(0, partes.size() - 2).join(u';');
        m.gravaLiterais = partes.at(partes.size() - 2).trimmed() != QLatin1String("0");
        if (!partes.last().isEmpty()) branco = partes.last().at(0);
    } else if (partes.size() == 2) {
        corpo = partes.at(0);
        m.gravaLiterais = partes.at(1).trimmed() != QLatin1String("0");
    }
    m.mascara = corpo;
    static const QString especiaisQt = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");
    QString qt;
    for (int i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < corpo.size()) {
                const QChar lit = corpo.at(++i);
                if (especiaisQt.contains(lit)) qt += u'\\';
                qt += lit;
            }
            break;
        case '!': break; // blank trimming has no counterpart
        case '<':
            if (i + 1 < corpo.size() && corpo.at(i + 1) == u'>') { qt += u'!'; ++i; }
            else qt += u'<';
            break;
        case '>': qt += u'>'; break;
        // Every position is a required one, whatever the mask says: a value a
        // mask describes is typed whole or not at all ("123.456.-" is no CPF).
        case 'L': case 'l': qt += u'A'; break;
        case 'A': case 'a': qt += u'N'; break;
        case 'C': case 'c': qt += u'X'; break;
        case '0': case '9': qt += u'9'; break;
        case '#': qt += u'#'; break;
        case '_': qt += u' '; break;
        default:
            if (especiaisQt.contains(c)) qt += u'\\';
            qt += c;
        }
    }
    m.inputMask = qt + u';' + branco;
    return m;
}

QString MascaraEdicao::valor(const QString &texto) const {
    if (inputMask.isEmpty()) return texto;
    // the literals of the mask, in order, as they appear in the text
    QString literais;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u'\\' && i + 1 < mascara.size()) { literais += mascara.at(++i); continue; }
        if (posicaoDeEntrada(c) || c == u'!' || c == u'<' || c == u'>') continue;
        literais += c == u'_' ? QChar(u' ') : c;
    }
    QString digitado;
    for (QChar c : texto)
        if (!literais.contains(c) && !c.isSpace()) digitado += c;
    if (digitado.isEmpty()) return QString();
    if (gravaLiterais) return texto;
    QString semLiterais;
    for (QChar c : texto)
        if (!literais.contains(c)) semLiterais += c;
    return semLiterais.trimmed();
}

QString MascaraEdicao::formata(const QString &valor) const {
    if (inputMask.isEmpty()) return valor;
    // the mask as positions (a null char) and literals, with the case each position takes
    struct Item {
        QChar literal;
        int caixa; // 1 upper, -1 lower, 0 as typed
    };
    std::vector<Item> itens;
    QString literais;
    int caixa = 0;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u'\\' && i + 1 < mascara.size()) {
            itens.push_back({mascara.at(++i), 0});
            literais += mascara.at(i);
        } else if (c == u'!') {
        } else if (c == u'>') {
            caixa = 1;
        } else if (c == u'<') {
            if (i + 1 < mascara.size() && mascara.at(i + 1) == u'>') { caixa = 0; ++i; }
            else caixa = -1;
        } else if (posicaoDeEntrada(c)) {
            itens.push_back({QChar(), caixa});
        } else {
            const QChar lit = c == u'_' ? QChar(u' ') : c;
            itens.push_back({lit, 0});
            literais += lit;
        }
    }
    QString caracteres;
    for (QChar c : valor)
        if (!literais.contains(c) && !c.isSpace()) caracteres += c;
    const auto posicoes = std::count_if(itens.begin(), itens.end(), [](const Item &it) { return it.literal.isNull(); });
    if (caracteres.isEmpty() || caracteres.size() != posicoes) return valor;
    QString texto;
    int j = 0;
    for (const Item &it : itens) {
        if (!it.literal.isNull()) { texto += it.literal; continue; }
        const QChar c = caracteres.at(j++);
        texto += it.caixa > 0 ? c.toUpper() : it.caixa < 0 ? c.toLower() : c;
    }
    return texto;
}

} // namespace valto
