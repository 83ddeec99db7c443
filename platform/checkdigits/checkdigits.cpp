/*
 * Checks CPF and CNPJ numbers and derives the person type from a document's digits. Both
 * validators clean the mask, test the length and refuse runs of one character before computing the
 * check digits, as federalDigit indexes the text without testing its length. The person type
 * functions take a shorter path: they count digits and verify nothing.
 */
#include "checkdigits.h"

#include <initializer_list>
#include <string>

namespace valto::checkdigits {

namespace {

// The number without the mask's punctuation, letters in upper case; false
// when anything but digits, letters and that punctuation turns up.
bool stripMask(const QString &numero, const QString &punctuation, std::string &out) {
    out.clear();
    for (QChar c : numero) {
        if (punctuation.contains(c)) continue;
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') out.push_back(char(u - 'a' + 'A'));
        else if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) out.push_back(char(u));
        else return false;
    }
    return true;
}

bool allDigits(const std::string &s, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Federal rule: 11 − remainder, 0 when the remainder is 0 or 1. Characters
// count by their code minus that of "0", which makes letters 17 to 42.
int federalDigit(const std::string &s, std::initializer_list<int> weights) {
    int sum = 0;
    size_t i = 0;
    // One character is read per weight, so `s` needs at least as many characters as there are
    // weights. For 111444777 and weights 10 to 2 the sum is 162, the remainder 8 and the digit 3.
    for (int w : weights) sum += (s[i++] - '0') * w;
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool cpfValido(const QString &numero) {
    std::string s;
    if (!stripMask(numero, QStringLiteral(". -"), s) || s.size() != 11 || !allDigits(s, 0, 11)) return false;
    // Such runs can satisfy the arithmetic: eleven 1s give remainder 10, hence digit 1, both
    // times.
    if (s.find_first_not_of(s[0]) == std::string::npos) return false;
    return federalDigit(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == s[9] - '0' &&
           federalDigit(s, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == s[10] - '0';
}

bool cnpjValido(const QString &numero) {
    std::string s;
    if (!stripMask(numero, QStringLiteral("./- "), s) || s.size() != 14 || !allDigits(s, 12, 14)) return false;
    if (s.find_first_not_of(s[0]) == std::string::npos) return false;
    // The second sum takes in the first check digit, with weight 2.
    return federalDigit(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == s[12] - '0' &&
           federalDigit(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == s[13] - '0';
}

namespace {
int digitosDoDocumento(const QString &cnpjCpf) {
    int digitos = 0;
    for (QChar c : cnpjCpf)
        if (c.isDigit()) ++digitos;
    return digitos;
}
} // namespace

QString tipoPessoaDoDocumento(const QString &cnpjCpf) {
    return digitosDoDocumento(cnpjCpf) == 14 ? QStringLiteral("J") : QStringLiteral("F");
}

std::optional<QString> tipoPessoaFixadoPeloDocumento(const QString &cnpjCpf) {
    const int digitos = digitosDoDocumento(cnpjCpf);
    // tipoPessoaDoDocumento answers "F" for a half-typed number too, so other counts must leave
    // here first.
    if (digitos != 11 && digitos != 14) return std::nullopt;
    return tipoPessoaDoDocumento(cnpjCpf);
}

} // namespace valto::checkdigits
