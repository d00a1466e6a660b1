#include "dashboard/pivotviews/PivotFilterDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TPivotFilterDialog::TPivotFilterDialog(const QString& pCaption,
                                       const std::vector<std::pair<QString, QString>>& pValues,
                                       const QSet<QString>& pExcluded, QWidget* pParent)
    : QDialog(pParent)
{
  setObjectName(QStringLiteral("PivotFilterDialog"));
  setWindowTitle(QStringLiteral("Filtrar: ") + pCaption);
  auto* lAll = new QCheckBox(QStringLiteral("(Todos)"), this);
  FValues = new QListWidget(this);
  for (const auto& [lKey, lText] : pValues)
  {
    // An empty text is shown as "(Vazio)", while the key in UserRole stays as given.
    auto* lItem = new QListWidgetItem(lText.isEmpty() ? QStringLiteral("(Vazio)") : lText, FValues);
    lItem->setData(Qt::UserRole, lKey);
    lItem->setFlags(lItem->flags() | Qt::ItemIsUserCheckable);
    lItem->setCheckState(pExcluded.contains(lKey) ? Qt::Unchecked : Qt::Checked);
  }
  lAll->setChecked(pExcluded.isEmpty());
  connect(lAll, &QCheckBox::clicked, this, [this](bool pChecked) {
    for (int i = 0; i < FValues->count(); ++i)
      FValues->item(i)->setCheckState(pChecked ? Qt::Checked : Qt::Unchecked);
  });
  auto* lButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(lButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(lButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* lLayout = new QVBoxLayout(this);
  lLayout->addWidget(lAll);
  lLayout->addWidget(FValues, 1);
  lLayout->addWidget(lButtons);
  resize(300, 360);
}

QSet<QString> TPivotFilterDialog::Excluded() const
{
  QSet<QString> lExcluded;
  // Every item that is not Checked counts as excluded, so the result can hold every key or none.
  for (int i = 0; i < FValues->count(); ++i)
    if (FValues->item(i)->checkState() != Qt::Checked)
      lExcluded.insert(FValues->item(i)->data(Qt::UserRole).toString());
  return lExcluded;
}
