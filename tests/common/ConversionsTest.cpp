/*
 * Checks the conversion helpers: day-first date and time text in both directions whatever the
 * locale, Base64 decoding, text splitting and version comparison. Every refusal is an
 * EConvertError, and several tests pin its exact message. Date tests run under TForeignLocale, so
 * a helper that followed the machine's locale would fail them.
 */
#include "common/Conversions.h"
#include "common/Exception.h"
#include "support/CaseName.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace
{
// The fixed notation must not depend on the machine's regional settings.
class TForeignLocale
{
public:
  // Switches Qt's default locale and the C library's locale to US English for the test's lifetime.
  TForeignLocale() : FOld(QLocale())
  {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setlocale(LC_ALL, "en_US.UTF-8");
  }
  // Restores Qt's saved default; the C locale goes to "C.UTF-8" whatever it was before.
  ~TForeignLocale()
  {
    QLocale::setDefault(FOld);
    setlocale(LC_ALL, "C.UTF-8");
  }

private:
  QLocale FOld;
};

TEST(DateTimeToText, WritesTheFixedNotationWhateverTheLocale)
{
  TForeignLocale lLocale;
  // Day, month and year, then 24-hour time, each part zero-padded: day 1 of month 2 prints as
  // 01/02, and 9:3:7 as 09:03:07.
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2024, 2, 1), QTime(0, 0, 1))), "01/02/2024 00:00:01");
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7))), "05/01/2024 09:03:07");
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "05/01/2024 00:00:00");
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2024, 1, 5), QTime(23, 59, 59))), "05/01/2024 23:59:59");
}

struct TDateTimeCase
{
  const char* Name;
  const char* Text;
  QDateTime Expected; // invalid when the text must be refused
};

class TextToDateTimeTest : public testing::TestWithParam<TDateTimeCase>
{
};

TEST_P(TextToDateTimeTest, ParsesDayBeforeMonth)
{
  TForeignLocale lLocale;
  const auto& lCase = GetParam();
  // A valid expectation must parse exactly; an invalid one must throw EConvertError quoting the
  // text as given.
  if (lCase.Expected.isValid())
  {
    EXPECT_EQ(TextToDateTime(QString::fromUtf8(lCase.Text)), lCase.Expected);
  }
  else
  {
    try
    {
      TextToDateTime(QString::fromUtf8(lCase.Text));
      // Reached only when no exception was thrown.
      FAIL() << "accepted " << lCase.Text;
    }
    catch (const EConvertError& e)
    {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid date and time").arg(lCase.Text));
    }
  }
}

// One-digit fields are read, missing seconds or time mean zero, and 01:15 PM becomes 13:15;
// month-first fails because 31 cannot be a month.
INSTANTIATE_TEST_SUITE_P(
    Notation, TextToDateTimeTest,
    testing::Values(
        TDateTimeCase{"full", "31/12/2023 23:59:59", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))},
        TDateTimeCase{"short_parts", "1/2/2024 9:3:7", QDateTime(QDate(2024, 2, 1), QTime(9, 3, 7))},
        TDateTimeCase{"no_seconds", "05/01/2024 09:03", QDateTime(QDate(2024, 1, 5), QTime(9, 3))},
        TDateTimeCase{"date_alone", "05/01/2024", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        TDateTimeCase{"pm_marker", "05/01/2024 01:15:00 PM", QDateTime(QDate(2024, 1, 5), QTime(13, 15))},
        TDateTimeCase{"month_first", "12/31/2023", QDateTime()}, TDateTimeCase{"empty", "", QDateTime()},
        TDateTimeCase{"iso", "2023-12-31 10:00:00", QDateTime()},
        TDateTimeCase{"no_such_day", "30/02/2024", QDateTime()},
        TDateTimeCase{"hour_25", "05/01/2024 25:00:00", QDateTime()},
        TDateTimeCase{"trailing_text", "05/01/2024 10:00:00x", QDateTime()}),
    TCaseName());

TEST(TextToDate, ReadsADateAndRefusesATime)
{
  EXPECT_EQ(TextToDate("07/09/2025"), QDate(2025, 9, 7));
  // A date followed by a time is refused rather than cut.
  EXPECT_THROW(TextToDate("07/09/2025 10:00:00"), EConvertError);
  EXPECT_THROW(TextToDate("abc"), EConvertError);
}

