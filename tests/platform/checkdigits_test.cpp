#include "platform/checkdigits/checkdigits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using valto::checkdigits::cnpjValido;
using valto::checkdigits::ConsisteInscricaoEstadual;
using valto::checkdigits::cpfValido;

namespace {

struct Ie {
    const char *uf;
    const char *numero;
};

// Valid registrations, at least two per state; the published examples of the
// states' rules are among them, then numbers built with the same rules to
// reach the branches (rural producer forms, the other form of the state,
// digits that wrap round).
const Ie kValid[] = {
    {"AC", "0100482300112"}, {"AC", "0195271300453"},
    {"AL", "240000048"}, {"AL", "243012349"} /* rural producer */, {"AL", "248123459"}, {"AL", "240000030"},
    {"AP", "030123459"}, {"AP", "030000020"} /* first range, 11 -> 0 */,
    {"AP", "030170071"} /* second range, 11 -> 1 */, {"AP", "030180009"}, {"AP", "030190290"},
    {"AM", "041458710"}, {"AM", "043332226"}, {"AM", "000000019"} /* sum below 11 */,
    {"BA", "12345663"}, {"BA", "100000306"}, {"BA", "61234557"} /* modulus 11 */,
    {"BA", "071234500"}, {"BA", "94567823"},
    {"CE", "060000015"}, {"CE", "065123450"},
    {"DF", "0730000100109"}, {"DF", "0741234500168"},
    {"ES", "082123454"}, {"ES", "081543298"},
    {"GO", "109876547"}, {"GO", "101031051"} /* remainder 1 inside the range -> 1 */,
    {"GO", "102000000"} /* remainder 1 outside it -> 0 */, {"GO", "151234566"}, {"GO", "112345670"},
    {"GO", "110944020"}, {"GO", "110944021"},
    {"GO", "201234564"}, {"GO", "251234568"}, {"GO", "291234569"} /* the newer series 20 to 29 */,
    {"MA", "120000385"}, {"MA", "124567894"},
    {"MT", "00130000019"}, {"MT", "130000019"} /* zeros on the left left out */, {"MT", "01334455608"},
    {"MT", "00000000230"},
    {"MS", "283125004"}, {"MS", "501234560"},
    {"MG", "0623079040081"}, {"MG", "4321112223359"},
    {"PA", "159999995"}, {"PA", "151234566"},
    {"PB", "060000015"}, {"PB", "161234569"},
    {"PR", "1234567850"}, {"PR", "9041234552"},
    {"PE", "032141840"}, {"PE", "18100100000049"},
    {"PI", "193016567"}, {"PI", "194567893"},
    {"RN", "200400401"}, {"RN", "2004004002"}, {"RN", "2012345670"},
    {"RS", "2243658792"}, {"RS", "0961234563"},
    {"RJ", "99999993"}, {"RJ", "78123451"},
    {"RO", "00000000625213"}, {"RO", "101625213"} /* older form */, {"RO", "00000012345679"},
    {"RO", "00000000000141"} /* 11 -> 1 */, {"RO", "00000000000060"} /* 10 -> 0 */,
    {"RR", "240066281"}, {"RR", "241234568"},
    {"SC", "251040852"}, {"SC", "256123454"},
    {"SP", "110042490114"}, {"SP", "567890128349"},
    {"SP", "P011004243002"}, {"SP", "P076543219001"} /* rural producers */,
    {"SE", "271234563"}, {"SE", "270456783"},
    {"TO", "29010227836"} /* 01: rural producer */, {"TO", "29021234569"}, {"TO", "290227836"},
};

// Changes one digit of a valid number: every state's digits catch it.
std::string withDigitChanged(std::string n, size_t pos) {
    n[pos] = char('0' + (n[pos] - '0' + 1) % 10);
    return n;
}

} // namespace

TEST(InscricaoEstadual, ValidNumbersOfEveryStatePass) {
    std::set<std::string> states;
    for (const auto &c : kValid) {
        EXPECT_EQ(ConsisteInscricaoEstadual(QString::fromLatin1(c.numero), QString::fromLatin1(c.uf)), 0)
            << c.uf << " " << c.numero;
        states.insert(c.uf);
    }
    EXPECT_EQ(states.size(), 27u);
}

