/*
 * Tests the SQL text helpers. BindNamed turns :NAME parameters into ? markers, with their values
 * in order, and leaves quoted literals, quoted identifiers and line comments alone. AddCondition
 * ANDs one more condition into a statement's top-level WHERE, or adds a WHERE before any ORDER BY.
 */
#include "db/SqlText.h"
#include "db/DatabaseException.h"
#include "db/QueryBuilder.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

TEST(BindNamedTest, ParametersBecomeMarkersOutsideLiteralsAndComments)
{
  const TBoundSql lBound =
      BindNamed(QStringLiteral("SELECT ':A', \"X:B\" FROM T -- :C\nWHERE A = :A AND B = :B"),
                {{QStringLiteral("A"), 1}, {QStringLiteral("B"), QStringLiteral("x'y")}});
  // Only the two markers outside quotes and the comment change. The text value's marker is cast to
  // VARCHAR(3) WIN1252, a length that matches the three characters of x'y, while the integer gets
  // a bare ?.
  EXPECT_EQ(lBound.Sql, QStringLiteral("SELECT ':A', \"X:B\" FROM T -- :C\nWHERE A = ? AND B = "
                                       "CAST(? AS VARCHAR(3) CHARACTER SET WIN1252)"));
  // There is one value per marker, in order; the ':A' inside the literal adds none.
  ASSERT_EQ(lBound.Values.size(), 2);
  EXPECT_EQ(lBound.Values.at(1).toString(), QStringLiteral("x'y"));
}

TEST(BindNamedTest, TextOutsideWindows1252IsSentWithQuestionMarks)
{
  const TBoundSql lBound =
      BindNamed(QStringLiteral("A = :T"), {{QStringLiteral("T"), QStringLiteral("a\u4E2Db")}});
  // The CJK character has no Windows-1252 byte, so it becomes ? in the bound value itself.
  EXPECT_EQ(lBound.Values.at(0).toString(), QStringLiteral("a?b"));
}

TEST(BindNamedTest, UnknownParameterRaises)
{
  EXPECT_THROW(BindNamed(QStringLiteral("A = :MISSING"), {}), EDatabaseError);
}

struct TConditionCase
{
  const char* Name;
  const char* Sql;
  const char* Expected;
};

class AddConditionTest : public ::testing::TestWithParam<TConditionCase>
{
};

TEST_P(AddConditionTest, ConditionIsAndedOrBecomesTheWhere)
{
  EXPECT_EQ(AddCondition(QString::fromUtf8(GetParam().Sql), QStringLiteral("B = 2")),
            QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddConditionTest,
    ::testing::Values(
        TConditionCase{"NoWhere", "SELECT A FROM T", "SELECT A FROM T WHERE B = 2"},
        TConditionCase{"Where", "SELECT A FROM T WHERE A = :X", "SELECT A FROM T WHERE (A = :X) AND (B = 2)"},
        TConditionCase{"OrderBy", "SELECT A FROM T ORDER BY A", "SELECT A FROM T WHERE B = 2 ORDER BY A"},
        TConditionCase{"SubqueryWhere", "SELECT (SELECT 1 FROM R WHERE R.X = 1) FROM T",
                       "SELECT (SELECT 1 FROM R WHERE R.X = 1) FROM T WHERE B = 2"},
        TConditionCase{"WordInLiteral", "SELECT 'WHERE' FROM T", "SELECT 'WHERE' FROM T WHERE B = 2"}),
    TCaseName());
