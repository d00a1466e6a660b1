/*
 * Splits the embedded base-schema script into separate statements and creates a new database file
 * that runs them. Engine errors are rewrapped as ECreateDatabaseException with the path in the
 * message.
 */
#include "db/schema/DatabaseCreator.h"

#include "db/firebird/FirebirdApi.h"
#include "db/schema/BaseSchemaSql.h"

#include <QFileInfo>

QStringList BaseSchemaStatements()
{
  QStringList lStatements;
  QString lCurrent;
  // Blank lines and lines starting with "--" are dropped. Other lines collect with their line
  // breaks until one whose trimmed text ends with ";".
  for (const QString& lLine : QString::fromUtf8(CBaseSchemaSql).split(u'\n'))
  {
    const QString lTrimmed = lLine.trimmed();
    if (lTrimmed.isEmpty() || lTrimmed.startsWith(QStringLiteral("--")))
      continue;
    lCurrent += lLine + u'\n';
    if (lTrimmed.endsWith(u';'))
    {
      lCurrent = lCurrent.trimmed();
      // Removes the closing ";". Example: "CREATE TABLE A (...);" becomes "CREATE TABLE A (...)".
      lCurrent.chop(1);
      lStatements.append(lCurrent);
      lCurrent.clear();
    }
  }
  return lStatements;
}

void CreateBaseDatabase(const QString& pPath, const QString& pUser, const QString& pPassword,
                        bool pForcedWrites)
{
  // A blank path or an existing file is refused before any engine call, so an existing file is
  // never overwritten.
  if (pPath.trimmed().isEmpty())
    throw ECreateDatabaseException(QStringLiteral("Nenhum arquivo de banco de dados foi informado!"));
  if (QFileInfo::exists(pPath))
    throw ECreateDatabaseException(QStringLiteral("O arquivo %1 já existe!").arg(pPath));
  try
  {
    // An empty user name becomes SYSDBA.
    CreateDatabaseFile(pPath, pUser.isEmpty() ? QStringLiteral("SYSDBA") : pUser, pPassword,
                       BaseSchemaStatements(), pForcedWrites);
  }
  catch (const EDatabaseError& lError)
  {
    // Only EDatabaseError is rewrapped; other exceptions pass through unchanged.
    throw ECreateDatabaseException(
        QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(pPath, lError.Message()));
  }
}
