// State registration check digits, one rule per state as each state's tax
// authority publishes it. Every rule receives the number as plain digits
// (São Paulo's producer form keeps its leading "P").

#include "checkdigits.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace valto::checkdigits {

namespace {

using Number = std::string;

int at(const Number &n, size_t i) { return n[i] - '0'; }

// Sum of the digits from `from` on, each times its weight.
int weighted(const Number &n, std::initializer_list<int> weights, size_t from = 0) {
    int sum = 0;
    for (int w : weights) sum += at(n, from++) * w;
    return sum;
}

// Weights `top`, top−1, ..., 2 over the first top−1 digits.
int descending(const Number &n, int top) {
    int sum = 0;
    for (int i = 0; i < top - 1; ++i) sum += at(n, size_t(i)) * (top - i);
    return sum;
}

// The usual modulus-11 digit: 11 − remainder, 0 when that would be 10 or 11.
int mod11(int sum) {
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 − remainder, with 10 and 11 wrapping to 0 and 1.
int mod11Wrap(int sum) {
    const int d = 11 - sum % 11;
    return d >= 10 ? d - 10 : d;
}

// The remainder of ten times the sum, 10 counting as 0.
int mod11Times10(int sum) {
    const int r = sum * 10 % 11;
    return r == 10 ? 0 : r;
}

int mod10(int sum) {
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

bool startsWithAny(const Number &n, std::initializer_list<const char *> prefixes) {
    for (const char *p : prefixes)
        if (n.rfind(p, 0) == 0) return true;
    return false;
}

bool last(const Number &n, int digit) { return at(n, n.size() - 1) == digit; }

// Nine digits, weights 9 to 2, the usual modulus-11 digit.
bool plain9(const Number &n) { return n.size() == 9 && last(n, mod11(descending(n, 9))); }

bool acre(const Number &n) { // also the Federal District's rule
    return n.size() == 13 && at(n, 11) == mod11(weighted(n, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           at(n, 12) == mod11(weighted(n, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ac(const Number &n) { return startsWithAny(n, {"01"}) && acre(n); }

// The third digit is the kind of taxpayer: 0 normal, 3 rural producer,
// 5 substitute, 7 itinerant micro-business, 8 micro-business.
bool al(const Number &n) {
    return n.size() == 9 && startsWithAny(n, {"24"}) && Number("03578").find(n[2]) != Number::npos &&
           last(n, mod11Times10(descending(n, 9)));
}

bool ap(const Number &n) {
    if (n.size() != 9 || !startsWithAny(n, {"03"})) return false;
    const long base = std::stol(n.substr(0, 8));
    int p = 0, whenEleven = 0;
    if (base <= 3017000) p = 5;
    else if (base <= 3019022) p = 9, whenEleven = 1;
    int d = 11 - (p + descending(n, 9)) % 11;
    if (d == 10) d = 0;
    else if (d == 11) d = whenEleven;
    return last(n, d);
}

bool am(const Number &n) {
    if (n.size() != 9) return false;
    const int sum = descending(n, 9);
    return last(n, sum < 11 ? 11 - sum : mod11(sum));
}

// Eight or nine digits ending in two check digits, the second computed first.
// The first digit (the second, for nine) picks the modulus: 6, 7 and 9 take
// modulus 11, the others modulus 10.
bool ba(const Number &n) {
    if (n.size() != 8 && n.size() != 9) return false;
    const size_t base = n.size() - 2;
    const char kind = n[n.size() == 8 ? 0 : 1];
    const bool eleven = kind == '6' || kind == '7' || kind == '9';
    auto digit = [&](int sum) { return eleven ? mod11(sum) : mod10(sum); };
    const int d2 = digit(descending(n, int(base) + 1));
    Number withD2 = n.substr(0, base) + char('0' + d2);
    const int d1 = digit(descending(withD2, int(base) + 2));
    return at(n, base) == d1 && at(n, base + 1) == d2;
}

bool df(const Number &n) { return startsWithAny(n, {"07"}) && acre(n); }

bool go(const Number &n) {
    if (n.size() != 9 || !startsWithAny(n, {"10", "11", "15", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}))
        return false;
    const long base = std::stol(n.substr(0, 8));
    if (base == 11094402) return last(n, 0) || last(n, 1); // issued with either digit
    const int r = descending(n, 9) % 11;
    int d = 11 - r;
    if (r == 0) d = 0;
    else if (r == 1) d = base >= 10103105 && base <= 10119997 ? 1 : 0;
    return last(n, d);
}

bool ma(const Number &n) { return startsWithAny(n, {"12"}) && plain9(n); }

// Older numbers have fewer digits and are read with zeros on the left.
bool mt(const Number &given) {
    if (given.size() < 9 || given.size() > 11) return false;
    const Number n = Number(11 - given.size(), '0') + given;
    return last(n, mod11(weighted(n, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool ms(const Number &n) { return startsWithAny(n, {"28", "50"}) && plain9(n); }

// Thirteen digits: municipality (3), taxpayer (6), establishment (2), two
// check digits. The first is modulus 10 over the number with a 0 put after
// the municipality, weights 1 and 2 and the products' digits added.
bool mg(const Number &n) {
    if (n.size() != 13) return false;
    const Number spread = n.substr(0, 3) + '0' + n.substr(3, 8);
    int sum = 0;
    for (size_t i = 0; i < spread.size(); ++i) {
        const int p = at(spread, i) * (i % 2 == 0 ? 1 : 2);
        sum += p / 10 + p % 10;
    }
    return at(n, 11) == mod10(sum) && at(n, 12) == mod11(weighted(n, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool pa(const Number &n) { return startsWithAny(n, {"15"}) && plain9(n); }

bool pr(const Number &n) {
    return n.size() == 10 && at(n, 8) == mod11(weighted(n, {3, 2, 7, 6, 5, 4, 3, 2})) &&
           at(n, 9) == mod11(weighted(n, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

// Nine digits with two check digits (current form) or fourteen with one
// (the older form, still found on long-standing registrations).
bool pe(const Number &n) {
    if (n.size() == 9) return at(n, 7) == mod11(descending(n, 8)) && at(n, 8) == mod11(descending(n, 9));
    return n.size() == 14 && last(n, mod11Wrap(weighted(n, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool rj(const Number &n) { return n.size() == 8 && last(n, mod11(weighted(n, {2, 7, 6, 5, 4, 3, 2}))); }

bool rn(const Number &n) {
    if (!startsWithAny(n, {"20"})) return false;
    if (n.size() == 9) return last(n, mod11Times10(descending(n, 9)));
    return n.size() == 10 && last(n, mod11Times10(descending(n, 10)));
}

bool rs(const Number &n) { return n.size() == 10 && last(n, mod11(weighted(n, {2, 9, 8, 7, 6, 5, 4, 3, 2}))); }

// Fourteen digits since 2000; the older nine-digit form leaves the
// municipality (first three digits) out of the sum.
bool ro(const Number &n) {
    if (n.size() == 14) return last(n, mod11Wrap(weighted(n, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
    return n.size() == 9 && last(n, mod11Wrap(weighted(n, {6, 5, 4, 3, 2}, 3)));
}

bool rr(const Number &n) {
    return n.size() == 9 && startsWithAny(n, {"24"}) && last(n, weighted(n, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

// Twelve digits with check digits at 9 and 12, each the last digit of the
// remainder. Rural producers: "P", eight digits, a check digit, three digits.
bool sp(const Number &n) {
    auto first = [](const Number &d) { return weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10; };
    if (n.size() == 13 && n[0] == 'P') {
        const Number d = n.substr(1);
        return at(d, 8) == first(d);
    }
    return n.size() == 12 && at(n, 8) == first(n) &&
           at(n, 11) == weighted(n, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

// Nine digits, or eleven with the kind of taxpayer in digits 3-4 (01 rural
// producer, 02 industry and trade, 03 rudimentary business, 99 old register)
// left out of the sum.
bool to(const Number &n) {
    if (n.size() == 9) return plain9(n);
    if (n.size() != 11) return false;
    const Number kind = n.substr(2, 2);
    if (kind != "01" && kind != "02" && kind != "03" && kind != "99") return false;
    return last(n, mod11(descending(n.substr(0, 2) + n.substr(4), 9)));
}

const std::map<QString, std::function<bool(const Number &)>> &rules() {
    static const std::map<QString, std::function<bool(const Number &)>> table = {
        {QStringLiteral("AC"), ac}, {QStringLiteral("AL"), al}, {QStringLiteral("AP"), ap},
        {QStringLiteral("AM"), am}, {QStringLiteral("BA"), ba}, {QStringLiteral("CE"), plain9},
        {QStringLiteral("DF"), df}, {QStringLiteral("ES"), plain9}, {QStringLiteral("GO"), go},
        {QStringLiteral("MA"), ma}, {QStringLiteral("MT"), mt}, {QStringLiteral("MS"), ms},
        {QStringLiteral("MG"), mg}, {QStringLiteral("PA"), pa}, {QStringLiteral("PB"), plain9},
        {QStringLiteral("PR"), pr}, {QStringLiteral("PE"), pe}, {QStringLiteral("PI"), plain9},
        {QStringLiteral("RN"), rn}, {QStringLiteral("RS"), rs}, {QStringLiteral("RJ"), rj},
        {QStringLiteral("RO"), ro}, {QStringLiteral("RR"), rr}, {QStringLiteral("SC"), plain9},
        {QStringLiteral("SP"), sp}, {QStringLiteral("SE"), plain9}, {QStringLiteral("TO"), to},
    };
    return table;
}

} // namespace

int ConsisteInscricaoEstadual(const QString &ie, const QString &uf) {
    const auto rule = rules().find(uf.trimmed().toUpper());
    if (rule == rules().end()) return 1;

    Number n;
    for (QChar c : ie) {
        if (c == u' ' || c == u'.' || c == u'-' || c == u'/') continue;
        if (c >= u'0' && c <= u'9') n.push_back(char(c.unicode()));
        else if ((c == u'P' || c == u'p') && n.empty()) n.push_back('P');
        else return 1;
    }
    if (n.empty() || (n[0] == 'P' && uf.trimmed().toUpper() != QLatin1String("SP"))) return 1;
    if (n[0] == 'P' && n.size() != 13) return 1;
    return rule->second(n) ? 0 : 1;
}

} // namespace valto::checkdigits
