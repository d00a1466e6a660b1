/*
 * Runs openssl req to write a self-signed P-256 certificate and an unencrypted key, valid two
 * days, into the object's temporary folder. If that fails or takes over 30 s, the test program
 * aborts.
 */
#include "support/web/TestCertificate.h"

#include <QProcess>

TTestCertificate::TTestCertificate(const QString& pAltNames)
{
  QProcess lOpenSsl;
  // Merged channels put openssl's error messages into the text qFatal prints.
  lOpenSsl.setProcessChannelMode(QProcess::MergedChannels);
  lOpenSsl.start(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                  QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=") + pAltNames, QStringLiteral("-keyout"), KeyPath(),
                  QStringLiteral("-out"), CertPath()});
  if (!lOpenSsl.waitForFinished(30000) || lOpenSsl.exitCode() != 0)
    qFatal("openssl could not make a test certificate: %s", lOpenSsl.readAll().constData());
}
