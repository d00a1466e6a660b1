/*
 * Mirrors a dataset as a read-only Qt table. Reload copies the values of every field of every row
 * into FRows, and resolves each listed field name to a field index and a heading. data, headerData
 * and FieldValue then read only those copies. A listener on the dataset reloads on every event
 * except a scroll, and the destructor removes it.
 */
#include "app/DataSetModel.h"

#include "db/DataSet.h"

TDataSetModel::TDataSetModel(TDataSet& pDataSet, const QStringList& pFieldNames, QObject* pParent)
    : QAbstractTableModel(pParent), FDataSet(pDataSet), FFieldNames(pFieldNames)
{
  // A scroll only moves the current row and changes no data, so it does not reload.
  FListener = FDataSet.AddListener([this](TDataSetEvent pEvent) {
    if (pEvent != TDataSetEvent::deScrolled)
      Reload();
  });
  Reload();
}

TDataSetModel::~TDataSetModel()
{
  FDataSet.RemoveListener(FListener);
}

void TDataSetModel::SetCaptions(const QMap<QString, QString>& pCaptions)
{
  FCaptionOverrides = pCaptions;
  Reload();
}

void TDataSetModel::SetValueIcons(const QString& pFieldName, const QMap<QString, QIcon>& pIcons)
{
  // No model reset is sent, so the icons appear when the view next asks for data.
  FIcons.insert(pFieldName, pIcons);
}

// The rows are copied: reading them through the dataset would move its
// current row under whoever else uses it.
void TDataSetModel::Reload()
{
  beginResetModel();
  FRows.clear();
  FCaptions.clear();
  FFieldIndexes.clear();
  for (const QString& lName : FFieldNames)
  {
    // A closed dataset or an unknown field gives index -1, and that column then shows nothing.
    const int lIndex = FDataSet.Active() ? FDataSet.FindField(lName) : -1;
    FFieldIndexes.append(lIndex);
    QString lCaption = lName;
    if (lIndex >= 0 && !FDataSet.FieldDefs().at(lIndex).Caption.isEmpty())
      lCaption = FDataSet.FieldDefs().at(lIndex).Caption;
    // The heading is taken in order of precedence: an override, then the field's own caption, then
    // the field name.
    lCaption = FCaptionOverrides.value(lName, lCaption);
    FCaptions.append(lCaption);
  }
  if (FDataSet.Active() && !FDataSet.IsEmpty())
  {
    const int lCurrent = FDataSet.RecNo();
    // Every dataset field is copied, not only the listed ones, so FieldValue can read fields that
    // are not shown as columns.
    const int lAll = FDataSet.FieldCount();
    for (FDataSet.First(); !FDataSet.Eof(); FDataSet.Next())
    {
      QList<QVariant> lRow;
      for (int lIndex = 0; lIndex < lAll; ++lIndex)
        lRow.append(FDataSet.Fields(lIndex).Value());
      FRows.append(lRow);
    }
    // The dataset's current row is restored by stepping forward from the first row as many times
    // as RecNo gave.
    FDataSet.First();
    for (int lRow = 0; lRow < lCurrent; ++lRow)
      FDataSet.Next();
  }
  endResetModel();
}

QVariant TDataSetModel::FieldValue(int pRow, const QString& pFieldName) const
{
  // The field is looked up in the dataset at call time. A row out of range or an unknown field
  // gives an invalid value.
  const int lIndex = FDataSet.Active() ? FDataSet.FindField(pFieldName) : -1;
  if (pRow < 0 || pRow >= FRows.size() || lIndex < 0 || lIndex >= FRows.at(pRow).size())
    return QVariant();
  return FRows.at(pRow).at(lIndex);
}

int TDataSetModel::rowCount(const QModelIndex& pParent) const
{
  return pParent.isValid() ? 0 : int(FRows.size());
}

int TDataSetModel::columnCount(const QModelIndex& pParent) const
{
  return pParent.isValid() ? 0 : int(FFieldNames.size());
}

QVariant TDataSetModel::data(const QModelIndex& pIndex, int pRole) const
{
  if (!pIndex.isValid() || pIndex.row() >= FRows.size())
    return QVariant();
  // FFieldIndexes maps a model column to its index in the copied row.
  const int lField = FFieldIndexes.value(pIndex.column(), -1);
  if (lField < 0)
    return QVariant();
  const QVariant lValue = FRows.at(pIndex.row()).value(lField);
  const auto lIcons = FIcons.constFind(FFieldNames.at(pIndex.column()));
  // The icon is found by the value's text; a value with no icon gives an invalid decoration.
  if (pRole == Qt::DecorationRole && lIcons != FIcons.constEnd())
    return lIcons->value(lValue.toString());
  if (pRole == Qt::DisplayRole)
    return lValue;
  return QVariant();
}

QVariant TDataSetModel::headerData(int pSection, Qt::Orientation pOrientation, int pRole) const
{
  if (pRole != Qt::DisplayRole)
    return QVariant();
  // Rows have no headings.
  if (pOrientation == Qt::Vertical)
    return QVariant();
  return FCaptions.value(pSection);
}
