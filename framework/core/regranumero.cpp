/*
 * Decides what a numeric field accepts and words the refusal when typed text breaks the rule.
 * regraDoCampo derives the rule from the column's type, precision and declared meaning, falling
 * back on names to spot percentages; recusaValorNumerico then tests the text against it. An empty
 * string from the refusal functions means the text is accepted.
 */
#include "regranumero.h"

#include "platform/core/brformat.h"

#include <QRegularExpression>
#include <QStringList>

namespace valto {

namespace {

constexpr unsigned kInt2 = 21, kInt4 = 23;

// Decomposition splits an accented letter into its base and a combining mark, and the mark is
// dropped: "Alíquota" becomes "aliquota".
QString semAcentos(const QString &s) {
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.toLower();
}

// "99.999.999,99": the largest value numeric(p,s) holds, as the user types it
QString maiorValor(int precisao, int escala) {
    // With precision 10 and scale 2 there are 8 whole digits, and dots fall before indexes 2 and
    // 5, where 6 and 3 digits remain. Precision equal to scale leaves no whole digits, so a 0 is
    // put there.
    const int inteiros = precisao - escala;
    QString t;
    for (int i = 0; i < inteiros; ++i) {
        if (i > 0 && (inteiros - i) % 3 == 0) t += u'.';
        t += u'9';
    }
    if (t.isEmpty()) t = QStringLiteral("0");
    if (escala > 0) t += QStringLiteral(",") + QString(escala, QChar(u'9'));
    return t;
}

QString mostra(const Decimal &d) {
    // Zeros are removed only while a comma is present, so 100,00 shrinks to 100 and not to 1.
    QString t = d.toBr(Decimal::kScale, true);
    while (t.endsWith(u'0') && t.contains(u',')) t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t;
}

} // namespace

bool nomeDePercentual(const QString &coluna, const QString &rotulo) {
    if (rotulo.contains(u'%')) return true;
    static const QStringList palavras = {QStringLiteral("percentual"), QStringLiteral("porcentagem"),
                                         QStringLiteral("percentagem"), QStringLiteral("aliquota")};
    const QString r = semAcentos(rotulo);
    for (const QString &w : r.split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts))
        if (palavras.contains(w)) return true;
    // Whole words are compared, so perc_bonus matches and percurso does not. These short forms
    // count in column names but not in labels.
    static const QStringList curtas = {QStringLiteral("perc"), QStringLiteral("porc"), QStringLiteral("aliq")};
    for (const QString &w : coluna.toLower().split(u'_', Qt::SkipEmptyParts))
        if (palavras.contains(w) || curtas.contains(w)) return true;
    return false;
}

RegraNumero regraDoCampo(const db::FieldDef &def, const QString &rotulo) {
    RegraNumero r;
    r.inteiro = def.type == db::FieldType::Integer;
    r.precisao = def.precision;
    r.escala = def.scale;
    // These are the upper limits of PostgreSQL's smallint and integer.
    if (def.oid == kInt2) r.maximoInteiro = 32767;
    else if (def.oid == kInt4) r.maximoInteiro = 2147483647;
    r.negativoPermitido = def.negativeAllowed;
    switch (def.meaning) {
    case db::FieldMeaning::Undeclared:
        // A negative percentage means the definition says nothing, and only then do the names
        // decide.
        r.percentual = def.percentage < 0 ? nomeDePercentual(def.name, rotulo) : def.percentage > 0;
        break;
    case db::FieldMeaning::Money:
        // cents, and no more than an amount of 13 whole digits where the column sets no bound
        r.escala = 2;
        // Precision 18 would leave 16 whole digits and is cut to 15, which leaves 13; precision 12
        // is kept.
        if (def.precision <= 0 || def.precision - 2 > 13) r.precisao = 15;
        break;
    case db::FieldMeaning::Percentage:
        r.percentual = true;
        if (r.escala < 0) r.escala = 4;
        break;
    case db::FieldMeaning::Count:
    case db::FieldMeaning::Days:
        r.inteiro = true;
        r.negativoPermitido = false;
        break;
    case db::FieldMeaning::Position:
        r.inteiro = true;
        // Positions start at 1 and end at the integer type's limit, or at 99999 when none is
        // known.
        r.faixa = std::make_pair(Decimal(1), Decimal(static_cast<long long>(r.maximoInteiro > 0 ? r.maximoInteiro : 99999)));
        break;
    case db::FieldMeaning::Digits:
        break;
    }
    return r;
}

