/*
 * Checks three rules for a title's fields through plain function calls, with no database: how a
 * typed number is stored, which due date follows the original one, and when the day's quotation
 * shows.
 */
#include "payables/core/campos_titulo.h"

#include <gtest/gtest.h>

using namespace valto::titulos;

TEST(CamposTitulo, NumeroDoTitulo) {
    // Each character typed gives one stored: vowels lose their accents, Ç and ñ stay, and º, @ and
    // ª each become a dot, so "1º@2ª" gives "1..2.".
    const struct {
        const char *digitado, *gravado;
    } casos[] = {{"NF-ÁGUA~01", "NF-AGUA.01"}, {"AÇÚCAR", "AÇUCAR"},     {"ñandú$7", "ñandu.7"},
                 {"1º@2ª", "1..2."},            {"ÈÌÒÙ`´^", "EIOU..."}, {"êïöü", "eiou"},
                 {"123/ABC", "123/ABC"}};
    for (const auto &c : casos)
        EXPECT_EQ(normalizaNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado)) << c.digitado;
}

TEST(CamposTitulo, VencimentoSegueOOriginal) {
    const QDate original(2027, 1, 10), outro(2027, 1, 20);
    EXPECT_EQ(vencimentoAoSairDoOriginal(original, std::nullopt), original);
    EXPECT_EQ(vencimentoAoSairDoOriginal(original, outro), outro);   // never overwritten
    EXPECT_EQ(vencimentoAoSairDoOriginal(std::nullopt, std::nullopt), std::nullopt);
}

TEST(CamposTitulo, CotacaoDoDia) {
    EXPECT_FALSE(mostraCotacaoDia(1, 1, 2));   // national
    EXPECT_FALSE(mostraCotacaoDia(2, 1, 2));   // first foreign
    EXPECT_TRUE(mostraCotacaoDia(3, 1, 2));
    EXPECT_FALSE(mostraCotacaoDia(0, 1, 2));   // no currency
}
