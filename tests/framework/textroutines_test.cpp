/*
 * Checks text routines for fixed-width fields, check digits, bank slips, state registrations and
 * edit masks, mostly through tables of input and expected result. Slip and utility codes come as
 * pairs of bar code and typed line, so both forms of the same data are tested. Wrong digits are
 * made by changing one position of a valid code. The tests keep two kinds of bad input apart: a
 * wrong digit gives a negative result, while a character that is no digit, in a position that is
 * read, raises Error.
 */
#include "framework/core/textroutines.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

using namespace valto;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// A 44-digit bank-slip bar code and its 47-digit typed line, built with the
// banks' layout: bank, currency, general digit, due-date factor, value, free
// field (bar code); three fields with their digits, the general digit, factor
// and value (typed line).
struct Slip {
    const char *barras;
    const char *linha;
};
// In the first pair the bar code splits into 001, 9, general digit 1, factor 9412, value
// 0000123456 and a free field of 25 digits. The typed line cuts that free field into 00000,
// 0285314120 and 0000012317. The first piece follows 0019, and the three fields end in their own
// digits 9, 4 and 4.
const Slip kSlips[] = {
    {"00191941200001234560000002853141200000012317", "00190000090285314120400000123174194120000123456"},
    {"34191100100000019901570012345612340120345000", "34191570071234561234001203450000110010000001990"},
    {"23799000000000000003381260007935920480220260", "23793381286000793592104802202608900000000000000"},
};

// Positions count from 1, as in the slip layouts, hence the step back to the index. The change is
// made on a copy, so the shared table stays intact.
QString replaced(const char *text, int position, QChar c) {
    QString s = QString::fromLatin1(text);
    s[position - 1] = c;
    return s;
}

} // namespace

TEST(TextRoutines, BlanksAndDigits) {
    EXPECT_EQ(SomenteNumeros(q("12.345-6/7")), q("1234567"));
    EXPECT_EQ(SomenteNumeros(q("R$ 1.234,56 ½ ٣")), q("123456")); // other scripts' digits are not "0"-"9"
    EXPECT_EQ(SomenteNumeros(q("abc")), QString());

    EXPECT_EQ(TiraBrancosEsquerda(q("   ab")), q("ab"));
    EXPECT_EQ(TiraBrancosEsquerda(q("  a b  ")), q("a b  "));
    EXPECT_EQ(TiraBrancosDireita(q("  a b  ")), q("  a b"));
    EXPECT_EQ(TiraBrancos(q("  a b  ")), q("a b"));
    EXPECT_EQ(TiraBrancos(q("     ")), QString());
    EXPECT_EQ(TiraBrancos(q("\tab \n")), q("\tab \n")); // only the space character is a blank

    EXPECT_EQ(Replica(u'-', 3), q("---"));
    EXPECT_EQ(Replica(u'ç', 2), q("çç"));
    EXPECT_EQ(Replica(u'-', 0), QString());
    EXPECT_EQ(Replica(u'-', -2), QString());
}

