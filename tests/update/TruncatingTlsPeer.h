#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TTestCertificate;

// An https peer on a free loopback port (openssl s_server, TLS 1.2) that
// answers every GET of pName with pAnswer byte for byte and then closes the
// connection, so an answer that announces more than it carries arrives cut
// short, as when the line drops in the middle of a download.
class TTruncatingTlsPeer
{
public:
  TTruncatingTlsPeer(const TTestCertificate& pCertificate, const QString& pName, const QByteArray& pAnswer);
  ~TTruncatingTlsPeer();

  TTruncatingTlsPeer(const TTruncatingTlsPeer&) = delete;
  TTruncatingTlsPeer& operator=(const TTruncatingTlsPeer&) = delete;

  QString Url() const { return FUrl; }

private:
  QTemporaryDir FDir;
  QProcess FProcess;
  QString FUrl;
};
