/*
 * Gives each synchronisation test its own program folder holding a copy of one base database, a
 * web simulator configured into that folder, and a VaduServer.properties that points the server at
 * both. SQL helpers run on the shared server connection. Query results become rows of text through
 * ValueText, the same conversion Expect applies to expected values, so the two compare as plain
 * string lists. SetUp and TearDown both free the server component and the connection first, so
 * nothing opened for one test's database carries over into the next.
 */
#include "SyncFixture.h"

#include "config/ServerConfig.h"
#include "db/schema/DatabaseCreator.h"
#include "db/ServerDatabase.h"
#include "db/Statement.h"
#include "sync/ServerServidorBC.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace
{
// Creating a database takes a while: one base database per test program,
// copied for every test.
QString TemplateDatabase()
{
  // Both statics live until the test program exits, so the base file is created once and each
  // later call only returns its path; an empty sPath means no database has been made yet.
  static QTemporaryDir sDir;
  static QString sPath;
  if (sPath.isEmpty())
  {
    sPath = sDir.filePath(QStringLiteral("BASE.FDB"));
    CreateBaseDatabase(sPath, QStringLiteral("SYSDBA"), QStringLiteral("plovudrin"));
  }
  return sPath;
}

QSqlQuery RunQuery(const QString& pSql)
{
  QSqlQuery lQuery(ServerConnection().Database());
  // A failing statement is reported as a non-fatal test failure and the query is still returned,
  // so Scalar then finds no row and gives a null QVariant.
  if (!lQuery.exec(pSql))
    ADD_FAILURE() << pSql.toStdString() << ": " << lQuery.lastError().text().toStdString();
  return lQuery;
}
} // namespace

// Times are cut to whole seconds, so a stored 20:00:00.5678 and an expected 20:00:00 both read
// "20:00:00"; any type not listed falls back to QVariant::toString.
QString ValueText(const QVariant& pValue)
{
  if (pValue.isNull())
    return QStringLiteral("null");
  switch (pValue.typeId())
  {
  case QMetaType::QDate:
    return pValue.toDate().toString(Qt::ISODate);
  case QMetaType::QTime:
    return pValue.toTime().toString(QStringLiteral("hh:mm:ss"));
  case QMetaType::QDateTime:
    return pValue.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  case QMetaType::QByteArray:
    return QStringLiteral("0x") + QString::fromLatin1(pValue.toByteArray().toHex());
  default:
    return pValue.toString();
  }
}

// An expected row of {4550, "Meia", QVariant()} becomes {"4550", "Meia", "null"}, matching what
// Rows reads back.
TRows Expect(std::initializer_list<QVariantList> pRows)
{
  TRows lRows;
  for (const QVariantList& lRow : pRows)
  {
    QStringList lTexts;
    for (const QVariant& lValue : lRow)
      lTexts.append(ValueText(lValue));
    lRows.append(lTexts);
  }
  return lRows;
}

// Lets gtest print a QString inside its failure messages, in quotes.
void PrintTo(const QString& pText, std::ostream* pStream)
{
  *pStream << '"' << pText.toStdString() << '"';
}

// Every single quote becomes a double quote, including any inside a value, so a fixture text
// cannot carry an apostrophe: {'ean':'X'} becomes {"ean":"X"}.
QByteArray Json(const QByteArray& pText)
{
  QByteArray lJson(pText);
  lJson.replace('\'', '"');
  return lJson;
}

// The old component and connection go before the new folder exists; the copy must succeed or the
// test stops there, and the cached server configuration is freed only after the properties file is
// written.
void TSyncTest::SetUp()
{
  FreeServerServidorBC();
  FreeServerConnection();
  FFolder = std::make_unique<TTempProgramFolder>();
  ASSERT_TRUE(QFile::copy(TemplateDatabase(), DatabasePath()));
  FWeb = std::make_unique<TWebSimulator>(TWebSimulator::TOptions{CTestServiceKey});
  FWeb->Configure(*FFolder);
  const QByteArray lProperties = "Server.Database=" + DatabasePath().toUtf8() +
                                 "\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=plovudrin\r\n"
                                 "Server.InternetCheckUrl=http://127.0.0.1:" +
                                 QByteArray::number(FWeb->Port()) + "/rest/status\r\n";
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), lProperties);
  TServerConfig::FreeInstance();
}

