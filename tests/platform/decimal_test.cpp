#include "platform/core/decimal.h"

#include <gtest/gtest.h>

using valto::Decimal;
using valto::Rounding;

TEST(Decimal, ParsesExactlyAndRoundsExtraDigitsHalfEven) {
    struct Case { const char *text; const char *expected; } cases[] = {
        {"0", "0"}, {"1234.5678", "1234.5678"}, {"-0.00005", "0"}, {"0.00015", "0.0002"},
        {"0.00025", "0.0002"}, {"12,5", "12.5"}, {"1e3", "1000"}, {"-2.5E-2", "-0.025"},
        {"  42 ", "42"}, {"922337203685477.5807", "922337203685477.5807"},
    };
    for (const auto &c : cases) {
        auto d = Decimal::parse(std::string_view(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->toString().toStdString(), c.expected) << c.text;
    }
    for (const char *bad : {"", "abc", "1.2.3", "--1", "1e", "922337203685477.5808"})
        EXPECT_FALSE(Decimal::parse(std::string_view(bad)).has_value()) << bad;
}

TEST(Decimal, MoneyRoundsToCentsHalfToEven) {
    struct Case { const char *in; const char *cents; const char *away; } cases[] = {
        {"2.345", "2.34", "2.35"}, {"2.355", "2.36", "2.36"}, {"-2.345", "-2.34", "-2.35"},
        {"0.005", "0", "0.01"}, {"1.0049", "1", "1"},
    };
    for (const auto &c : cases) {
        Decimal d = *Decimal::parse(std::string_view(c.in));
        EXPECT_EQ(d.toCents().toString().toStdString(), c.cents) << c.in;
        EXPECT_EQ(d.rounded(2, Rounding::HalfAwayFromZero).toString().toStdString(), c.away) << c.in;
    }
}

TEST(Decimal, ArithmeticKeepsFourDecimals) {
    Decimal price = *Decimal::parse(std::string_view("310.55"));
    Decimal arrobas = *Decimal::parse(std::string_view("18.3333"));
    EXPECT_EQ((price * arrobas).toString(), QStringLiteral("5693.4063")); // 5693.406315
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), QStringLiteral("0.6667"));
    EXPECT_THROW(Decimal(1) / Decimal(0), std::domain_error);
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), QStringLiteral("0.1"));
}

TEST(Decimal, BrazilianForm) {
    EXPECT_EQ(Decimal::parse(std::string_view("1234567.891"))->toBr(2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(Decimal::parse(std::string_view("-0.5"))->toBr(2), QStringLiteral("-0,50"));
    EXPECT_EQ(Decimal(999).toBr(0), QStringLiteral("999"));
    EXPECT_EQ(Decimal::parseBr(QStringLiteral("1.234,56"))->toString(), QStringLiteral("1234.56"));
}
