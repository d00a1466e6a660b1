#include "config/PropertiesFile.h"

#include "common/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString NameOf(const QString& pLine, bool* pIsProperty)
{
  const qsizetype lEquals = pLine.indexOf(u'=');
  *pIsProperty = lEquals >= 0;
  return lEquals >= 0 ? pLine.left(lEquals) : QString();
}

bool IsContinuation(const QString& pLine)
{
  const QString lTrimmed = pLine.trimmed();
  return lTrimmed.startsWith(u'&');
}

QStringList SplitLines(const QString& pText)
{
  QStringList lLines;
  qsizetype lStart = 0;
  for (qsizetype lIndex = 0; lIndex < pText.size(); ++lIndex)
  {
    const QChar lChar = pText[lIndex];
    if (lChar != u'\r' && lChar != u'\n')
      continue;
    lLines.append(pText.mid(lStart, lIndex - lStart));
    if (lChar == u'\r' && lIndex + 1 < pText.size() && pText[lIndex + 1] == u'\n')
      ++lIndex;
    lStart = lIndex + 1;
  }
  if (lStart < pText.size())
    lLines.append(pText.mid(lStart));
  return lLines;
}

QString Decode(const QByteArray& pBytes, TPropertiesEncoding& pEncoding)
{
  if (pBytes.startsWith("\xEF\xBB\xBF"))
  {
    pEncoding = TPropertiesEncoding::Utf8Bom;
    return QString::fromUtf8(pBytes.mid(3));
  }
  if (pBytes.startsWith("\xFF\xFE"))
  {
    pEncoding = TPropertiesEncoding::Utf16LeBom;
    return QStringDecoder(QStringConverter::Utf16LE).decode(pBytes.mid(2));
  }
  if (pBytes.startsWith("\xFE\xFF"))
  {
    pEncoding = TPropertiesEncoding::Utf16BeBom;
    return QStringDecoder(QStringConverter::Utf16BE).decode(pBytes.mid(2));
  }
  // Without a mark: UTF-8 when the bytes are valid UTF-8 (what this platform
  // writes), otherwise the Windows code page a venue machine may have used.
  QStringDecoder lUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString lText = lUtf8.decode(pBytes);
  if (!lUtf8.hasError())
  {
    pEncoding = TPropertiesEncoding::Utf8;
    return lText;
  }
  pEncoding = TPropertiesEncoding::Ansi;
  return FromWindows1252(pBytes);
}

QByteArray Encode(const QString& pText, TPropertiesEncoding pEncoding)
{
  switch (pEncoding)
  {
  case TPropertiesEncoding::Utf8:
    return pText.toUtf8();
  case TPropertiesEncoding::Ansi:
    // A character the code page cannot hold (a path in another script) would
    // be saved as "?" and the value lost: such a file is written as UTF-8,
    // which the reader recognises.
    if (FromWindows1252(ToWindows1252(pText)) != pText)
      return pText.toUtf8();
    return ToWindows1252(pText);
  case TPropertiesEncoding::Utf8Bom:
    return QByteArray("\xEF\xBB\xBF") + pText.toUtf8();
  case TPropertiesEncoding::Utf16LeBom:
    return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(pText));
  case TPropertiesEncoding::Utf16BeBom:
    return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(pText));
  }
  return pText.toUtf8();
}
} // namespace

void TPropertiesFile::LoadFromFile(const QString& pFileName)
{
  QFile lFile(pFileName);
  if (!QFileInfo(pFileName).isFile())
    throw EPropertiesFileNotFound(QStringLiteral("File %1 not found!").arg(pFileName));
  if (!lFile.open(QIODevice::ReadOnly))
    throw EPropertiesFileException(
        QStringLiteral("Cannot open file \"%1\". %2").arg(pFileName, lFile.errorString()));
  TPropertiesEncoding lEncoding = TPropertiesEncoding::Utf8;
  const QString lText = Decode(lFile.readAll(), lEncoding);
  FLines = SplitLines(lText);
  FEncoding = lEncoding;
}

int TPropertiesFile::IndexOfName(const QString& pName) const
{
  for (int lIndex = 0; lIndex < FLines.size(); ++lIndex)
  {
    bool lIsProperty = false;
    const QString lName = NameOf(FLines[lIndex], &lIsProperty);
    if (lIsProperty && lName.compare(pName, Qt::CaseInsensitive) == 0)
      return lIndex;
  }
  return -1;
}

QString TPropertiesFile::GetPropertyItem(const QString& pName) const
{
  const int lIndex = IndexOfName(pName);
  if (lIndex < 0)
    return QString();
  const QString& lLine = FLines[lIndex];
  QString lValue = lLine.mid(lLine.indexOf(u'=') + 1);
  for (int lNext = lIndex + 1; lNext < FLines.size() && IsContinuation(FLines[lNext]); ++lNext)
  {
    const QString& lContinuation = FLines[lNext];
    lValue += QStringLiteral("\r\n") + lContinuation.mid(lContinuation.indexOf(u'&') + 1);
  }
  return lValue;
}

void TPropertiesFile::SetPropertyItem(const QString& pName, const QString& pValue)
{
  const int lIndex = IndexOfName(pName);
  if (pValue.isEmpty())
  {
    if (lIndex >= 0)
      FLines.removeAt(lIndex);
    return;
  }
  const QString lLine = pName + u'=' + pValue;
  if (lIndex >= 0)
    FLines[lIndex] = lLine;
  else
    FLines.append(lLine);
}

void TPropertiesFile::SaveToFile(const QString& pFileName)
{
  if (pFileName.isEmpty())
    throw EPropertiesFileException(QStringLiteral("FileName not defined!"));
  QString lText;
  for (const QString& lLine : FLines)
    lText += lLine + QStringLiteral("\r\n");
  // Written beside the old file and renamed over it: a failure at any point
  // leaves the old file as it was. A short write must be caught here, since
  // QSaveFile would still commit the partial file.
  const QByteArray lBytes = Encode(lText, FEncoding);
  const bool lExisted = QFileInfo::exists(pFileName);
  QSaveFile lFile(pFileName);
  if (!lFile.open(QIODevice::WriteOnly) ||
      // A new file holds passwords and keys: owner and group only (the group
      // is the operators sharing the program folder). An existing file keeps
      // the mode its owner gave it.
      (!lExisted && !lFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup)) ||
      lFile.write(lBytes) != lBytes.size() || !lFile.commit())
    throw EPropertiesFileException(
        QStringLiteral("Cannot create file \"%1\". %2").arg(pFileName, lFile.errorString()));
}

std::unique_ptr<IPropertiesFile> NewPropertiesFile()
{
  return std::make_unique<TPropertiesFile>();
}

bool MaySaveFile(const QString& pFileName)
{
  const QByteArray lFolder = QFile::encodeName(QFileInfo(pFileName).absolutePath());
  struct stat lFolderState = {};
  if (::faccessat(AT_FDCWD, lFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0 ||
      ::stat(lFolder.constData(), &lFolderState) != 0)
    return false;
  struct stat lFileState = {};
  if (!(lFolderState.st_mode & S_ISVTX) ||
      ::lstat(QFile::encodeName(pFileName).constData(), &lFileState) != 0)
    return true;
  const uid_t lUser = ::geteuid();
  return lUser == 0 || lUser == lFileState.st_uid || lUser == lFolderState.st_uid;
}