RegraNumero regraDoSentido(db::FieldMeaning sentido) {
    db::FieldDef def;
    def.type = db::FieldType::Decimal;
    def.meaning = sentido;
    def.percentage = 0;
    return regraDoCampo(def, QString());
}

bool lidoComoNumero(const QString &texto) { return Decimal::parseBr(texto.trimmed()).has_value(); }

QString recusaAlgarismos(const QString &texto, const QString &campo) {
    // The untrimmed text is tested, so a leading blank is refused, while empty text passes.
    for (QChar c : texto)
        if (!c.isDigit())
            return QStringLiteral("O campo \"%1\" aceita só algarismos (\"%2\").").arg(campo, texto.trimmed());
    return {};
}

// The first broken rule gives the message, and valor is written only once all the tests have
// passed.
QString recusaValorNumerico(const QString &texto, const RegraNumero &regra, const QString &campo, Decimal *valor) {
    const QString t = texto.trimmed();
    if (QString recusa = br::recusaNumero(t, regra.inteiro, campo); !recusa.isEmpty()) return recusa;
    // The dereference relies on br::recusaNumero having already refused text that parseBr cannot
    // read.
    const Decimal d = *Decimal::parseBr(t);
    // decimals beyond the column's are refused, not rounded away unseen
    const int virgula = int(t.indexOf(u','));
    // Trailing zeros do not count as decimals: "1,500" has one and fits a scale of 1.
    QString decimais = virgula < 0 ? QString() : t.mid(virgula + 1);
    while (decimais.endsWith(u'0')) decimais.chop(1);
    const int escala = regra.inteiro ? 0 : regra.escala >= 0 ? regra.escala : Decimal::kScale;
    if (decimais.size() > escala) {
        if (escala == 0) return QStringLiteral("O campo \"%1\" aceita só números inteiros (\"%2\").").arg(campo, t);
        return QStringLiteral("O campo \"%1\" aceita no máximo %2 casas decimais (\"%3\").").arg(campo).arg(escala).arg(t);
    }
    // For numeric(10,2) the limit is 10 to the 8th, so 99.999.999,99 passes and 100.000.000 is
    // refused. A rule with 15 or more whole digits is not bounded here.
    if (regra.precisao > 0 && regra.escala >= 0 && regra.precisao - regra.escala < 15) {
        Decimal limite = 1;
        for (int i = 0; i < regra.precisao - regra.escala; ++i) limite = limite * Decimal(10);
        if (d.abs() >= limite)
            return QStringLiteral("O campo \"%1\" aceita no máximo %2 (\"%3\").")
                .arg(campo, maiorValor(regra.precisao, regra.escala), t);
    }
    if (regra.maximoInteiro > 0 && d.abs() > Decimal(static_cast<long long>(regra.maximoInteiro)))
        return QStringLiteral("O campo \"%1\" aceita no máximo %2 (\"%3\").")
            .arg(campo, mostra(Decimal(static_cast<long long>(regra.maximoInteiro))), t);
    std::optional<std::pair<Decimal, Decimal>> faixa = regra.faixa;
    // An explicit range takes precedence over the percentage one, which runs from 0, or from -100
    // where negatives are allowed, to 100.
    if (!faixa && regra.percentual) faixa = std::make_pair(regra.negativoPermitido ? Decimal(-100) : Decimal(0), Decimal(100));
    if (faixa && (d < faixa->first || d > faixa->second))
        return QStringLiteral("O campo \"%1\" aceita valores de %2 a %3 (\"%4\").")
            .arg(campo, mostra(faixa->first), mostra(faixa->second), t);
    // With a range set, its lower end has already settled the sign.
    if (!faixa && !regra.negativoPermitido && d < Decimal(0))
        return QStringLiteral("O campo \"%1\" não aceita valor negativo (\"%2\").").arg(campo, t);
    if (valor) *valor = d;
    return {};
}

} // namespace valto
