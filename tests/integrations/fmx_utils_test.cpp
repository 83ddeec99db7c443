/*
 * Runs the text routines of TFMXUtils over a table of inputs and expected outputs, then checks a
 * long input, an input that must raise Error and the getters of TDeDadosParaJSON.
 */
#include "integrations/fmx_utils.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

using namespace valto;
using namespace valto::integrations;

TEST(FmxUtils, TextRoutines) {
    using F = QString (*)(const QString &);
    // The routines share one signature, so a function pointer in each row is enough to drive them.
    struct Case {
        const char *nome;
        F f;
        const char *entrada;
        const char *saida;
    } cases[] = {
        {"escapes", TFMXUtils::ReplaceHexToString, R"(S\u00e3o Jo\u00e3o)", "São João"},
        {"sem escape", TFMXUtils::ReplaceHexToString, "Sao Joao / x", "Sao Joao / x"},
        {"dois escapes", TFMXUtils::ReplaceHexToString, R"(\u00e9\u00e3-\u00e9)", "éã-é"},
        {"acima de 255", TFMXUtils::ReplaceHexToString, R"(\u0141)", "A"},
        {"maiúsculas", TFMXUtils::ReplaceHexToString, R"(\u00C9)", "É"},
        {"hex", TFMXUtils::HexToString, "4142", "B"},
        {"hex ímpar", TFMXUtils::HexToString, "41424", "B"},
        {"hex vazio", TFMXUtils::HexToString, "", ""},
        {"para hex", TFMXUtils::StringToHex, "AB\n", "41420A"},
        {"para hex acima de 255", TFMXUtils::StringToHex, "Ł", "141"},
        {"aspas", TFMXUtils::ReplaceCommaText, R"("boi","vaca")", "boi,vaca"},
        {"acentos", TFMXUtils::RemoveAcento, "Ação Çé ü €", "Acao Ce u ?"},
    };
    // Input and result both pass through UTF-8, which the accented literals need; the name tells
    // which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.f(QString::fromUtf8(c.entrada)).toStdString(), c.saida) << c.nome;

    EXPECT_EQ(TFMXUtils::HexToString(QString(300, QLatin1Char('4'))).size(), 100);
    // "zz" are not hexadecimal digits, so the escape raises Error instead of being copied through.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(QStringLiteral("a\\uzz41")), Error);

    TDeDadosParaJSON item(QStringLiteral("ID_LOTE"), QStringLiteral("idLote"), TJSONTipoCampo::tpInteger);
    EXPECT_EQ(item.NomeColunaDataSet(), QStringLiteral("ID_LOTE"));
    EXPECT_EQ(item.NomeColunaAPI(), QStringLiteral("idLote"));
    EXPECT_EQ(item.TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
}
