/*
 * Edits a list's filter as a grid of condition lines and converts values between their stored form
 * and the typed text. FilterValueEditText and FilterValueFromEditText do the conversion per field
 * kind, with money stored as whole cents. The constructor adds one line per existing condition
 * through AddCondition. AddCondition wires each line's operator to UpdateLine, which hides value
 * boxes the operator does not use, and its remove button to RemoveLine. accept rebuilds the whole
 * filter from the lines and replaces FFilter and closes only when every used value reads.
 */
#include "dashboard/views/FilterEditorDialog.h"

#include "common/Conversions.h"
#include "common/Exception.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const std::vector<TFilterOperator>& Operators()
{
  // Built once; its order is the order of the operator combo on every line.
  static const std::vector<TFilterOperator> lOperators{
      TFilterOperator::foEqual,       TFilterOperator::foNotEqual, TFilterOperator::foLess,
      TFilterOperator::foLessOrEqual, TFilterOperator::foGreater,  TFilterOperator::foGreaterOrEqual,
      TFilterOperator::foBetween,     TFilterOperator::foContains, TFilterOperator::foNotContains,
      TFilterOperator::foBeginsWith,  TFilterOperator::foBlank,    TFilterOperator::foNotBlank};
  return lOperators;
}
} // namespace

QString FilterValueEditText(TFieldKind pKind, const QVariant& pValue)
{
  // A null value shows as an empty box whatever the kind.
  if (pValue.isNull())
    return QString();
  switch (pKind)
  {
  case TFieldKind::fkMoney:
    // Cents to currency units with two decimals in the current locale: 123450 becomes 1234.5 and
    // is shown as 1234.50 with the locale's separators.
    return QLocale().toString(static_cast<double>(pValue.toLongLong()) / 100.0, 'f', 2);
  case TFieldKind::fkDateTime:
    return DateTimeToText(pValue.toDateTime());
  case TFieldKind::fkInteger:
  case TFieldKind::fkText:
    break;
  }
  return pValue.toString();
}

bool FilterValueFromEditText(TFieldKind pKind, const QString& pText, QVariant& pValue)
{
  const QString lText = pText.trimmed();
  // Text values are kept untrimmed and always accepted, even when empty; the other kinds need
  // non-empty trimmed text.
  if (pKind == TFieldKind::fkText)
  {
    pValue = pText;
    return true;
  }
  if (lText.isEmpty())
    return false;
  switch (pKind)
  {
  case TFieldKind::fkMoney:
  {
    bool lOk = false;
    const double lAmount = QLocale().toDouble(lText, &lOk);
    if (!lOk)
    {
      // When the locale does not read the text, FilterValueFromText gets a second try, and its ok
      // flag decides.
      pValue = FilterValueFromText(pKind, lText, &lOk);
      return lOk;
    }
    // 1234.5 becomes 123450 cents; rounding absorbs float error such as 0.29 * 100 giving 28.999…
    pValue = qRound64(lAmount * 100.0);
    return true;
  }
  case TFieldKind::fkDateTime:
    try
    {
      // TextToDateTime raises EConvertError on text it cannot read, which counts here as not read.
      pValue = TextToDateTime(lText);
      return true;
    }
    catch (const EConvertError&)
    {
      return false;
    }
  case TFieldKind::fkInteger:
  {
    bool lOk = false;
    // toLongLong yields 0 on failure, but lOk reports the failure so the 0 is never accepted.
    pValue = lText.toLongLong(&lOk);
    return lOk;
  }
  case TFieldKind::fkText:
    break;
  }
  return false;
}

TFilterEditorDialog::TFilterEditorDialog(const TDashboardFields& pFields, const TDashboardFilter& pFilter,
                                         QWidget* pParent)
    : QDialog(pParent), FFields(pFields), FFilter(pFilter)
{
  setObjectName(QStringLiteral("FilterEditor"));
  setWindowTitle(QStringLiteral("Filtro"));
  auto* lLayout = new QVBoxLayout(this);
  auto* lCombine = new QHBoxLayout;
  lCombine->addWidget(new QLabel(QStringLiteral("Mostrar as linhas que atendem a"), this));
  FAnd = new QRadioButton(QStringLiteral("todas as condições (E)"), this);
  FOr = new QRadioButton(QStringLiteral("qualquer condição (OU)"), this);
  (pFilter.Combine == TFilterCombine::fcAnd ? FAnd : FOr)->setChecked(true);
  lCombine->addWidget(FAnd);
  lCombine->addWidget(FOr);
  lCombine->addStretch();
  lLayout->addLayout(lCombine);
  FGrid = new QGridLayout;
  lLayout->addLayout(FGrid);
  auto* lAdd = new QPushButton(QStringLiteral("Adicionar condição"), this);
  lAdd->setObjectName(QStringLiteral("AddCondition"));
  connect(lAdd, &QPushButton::clicked, this, [this] { AddCondition(); });
  auto* lClear = new QPushButton(QStringLiteral("Limpar"), this);
  lClear->setObjectName(QStringLiteral("ClearFilter"));
  connect(lClear, &QPushButton::clicked, this, [this] {
    // Removes lines from the last one through RemoveLine, so their widgets are deleted and FLines
    // empties; the E/OU choice stays.
    while (!FLines.empty())
      RemoveLine(FLines.back().Remove);
  });
  auto* lButtons = new QHBoxLayout;
  lButtons->addWidget(lAdd);
  lButtons->addWidget(lClear);
  lButtons->addStretch();
  lLayout->addLayout(lButtons);
  lLayout->addStretch();
  auto* lBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(lBox, &QDialogButtonBox::accepted, this, &TFilterEditorDialog::accept);
  connect(lBox, &QDialogButtonBox::rejected, this, &TFilterEditorDialog::reject);
  lLayout->addWidget(lBox);
  for (const auto& lCondition : pFilter.Conditions)
    AddCondition(lCondition);
  resize(640, 260);
}

