#include "DbTest.h"

#include "common/Money.h"
#include "db/firebird/SyncTransaction.h"
#include "db/ServerDatabase.h"
#include "support/CaseName.h"

#include <QDateTime>

namespace
{
// Runs pSql once in a synchronisation transaction of the shared connection,
// commits and returns its output row.
QVariantList RunOnce(const QString& pSql, const QVariantList& pValues = {})
{
  TSyncTransaction lTransaction(ServerConnection());
  TSyncStatement lStatement(lTransaction, pSql);
  const QVariantList lRow = lStatement.Execute(lTransaction, pValues);
  lTransaction.Commit();
  return lRow;
}

struct TBoundMoneyCase
{
  const char* Name;
  QVariant Value;
  const char* Stored; // the marker's value as text; nullptr for NULL
};

class BoundMoneyTest : public TDbTest, public ::testing::WithParamInterface<TBoundMoneyCase>
{
};

struct TOutputCase
{
  const char* Name;
  const char* Declaration; // of the output column R
  const char* Expression;  // assigned to R
  QVariant Expected;
};

class OutputTest : public TDbTest, public ::testing::WithParamInterface<TOutputCase>
{
};
} // namespace

// Whatever form the amount is bound in, a money marker takes that amount: a
// whole number is whole units, never cents.
TEST_P(BoundMoneyTest, MoneyMarkerTakesTheAmount)
{
  const QVariantList lRow =
      RunOnce(QStringLiteral("EXECUTE BLOCK (V NUMERIC(15,2) = ?) RETURNS (R VARCHAR(30)) AS "
                             "BEGIN R = CAST(V AS VARCHAR(30)); SUSPEND; END"),
              {GetParam().Value});
  ASSERT_EQ(lRow.size(), 1);
  if (GetParam().Stored)
    EXPECT_EQ(lRow.at(0).toString(), QString::fromLatin1(GetParam().Stored));
  else
    EXPECT_TRUE(lRow.at(0).isNull()) << lRow.at(0).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, BoundMoneyTest,
    ::testing::Values(TBoundMoneyCase{"Money", QVariant::fromValue(TMoney::FromCents(1234)), "12.34"},
                      TBoundMoneyCase{"NegativeMoney", QVariant::fromValue(TMoney::FromCents(-5)), "-0.05"},
                      TBoundMoneyCase{"LargestOfTheColumn",
                                      QVariant::fromValue(TMoney::FromCents(999999999999999)),
                                      "9999999999999.99"},
                      TBoundMoneyCase{"Double", QVariant(12.34), "12.34"},
                      TBoundMoneyCase{"WholeUnits", QVariant(qlonglong(12)), "12.00"},
                      TBoundMoneyCase{"DecimalText", QVariant(QStringLiteral("12.345")), "12.35"},
                      TBoundMoneyCase{"Null", QVariant(), nullptr},
                      TBoundMoneyCase{"EmptyText", QVariant(QString()), nullptr}),
    TCaseName());

// An output value arrives as a dataset's field gives it: money as its amount,
// a text decoded by its own character set, whatever that is.
TEST_P(OutputTest, ValueArrivesAsAFieldGivesIt)
{
  const QVariantList lRow = RunOnce(
      QStringLiteral("EXECUTE BLOCK RETURNS (R %1) AS BEGIN R = %2; SUSPEND; END")
          .arg(QString::fromLatin1(GetParam().Declaration), QString::fromUtf8(GetParam().Expression)));
  ASSERT_EQ(lRow.size(), 1);
  EXPECT_EQ(lRow.at(0), GetParam().Expected) << lRow.at(0).toString().toStdString();
}

// x'4AE36F80' are the bytes of "Jão€" in Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Columns, OutputTest,
    ::testing::Values(TOutputCase{"Money", "NUMERIC(15,2)", "12.34", QVariant(12.34)},
                      TOutputCase{"FinerScale", "NUMERIC(18,4)", "1.2345", QVariant(1.2345)},
                      TOutputCase{"Whole", "BIGINT", "7", QVariant(qlonglong(7))},
                      TOutputCase{"Double", "DOUBLE PRECISION", "0.5", QVariant(0.5)},
                      TOutputCase{"Moment", "TIMESTAMP", "'2026-12-13 19:40:05.123'",
                                  QVariant(QDateTime(QDate(2026, 12, 13), QTime(19, 40, 5, 123)))},
                      TOutputCase{"Null", "INTEGER", "NULL", QVariant()},
                      TOutputCase{"NoneText", "VARCHAR(8) CHARACTER SET NONE", "x'4AE36F80'",
                                  QVariant(QStringLiteral("Jão€"))},
                      TOutputCase{"OctetsText", "VARCHAR(8) CHARACTER SET OCTETS", "x'4AE36F80'",
                                  QVariant(QStringLiteral("Jão€"))},
                      TOutputCase{"Win1252Text", "VARCHAR(8) CHARACTER SET WIN1252", "_WIN1252 x'4AE36F80'",
                                  QVariant(QStringLiteral("Jão€"))},
                      TOutputCase{"Utf8Text", "VARCHAR(8) CHARACTER SET UTF8", "_UTF8 'Jão€'",
                                  QVariant(QStringLiteral("Jão€"))}),
    TCaseName());

// A text bound to a single-byte marker is stored as the bytes Windows-1252
// gives it, and reads back through the same table.
TEST_F(TDbTest, SingleByteTextRoundTripsThroughItsBytes)
{
  const QVariantList lRow = RunOnce(
      QStringLiteral("EXECUTE BLOCK (T VARCHAR(8) CHARACTER SET WIN1252 = ?) RETURNS (B VARCHAR(8) CHARACTER "
                     "SET OCTETS, N INTEGER) AS BEGIN B = CAST(T AS VARCHAR(8) CHARACTER SET OCTETS); "
                     "N = OCTET_LENGTH(B); SUSPEND; END"),
      {QStringLiteral("Jão€")});
  ASSERT_EQ(lRow.size(), 2);
  EXPECT_EQ(lRow.at(0).toString(), QStringLiteral("Jão€"));
  EXPECT_EQ(lRow.at(1).toLongLong(), 4);
}