// The connection is freed before the folder is reset, so it goes before the folder holding its
// database file is removed.
void TSyncTest::TearDown()
{
  FreeServerServidorBC();
  FreeServerConnection();
  FWeb.reset();
  FFolder.reset();
}

QString TSyncTest::DatabasePath() const
{
  return FFolder->FilePath(QStringLiteral("VADUSERVER.FDB"));
}

void TSyncTest::Exec(const QString& pSql)
{
  RunQuery(pSql);
}

QVariant TSyncTest::Scalar(const QString& pSql)
{
  QSqlQuery lQuery = RunQuery(pSql);
  return lQuery.next() ? lQuery.value(0) : QVariant();
}

// Count("VENDA", "VEN_ONLINE = 1") runs SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1; an empty
// condition adds no WHERE, and a failed query counts as 0 through the null QVariant.
qint64 TSyncTest::Count(const QString& pTable, const QString& pWhere)
{
  return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                    .arg(pTable, pWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + pWhere))
      .toLongLong();
}

// Read through the data layer, which decodes the single-byte texts.
TRows TSyncTest::Rows(const QString& pSql)
{
  TIteratorDataSetPtr lIterator = TStatement(ServerConnection()).Build(pSql).AsIterator();
  TDataSet& lDataSet = lIterator->Fields();
  TRows lRows;
  for (lDataSet.First(); !lDataSet.Eof(); lDataSet.Next())
  {
    QStringList lRow;
    for (int lIndex = 0; lIndex < lDataSet.FieldCount(); ++lIndex)
    {
      const TField lField = lDataSet.Fields(lIndex);
      lRow.append(lField.IsNull() ? QStringLiteral("null") : ValueText(lField.Value()));
    }
    lRows.append(lRow);
  }
  return lRows;
}

// Each event's ticket kind gets ten times the event id and its chip a hundred times it, inserted
// right after the event so the foreign ids line up.
void TSyncTest::SeedCatalogue()
{
  Exec(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                      "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  Exec(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                      "VALUES (2, 'Portaria', 'Ativo', 0)"));
  for (int lEvento : {10, 20})
  {
    Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                        "VALUES (%1, 'Evento %1', 'Aberto', 0)")
             .arg(lEvento));
    Exec(QStringLiteral(
             "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
             "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
             "VALUES (%1, %2, 'Pista', 50, 25, 0, 'Ativo', 1, 100, 0, 1)")
             .arg(lEvento * 10)
             .arg(lEvento));
    Exec(QStringLiteral(
             "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) "
             "VALUES (%1, %2, 1, 'Cerveja', 8.5, 0)")
             .arg(lEvento * 100)
             .arg(lEvento));
  }
  Exec(QStringLiteral("INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_EXCLUIDO, EQP_CAIXA_SITUACAO) "
                      "VALUES (7, 'POS 7', 0, 'Aberto')"));
}

void TSyncTest::SeedServidor()
{
  Exec(QStringLiteral("INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_SERIAL, SER_APIKEY) "
                      "VALUES (3, 'Servidor do festival', 'SN-3', '%1')")
           .arg(QString::fromLatin1(CServerKey)));
}

// Keeps the simulator's order, so the first element is the earliest request to pPath.
QList<TWebSimRequest> TSyncTest::RequestsTo(const QString& pPath) const
{
  QList<TWebSimRequest> lRequests;
  for (const TWebSimRequest& lRequest : FWeb->Requests())
    if (lRequest.Path == pPath)
      lRequests.append(lRequest);
  return lRequests;
}

// Items are joined as they are, unescaped: {"1","2"} gives [1,2].
QByteArray List(const QList<QByteArray>& pItems)
{
  return "[" + pItems.join(',') + "]";
}
