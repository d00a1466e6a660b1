#include "VenueCheck.h"

#include "common/Windows1252.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
// Text that a null local column whose field starts with "dtHr" becomes. It matches only when the
// web system's JSON carries this same string for that field.
const QString CNoMoment = QStringLiteral("30/12/1899 00:00:00");

// One kind of row: where the web system receives it, how a row is known on
// both sides, the fields compared and the query that gives the local rows
// (key, online, then the fields, in that order). The columns hold bytes
// without a character set, which terminals write in Windows-1252 or their own
// way: a derived table hands them over one character per byte (ISO8859_1)
// and LocalText reads them as Windows does.
struct TVenueKind
{
  QString Path;
  QStringList KeyFields;
  QStringList Fields;
  // Its single placeholder is bound to the event id. Column 0 is the key, column 1 is the online
  // flag, which is compared with 1, and each later column lines up with Fields by position.
  QString Query;
};

// Builds an SQL expression that relabels the column's bytes as OCTETS and then as ISO8859_1, so
// each byte arrives as the character with that code. For example, byte 0xE3 arrives as U+00E3, and
// LocalText's toLatin1 turns it back into 0xE3 before decoding it.
QString Bytes(const QString& pColumn, int pSize)
{
  return QStringLiteral("CAST(CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS) AS VARCHAR(%2) CHARACTER SET "
                        "ISO8859_1)")
      .arg(pColumn)
      .arg(pSize);
}

// Each Fields list must follow its SELECT's column order after key and online. For a sale,
// VEN_VALOR is valor, T is tipo, VEN_CHECKIN is checkin, O is origem and the COALESCE is
// qtdeEntrada, so a null count reads as 0. The session key is concatenated in SQL with '|', the
// same separator Key uses.
QList<TVenueKind> Kinds()
{
  return {
      {QStringLiteral("/rest/venda/add"),
       {QStringLiteral("ean")},
       {QStringLiteral("valor"), QStringLiteral("tipo"), QStringLiteral("checkin"), QStringLiteral("origem"),
        QStringLiteral("qtdeEntrada")},
       QStringLiteral("SELECT VEN_EAN, VEN_ONLINE, VEN_VALOR, T, VEN_CHECKIN, O, COALESCE(VEN_QTDE_LIDA, 0) "
                      "FROM (SELECT V.*, %1 T, %2 O FROM VENDA V WHERE VEN_EVE_ID = ?)")
           .arg(Bytes(QStringLiteral("VEN_TIPO"), 10), Bytes(QStringLiteral("VEN_ORIGEM"), 20))},
      {QStringLiteral("/rest/ficha-venda/add"),
       {QStringLiteral("ean")},
       {QStringLiteral("valor"), QStringLiteral("dtHr"), QStringLiteral("equipamentoId")},
       QStringLiteral(
           "SELECT F.FVE_EAN, F.FVE_ONLINE, F.FVE_VALOR, F.FVE_DTHR, F.FVE_EQP_ID FROM FICHA_VENDA F "
           "JOIN FICHA C ON C.FIC_ID = F.FVE_FIC_ID WHERE C.FIC_EVE_ID = ?")},
      {QStringLiteral("/rest/caixa/add"),
       {QStringLiteral("historico")},
       {QStringLiteral("valor"), QStringLiteral("tipo"), QStringLiteral("dtHr")},
       QStringLiteral(
           "SELECT H, CAX_ONLINE, CAX_VALOR, CAX_TIPO, CAX_DTHR FROM (SELECT C.*, %1 H FROM CAIXA C "
           "WHERE CAX_EVE_ID = ?)")
           .arg(Bytes(QStringLiteral("CAX_HISTORICO"), 100))},
      {QStringLiteral("/rest/equipamento/caixas/add"),
       {QStringLiteral("equipamentoId"), QStringLiteral("dtHrAbertura")},
       {QStringLiteral("dtHrFechamento")},
       QStringLiteral("SELECT EQC_EQP_ID || '|' || EQC_DTHR_ABERTURA, EQC_ONLINE, EQC_DTHR_FECHAMENTO "
                      "FROM EQUIPAMENTO_CAIXA WHERE EQC_EVE_ID = ?")},
  };
}

// Only "valor" is compared as money, in whole cents on both sides.
bool IsMoney(const QString& pField)
{
  return pField == QLatin1String("valor");
}

