/*
 * Checks TRecordNavigator against TRows, a fake grid whose cursor reports the count, the current
 * row and the page size, and records each move. The parameterised test triggers one button on ten
 * or zero rows with a page of five. The other tests check which actions and count label each
 * option set creates, the label's text, and where AddTool places a tool.
 */
#include "widgets/RecordNavigator.h"
#include "support/CaseName.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{
// A grid of pCount rows with pPosition current, a page of pPage rows; the
// navigator's last move lands in Moved (-2 when it moved nowhere).
struct TRows
{
  int Count = 0;
  int Position = -1;
  int Page = 1;
  // Stays -2 only if the move callback is never called; -1 already means no current row.
  int Moved = -2;

  TRecordCursor Cursor()
  {
    // The lambdas capture this, so TRows must outlive any navigator built from its cursor; only
    // the move callback writes.
    return {[this] { return Count; }, [this] { return Position; }, [this](int pRow) { Moved = pRow; },
            [this] { return Page; }};
  }
};

struct TMoveCase
{
  const char* Name;
  int Count;
  int Position;
  const char* Button;
  int Expected; // -2: no move
};

class RecordNavigatorMoveTest : public testing::TestWithParam<TMoveCase>
{
};

TEST_P(RecordNavigatorMoveTest, MovesWithinTheRows)
{
  const TMoveCase& lCase = GetParam();
  // With a page of five, NextPage from row 0 of 10 lands on 5, and from row 7 it stops at the last
  // row, 9.
  TRows lRows{lCase.Count, lCase.Position, 5};
  TRecordNavigator lNavigator(lRows.Cursor(), {.PageButtons = true});
  // Found by object name, so the case's Button must match the name the navigator gives the action.
  auto* lButton = lNavigator.findChild<QAction*>(QString::fromLatin1(lCase.Button));
  ASSERT_NE(lButton, nullptr);
  lButton->trigger();
  // For zero rows Expected is -2, so no button may call the move callback.
  EXPECT_EQ(lRows.Moved, lCase.Expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RecordNavigatorMoveTest,
                         testing::Values(TMoveCase{"FirstFromTheMiddle", 10, 5, "First", 0},
                                         TMoveCase{"PriorStopsAtTheFirst", 10, 0, "Prior", 0},
                                         TMoveCase{"PriorFromTheMiddle", 10, 5, "Prior", 4},
                                         TMoveCase{"NextStopsAtTheLast", 10, 9, "Next", 9},
                                         TMoveCase{"NextWithNoRowCurrentGoesToTheFirst", 10, -1, "Next", 0},
                                         TMoveCase{"PriorPageStopsAtTheFirst", 10, 3, "PriorPage", 0},
                                         TMoveCase{"NextPageStopsAtTheLast", 10, 7, "NextPage", 9},
                                         TMoveCase{"NextPageFromTheStart", 10, 0, "NextPage", 5},
                                         TMoveCase{"LastFromTheStart", 10, 0, "Last", 9},
                                         TMoveCase{"NoRowsMoveNowhere", 0, -1, "Last", -2},
                                         TMoveCase{"NoRowsNextMovesNowhere", 0, -1, "Next", -2}),
                         TCaseName());

TEST(RecordNavigatorTest, ShowsOnlyTheButtonsAskedFor)
{
  TRows lRows{3, 0};
  // The synchronisation window's: moving only, and a "+" that is never enabled.
  TRecordNavigator lMoving(lRows.Cursor(), {.AppendButton = true});
  EXPECT_EQ(lMoving.findChild<QAction*>(QStringLiteral("PriorPage")), nullptr);
  EXPECT_EQ(lMoving.findChild<QAction*>(QStringLiteral("NextPage")), nullptr);
  // Without RecordInfo in the options no label is made, and RecordInfo() is null.
  EXPECT_EQ(lMoving.RecordInfo(), nullptr);
  auto* lAppend = lMoving.findChild<QAction*>(QStringLiteral("Append"));
  ASSERT_NE(lAppend, nullptr);
  EXPECT_EQ(lAppend->text(), QStringLiteral("+"));
  EXPECT_FALSE(lAppend->isEnabled());

  // The dashboard's lists: pages, the record count, nothing that adds a row.
  TRecordNavigator lPaging(lRows.Cursor(), {.PageButtons = true, .RecordInfo = true});
  EXPECT_NE(lPaging.findChild<QAction*>(QStringLiteral("NextPage")), nullptr);
  EXPECT_EQ(lPaging.findChild<QAction*>(QStringLiteral("Append")), nullptr);
  ASSERT_NE(lPaging.RecordInfo(), nullptr);
}

TEST(RecordNavigatorTest, CountsTheRecordsAndKeepsItsToolsBeforeTheCount)
{
  TRows lRows{12, 2};
  TRecordNavigator lNavigator(lRows.Cursor(), {.RecordInfo = true});
  lNavigator.UpdateRecordInfo();
  // Counted from one: Position 2 shows as record 3.
  EXPECT_EQ(lNavigator.RecordInfo()->text(), QStringLiteral("Registro 3 de 12"));
  lRows.Position = -1;
  lNavigator.UpdateRecordInfo();
  // With no current row only the total is shown.
  EXPECT_EQ(lNavigator.RecordInfo()->text(), QStringLiteral("12 registros"));

  // Parented to the navigator, which deletes it.
  auto* lTool = new QAction(QStringLiteral("Filtro..."), &lNavigator);
  lNavigator.AddTool(lTool);
  const QList<QAction*> lActions = lNavigator.actions();
  const auto lToolAt = lActions.indexOf(lTool);
  ASSERT_GE(lToolAt, 0);
  // The tool goes straight after Last, and the count label stays the last action.
  EXPECT_EQ(lActions.at(lToolAt - 1)->objectName(), QStringLiteral("Last"));
  EXPECT_EQ(lNavigator.widgetForAction(lActions.last()), lNavigator.RecordInfo());
}
} // namespace
