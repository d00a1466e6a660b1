#pragma once

#include <QByteArray>
#include <QString>

// The request policy of every transfer the program makes over libcurl (a web
// resource's request, the internet check, the installer's download): how long
// it may take to connect, how long it may go without a byte, whether a hiccup
// is tried again, and what it trusts.
struct TWebTransferPolicy
{
  // The schemes the transfer and any redirect may use.
  QByteArray Protocols = "http,https";
  long ConnectTimeoutMs = 3000;
  // The read time-out, the stall watch: not a byte (less than one a second)
  // for so long gives the transfer up. It limits each wait for data, not the
  // whole transfer.
  long ReadTimeoutSeconds = 600;
  // The whole transfer's limit; 0 for none.
  long TotalTimeoutMs = 0;
  // A request that met a hiccup of the link is tried again (WebRetry).
  bool RetryHiccups = false;
  // Extra trusted certificates (PEM) besides the system's; empty for none.
  QString CAFile;
};