// A value as text, the same for the web system's JSON and the database's
// column: money in cents, flags as 0 or 1, moments as the web system writes
// them.
QString JsonText(const QJsonValue& pValue, const QString& pField)
{
  // Null, undefined, arrays and objects all give "null", which is what LocalText gives for a null
  // column outside the dtHr fields.
  switch (pValue.type())
  {
  case QJsonValue::Bool:
    return pValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case QJsonValue::Double:
    return IsMoney(pField) ? QString::number(qRound64(pValue.toDouble() * 100))
                           : QString::number(pValue.toInteger());
  case QJsonValue::String:
    return IsMoney(pField) ? QString::number(qRound64(pValue.toString().toDouble() * 100))
                           : pValue.toString();
  default:
    return QStringLiteral("null");
  }
}

// The order of checks matters. Null comes first, so a null dtHr column becomes CNoMoment. Moments
// come before money, and money comes before strings, so a valor read as text still becomes cents.
// A string is turned back into its raw bytes with toLatin1 and then decoded as Windows-1252.
QString LocalText(const QVariant& pValue, const QString& pField)
{
  if (pValue.isNull())
    return pField.startsWith(QLatin1String("dtHr")) ? CNoMoment : QStringLiteral("null");
  if (pValue.typeId() == QMetaType::QDateTime)
    return pValue.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  if (IsMoney(pField))
    return QString::number(qRound64(pValue.toDouble() * 100));
  if (pValue.typeId() == QMetaType::QString)
    return FromWindows1252(pValue.toString().toLatin1());
  return pValue.toString();
}

// Numeric key parts go through toInteger, so 7 gives "7". A missing field gives an empty part.
// Parts are joined with '|' to match the SQL concatenation of the session key.
QString Key(const QJsonObject& pRow, const QStringList& pKeyFields)
{
  QStringList lParts;
  for (const QString& lField : pKeyFields)
    lParts.append(pRow.value(lField).isDouble() ? QString::number(pRow.value(lField).toInteger())
                                                : pRow.value(lField).toString());
  return lParts.join(QLatin1Char('|'));
}

// Joins one JsonText part per field with '/', in Fields order. This is the same layout CheckVenue
// builds from the local columns.
QString State(const QJsonObject& pRow, const QStringList& pFields)
{
  QStringList lParts;
  for (const QString& lField : pFields)
    lParts.append(JsonText(pRow.value(lField), lField));
  return lParts.join(QLatin1Char('/'));
}

// The last state the web system accepted per path and key, request by
// request as its log lists them; a row sent again as the web system already
// held it goes to pTwice.
QHash<QString, QHash<QString, QString>> Accepted(const TVenueOptions& pOptions,
                                                 const QList<TVenueKind>& pKinds, QStringList& pTwice)
{
  QHash<QString, QHash<QString, QString>> lAccepted;
  QFile lLog(pOptions.WebLog);
  // If the log cannot be opened, the result is empty, and every local row can then only match the
  // sales download.
  if (!lLog.open(QIODevice::ReadOnly))
    return lAccepted;
  while (!lLog.atEnd())
  {
    // A line that is not a JSON object gives an empty object, whose status reads as 0, so it is
    // skipped.
    const QJsonObject lRequest = QJsonDocument::fromJson(lLog.readLine()).object();
    if (lRequest.value(QStringLiteral("status")).toInt() != 200 ||
        lRequest.value(QStringLiteral("method")).toString() != QLatin1String("POST"))
      continue;
    for (const TVenueKind& lKind : pKinds)
      if (lRequest.value(QStringLiteral("path")).toString() == lKind.Path)
      {
        // The body is a JSON text holding an array; anything else gives an empty array and adds no
        // rows.
        const QJsonArray lRows =
            QJsonDocument::fromJson(lRequest.value(QStringLiteral("body")).toString().toUtf8()).array();
        for (const QJsonValue& lRow : lRows)
        {
          const QString lKey = Key(lRow.toObject(), lKind.KeyFields);
          const QString lState = State(lRow.toObject(), lKind.Fields);
          QHash<QString, QString>& lHeld = lAccepted[lKind.Path];
          // Only a resend identical to the last accepted state counts as twice. For example, E3
          // accepted as "5000/0/1" and sent again as "5000/0/1" is reported, while a changed state
          // just replaces the stored one.
          if (lHeld.contains(lKey) && lHeld.value(lKey) == lState)
            pTwice.append(QStringLiteral("%1 %2: sent again after the web system accepted it as %3")
                              .arg(lKind.Path, lKey, lState));
          lHeld.insert(lKey, lState);
        }
      }
  }
  return lAccepted;
}

