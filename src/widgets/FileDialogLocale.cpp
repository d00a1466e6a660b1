/*
 * Gives Qt's widget file dialog a proxy over its file system model that rewrites the list's size,
 * type and date columns in the default QLocale. Every other role and column passes through to the
 * source unchanged.
 */
#include "widgets/FileDialogLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace
{
// The columns of Qt's file list: name, size, type, date modified.
class TLocalFileProxy : public QIdentityProxyModel
{
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& pIndex, int pRole) const override
  {
    const auto* lFiles = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (pRole != Qt::DisplayRole || !lFiles || !pIndex.isValid())
      return QIdentityProxyModel::data(pIndex, pRole);
    const QModelIndex lSource = mapToSource(pIndex);
    const QLocale lLocale;
    switch (pIndex.column())
    {
    case 1:
      // Folders keep the source's text in the size column; only files get a locale-formatted size.
      if (!lFiles->isDir(lSource))
        return lLocale.formattedDataSize(lFiles->size(lSource));
      break;
    case 2:
      if (lFiles->isDir(lSource))
        return QStringLiteral("Pasta");
      break;
    case 3:
      return lLocale.toString(lFiles->lastModified(lSource), QLocale::ShortFormat);
    default:
      break;
    }
    return QIdentityProxyModel::data(pIndex, pRole);
  }
};
} // namespace

void ListInProgramLocale(QFileDialog& pDialog)
{
  // setProxyModel affects only Qt's own dialog, so the native one is turned off first; the proxy's
  // parent is the dialog, so it is deleted with it.
  pDialog.setOption(QFileDialog::DontUseNativeDialog);
  pDialog.setProxyModel(new TLocalFileProxy(&pDialog));
}
