#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QMap>
#include <QStringList>

class TDataSet;

// A read-only table model over the rows a dataset holds, for the grids of the
// windows: one model column per listed field, headed by the field's caption.
// A column may show an icon per value (the situation of an event). The model
// follows the dataset's opens and closes; the dataset must outlive the model.
class TDataSetModel final : public QAbstractTableModel
{
  Q_OBJECT

public:
  TDataSetModel(TDataSet& pDataSet, const QStringList& pFieldNames, QObject* pParent = nullptr);
  ~TDataSetModel() override;

  // Column headings by field name, in place of the fields' own captions.
  void SetCaptions(const QMap<QString, QString>& pCaptions);
  void SetValueIcons(const QString& pFieldName, const QMap<QString, QIcon>& pIcons);
  // The value of pFieldName in pRow, or an invalid QVariant.
  QVariant FieldValue(int pRow, const QString& pFieldName) const;

  int rowCount(const QModelIndex& pParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& pParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& pIndex, int pRole = Qt::DisplayRole) const override;
  QVariant headerData(int pSection, Qt::Orientation pOrientation, int pRole = Qt::DisplayRole) const override;

private:
  void Reload();

  TDataSet& FDataSet;
  QStringList FFieldNames;
  QMap<QString, QMap<QString, QIcon>> FIcons;
  QMap<QString, QString> FCaptionOverrides;
  QList<QList<QVariant>> FRows;
  QStringList FCaptions;
  QList<int> FFieldIndexes;
  int FListener = -1;
};
