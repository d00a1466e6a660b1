#pragma once

#include <QByteArray>

#include <curl/curl.h>

// A libcurl easy handle of the web client, taken for one client and given
// back when it ends. The handles are kept between clients, so that a run of
// the synchronisation (and the next run of the desktop program) goes through
// the connection the first request opened and pays one TLS handshake and one
// name look-up: a handle keeps its open connections, TLS sessions and DNS
// answers. A handle serves one client at a time, on whichever thread the
// client runs; two clients at once get two handles.
//
// A handle only ever serves clients of the server it was first taken for:
// pServer names the scheme, server, port and trusted certificates. A
// connection verified against other certificates is never reused, nor is a
// TLS session resumed under them; the handles of a server no longer asked for
// are closed when another server is.
class TWebHandle
{
public:
  // A handle with every option at its default, its connections kept.
  explicit TWebHandle(const QByteArray& pServer);
  ~TWebHandle();

  TWebHandle(const TWebHandle&) = delete;
  TWebHandle& operator=(const TWebHandle&) = delete;

  CURL* Get() const { return FHandle; }

private:
  QByteArray FServer;
  CURL* FHandle;
};
