#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh self-signed certificate with its private key, made with the openssl
// command, valid for the given subject alternative names ("localhost" and
// 127.0.0.1 by default). Trusting it means naming CertPath() as the CA file.
class TTestCertificate
{
public:
  explicit TTestCertificate(const QString& pAltNames = QStringLiteral("DNS:localhost,IP:127.0.0.1"));

  QString CertPath() const { return FDir.filePath(QStringLiteral("cert.pem")); }
  QString KeyPath() const { return FDir.filePath(QStringLiteral("key.pem")); }

private:
  QTemporaryDir FDir;
};