void TFilterEditorDialog::AddCondition(const TFilterCondition& pCondition)
{
  TLine lLine;
  lLine.Field = new QComboBox(this);
  for (const auto& lField : FFields)
    lLine.Field->addItem(lField.Label, lField.Name);
  lLine.Operator = new QComboBox(this);
  for (const auto lOperator : Operators())
    lLine.Operator->addItem(FilterOperatorCaption(lOperator), static_cast<int>(lOperator));
  lLine.Value = new QLineEdit(this);
  lLine.Value2 = new QLineEdit(this);
  lLine.Remove = new QToolButton(this);
  lLine.Remove->setText(QStringLiteral("X"));
  lLine.Remove->setToolTip(QStringLiteral("Remover condição"));
  const int lFieldIndex = lLine.Field->findData(pCondition.Field);
  // A field not in the list, as in the default empty condition, falls back to the first field.
  lLine.Field->setCurrentIndex(lFieldIndex >= 0 ? lFieldIndex : 0);
  lLine.Operator->setCurrentIndex(lLine.Operator->findData(static_cast<int>(pCondition.Operator)));
  FLines.push_back(lLine);
  // The chosen field's kind decides the text format of both value boxes.
  const TFieldKind lKind = KindOf(lLine);
  lLine.Value->setText(FilterValueEditText(lKind, pCondition.Value));
  lLine.Value2->setText(FilterValueEditText(lKind, pCondition.Value2));
  // FNextRow only grows: removed lines leave empty grid rows and new lines always go below.
  const int lRow = FNextRow++;
  FGrid->addWidget(lLine.Field, lRow, 0);
  FGrid->addWidget(lLine.Operator, lRow, 1);
  FGrid->addWidget(lLine.Value, lRow, 2);
  FGrid->addWidget(lLine.Value2, lRow, 3);
  FGrid->addWidget(lLine.Remove, lRow, 4);
  // The lambda holds a copy of the line's widget pointers, so it stays valid after FLines
  // reallocates or erases entries.
  connect(lLine.Operator, &QComboBox::currentIndexChanged, this, [this, lLine] { UpdateLine(lLine); });
  // The line is looked up by its button at click time, because positions in FLines shift after any
  // removal.
  connect(lLine.Remove, &QToolButton::clicked, this, [this, lButton = lLine.Remove] { RemoveLine(lButton); });
  // Sets the initial visibility; only operator changes call it again.
  UpdateLine(lLine);
}

TFieldKind TFilterEditorDialog::KindOf(const TLine& pLine) const
{
  const QString lName = pLine.Field->currentData().toString();
  for (const auto& lField : FFields)
    if (lField.Name == lName)
      return lField.Kind;
  // An unknown field name is treated as text, which accepts any input.
  return TFieldKind::fkText;
}

void TFilterEditorDialog::UpdateLine(const TLine& pLine)
{
  const auto lOperator = static_cast<TFilterOperator>(pLine.Operator->currentData().toInt());
  pLine.Value->setVisible(FilterOperatorTakesValue(lOperator));
  pLine.Value2->setVisible(lOperator == TFilterOperator::foBetween);
}

void TFilterEditorDialog::RemoveLine(QWidget* pButton)
{
  for (auto lIt = FLines.begin(); lIt != FLines.end(); ++lIt)
    if (lIt->Remove == pButton)
    {
      // deleteLater defers deletion because the clicked Remove button is still emitting the signal
      // that led here.
      for (QWidget* lWidget : {static_cast<QWidget*>(lIt->Field), static_cast<QWidget*>(lIt->Operator),
                               static_cast<QWidget*>(lIt->Value), static_cast<QWidget*>(lIt->Value2),
                               static_cast<QWidget*>(lIt->Remove)})
        lWidget->deleteLater();
      // Returns at once since erase invalidates the loop's iterator.
      FLines.erase(lIt);
      return;
    }
}

void TFilterEditorDialog::accept()
{
  TDashboardFilter lFilter;
  lFilter.Combine = FOr->isChecked() ? TFilterCombine::fcOr : TFilterCombine::fcAnd;
  bool lValid = true;
  for (const auto& lLine : FLines)
  {
    TFilterCondition lCondition;
    lCondition.Field = lLine.Field->currentData().toString();
    lCondition.Operator = static_cast<TFilterOperator>(lLine.Operator->currentData().toInt());
    const TFieldKind lKind = KindOf(lLine);
    // Marks a bad box pink and clears an earlier mark on a good one; lValid accumulates so every
    // bad box is marked in one pass.
    auto lRead = [&](QLineEdit* pEdit, QVariant& pValue) {
      const bool lOk = FilterValueFromEditText(lKind, pEdit->text(), pValue);
      pEdit->setStyleSheet(lOk ? QString() : QStringLiteral("background: #ffd0d0"));
      lValid = lValid && lOk;
    };
    // Hidden value boxes are skipped, so stale text in them cannot block accepting.
    if (FilterOperatorTakesValue(lCondition.Operator))
      lRead(lLine.Value, lCondition.Value);
    if (lCondition.Operator == TFilterOperator::foBetween)
      lRead(lLine.Value2, lCondition.Value2);
    lFilter.Conditions.push_back(lCondition);
  }
  // On any bad value the dialog stays open and FFilter keeps its previous value.
  if (!lValid)
    return;
  FFilter = lFilter;
  QDialog::accept();
}
