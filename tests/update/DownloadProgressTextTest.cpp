/*
 * Checks that DownloadProgressText writes byte counts, average speed and time left in the
 * Brazilian Portuguese number format, with one parameterised case per row. SetUp sets that locale
 * as the default before each case, and TearDown puts back the C locale so later tests are not
 * affected.
 */
#include "support/CaseName.h"
#include "update/UpdateVersionView.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{
struct TProgressCase
{
  const char* Name;
  qint64 BytesToDownload;
  qint64 BytesDownloaded;
  double AverageSpeed;
  qint64 SecondsLeft;
  const char* Expected;
};

void PrintTo(const TProgressCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DownloadProgressTextTest : public testing::TestWithParam<TProgressCase>
{
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(DownloadProgressTextTest, FollowsThePortugueseNumberFormat)
{
  const TProgressCase& lCase = GetParam();
  EXPECT_EQ(DownloadProgressText(lCase.BytesToDownload, lCase.BytesDownloaded, lCase.AverageSpeed,
                                 lCase.SecondsLeft),
            QString::fromUtf8(lCase.Expected));
}

// Bytes are shown in kilobytes. For example, 20480 * 1024 bytes gives 20480 KB, written "20.480"
// with a dot grouping, while 512.4 KB/s is written "512,40". 3725 seconds is 1 h 2 min 5 s, or
// "01:02:05". In the last case, 1234567890 / 1024 = 1205632.7 rounds up to 1.205.633, and 1500 /
// 1024 = 1.46 rounds down to 1.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadProgressTextTest,
                         testing::Values(TProgressCase{"grouped_kilobytes", 20480 * 1024, 1234 * 1024, 512.4,
                                                       33, "1.234 / 20.480 KB  -  512,40 KB/s  -  00:00:33"},
                                         TProgressCase{"nothing_yet", 1024 * 1024, 0, 0.0, 0,
                                                       "0 / 1.024 KB  -  0,00 KB/s  -  00:00:00"},
                                         TProgressCase{"hours_minutes_seconds", 1024 * 1024, 1024, 0.25, 3725,
                                                       "1 / 1.024 KB  -  0,25 KB/s  -  01:02:05"},
                                         // Kilobytes are rounded; the speed is never grouped.
                                         TProgressCase{"rounded_and_ungrouped_speed", 1234567890, 1500,
                                                       1234.567, 59,
                                                       "1 / 1.205.633 KB  -  1234,57 KB/s  -  00:00:59"}),
                         TCaseName());
} // namespace
