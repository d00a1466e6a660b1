#pragma once

#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

// Rows as texts, so that a failure shows them: null as "null", dates in ISO
// form, bytes in hexadecimal.
using TRows = QList<QStringList>;
QString ValueText(const QVariant& pValue);
TRows Expect(std::initializer_list<QVariantList> pRows);

void PrintTo(const QString& pText, std::ostream* pStream);

// One synchronisation test: a program folder holding a fresh base database
// (upgraded by the first use of the connection) and the properties that point
// at it and at a stand-in web system of its own. The server component and the
// connection are dropped on both ends.
class TSyncTest : public testing::Test
{
protected:
  static constexpr const char* CServerKey = "SERVERKEY0001";

  void SetUp() override;
  void TearDown() override;

  TTempProgramFolder& Folder() { return *FFolder; }
  TWebSimulator& Web() { return *FWeb; }
  QString DatabasePath() const;

  // Straight SQL on the shared connection, as the sales equipment writes and
  // as the checks read. Exec commits at once.
  void Exec(const QString& pSql);
  QVariant Scalar(const QString& pSql);
  qint64 Count(const QString& pTable, const QString& pWhere = QString());
  TRows Rows(const QString& pSql);

  // The catalogue the movement rows of the upload tests refer to: events 10
  // and 20, their ticket kinds 100 and 200, points of sale 1 and 2, chips 1000
  // and 2000, equipment 7.
  void SeedCatalogue();
  // The server row with CServerKey, as after a server download.
  void SeedServidor();

  // The requests the stand-in received at a path, in order.
  QList<TWebSimRequest> RequestsTo(const QString& pPath) const;

private:
  std::unique_ptr<TTempProgramFolder> FFolder;
  std::unique_ptr<TWebSimulator> FWeb;
};

// Builds JSON fixtures from compact text with single quotes for readability.
QByteArray Json(const QByteArray& pText);
// The items as one JSON array.
QByteArray List(const QList<QByteArray>& pItems);
