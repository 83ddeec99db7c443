// A number typed by a user is read only in the Brazilian form.
#include "platform/core/brformat.h"
#include "platform/db/values.h"

#include <gtest/gtest.h>

using valto::Decimal;

TEST(NumeroBr, SoNaFormaBrasileira) {
    const struct {
        const char *texto;
        const char *valor;   // nullptr: refused
    } casos[] = {
        {"1.234,56", "1234.56"}, {"1234,56", "1234.56"}, {"0,5", "0.5"}, {",5", "0.5"}, {"5,", "5"},
        {"-1.234.567,8", "-1234567.8"}, {"  12 ", "12"}, {"100", "100"}, {"1.000", "1000"},
        {"0,00005", "0"}, {"922.337.203.685.477,5807", "922337203685477.5807"},
        {"1.5", nullptr}, {"1e5", nullptr}, {"12.34,5", nullptr}, {"1,2,3", nullptr}, {"1.2345", nullptr},
        {".123", nullptr}, {"1..234", nullptr}, {"1234.567", nullptr}, {"1.234.", nullptr}, {"abc", nullptr},
        {"", nullptr}, {"-", nullptr}, {",", nullptr}, {"1 234", nullptr}, {"--1", nullptr}, {"12,3a", nullptr},
        {"922.337.203.685.478", nullptr},
    };
    for (const auto &c : casos) {
        const auto v = valto::Decimal::parseBr(QString::fromUtf8(c.texto));
        if (!c.valor) {
            EXPECT_FALSE(v.has_value()) << c.texto;
        } else {
            ASSERT_TRUE(v.has_value()) << c.texto;
            EXPECT_EQ(v->toString().toStdString(), c.valor) << c.texto;
        }
    }
}

TEST(NumeroBr, MensagemNomeiaOCampo) {
    EXPECT_EQ(valto::br::numeroInvalido(QStringLiteral("1.5"), QStringLiteral("Valor")).toStdString(),
              "\"1.5\" não é um número válido para o campo \"Valor\". Informe-o como 1.234,56: pontos só entre"
              " grupos de três dígitos e vírgula antes dos decimais.");
}

// A text value is typed text, read as parseBr reads it; the server's own text
// has its one reading, the dot form, and never the Brazilian one.
TEST(NumeroBr, TextoDigitadoETextoDoServidor) {
    const struct {
        const char *texto;
        const char *digitado, *servidor;   // nullptr: refused
    } casos[] = {
        {"1.500", "1500", "1.5"},     {"1.5", nullptr, "1.5"},       {"1234.56", nullptr, "1234.56"},
        {"1.234,56", "1234.56", nullptr}, {"12,5", "12.5", nullptr}, {"-7", "-7", "-7"},
        {"abc", nullptr, nullptr},    {"", nullptr, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString t = QString::fromUtf8(c.texto);
        const auto d = valto::db::variantToDecimal(QVariant(t));
        const auto s = valto::db::decimalFromServerText(t);
        EXPECT_EQ(d ? d->toString().toStdString() : std::string("-"), c.digitado ? c.digitado : "-");
        EXPECT_EQ(s ? s->toString().toStdString() : std::string("-"), c.servidor ? c.servidor : "-");
    }
}
