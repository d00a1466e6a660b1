#pragma once

#include <QDialog>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

class QListWidget;

// The value filter of one field: every value with a check box, checked when
// shown; "(Todos)" checks or clears them all. Modal.
class TPivotFilterDialog : public QDialog
{
  Q_OBJECT

public:
  // pValues: key and text of each value, in the order to list them.
  TPivotFilterDialog(const QString& pCaption, const std::vector<std::pair<QString, QString>>& pValues,
                     const QSet<QString>& pExcluded, QWidget* pParent = nullptr);

  QSet<QString> Excluded() const;
  QListWidget& Values() { return *FValues; }

private:
  QListWidget* FValues;
};
