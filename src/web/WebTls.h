#pragma once

#include <QByteArray>

#include <curl/curl.h>

// The web client's TLS rules for any libcurl transfer that talks to the web
// system or fetches what it points at: TLS 1.2 at least (1.3 allowed), the server's certificate
// and host name verified against the system's trusted certificates and, when
// pCAFile is not empty, the certificates of that PEM file as well.
//
// pCAFile is read by libcurl at each handshake, so it must live as long as
// pCurl does. Returns the first libcurl error, CURLE_OK when all applied.
CURLcode ApplyWebTls(CURL* pCurl, const QByteArray& pCAFile);
