#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TTempProgramFolder;
class TTestCertificate;

// One request as tools/websim recorded it.
struct TWebSimRequest
{
  QString Method;
  QString Path;                   // percent-decoded
  QMap<QString, QString> Headers; // names in lower case
  QByteArray Body;
  int Status = 0;
  QString Encoding;   // the answer's Content-Encoding when websim compressed it
  int RemotePort = 0; // the client's port: one per connection
};

// tools/websim running on a free loopback port for one test, with its own
// fixture folder and request log. Fixtures and the log may be changed and read
// between requests. The process ends with the object (or with the test
// process, since it stops when its standard input closes).
// The service key a test web system expects when a test asks for one.
inline const QString CTestServiceKey = QStringLiteral("0123456789abcdefABCDEF0123456789");

class TWebSimulator
{
public:
  struct TOptions
  {
    QString ServiceKey;                            // required header value; empty: none checked
    const TTestCertificate* Certificate = nullptr; // serve HTTPS with it
    QString TlsVersion = QStringLiteral("1.2");
  };

  TWebSimulator();
  explicit TWebSimulator(const TOptions& pOptions);
  ~TWebSimulator();

  TWebSimulator(const TWebSimulator&) = delete;
  TWebSimulator& operator=(const TWebSimulator&) = delete;

  int Port() const { return FPort; }
  // The value of Web.Host that reaches it: "http://127.0.0.1" or "https://127.0.0.1".
  QString Host() const;
  QString FixturesPath() const { return FDir.filePath(QStringLiteral("fixtures")); }
  // The request log, one JSON object per answered request.
  QString LogPath() const { return FDir.filePath(QStringLiteral("requests.log")); }

  // Writes VaduWeb.properties into the program folder (host, port, application
  // path, the simulator's service key and, for HTTPS, its certificate as the CA
  // file) and drops the configuration instance so the next resource reads it.
  void Configure(const TTempProgramFolder& pFolder, const QString& pAppPath = QString()) const;

  // pPath is the full request path, application path included ("/rest/status").
  // A JSON fixture: status 200 with pJson.
  void SetJson(const QString& pPath, const QByteArray& pJson) const;
  // A whole answer: status, body and headers (Content-Type among them if wanted).
  void SetResponse(const QString& pPath, int pStatus, const QByteArray& pBody = QByteArray(),
                   const QList<QPair<QByteArray, QByteArray>>& pHeaders = {}) const;
  // Removes both kinds of fixture of a path.
  void ClearFixture(const QString& pPath) const;

  QList<TWebSimRequest> Requests() const;
  void ClearRequests() const;

private:
  void WriteFixture(const QString& pName, const QByteArray& pContent) const;

  TOptions FOptions;
  QTemporaryDir FDir;
  QProcess FProcess;
  int FPort = 0;
};
