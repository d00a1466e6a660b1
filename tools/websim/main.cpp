// websim: the stand-in web system. Usage in README.md.
#include "WebSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <thread>

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  QCommandLineParser lParser;
  lParser.setApplicationDescription(QStringLiteral("Stand-in web system for tests and the demo."));
  lParser.addHelpOption();
  const QCommandLineOption lFixtures(QStringLiteral("fixtures"), QStringLiteral("Folder of fixture files."),
                                     QStringLiteral("DIR"));
  const QCommandLineOption lLog(QStringLiteral("log"), QStringLiteral("Request log (JSON lines)."),
                                QStringLiteral("FILE"));
  const QCommandLineOption lServiceKey(QStringLiteral("service-key"),
                                       QStringLiteral("Required serviceKey header; 401 otherwise."),
                                       QStringLiteral("KEY"));
  const QCommandLineOption lCert(QStringLiteral("cert"), QStringLiteral("Certificate (PEM): serve HTTPS."),
                                 QStringLiteral("FILE"));
  const QCommandLineOption lKey(
      QStringLiteral("key"), QStringLiteral("Private key (PEM) of the certificate."), QStringLiteral("FILE"));
  const QCommandLineOption lTls(QStringLiteral("tls-version"), QStringLiteral("1.2 (default) or 1.3."),
                                QStringLiteral("VERSION"), QStringLiteral("1.2"));
  const QCommandLineOption lHost(QStringLiteral("host"), QStringLiteral("Address to bind (127.0.0.1)."),
                                 QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption lPort(QStringLiteral("port"),
                                 QStringLiteral("Port; 0 (default) picks a free one."),
                                 QStringLiteral("PORT"), QStringLiteral("0"));
  const QCommandLineOption lStdin(QStringLiteral("exit-on-stdin-eof"),
                                  QStringLiteral("Stop when standard input closes (tests)."));
  lParser.addOptions({lFixtures, lLog, lServiceKey, lCert, lKey, lTls, lHost, lPort, lStdin});
  lParser.process(lApplication);

  TWebSim::TOptions lOptions;
  // A relative --fixtures folder is resolved against the working directory at start, because
  // Lookup joins it directly with each request path.
  lOptions.Fixtures = QDir(lParser.value(lFixtures)).absolutePath();
  lOptions.Log = lParser.value(lLog);
  lOptions.ServiceKey = lParser.value(lServiceKey);
  lOptions.Cert = lParser.value(lCert);
  lOptions.Key = lParser.value(lKey);
  lOptions.TlsVersion = lParser.value(lTls);
  lOptions.Host = lParser.value(lHost);
  bool lPortOk = false;
  // A non-numeric --port fails toInt, and the check below then rejects it.
  lOptions.Port = lParser.value(lPort).toInt(&lPortOk);
  // Bad arguments end with exit code 2, which sets them apart from a failed bind, which ends with
  // 1.
  if (!lParser.isSet(lFixtures) || !lParser.isSet(lLog) || !lPortOk ||
      lOptions.Cert.isEmpty() != lOptions.Key.isEmpty() ||
      (lOptions.TlsVersion != QLatin1String("1.2") && lOptions.TlsVersion != QLatin1String("1.3")))
  {
    std::fprintf(stderr, "websim: --fixtures and --log are required; --cert and --key go together; "
                         "--tls-version is 1.2 or 1.3\n");
    return 2;
  }

  TWebSim lSim(lOptions);
  QString lError;
  const int lBound = lSim.Bind(lError);
  if (lBound < 0)
  {
    std::fprintf(stderr, "websim: %s\n", qPrintable(lError));
    return 1;
  }
  // The first line of standard output is the port, for the scripts and tests.
  std::printf("%d\n", lBound);
  // Flushed at once because a piped stdout is buffered, and a script waiting for the port line
  // would otherwise stall.
  std::fflush(stdout);

  if (lParser.isSet(lStdin))
  {
    // The thread throws away whatever arrives and waits only for end of input or a read error,
    // e.g. the test closing the pipe. It then ends the process through Exit, which does not wait
    // for kept-alive connections.
    std::thread([&lSim] {
      char lBuffer[256];
      while (std::fread(lBuffer, 1, sizeof lBuffer, stdin) > 0)
      {
      }
      lSim.Exit();
    }).detach();
  }
  // Serves on the main thread; without --exit-on-stdin-eof nothing here calls Stop, so the process
  // runs until it is killed.
  lSim.Run();
  return 0;
}
