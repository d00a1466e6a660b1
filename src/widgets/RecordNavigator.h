#pragma once

#include <QToolBar>

#include <functional>

class QAction;
class QLabel;

// The rows a navigator walks, in the order its grid shows them.
struct TRecordCursor
{
  std::function<int()> Count;      // rows shown
  std::function<int()> Position;   // the current row, -1 when none
  std::function<void(int)> MoveTo; // makes row pPosition current
  std::function<int()> PageRows;   // rows one page holds; only with page buttons
};

// The bar under a read-only grid: first, prior, next and last row (and, when
// asked, a page back and forth, the record count and an append button that is
// shown but never enabled, as the rows come from elsewhere). Moving never
// leaves the rows: before the first is the first, after the last the last;
// with no row current, "next" goes to the first. A grid without rows moves
// nowhere.
class TRecordNavigator : public QToolBar
{
  Q_OBJECT

public:
  struct TOptions
  {
    bool PageButtons = false;
    bool RecordInfo = false;
    bool AppendButton = false;
  };

  TRecordNavigator(TRecordCursor pCursor, TOptions pOptions, QWidget* pParent = nullptr);

  // Adds pAction after the moving buttons, before the record count.
  void AddTool(QAction* pAction);
  // Says "Registro 3 de 12", or "12 registros" with no row current.
  void UpdateRecordInfo();
  QLabel* RecordInfo() const { return FRecordInfo; }

  // The row each button moves to from the current one.
  int FirstTarget() const;
  int PriorTarget(int pStep) const;
  int NextTarget(int pStep) const;
  int LastTarget() const;

private:
  QAction* AddMove(const QString& pName, const QString& pText, const QString& pTip,
                   std::function<int()> pTarget);

  TRecordCursor FCursor;
  QAction* FInfoAction = nullptr;
  QLabel* FRecordInfo = nullptr;
};
