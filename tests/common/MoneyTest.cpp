/*
 * Checks the cent-based money type: conversion from doubles and decimal text, exact sums, and text
 * with two decimal places.
 */
#include "common/Money.h"
#include "common/Exception.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
TEST(Money, SumsOfDecimalAmountsStayExact)
{
  // As doubles, 0.1 + 0.2 is not exactly 0.3, but each value becomes whole cents first, so the sum
  // is exactly 30 cents.
  const TMoney lSum = *TMoney::FromDouble(0.1) + *TMoney::FromDouble(0.2);
  EXPECT_EQ(lSum, TMoney::FromCents(30));
  EXPECT_EQ(lSum.ToText(), "0.30");
  EXPECT_EQ(TMoney::FromDouble(25.55)->Cents(), 2555);
  // A double too large for a cent count gives an empty optional instead of a value.
  EXPECT_FALSE(TMoney::FromDouble(1e300).has_value());
}

struct TTextCase
{
  const char* Name;
  const char* Text;
  qint64 Cents;
};

class MoneyFromTextTest : public testing::TestWithParam<TTextCase>
{
};

TEST_P(MoneyFromTextTest, ReadsDecimalText)
{
  EXPECT_EQ(TMoney::FromText(QString::fromUtf8(GetParam().Text)).Cents(), GetParam().Cents);
}

// Rounding is half up on the whole fraction: 0.125 gives 13 cents, while 0.1249 gives 12 rather
// than rounding first to 0.125 and then to 13.
INSTANTIATE_TEST_SUITE_P(Texts, MoneyFromTextTest,
                         testing::Values(TTextCase{"whole", "7", 700}, TTextCase{"two_places", "12.34", 1234},
                                         TTextCase{"one_place", "-0.5", -50},
                                         TTextCase{"rounded_up", "0.125", 13},
                                         TTextCase{"rounded_down", "0.1249", 12},
                                         TTextCase{"big", "9999999999999.99", 999999999999999}),
                         TCaseName());

TEST(Money, RefusesTextThatIsNotAnAmount)
{
  // A comma as the decimal mark, empty text and letters all throw EConvertError.
  EXPECT_THROW(TMoney::FromText("1,50"), EConvertError);
  EXPECT_THROW(TMoney::FromText(""), EConvertError);
  EXPECT_THROW(TMoney::FromText("abc"), EConvertError);
}

TEST(Money, WritesTwoDecimals)
{
  EXPECT_EQ(TMoney::FromCents(2550).ToText(), "25.50");
  EXPECT_EQ(TMoney::FromCents(-10).ToText(), "-0.10");
  EXPECT_EQ(TMoney::FromCents(0).ToText(), "0.00");
}
} // namespace