// The padding is worked out from the untrimmed length, but the trimmed text is what gets padded,
// so outer blanks make the result shorter than asked. " 123" to width 7 counts as four characters,
// gets three zeros and ends as "000123", six long. Text that is too long is cut by the two Alinha
// routines and kept whole by the others. Centraliza fills on the left only, with half the free
// width rounded down: "ab" in 7 gets two blanks.
TEST(TextRoutines, PaddingCountsTheTextAsGiven) {
    struct Case {
        // The routines under test share this signature, so one table serves them; the name beside
        // the pointer is for the failure message.
        QString (*routine)(const QString &, int);
        const char *name, *texto;
        int tamanho;
        const char *expected;
    } cases[] = {
        {AlinhaDireita, "AlinhaDireita", "abc", 5, "  abc"},
        {AlinhaDireita, "AlinhaDireita", "abcdef", 4, "abcd"},
        {AlinhaDireita, "AlinhaDireita", "abc ", 5, " abc"},
        {AlinhaDireita, "AlinhaDireita", " abcde ", 5, "abcde"}, // trimmed fits: no padding left
        {AlinhaDireita, "AlinhaDireita", "  abcdef", 4, "abcd"},
        {AlinhaDireita, "AlinhaDireita", "abc", 0, ""},
        {AlinhaEsquerda, "AlinhaEsquerda", "abc", 5, "abc  "},
        {AlinhaEsquerda, "AlinhaEsquerda", "abcdef", 4, "abcd"},
        {AlinhaEsquerda, "AlinhaEsquerda", " abc", 5, "abc "},
        {AlinhaEsquerda, "AlinhaEsquerda", "Jos\xc3\xa9", 6, "Jos\xc3\xa9  "},
        {CompletaDireita, "CompletaDireita", "abc", 5, "abc  "},
        {CompletaDireita, "CompletaDireita", "abcdef", 4, "abcdef"},
        {CompletaDireita, "CompletaDireita", "  abc", 6, "abc "},
        {CompletaZeros, "CompletaZeros", "123", 7, "0000123"},
        {CompletaZeros, "CompletaZeros", "12345678", 7, "12345678"},
        {CompletaZeros, "CompletaZeros", " 123", 7, "000123"},
        {CompletaZeros, "CompletaZeros", "", 3, "000"},
        {Centraliza, "Centraliza", "ab", 7, "  ab"},
        {Centraliza, "Centraliza", "ab", 8, "   ab"},
        {Centraliza, "Centraliza", " ab ", 8, "  ab"},
        {Centraliza, "Centraliza", "abcdef", 4, "abcdef"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.routine(q(c.texto), c.tamanho), q(c.expected))
            << c.name << "('" << c.texto << "', " << c.tamanho << ")";
}

TEST(TextRoutines, PaddingCountsCharactersNotCodeUnits) {
    // "𝄞" is one character stored as two UTF-16 units
    EXPECT_EQ(AlinhaDireita(q("𝄞ab"), 5), q("  𝄞ab"));
    EXPECT_EQ(AlinhaEsquerda(q("𝄞abc"), 2), q("𝄞a"));
    // Cutting after two UTF-16 units would keep "a" and half of the surrogate pair. Counting
    // characters keeps the pair whole.
    EXPECT_EQ(AlinhaDireita(q("a𝄞bc"), 2), q("a𝄞"));
    EXPECT_EQ(CompletaZeros(q("𝄞"), 3), q("00𝄞"));
    EXPECT_EQ(AlinhaEsquerda(q("ação"), 6), q("ação  "));
}

// The expected values follow from weights counted from the right. Modulus 10 alternates 2 and 1
// and adds the digits of each product: 12345 gives 1+4+6+2+2 = 15, so 5. Modulus 11 uses 2 to 9:
// 10+12+12+10+6 = 50, remainder 6, so 5. With 11, a result of 10 or 11 becomes 0, as for "6" and
// "0". Characters that are no digits are skipped, and another modulus gives 0.
TEST(TextRoutines, CalculaDigito) {
    struct Case {
        const char *numero;
        int modulo, expected;
    } cases[] = {
        {"0", 11, 0},  {"12345", 10, 5}, {"12345", 11, 5}, {"1.2-3/4 5", 10, 5}, {"1.2-3/4 5", 11, 5},
        {"", 10, 0},   {"", 11, 0},      {"abc", 10, 0},    {"9", 10, 1},         {"5", 10, 9},
        {"7", 10, 5},  {"07", 10, 5},    {"70", 10, 3},     {"5", 11, 1},         {"6", 11, 0},
        {"1000000000", 11, 8} /* weights start again at 2 after 9 */,
        {"123456789", 10, 7}, {"12345", 7, 0}, {"12345", 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalculaDigito(q(c.numero), c.modulo), c.expected) << c.numero << " mod " << c.modulo;
}

// Utility and tribute codes (first digit 8) carry their general digit at
// position 4, computed over the other 43 digits by the modulus the third digit
// names (6 or 7: 10, otherwise 11); their typed line is four blocks of eleven
// digits, each followed by its digit of the same modulus.
TEST(TextRoutines, CalculaDigitoOnUtilityCodes) {
    const Slip utility[] = {
        {"82670000001234502702026121600000000017654321", "826700000019234502702025612160000008000176543213"},
        {"85850000009876500480001202612310000000003456", "858500000096876500480002120261231007000000034568"},
        {"83610000000441001001234567890123456789012345", "836100000006441001001235456789012345567890123456"},
    };
    for (const auto &u : utility) {
        const QString barras = QString::fromLatin1(u.barras), linha = QString::fromLatin1(u.linha);
        const int modulo = (barras[2] == u'6' || barras[2] == u'7') ? 10 : 11;
        EXPECT_EQ(CalculaDigito(barras.left(3) + barras.mid(4), modulo), barras.mid(3, 1).toInt()) << u.barras;
        for (int b = 0; b < 4; ++b) {
            // Blocks are 12 long in the typed line but 11 in the bar code, hence the two step
            // sizes. The first block of the first code is 82670000001 and sums to 2+7+3+2+7 = 21
            // by modulus 10, so its digit is 9.
            const QString block = linha.mid(b * 12, 12);
            EXPECT_EQ(block.left(11), barras.mid(b * 11, 11));
            EXPECT_EQ(CalculaDigito(block.left(11), modulo), block.mid(11).toInt()) << u.linha << " block " << b + 1;
        }
    }
}

// The number is filled with zeros on the left to seven digits, so "1234" and "0001234" agree. The
// expected values fit weights 2 to 7 from the right, starting again at 2 for the seventh digit:
// 1234567 gives 106, remainder 7, and 11 - 7 = 4. Results of 10 and 11 become "0".
TEST(TextRoutines, CalculaDigitoAgenciaConta) {
    struct Case {
        const char *numero, *expected;
    } cases[] = {
        {"1", "9"},      {"0", "0"},       {"1234", "3"},    {"0001234", "3"}, {"6", "0"} /* remainder 1 */,
        {"5", "1"} /* remainder 10 */,     {"1234567", "4"}, {"12345678", "4"} /* past 7 digits not read */,
        {"", "0"},
    };
    for (const auto &c : cases) EXPECT_EQ(CalculaDigitoAgenciaConta(q(c.numero)), q(c.expected)) << c.numero;

    // not a number of digits: refused, not guessed
    EXPECT_THROW(CalculaDigitoAgenciaConta(q("12-3")), Error);
    EXPECT_THROW(CalculaDigitoAgenciaConta(q(" 123")), Error); // the blank shortens the zero fill
}

TEST(TextRoutines, BankSlipBarCode) {
    for (const auto &s : kSlips) {
        const QString barras = QString::fromLatin1(s.barras);
        EXPECT_TRUE(ValidaDVCodigoBarras(barras)) << s.barras;
        const QChar dv = barras[4];
        // Tries the nine other digits in position 5, so exactly one general digit may pass for
        // each slip.
        for (char d = '0'; d <= '9'; ++d) {
            if (d == dv) continue;
            EXPECT_FALSE(ValidaDVCodigoBarras(replaced(s.barras, 5, QChar(d)))) << s.barras << " dv " << d;
        }
        EXPECT_FALSE(ValidaDVCodigoBarras(replaced(s.barras, 30, barras[29] == u'9' ? u'0' : QChar(barras[29].unicode() + 1))));
        // nothing past position 44 is read
        EXPECT_TRUE(ValidaDVCodigoBarras(barras + q("X")));
    }
    // missing positions count as 0: a code ending in 0 still checks without it
    EXPECT_TRUE(ValidaDVCodigoBarras(QString::fromLatin1(kSlips[2].barras).left(43)));
    EXPECT_FALSE(ValidaDVCodigoBarras(QString()));
    // A letter in the free field or a blank as general digit raises Error, so callers must be
    // ready for more than true and false.
    EXPECT_THROW(ValidaDVCodigoBarras(replaced(kSlips[0].barras, 20, u'a')), Error);
    EXPECT_THROW(ValidaDVCodigoBarras(replaced(kSlips[0].barras, 5, u' ')), Error);
}

// Each of the three fields is checked on its own by modulus 10: positions 1-9 with digit 10, 11-20
// with 21, and 22-31 with 32. For 001900000 the sum is 9+2 = 11, so the digit is 9.
TEST(TextRoutines, BankSlipTypedLine) {
    for (const auto &s : kSlips) {
        const QString linha = QString::fromLatin1(s.linha);
        EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << s.linha;
        for (int pos : {10, 21, 32}) {
            const QChar other = linha[pos - 1] == u'9' ? u'0' : QChar(linha[pos - 1].unicode() + 1);
            EXPECT_FALSE(ValidaLinhaDigitavel(replaced(s.linha, pos, other))) << s.linha << " at " << pos;
        }
        // First and last position of each field, to catch a field cut one place off. Under either
        // weight the ten digits give ten different sums modulo 10, so one changed digit must show.
        for (int pos : {1, 9, 11, 20, 22, 31}) {
            const QChar other = linha[pos - 1] == u'9' ? u'0' : QChar(linha[pos - 1].unicode() + 1);
            EXPECT_FALSE(ValidaLinhaDigitavel(replaced(s.linha, pos, other))) << s.linha << " at " << pos;
        }
        // the general digit, factor and value (33-47) are not examined
        EXPECT_TRUE(ValidaLinhaDigitavel(linha.left(32) + q("XXXXXXXXXXXXXXX")));
        EXPECT_TRUE(ValidaLinhaDigitavel(linha.left(32)));
    }
    // the bar code of a slip is no typed line
    EXPECT_FALSE(ValidaLinhaDigitavel(QString::fromLatin1(kSlips[0].barras)));
    // a missing field digit reads as 0
    EXPECT_FALSE(ValidaLinhaDigitavel(QString::fromLatin1(kSlips[2].linha).left(31)));
    // A dot or blank within the first 32 positions raises Error instead of returning false, so a
    // line typed with its separators has to be reduced to digits first.
    EXPECT_THROW(ValidaLinhaDigitavel(replaced(kSlips[1].linha, 5, u'.')), Error);
    EXPECT_THROW(ValidaLinhaDigitavel(replaced(kSlips[1].linha, 32, u' ')), Error);
}

// The result is a code, not a truth value: 0 means accepted and 1 refused. ISENTO must match
// exactly, in capitals and without blanks. Punctuation in a number is ignored, and the state
// chooses the rule, so the number accepted for MG fails for SP.
TEST(TextRoutines, ValidaInscricaoEstadual) {
    EXPECT_EQ(ValidaInscricaoEstadual(q("ISENTO"), q("SP")), 0);
    EXPECT_EQ(ValidaInscricaoEstadual(q("ISENTO"), q("XX")), 0); // exempt needs no state rule
    EXPECT_EQ(ValidaInscricaoEstadual(q("isento"), q("SP")), 1);
    EXPECT_EQ(ValidaInscricaoEstadual(q("ISENTO "), q("SP")), 1);
    EXPECT_EQ(ValidaInscricaoEstadual(q("110.042.490.114"), q("SP")), 0);
    EXPECT_EQ(ValidaInscricaoEstadual(q("110.042.490.115"), q("SP")), 1);
    EXPECT_EQ(ValidaInscricaoEstadual(q("P-01100424.3/002"), q("SP")), 0);
    EXPECT_EQ(ValidaInscricaoEstadual(q("062.307.904/0081"), q("MG")), 0);
    EXPECT_EQ(ValidaInscricaoEstadual(q("062.307.904/0081"), q("SP")), 1);
    EXPECT_EQ(ValidaInscricaoEstadual(QString(), q("SP")), 1);
}

TEST(TextRoutines, EditMasks) {
    struct Caso {
        const char *mascara;
        const char *inputMask;
        bool literais;
        const char *digitado; // the edit's text, blanks removed
        const char *valor;
    };
    // The mask's second part says whether literals are stored: 1 keeps them, 0 strips them from
    // the value. An edit left with nothing but literals, such as "../-", gives an empty value even
    // when they are kept. In the converted mask 0 becomes 9, L becomes A, and an escaped literal
    // loses its backslash.
    const Caso casos[] = {
        {"99.999.999/9999-99;1;_", "99.999.999/9999-99;_", true, "12.345.678/0001-99", "12.345.678/0001-99"},
        {"99.999.999/9999-99;1;_", "99.999.999/9999-99;_", true, "../-", ""},
        {"99.999.999/9999-99;0;_", "99.999.999/9999-99;_", false, "12.345.678/0001-99", "12345678000199"},
        {"99999\\-999;1;_", "99999-999;_", true, "79601-001", "79601-001"},
        {"99999\\-999;1;_", "99999-999;_", true, "-", ""},
        {"000.000.000-00;0; ", "999.999.999-99; ", false, "123.456.789-09", "12345678909"},
        {">LL;1;_", ">AA;_", true, "MS", "MS"},
        {"", "", true, "livre", "livre"},
    };
    for (const Caso &c : casos) {
        const MascaraEdicao m = converteMascaraEdicao(q(c.mascara));
        EXPECT_EQ(m.inputMask, q(c.inputMask)) << c.mascara;
        EXPECT_EQ(m.gravaLiterais, c.literais) << c.mascara;
        EXPECT_EQ(m.valor(q(c.digitado)), q(c.valor)) << c.mascara << " " << c.digitado;
    }
}

// A value is set into the mask when it has one character for each input place, whether or not the
// mask stores literals. The CNPJ mask has 14 places, so 13 or 15 digits come back unchanged, as
// does a value already carrying its literals.
TEST(TextRoutines, ValueShownThroughAnEditMask) {
    struct Caso {
        const char *mascara, *valor, *mostrado;
    };
    const Caso casos[] = {
        // 14 characters through the CNPJ mask, stored with or without its literals
        {"99.999.999/9999-99;1;_", "12345678000199", "12.345.678/0001-99"},
        {"99.999.999/9999-99;1;_", "12.345.678/0001-99", "12.345.678/0001-99"},
        {"99.999.999/9999-99;0;_", "12345678000199", "12.345.678/0001-99"},
        // 11 through the CPF mask
        {"999.999.999-99;1;_", "12345678909", "123.456.789-09"},
        {"999.999.999-99;1;_", "123.456.789-09", "123.456.789-09"},
        // a length the mask does not take is shown as stored
        {"999.999.999-99;1;_", "12345678000199", "12345678000199"},
        {"99.999.999/9999-99;1;_", "12345678909", "12345678909"},
        {"99.999.999/9999-99;1;_", "1234567800019", "1234567800019"},
        {"99.999.999/9999-99;1;_", "123456780001999", "123456780001999"},
        {"99.999.999/9999-99;1;_", "", ""},
        // escaped literals and case
        {"99999\\-999;1;_", "79601001", "79601-001"},
        {">LL;1;_", "ms", "MS"},
        {"", "12345678909", "12345678909"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(converteMascaraEdicao(q(c.mascara)).formata(q(c.valor)), q(c.mostrado)) << c.mascara << " " << c.valor;
}