TEST(TextToTime, ReadsHoursMinutesAndOptionalSeconds)
{
  EXPECT_EQ(TextToTime("20:30:15"), QTime(20, 30, 15));
  EXPECT_EQ(TextToTime("8:05"), QTime(8, 5));
  EXPECT_THROW(TextToTime("07/09/2025"), EConvertError);
  // 24:00:00 is refused: the hour must stay below 24.
  EXPECT_THROW(TextToTime("24:00:00"), EConvertError);
}

TEST(Base64ToStream, DecodesStandardBase64)
{
  EXPECT_EQ(Base64ToStream("SGVsbG8sIFZhZHUh"), QByteArray("Hello, Vadu!"));
  EXPECT_EQ(Base64ToStream("AAEC/w=="), QByteArray("\x00\x01\x02\xff", 4));
  // Line breaks inside the text are skipped, and empty text gives an empty array.
  EXPECT_EQ(Base64ToStream("SGVs\r\nbG8="), QByteArray("Hello"));
  EXPECT_TRUE(Base64ToStream("").isEmpty());
}

TEST(Base64ToStream, RefusesTextThatIsNotBase64)
{
  // A character outside the Base64 alphabet throws.
  EXPECT_THROW(Base64ToStream("SGV*bG8="), EConvertError);
  EXPECT_THROW(Base64ToStream(QStringLiteral("SGVsbG\u00e88=")), EConvertError); // non-ASCII becomes '?'
}

struct TSplitCase
{
  const char* Name;
  const char* Text;
  const char* Separator;
  QStringList Expected;
};

class SplitTextTest : public testing::TestWithParam<TSplitCase>
{
};

TEST_P(SplitTextTest, SplitsLikeAStringList)
{
  const auto& lCase = GetParam();
  EXPECT_EQ(SplitText(QString::fromUtf8(lCase.Text), QString::fromUtf8(lCase.Separator)), lCase.Expected);
}

// Empty items survive between and before separators, but a trailing separator adds none; the
// separator matches without case, and CR LF splits too.
INSTANTIATE_TEST_SUITE_P(Items, SplitTextTest,
                         testing::Values(TSplitCase{"empty_item", "a.b..c", ".", {"a", "b", "", "c"}},
                                         TSplitCase{"empty_text", "", ".", {}},
                                         TSplitCase{"trailing_separator", "a.b.", ".", {"a", "b"}},
                                         TSplitCase{"case_ignored", "1x2X3", "x", {"1", "2", "3"}},
                                         TSplitCase{
                                             "line_breaks_split_too", "a\r\nb.c", ".", {"a", "b", "c"}},
                                         TSplitCase{"leading_separator", ".a", ".", {"", "a"}}),
                         TCaseName());

struct TVersionCase
{
  const char* Name;
  const char* A;
  const char* B;
  int Expected;
};

class CompareVersionTest : public testing::TestWithParam<TVersionCase>
{
};

TEST_P(CompareVersionTest, ComparesPartsAsWholeNumbers)
{
  const auto& lCase = GetParam();
  EXPECT_EQ(CompareVersion(QString::fromUtf8(lCase.A), QString::fromUtf8(lCase.B)), lCase.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CompareVersionTest,
                         testing::Values(TVersionCase{"a_newer", "2.0.1.0", "2.0.0.0", 1},
                                         TVersionCase{"b_newer", "2.0.0.0", "2.0.1.0", 2},
                                         TVersionCase{"equal", "2.0.0.0", "2.0.0.0", 0},
                                         TVersionCase{"padded", "2.1", "2.1.0.0", 0},
                                         TVersionCase{"ten_after_nine", "2.0.10.0", "2.0.9.0", 1},
                                         TVersionCase{"nine_before_ten", "2.0.9.0", "2.0.10.0", 2},
                                         TVersionCase{"one_is_not_ten", "2.0.1.0", "2.0.10.0", 2},
                                         TVersionCase{"fifth_part_ignored", "2.0.0.0.9", "2.0.0.0.1", 0},
                                         TVersionCase{"major_wins", "10.0", "9.9.9.9", 1},
                                         TVersionCase{"a_empty", "", "1.0", 2},
                                         TVersionCase{"b_empty", "1.0", "", 1},
                                         TVersionCase{"both_empty", "", "", 0}),
                         TCaseName());

TEST(CompareVersion, ANonNumericPartIsAConversionError)
{
  try
  {
    CompareVersion("2.0.0-beta", "2.0.0.0");
    FAIL();
  }
  catch (const EConvertError& e)
  {
    // Only the failing part is quoted: '0-beta' is the third dot-separated part.
    EXPECT_EQ(e.Message(), "'0-beta' is not a valid integer value");
  }
}
} // namespace
