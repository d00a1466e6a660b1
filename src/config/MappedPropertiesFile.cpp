/*
 * Binds configuration fields to the keys of one properties file. The constructor stores the class
 * name, file, prefix and read-only flag, and Bind() records each key with a pointer to a QString
 * or int field. Reload() copies the file's values through those pointers, and Save() writes the
 * fields back into the file. A writable object also saves in its destructor.
 */
#include "config/MappedPropertiesFile.h"

#include "common/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

TMappedPropertiesFile::TMappedPropertiesFile(const QString& pClassName, const QString& pFileName,
                                             const QString& pPrefix, bool pReadOnly)
    : FClassName(pClassName), FFileName(pFileName), FPrefix(pPrefix), FReadOnly(pReadOnly)
{
}

TMappedPropertiesFile::~TMappedPropertiesFile()
{
  // Read-only classes never write, since Save() would raise on them.
  if (FReadOnly)
    return;
  try
  {
    Save();
  }
  catch (...)
  {
    // A destructor must not throw; the values stay in memory only.
  }
}

QString TMappedPropertiesFile::FileName() const
{
  return FFileName.isEmpty() ? QString() : ProgramPath(FFileName);
}

QString TMappedPropertiesFile::Key(const QString& pItemName) const
{
  // Prefix "Server" and item "Database" give the key "Server.Database"; without a prefix the item
  // name itself is the key.
  return FPrefix.isEmpty() ? pItemName : FPrefix + u'.' + pItemName;
}

void TMappedPropertiesFile::Bind(const QString& pItemName, QString* pField)
{
  FBindings.push_back({Key(pItemName), pField});
}

void TMappedPropertiesFile::Bind(const QString& pItemName, int* pField)
{
  FBindings.push_back({Key(pItemName), pField});
}

void TMappedPropertiesFile::Reload()
{
  if (FFileName.isEmpty())
    throw EPropertiesFileException(QStringLiteral("FileName of %1 not defined!").arg(FClassName));
  TPropertiesFile lFile;
  FFileProblem.clear();
  // The file is probed here so that a missing or unreadable file becomes FFileProblem rather than
  // an exception; lFile then stays empty and every binding is skipped below.
  if (!QFileInfo(FileName()).isFile())
    FFileProblem = QStringLiteral("O arquivo %1 não foi encontrado!").arg(FileName());
  else
  {
    QFile lProbe(FileName());
    if (!lProbe.open(QIODevice::ReadOnly))
      FFileProblem =
          QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(FileName(), lProbe.errorString());
    else
      lFile.LoadFromFile(FileName());
  }
  for (const auto& lBinding : FBindings)
  {
    const QString lValue = lFile.GetPropertyItem(lBinding.Key);
    // An absent or empty value leaves the field as it was, so a value the subclass set before
    // Reload() survives.
    if (lValue.isEmpty())
      continue;
    if (auto lText = std::get_if<QString*>(&lBinding.Field))
    {
      **lText = lValue;
    }
    else
    {
      bool lOk = false;
      // Text that is not a whole number, such as "10s", stores 0.
      const int lNumber = lValue.toInt(&lOk);
      *std::get<int*>(lBinding.Field) = lOk ? lNumber : 0;
    }
  }
}

void TMappedPropertiesFile::Save()
{
  if (FReadOnly)
    throw EPropertiesFileException(QStringLiteral("The class properties are read-only impossible to save!"));
  TPropertiesFile lFile;
  // The existing lines are loaded first, so lines not bound here and other prefixes are written
  // back unchanged.
  if (QFileInfo(FileName()).isFile())
    lFile.LoadFromFile(FileName());
  // An empty text field deletes its line from the file; an int field is always written, 0
  // included.
  for (const auto& lBinding : FBindings)
    if (auto lText = std::get_if<QString*>(&lBinding.Field))
      lFile.SetPropertyItem(lBinding.Key, **lText);
    else
      lFile.SetPropertyItem(lBinding.Key, QString::number(*std::get<int*>(lBinding.Field)));
  lFile.SaveToFile(FileName());
}
