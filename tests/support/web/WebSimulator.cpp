/*
 * Starts the websim program with a fixtures folder and a request log, learns its port from the
 * first output line, and ends it by closing its standard input. Tests set answers by writing
 * fixture files and point the program at the simulator with Configure(). They read back the
 * requests from the log, one JSON object per line.
 */
#include "support/web/WebSimulator.h"

#include "config/WebConfig.h"
#include "support/TempProgramFolder.h"
#include "support/web/TestCertificate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

TWebSimulator::TWebSimulator() : TWebSimulator(TOptions()) {}

TWebSimulator::TWebSimulator(const TOptions& pOptions) : FOptions(pOptions)
{
  QDir().mkpath(FixturesPath());
  QStringList lArguments = {QStringLiteral("--fixtures"), FixturesPath(), QStringLiteral("--log"), LogPath(),
                            QStringLiteral("--exit-on-stdin-eof")};
  if (!FOptions.ServiceKey.isEmpty())
    lArguments << QStringLiteral("--service-key") << FOptions.ServiceKey;
  if (FOptions.Certificate)
  {
    lArguments << QStringLiteral("--cert") << FOptions.Certificate->CertPath() << QStringLiteral("--key")
               << FOptions.Certificate->KeyPath() << QStringLiteral("--tls-version") << FOptions.TlsVersion;
  }
  FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess.start(QStringLiteral(VADU_WEBSIM_PATH), lArguments);
  // The first line of its output is the port it bound.
  QByteArray lLine;
  // Reads until a newline arrives or 10 s pass without output; anything but a positive number
  // aborts the test program.
  while (!lLine.contains('\n') && FProcess.waitForReadyRead(10000))
    lLine += FProcess.readAll();
  bool lOk = false;
  FPort = lLine.trimmed().toInt(&lOk);
  if (!lOk || FPort <= 0)
    qFatal("websim did not start: %s", lLine.constData());
}

TWebSimulator::~TWebSimulator()
{
  // With --exit-on-stdin-eof the end of input stops websim; kill is the fallback after 5 s.
  FProcess.closeWriteChannel();
  if (!FProcess.waitForFinished(5000))
  {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
}

QString TWebSimulator::Host() const
{
  return FOptions.Certificate ? QStringLiteral("https://127.0.0.1") : QStringLiteral("http://127.0.0.1");
}

void TWebSimulator::Configure(const TTempProgramFolder& pFolder, const QString& pAppPath) const
{
  QByteArray lText;
  // Each line ends with CRLF, and Web.CAFile appears only with a certificate. Freeing TWebConfig
  // makes the next read see this file.
  lText += "Web.Host=" + Host().toUtf8() + "\r\n";
  lText += "Web.Port=" + QByteArray::number(FPort) + "\r\n";
  lText += "Web.AppPath=" + pAppPath.toUtf8() + "\r\n";
  lText += "Web.ServiceKey=" + FOptions.ServiceKey.toUtf8() + "\r\n";
  if (FOptions.Certificate)
    lText += "Web.CAFile=" + FOptions.Certificate->CertPath().toUtf8() + "\r\n";
  pFolder.WriteFile(QStringLiteral("VaduWeb.properties"), lText);
  TWebConfig::FreeInstance();
}

void TWebSimulator::WriteFixture(const QString& pName, const QByteArray& pContent) const
{
  const QString lPath = FixturesPath() + pName;
  QDir().mkpath(QFileInfo(lPath).absolutePath());
  QFile lFile(lPath);
  // A failed open or a short write aborts the test program.
  if (!lFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || lFile.write(pContent) != pContent.size())
    qFatal("cannot write the fixture %s", qPrintable(lPath));
}

void TWebSimulator::SetJson(const QString& pPath, const QByteArray& pJson) const
{
  // Both fixture kinds for the path are removed first, so only the new one remains.
  ClearFixture(pPath);
  WriteFixture(pPath + QStringLiteral(".json"), pJson);
}

void TWebSimulator::SetResponse(const QString& pPath, int pStatus, const QByteArray& pBody,
                                const QList<QPair<QByteArray, QByteArray>>& pHeaders) const
{
  // The layout is status, header lines, a blank line, then the body: 503 with Retry-After: 1 and
  // body x gives "503\nRetry-After: 1\n\nx".
  QByteArray lContent = QByteArray::number(pStatus) + '\n';
  for (const auto& [lName, lValue] : pHeaders)
    lContent += lName + ": " + lValue + '\n';
  lContent += '\n' + pBody;
  ClearFixture(pPath);
  WriteFixture(pPath + QStringLiteral(".response"), lContent);
}

void TWebSimulator::ClearFixture(const QString& pPath) const
{
  QFile::remove(FixturesPath() + pPath + QStringLiteral(".json"));
  QFile::remove(FixturesPath() + pPath + QStringLiteral(".response"));
}

QList<TWebSimRequest> TWebSimulator::Requests() const
{
  QList<TWebSimRequest> lResult;
  QFile lFile(LogPath());
  if (!lFile.open(QIODevice::ReadOnly))
    return lResult;
  const QList<QByteArray> lLines = lFile.readAll().split('\n');
  for (const QByteArray& lLine : lLines)
  {
    if (lLine.isEmpty())
      continue;
    // Missing fields come out as empty strings or 0, and a line that is not JSON yields an entry
    // with all fields empty.
    const QJsonObject lEntry = QJsonDocument::fromJson(lLine).object();
    TWebSimRequest lRequest;
    lRequest.Method = lEntry.value(QStringLiteral("method")).toString();
    lRequest.Path = lEntry.value(QStringLiteral("path")).toString();
    const QJsonObject lHeaders = lEntry.value(QStringLiteral("headers")).toObject();
    for (auto lIt = lHeaders.begin(); lIt != lHeaders.end(); ++lIt)
      lRequest.Headers.insert(lIt.key(), lIt.value().toString());
    // The body is logged as a string and turned back into UTF-8 bytes.
    lRequest.Body = lEntry.value(QStringLiteral("body")).toString().toUtf8();
    lRequest.Status = lEntry.value(QStringLiteral("status")).toInt();
    lRequest.Encoding = lEntry.value(QStringLiteral("encoding")).toString();
    lRequest.RemotePort = lEntry.value(QStringLiteral("remotePort")).toInt();
    lResult.append(lRequest);
  }
  return lResult;
}

void TWebSimulator::ClearRequests() const
{
  QFile lFile(LogPath());
  // Truncating to zero length clears the log; if it cannot be opened, nothing changes.
  if (lFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    lFile.close();
}
