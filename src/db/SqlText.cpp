/*
 * Rewrites SQL text for the engine: BindNamed turns ":NAME" markers into positional '?' markers
 * with their values, FindTopLevelKeyword finds a keyword outside parentheses, and
 * RaiseDatabaseError turns a Qt SQL error into this layer's exceptions. Both scanners first pass
 * every position to SkipQuoted, so a colon or keyword inside a literal, a quoted name or a comment
 * is copied or stepped over and never taken as a marker or a match. Text values are made
 * single-byte and wrapped in a sized cast, so the engine receives them as Windows-1252.
 */
#include "db/SqlText.h"

#include "common/Windows1252.h"
#include "db/DatabaseException.h"
#include "db/FieldValue.h"

namespace
{
// Characters that may belong to a name; they decide where a ":NAME" ends and whether a colon or
// keyword touches a neighbouring name.
bool IsNameChar(QChar pChar)
{
  return pChar.isLetterOrNumber() || pChar == u'_' || pChar == u'$';
}

// Skips a literal, quoted name or comment starting at pIndex; returns the index
// after it, or pIndex when none starts there.
qsizetype SkipQuoted(const QString& pSql, qsizetype pIndex)
{
  const QChar lChar = pSql.at(pIndex);
  if (lChar == u'\'' || lChar == u'"')
  {
    qsizetype lEnd = pIndex + 1;
    while (lEnd < pSql.size())
    {
      if (pSql.at(lEnd) == lChar)
      {
        // A doubled quote is an escaped quote, not the end: in 'it''s' the scan steps over both
        // and goes on.
        if (lEnd + 1 < pSql.size() && pSql.at(lEnd + 1) == lChar)
        {
          lEnd += 2;
          continue;
        }
        return lEnd + 1;
      }
      ++lEnd;
    }
    // An unclosed literal or quoted name runs to the end of the text, so nothing after it is bound
    // or matched.
    return pSql.size();
  }
  if (lChar == u'-' && pIndex + 1 < pSql.size() && pSql.at(pIndex + 1) == u'-')
  {
    const qsizetype lEnd = pSql.indexOf(u'\n', pIndex);
    // The returned span includes the newline, so BindNamed copies it and the next line stays
    // separate.
    return lEnd < 0 ? pSql.size() : lEnd + 1;
  }
  if (lChar == u'/' && pIndex + 1 < pSql.size() && pSql.at(pIndex + 1) == u'*')
  {
    const qsizetype lEnd = pSql.indexOf(QStringLiteral("*/"), pIndex + 2);
    return lEnd < 0 ? pSql.size() : lEnd + 2;
  }
  return pIndex;
}
} // namespace

QString Win1252Cast(const QString& pExpression, int pSize)
{
  // qMax keeps the length at least 1, so an empty text gives VARCHAR(1), not a zero length.
  return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET WIN1252)").arg(pExpression).arg(qMax(pSize, 1));
}

QString BytesCast(const QString& pExpression, int pSize)
{
  return QStringLiteral(
             "CAST(CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS) AS VARCHAR(%2) CHARACTER SET ISO8859_1)")
      .arg(pExpression)
      .arg(qMax(pSize, 1));
}

QString BytesCastText(const QVariant& pValue)
{
  // Each character's code is one stored byte; toLatin1 gives those bytes back one per character
  // before TextFromBytes decodes them.
  return TextFromBytes(pValue.toString().toLatin1(), int(TCharset::csIso8859_1));
}

TBoundSql BindNamed(const QString& pSql, const QVariantMap& pParams)
{
  TBoundSql lBound;
  // The extra room is for the casts that text markers grow into.
  lBound.Sql.reserve(pSql.size() + 32);
  qsizetype lIndex = 0;
  while (lIndex < pSql.size())
  {
    const qsizetype lSkipped = SkipQuoted(pSql, lIndex);
    if (lSkipped != lIndex)
    {
      lBound.Sql += QStringView(pSql).mid(lIndex, lSkipped - lIndex);
      lIndex = lSkipped;
      continue;
    }
    const QChar lChar = pSql.at(lIndex);
    const bool lStartsName = lIndex + 1 < pSql.size() && IsNameChar(pSql.at(lIndex + 1));
    const bool lAfterName = lIndex > 0 && IsNameChar(pSql.at(lIndex - 1));
    // A colon starts a marker only when a name character follows and none precedes it: in "VEN_EAN
    // = :VEN_EAN" it does, in "X:Y" it does not.
    if (lChar != u':' || !lStartsName || lAfterName)
    {
      lBound.Sql += lChar;
      ++lIndex;
      continue;
    }
    qsizetype lEnd = lIndex + 1;
    while (lEnd < pSql.size() && IsNameChar(pSql.at(lEnd)))
      ++lEnd;
    const QString lName = pSql.mid(lIndex + 1, lEnd - lIndex - 1);
    const auto lParam = pParams.constFind(lName);
    if (lParam == pParams.constEnd())
      throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(lName));
    if (lParam->typeId() == QMetaType::QString)
    {
      // The cast length comes from the round-tripped text, so it matches the value sent: a
      // 5-character text gives VARCHAR(5).
      const QString lText = RoundTripWindows1252(lParam->toString());
      lBound.Sql += Win1252Cast(QStringLiteral("?"), int(lText.size()));
      lBound.Values.append(lText);
    }
    else
    {
      lBound.Sql += u'?';
      lBound.Values.append(*lParam);
    }
    // A name used twice appends its value twice, because Values follows marker order.
    lIndex = lEnd;
  }
  return lBound;
}

qsizetype FindTopLevelKeyword(const QString& pSql, const QString& pKeyword, qsizetype pFrom)
{
  // Depth counts from pFrom; once a ')' takes it below zero, nothing matches again until a '('
  // brings it back to zero.
  int lDepth = 0;
  qsizetype lIndex = pFrom;
  while (lIndex < pSql.size())
  {
    const qsizetype lSkipped = SkipQuoted(pSql, lIndex);
    if (lSkipped != lIndex)
    {
      lIndex = lSkipped;
      continue;
    }
    const QChar lChar = pSql.at(lIndex);
    if (lChar == u'(')
      ++lDepth;
    else if (lChar == u')')
      --lDepth;
    else if (lDepth == 0 && (lIndex == 0 || !IsNameChar(pSql.at(lIndex - 1))) &&
             QStringView(pSql).mid(lIndex, pKeyword.size()).compare(pKeyword, Qt::CaseInsensitive) == 0)
    {
      const qsizetype lAfter = lIndex + pKeyword.size();
      if (lAfter >= pSql.size() || !IsNameChar(pSql.at(lAfter)))
        return lIndex;
    }
    ++lIndex;
  }
  return -1;
}

void RaiseDatabaseError(const QSqlError& pError)
{
  // The engine's own text is preferred; the driver's text is the fallback.
  const QString lText = pError.databaseText().isEmpty() ? pError.text() : pError.databaseText();
  // SQLCODE -913: deadlock, update conflict with a concurrent transaction.
  if (pError.nativeErrorCode() == QStringLiteral("-913"))
    throw ERegistroOcupado(lText);
  throw EDatabaseError(lText.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados") : lText);
}