// The sales the web system lists for the event, as its download sends them.
QHash<QString, QString> Downloaded(const TVenueOptions& pOptions, const TVenueKind& pKind)
{
  QHash<QString, QString> lSales;
  // Reads Fixtures + "/rest/venda/evento/<EventoId>.json". A missing or unreadable file gives no
  // sales.
  QFile lFile(pOptions.Fixtures + QStringLiteral("/rest/venda/evento/%1.json").arg(pOptions.EventoId));
  if (lFile.open(QIODevice::ReadOnly))
    for (const QJsonValue& lRow : QJsonDocument::fromJson(lFile.readAll()).array())
      lSales.insert(Key(lRow.toObject(), pKind.KeyFields), State(lRow.toObject(), pKind.Fields));
  return lSales;
}
} // namespace

QStringList CheckVenue(const TVenueOptions& pOptions, int& pRows)
{
  const QList<TVenueKind> lKinds = Kinds();
  QStringList lMismatches;
  // Duplicate sends are collected first, so they lead the returned list.
  const auto lAccepted = Accepted(pOptions, lKinds, lMismatches);
  pRows = 0;
  const QString lName = QStringLiteral("venue-check");
  {
    // Uses a named connection inside its own block, so lDatabase is destroyed before
    // removeDatabase is called.
    QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), lName);
    lDatabase.setDatabaseName(pOptions.Database);
    lDatabase.setUserName(pOptions.User);
    lDatabase.setPassword(pOptions.Password);
    // On a failed open, the error is recorded and the loop below stops at the first kind, leaving
    // pRows at 0.
    if (!lDatabase.open())
      lMismatches.append(lDatabase.lastError().text());
    for (const TVenueKind& lKind : lKinds)
    {
      if (!lDatabase.isOpen())
        break;
      const QHash<QString, QString> lWeb = lAccepted.value(lKind.Path);
      // Only sales have a download to fall back on.
      const QHash<QString, QString> lDownloaded = lKind.Path == QLatin1String("/rest/venda/add")
                                                      ? Downloaded(pOptions, lKind)
                                                      : QHash<QString, QString>();
      QSqlQuery lQuery(lDatabase);
      lQuery.prepare(lKind.Query);
      lQuery.addBindValue(pOptions.EventoId);
      // A failed query is recorded and the next kind is still checked.
      if (!lQuery.exec())
      {
        lMismatches.append(lQuery.lastError().text());
        continue;
      }
      while (lQuery.next())
      {
        ++pRows;
        QString lKey = LocalText(lQuery.value(0), QString());
        // Only the session kind has two key fields; its key column holds the equipment, a bar, and
        // the opening moment.
        if (lKind.KeyFields.size() > 1)
        {
          // "equipment|timestamp" as the database writes it, in the web system's form.
          const qsizetype lBar = lKey.indexOf(QLatin1Char('|'));
          // Takes the first 19 characters after the bar, parses them as yyyy-MM-dd HH:mm:ss, and
          // reformats them through LocalText as dd/MM/yyyy HH:mm:ss, the moment format JsonText
          // passes through from the web side.
          lKey = lKey.left(lBar + 1) + LocalText(QDateTime::fromString(lKey.mid(lBar + 1).left(19),
                                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                 QStringLiteral("dtHr"));
        }
        QStringList lParts;
        for (int i = 0; i < lKind.Fields.size(); ++i)
          lParts.append(LocalText(lQuery.value(2 + i), lKind.Fields.at(i)));
        const QString lState = lParts.join(QLatin1Char('/'));
        // The log takes precedence over the download. A key found in neither gives an empty state,
        // but that case is reported earlier as never received.
        const QString lWebState = lWeb.contains(lKey) ? lWeb.value(lKey) : lDownloaded.value(lKey);
        const QString lWhere = QStringLiteral("%1 %2").arg(lKind.Path, lKey);
        // Checks run in order and report one line per row at most. An online flag other than 1
        // means offline; otherwise a key unknown to the web system is reported; otherwise a state
        // that differs is reported.
        if (lQuery.value(1).toInt() != 1)
          lMismatches.append(QStringLiteral("%1: still offline (%2)").arg(lWhere, lState));
        else if (!lWeb.contains(lKey) && !lDownloaded.contains(lKey))
          lMismatches.append(QStringLiteral("%1: online, never received by the web system").arg(lWhere));
        else if (lWebState != lState)
          lMismatches.append(
              QStringLiteral("%1: online as %2, the web system holds %3").arg(lWhere, lState, lWebState));
      }
    }
    lDatabase.close();
  }
  // Called after the block so that no QSqlDatabase copy of the connection is still alive.
  QSqlDatabase::removeDatabase(lName);
  return lMismatches;
}
