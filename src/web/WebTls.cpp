/*
 * Sets a libcurl handle's TLS options one by one and stops at the first that fails. An extra CA
 * file is added through an SSL-context callback that libcurl calls at each handshake.
 */
#include "web/WebTls.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace
{
// Adds the certificates of the extra PEM file to the trust store that libcurl
// has already filled with the system's certificates.
CURLcode AddTrustedFile(CURL*, void* pSslContext, void* pCAFile)
{
  X509_STORE* lStore = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(pSslContext));
  const QByteArray* lFile = static_cast<const QByteArray*>(pCAFile);
  // A null store, or a file that fails to load, makes the handshake fail with a bad-CA-file error.
  if (!lStore || X509_STORE_load_file(lStore, lFile->constData()) != 1)
    return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}
} // namespace

CURLcode ApplyWebTls(CURL* pCurl, const QByteArray& pCAFile)
{
  // One value carries both the minimum and the upper bound: TLS 1.2 up to libcurl's default
  // maximum.
  const long lVersion =
      static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT);
  CURLcode lCode = curl_easy_setopt(pCurl, CURLOPT_SSLVERSION, lVersion);
  if (lCode == CURLE_OK)
    lCode = curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
  if (lCode == CURLE_OK)
    lCode = curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (lCode == CURLE_OK && !pCAFile.isEmpty())
  {
    lCode = curl_easy_setopt(pCurl, CURLOPT_SSL_CTX_FUNCTION, &AddTrustedFile);
    if (lCode == CURLE_OK)
      lCode = curl_easy_setopt(pCurl, CURLOPT_SSL_CTX_DATA, &pCAFile);
  }
  return lCode;
}
