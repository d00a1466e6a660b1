/*
 * Runs openssl s_server as a child process that answers over TLS 1.2 with one prepared raw HTTP
 * answer, on a loopback port the system picks. The constructor writes the answer into the
 * temporary folder, starts the server there and reads its output until the ACCEPT line gives the
 * port for the URL. The destructor kills the process.
 */
#include "update/TruncatingTlsPeer.h"

#include "support/web/TestCertificate.h"

#include <QFile>
#include <QRegularExpression>

TTruncatingTlsPeer::TTruncatingTlsPeer(const TTestCertificate& pCertificate, const QString& pName,
                                       const QByteArray& pAnswer)
{
  QFile lFile(FDir.filePath(pName));
  // A short write would serve other bytes than the test asked for, so it aborts just as a failed
  // open does.
  if (!lFile.open(QIODevice::WriteOnly) || lFile.write(pAnswer) != pAnswer.size())
    qFatal("cannot write the answer of the peer");
  lFile.close();

  // -HTTP serves files of the working folder as complete raw answers.
  FProcess.setWorkingDirectory(FDir.path());
  // Merged channels let the ACCEPT line be found whichever stream openssl prints it on.
  FProcess.setProcessChannelMode(QProcess::MergedChannels);
  FProcess.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_server"), QStringLiteral("-tls1_2"), QStringLiteral("-cert"),
                  pCertificate.CertPath(), QStringLiteral("-key"), pCertificate.KeyPath(),
                  QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"), QStringLiteral("-HTTP")});
  static const QRegularExpression lAccept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
  QByteArray lOutput;
  QRegularExpressionMatch lMatch;
  // The match runs before each wait, so output already read is checked first. The loop stops when
  // no output comes within 10 s or the process has ended.
  while (!(lMatch = lAccept.match(QString::fromLatin1(lOutput))).hasMatch() &&
         FProcess.waitForReadyRead(10000))
  {
    lOutput += FProcess.readAll();
  }
  if (!lMatch.hasMatch())
    qFatal("openssl s_server did not start: %s", lOutput.constData());
  FUrl = QStringLiteral("https://127.0.0.1:%1/%2").arg(lMatch.captured(1), pName);
}

TTruncatingTlsPeer::~TTruncatingTlsPeer()
{
  FProcess.kill();
  FProcess.waitForFinished(5000);
}
