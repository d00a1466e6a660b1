#pragma once

#include "dashboard/DashboardFilter.h"

#include <QDialog>

class QGridLayout;
class QRadioButton;

// The filter editor of a list: one line per condition (column, operator, one
// or two values), all combined with "E" or with "OU". Values are typed as the
// grid shows them: money "1.234,50" or "1234.50", date and time
// "dd/mm/aaaa hh:mm:ss". Accepting with a value that does not read as its
// column's kind keeps the dialog open and marks the field.
class TFilterEditorDialog : public QDialog
{
  Q_OBJECT

public:
  TFilterEditorDialog(const TDashboardFields& pFields, const TDashboardFilter& pFilter,
                      QWidget* pParent = nullptr);

  TDashboardFilter Filter() const { return FFilter; }
  // Adds an empty condition line (the "Adicionar condição" button).
  void AddCondition(const TFilterCondition& pCondition = {});
  int ConditionCount() const { return static_cast<int>(FLines.size()); }

  void accept() override;

private:
  struct TLine
  {
    class QComboBox* Field;
    class QComboBox* Operator;
    class QLineEdit* Value;
    class QLineEdit* Value2;
    class QToolButton* Remove;
  };
  void UpdateLine(const TLine& pLine);
  void RemoveLine(QWidget* pButton);
  TFieldKind KindOf(const TLine& pLine) const;

  TDashboardFields FFields;
  TDashboardFilter FFilter;
  QGridLayout* FGrid;
  QRadioButton* FAnd;
  QRadioButton* FOr;
  std::vector<TLine> FLines;
  int FNextRow = 0;
};

// Text of a filter value as the editor shows it, and back; false when it does not read.
QString FilterValueEditText(TFieldKind pKind, const QVariant& pValue);
bool FilterValueFromEditText(TFieldKind pKind, const QString& pText, QVariant& pValue);
