// The venue's uplink: every request offers the encodings libcurl decodes, and
// a compressed answer is read as the web system sent it.
#include "config/WebConfig.h"
#include "logging/Logger.h"
#include "support/RawHttpPeer.h"
#include "support/TempProgramFolder.h"
#include "web/PontoVendaResource.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace
{
QByteArray Gzip(const QByteArray& pData)
{
  z_stream lStream{};
  // 16 + 15 window bits: a gzip wrapper around deflate.
  deflateInit2(&lStream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  QByteArray lOut(int(deflateBound(&lStream, uLong(pData.size()))), '\0');
  lStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pData.constData()));
  lStream.avail_in = uInt(pData.size());
  lStream.next_out = reinterpret_cast<Bytef*>(lOut.data());
  lStream.avail_out = uInt(lOut.size());
  deflate(&lStream, Z_FINISH);
  lOut.resize(qsizetype(lStream.total_out));
  deflateEnd(&lStream);
  return lOut;
}

QByteArray PontosVenda(int pCount)
{
  QByteArrayList lItems;
  for (int i = 1; i <= pCount; ++i)
    lItems.append("{\"id\":" + QByteArray::number(i) +
                  ",\"descricao\":\"Bilheteria da entrada principal\",\"situacao\":\"Ativo\"}");
  return "[" + lItems.join(',') + "]";
}
} // namespace

TEST(WebUplinkAnswers, ACompressedAnswerIsReadAsTheWebSystemSentIt)
{
  TTempProgramFolder lFolder;
  const QByteArray lJson = PontosVenda(500);
  const QByteArray lBody = Gzip(lJson);
  ASSERT_LT(lBody.size(), lJson.size() / 10);
  TRawHttpPeer lPeer(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=utf-8\r\nContent-Encoding: gzip\r\n"
      "Content-Length: " +
      QByteArray::number(lBody.size()) + "\r\nConnection: close\r\n\r\n" + lBody);
  lFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=127.0.0.1\r\nWeb.Port=" + QByteArray::number(lPeer.Port()) + "\r\n");
  TWebConfig::FreeInstance();

  const TPontoVendaDTOList lPontos = NewPontoVendaResource()->FindAll();

  ASSERT_EQ(lPontos.size(), 500);
  EXPECT_EQ(lPontos.last().descricao, QStringLiteral("Bilheteria da entrada principal"));
  const QByteArray lRequest = lPeer.Request().toLower();
  EXPECT_TRUE(lRequest.contains("\r\naccept-encoding: ") && lRequest.contains("gzip"))
      << lRequest.constData();
  ReleaseLogger();
}
