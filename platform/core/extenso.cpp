/*
 * Spells an amount of money in Portuguese words. The amount is first turned into a whole count of
 * cents, then split into reais and centavos. The reais are cut into groups of three digits from
 * trillions down, and each group is worded by the same routine that words the centavos, so the
 * spelling below a thousand is kept in one place.
 */
#include "extenso.h"

#include <QStringList>

#include <cstdint>

namespace valto {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// 1 to 999.
QString centena(int n) {
    static const char *unidades[] = {"",      "um",       "dois",      "três",      "quatro",
                                     "cinco", "seis",     "sete",      "oito",      "nove",
                                     "dez",   "onze",     "doze",      "treze",     "quatorze",
                                     "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const char *dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta",
                                    "sessenta", "setenta", "oitenta", "noventa"};
    static const char *centenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                     "seiscentos", "setecentos", "oitocentos", "novecentos"};
    // Exactly 100 has its own word; 101 to 199 use "cento", as in "cento e um".
    if (n == 100) return S("cem");
    QStringList partes;
    if (n >= 100) partes << S(centenas[n / 100]);
    const int resto = n % 100;
    // From 20 up, tens and units are separate words, so 234 gives "duzentos e trinta e quatro"; 1
    // to 19 come whole from unidades.
    if (resto >= 20) {
        partes << S(dezenas[resto / 10]);
        if (resto % 10) partes << S(unidades[resto % 10]);
    } else if (resto > 0) {
        partes << S(unidades[resto]);
    }
    return partes.join(S(" e "));
}

// A whole number, by groups of three digits. The last group is joined with "e"
// when it is below a hundred or a round hundred, whatever its scale: "mil e
// duzentos", "um milhão e duzentos mil", "um bilhão e um milhão", but "mil
// duzentos e trinta", "um milhão duzentos e trinta mil".
QString inteiro(std::int64_t n) {
    struct Escala { std::int64_t valor; const char *singular; const char *plural; };
    static const Escala escalas[] = {{1000000000000LL, "trilhão", "trilhões"},
                                     {1000000000LL, "bilhão", "bilhões"},
                                     {1000000LL, "milhão", "milhões"},
                                     {1000LL, "mil", "mil"},
                                     {1LL, "", ""}};
    QStringList grupos;
    int ultimo = 0;
    std::int64_t resto = n;
    for (const Escala &e : escalas) {
        // Within centena's range: a Decimal holds at most about 922 trillion, so even the first
        // group stays below 1000.
        const int g = int(resto / e.valor);
        resto %= e.valor;
        if (g == 0) continue;
        if (e.valor == 1) grupos << centena(g);
        else if (e.valor == 1000 && g == 1) grupos << S("mil");
        else grupos << centena(g) + QLatin1Char(' ') + S(g == 1 ? e.singular : e.plural);
        ultimo = g;
    }
    if (grupos.size() > 1 && (ultimo < 100 || ultimo % 100 == 0)) {
        const QString fim = grupos.takeLast();
        return grupos.join(QLatin1Char(' ')) + S(" e ") + fim;
    }
    return grupos.join(QLatin1Char(' '));
}

} // namespace

QString valorPorExtenso(const Decimal &valor) {
    // Rounded cents are multiples of 100 units, so the division is exact: 12.345 is 123450 units,
    // rounds half to even to 123400 and gives 1234, that is 12 reais and 34 centavos.
    const std::int64_t centavosTotais = valor.abs().toCents().units() / (Decimal::kOne / 100);
    const std::int64_t reais = centavosTotais / 100;
    const int centavos = int(centavosTotais % 100);
    if (reais == 0 && centavos == 0) return S("zero real");
    QString texto;
    if (reais > 0) {
        texto = inteiro(reais);
        // "um milhão de reais"
        if (reais % 1000000 == 0) texto += S(" de");
        texto += reais == 1 ? S(" real") : S(" reais");
    }
    if (centavos > 0) {
        // Below one real the centavos stand alone, without the "e".
        if (!texto.isEmpty()) texto += S(" e ");
        texto += centena(centavos) + (centavos == 1 ? S(" centavo") : S(" centavos"));
    }
    return texto;
}

} // namespace valto