TEST(InscricaoEstadual, AChangedCheckDigitFails) {
    for (const auto &c : kValid) {
        const std::string n = c.numero;
        if (std::string(c.uf) == "GO" && n.rfind("11094402", 0) == 0) continue; // issued with both digits
        const size_t checkDigit = n[0] == 'P' ? 9 : n.size() - 1; // the producer form ends in a serial
        EXPECT_EQ(ConsisteInscricaoEstadual(QString::fromStdString(withDigitChanged(n, checkDigit)),
                                            QString::fromLatin1(c.uf)), 1)
            << c.uf << " " << n;
    }
    // states with a check digit in the middle or two check digits
    const Ie middle[] = {{"AC", "0100482300102"}, {"BA", "12345653"}, {"BA", "100000316"}, {"DF", "0730000100119"},
                         {"MG", "0623079040071"}, {"PR", "1234567860"}, {"PE", "032141850"},
                         {"SP", "110042491114"}, {"SP", "P011004244002"}};
    for (const auto &c : middle)
        EXPECT_EQ(ConsisteInscricaoEstadual(QString::fromLatin1(c.numero), QString::fromLatin1(c.uf)), 1)
            << c.uf << " " << c.numero;
}

TEST(InscricaoEstadual, FormRulesBeyondTheDigits) {
    const Ie invalid[] = {
        // right check digit, wrong state prefix
        {"AC", "0200482300194"}, {"DF", "0830000100172"}, {"AL", "250000040"}, {"AP", "040123456"},
        {"MA", "130000388"}, {"PA", "169999998"}, {"GO", "129876542"}, {"MS", "293125007"},
        {"GO", "191234567"}, {"GO", "301234566"},
        {"RR", "250066283"}, {"RN", "210400404"},
        // right check digit, unknown kind of taxpayer
        {"AL", "241123453"}, {"TO", "29050227836"},
        // wrong length
        {"SP", "11004249011"}, {"RJ", "999999993"}, {"MG", "062307904008"}, {"MT", "30000019"},
        {"CE", "60000015"}, {"SP", "P01100424300"},
        // letters, the producer form elsewhere, nothing at all
        {"AL", "24000004A"}, {"MG", "P011004243002"}, {"SP", "0P11004243002"}, {"SP", ""}, {"SP", " . - "},
        {"SP", "isento"}, {"SP", "ISENTO"},
        // unknown state
        {"XX", "110042490114"}, {"", "110042490114"}, {"EX", "110042490114"},
    };
    for (const auto &c : invalid)
        EXPECT_EQ(ConsisteInscricaoEstadual(QString::fromLatin1(c.numero), QString::fromLatin1(c.uf)), 1)
            << c.uf << " [" << c.numero << "]";
}

TEST(InscricaoEstadual, PrintedPunctuationAndStateCaseAreAccepted) {
    const Ie printed[] = {
        {"AC", "01.004.823/001-12"}, {"RS", "224/3658792"}, {"MG", "062.307.904/0081"}, {"SP", "110.042.490.114"},
        {"SP", "P-01100424.3/002"}, {"sp", "p-01100424.3/002"}, {"BA", "123456-63"}, {"TO", "29.01.022783-6"},
        {" pr ", "123.45678-50"},
    };
    for (const auto &c : printed)
        EXPECT_EQ(ConsisteInscricaoEstadual(QString::fromLatin1(c.numero), QString::fromLatin1(c.uf)), 0)
            << c.uf << " " << c.numero;
    // the number of one state is not valid for another
    EXPECT_EQ(ConsisteInscricaoEstadual(QStringLiteral("110042490114"), QStringLiteral("RJ")), 1);
    EXPECT_EQ(ConsisteInscricaoEstadual(QStringLiteral("1234567850"), QStringLiteral("RS")), 1);
}

TEST(CpfCnpj, CheckDigits) {
    struct Case {
        const char *numero;
        bool valid;
    };
    const Case cpfs[] = {
        {"52998224725", true}, {"529.982.247-25", true}, {"111.444.777-35", true}, {"000.000.001-91", true},
        {"529.982.247-24", false}, {"529.982.247-15", false}, {"5299822472", false}, {"529982247250", false},
        {"111.111.111-11", false}, {"000.000.000-00", false}, {"", false}, {"   .   .   -  ", false},
        {"529.982.247/25", false}, {"52998224A25", false},
    };
    for (const auto &c : cpfs) EXPECT_EQ(cpfValido(QString::fromLatin1(c.numero)), c.valid) << c.numero;

    const Case cnpjs[] = {
        {"11222333000181", true}, {"11.222.333/0001-81", true}, {"00.000.000/0001-91", true},
        {"12.ABC.345/01DE-35", true}, {"12abc34501de35", true},
        {"11.222.333/0001-82", false}, {"11.222.333/0001-71", false}, {"1122233300018", false},
        {"00.000.000/0000-00", false}, {"11.111.111/1111-11", false}, {"", false},
        {"12.ABC.345/01DE-3A", false}, {"12.ABC.345/01DF-35", false}, {"11.222.333/0001_81", false},
    };
    for (const auto &c : cnpjs) EXPECT_EQ(cnpjValido(QString::fromLatin1(c.numero)), c.valid) << c.numero;
}
