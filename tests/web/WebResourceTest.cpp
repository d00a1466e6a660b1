
/*
 * Checks the web resources end to end against a local web simulator and a raw HTTP peer: the URL,
 * headers and body each request puts on the wire, the method and path of every operation, argument
 * checks that fail before any request, how each status and body becomes a result or an exception,
 * and what transport failures and the status probe yield. Each test writes VaduWeb.properties into
 * a temporary folder and frees the config instance so the resource factories use that address, and
 * Outcome turns every call into comparable text.
 */
#include "config/WebConfig.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/Failure.h"
#include "support/RawHttpPeer.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"
#include "web/CaixaResource.h"
#include "web/DTOJson.h"
#include "web/EquipamentoResource.h"
#include "web/EventoResource.h"
#include "web/FichaReimpressaoResource.h"
#include "web/FichaResource.h"
#include "web/IngressoReimpressaoResource.h"
#include "web/PontoVendaResource.h"
#include "web/RESTfulClient.h"
#include "web/ServidorResource.h"
#include "web/StatusResource.h"
#include "web/VendaResource.h"
#include "web/VersaoResource.h"
#include "web/WebExceptions.h"
#include "web/WebRetry.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{

// What a call came to: "ok", "none" (a single read without result) or the
// class and message of the exception it raised.
QString Outcome(const std::function<bool()>& pCall)
{
  // If pCall throws, lFound stays false, but the failure text is returned before lFound is read.
  bool lFound = false;
  const QString lFailure = FailureOf([&] { lFound = pCall(); });
  if (!lFailure.isEmpty())
    return lFailure;
  // A call that finishes but reports false reads "none", e.g. a single read whose optional is
  // empty.
  return lFound ? QStringLiteral("ok") : QStringLiteral("none");
}

// Writes host, port, application path and service key, then frees the config instance so the next
// call reads them; an empty pServiceKey leaves the key unset.
void WriteWebConfig(const TTempProgramFolder& pFolder, const QByteArray& pHost, int pPort,
                    const QByteArray& pAppPath = QByteArray(),
                    const QByteArray& pServiceKey = CTestServiceKey.toUtf8())
{
  pFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=" + pHost + "\r\nWeb.Port=" + QByteArray::number(pPort) +
                        "\r\nWeb.AppPath=" + pAppPath + "\r\nWeb.ServiceKey=" + pServiceKey + "\r\n");
  TWebConfig::FreeInstance();
}

// Every field is fixed except id and value; pCents 2550 is written to the body as 25.5.
TFichaVendaDTO FichaVenda(qint64 pFichaId, qint64 pCents)
{
  TFichaVendaDTO lVenda;
  lVenda.eventoId = 10;
  lVenda.fichaId = pFichaId;
  lVenda.valor = TMoney::FromCents(pCents);
  lVenda.dtHr = QStringLiteral("24/06/2026 21:05:00");
  lVenda.ean = QStringLiteral("2000000000017");
  lVenda.equipamentoId = 3;
  return lVenda;
}

// Fixture with a simulator that requires the test key, configured into its own temporary folder.
class WebResourceTest : public testing::Test
{
protected:
  WebResourceTest() : FSim(TWebSimulator::TOptions{CTestServiceKey}) { FSim.Configure(FFolder); }
  // Releases the logger some tests configure, so the next test starts without one.
  ~WebResourceTest() override { ReleaseLogger(); }

  TTempProgramFolder FFolder;
  TWebSimulator FSim;
};

// --- What goes on the wire --------------------------------------------------

struct TUrlCase
{
  const char* Name;
  QByteArray HostPrefix; // before 127.0.0.1
  QByteArray AppPath;
  QByteArray RequestLine;
};

void PrintTo(const TUrlCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebUrlComposition : public testing::TestWithParam<TUrlCase>
{
};

TEST_P(WebUrlComposition, SchemeServerPortAppPathAndResourcePath)
{
  TTempProgramFolder lFolder;
  TRawHttpPeer lPeer;
  WriteWebConfig(lFolder, GetParam().HostPrefix + "127.0.0.1", lPeer.Port(), GetParam().AppPath);
  EXPECT_TRUE(NewStatusResource()->Online());
  const QByteArray lRequest = lPeer.Request();
  // The resource path joins the app path with no doubled or missing slash, for both "/vadu/api"
  // and "/v2".
  EXPECT_TRUE(lRequest.startsWith(GetParam().RequestLine + "\r\n")) << lRequest.constData();
  // The Host header carries the explicit port and never the scheme prefix.
  EXPECT_TRUE(lRequest.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(lPeer.Port()) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebUrlComposition,
    testing::Values(TUrlCase{"no_scheme", "", "", "GET /rest/status HTTP/1.1"},
                    TUrlCase{"http_scheme", "http://", "", "GET /rest/status HTTP/1.1"},
                    TUrlCase{"app_path", "http://", "/vadu/api", "GET /vadu/api/rest/status HTTP/1.1"},
                    TUrlCase{"app_path_without_scheme", "", "/v2", "GET /v2/rest/status HTTP/1.1"}),
    TCaseName());

// The port is written even when it is the scheme's default: https with 443 keeps ":443", and a
// host without a scheme gets http.
TEST(WebUrl, PortIsAlwaysWrittenAndSchemeSplitOff)
{
  TRESTfulClient::TSettings lSettings;
  lSettings.Host = QStringLiteral("https://web.example.com");
  lSettings.Port = 443;
  // The settings take the scheme as part of Host; Url splits it off and puts the port after the
  // host.
  TRESTfulClient lClient(lSettings);
  lClient.SetResource(QStringLiteral("/app/rest/status"));
  EXPECT_EQ(lClient.Url(), QStringLiteral("https://web.example.com:443/app/rest/status"));

  lSettings.Host = QStringLiteral("web.example.com");
  lSettings.Port = 80;
  TRESTfulClient lPlain(lSettings);
  lPlain.SetResource(QStringLiteral("/rest/status"));
  EXPECT_EQ(lPlain.Url(), QStringLiteral("http://web.example.com:80/rest/status"));
}

// A POST to a raw peer is checked byte by byte: request line, JSON Accept and Content-Type, the
// service key, an Accept-Encoding line, no Expect line, and a body equal to WriteDTOList of the
// list sent.
TEST(WebWire, EveryRequestCarriesTheJsonTypesAndTheServiceKeyAndNoCompression)
{
  TTempProgramFolder lFolder;
  // The raw peer records the exact bytes, so header spelling and line endings are checked as sent.
  TRawHttpPeer lPeer;
  WriteWebConfig(lFolder, "127.0.0.1", lPeer.Port());
  NewFichaResource()->Send({FichaVenda(1, 100)});
  const QByteArray lRequest = lPeer.Request();
  // lHeaderEnd points at the blank line: keeping 2 more bytes leaves the last header's CRLF so the
  // "\r\n...\r\n" searches match it, and the body starts 4 bytes after it.
  const qsizetype lHeaderEnd = lRequest.indexOf("\r\n\r\n");
  const QByteArray lHeaders = lRequest.left(lHeaderEnd + 2);
  EXPECT_TRUE(lHeaders.startsWith("POST /rest/ficha-venda/add HTTP/1.1\r\n"));
  EXPECT_TRUE(lHeaders.contains("\r\nAccept: application/json;charset=utf-8\r\n"));
  EXPECT_TRUE(lHeaders.contains("\r\nContent-Type: application/json;charset=utf-8\r\n"));
  EXPECT_TRUE(lHeaders.contains("\r\nserviceKey: " + CTestServiceKey.toUtf8() + "\r\n"));
  EXPECT_TRUE(lHeaders.toLower().contains("\r\naccept-encoding: ")) << "compressed answers are welcome";
  // With no Expect line the body follows the headers at once instead of waiting for a 100
  // Continue.
  EXPECT_FALSE(lHeaders.toLower().contains("expect:"));
  EXPECT_EQ(lRequest.mid(lHeaderEnd + 4), WriteDTOList(TFichaVendaDTOList{FichaVenda(1, 100)}));
}

// An empty Web.ServiceKey sends no serviceKey header at all, not an empty one; lowering the
// request makes the check ignore case.
TEST(WebWire, WithoutServiceKeyTheHeaderIsLeftOut)
{
  TTempProgramFolder lFolder;
  TRawHttpPeer lPeer;
  WriteWebConfig(lFolder, "127.0.0.1", lPeer.Port(), "", "");
  NewStatusResource()->Online();
  EXPECT_FALSE(lPeer.Request().toLower().contains("servicekey"));
}

// One case: a call with an unusual key or id and the request line it must produce.
struct TSegmentCase
{
  const char* Name;
  std::function<void()> Call;
  QByteArray RequestLine;
};

void PrintTo(const TSegmentCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebPathSegments : public testing::TestWithParam<TSegmentCase>
{
};

TEST_P(WebPathSegments, KeysAreOneEncodedSegmentAndIdsSignedDecimals)
{
  TTempProgramFolder lFolder;
  // The peer gives every call the same 200 answer with body {}.
  TRawHttpPeer lPeer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  WriteWebConfig(lFolder, "127.0.0.1", lPeer.Port());
  try
  {
    GetParam().Call();
  }
  catch (const Exception&)
  {
    // The peer's fixed answer need not suit the operation; only the request matters.
  }
  EXPECT_TRUE(lPeer.Request().startsWith(GetParam().RequestLine + "\r\n")) << lPeer.Request().constData();
}

// Keys are percent-encoded as one segment: space, slash, ? and # become %20, %2F, %3F and %23,
// UTF-8 bytes are escaped, and ".." goes out as is; ids are signed decimals, so -5 and 0 are sent
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebPathSegments,
    testing::Values(
        TSegmentCase{"alphanumeric_key", [] { NewServidorResource()->Find(QStringLiteral("AbC123xyz")); },
                     "GET /rest/servidor/AbC123xyz HTTP/1.1"},
        TSegmentCase{"key_with_slash_space_query",
                     [] { NewServidorResource()->Find(QStringLiteral("a b/c?d#e")); },
                     "GET /rest/servidor/a%20b%2Fc%3Fd%23e HTTP/1.1"},
        TSegmentCase{"dot_dot_key", [] { NewServidorResource()->Find(QStringLiteral("..")); },
                     "GET /rest/servidor/.. HTTP/1.1"},
        TSegmentCase{"non_ascii_key", [] { NewEquipamentoResource()->Find(QStringLiteral("çã")); },
                     "GET /rest/equipamento/%C3%A7%C3%A3 HTTP/1.1"},
        TSegmentCase{"negative_id", [] { NewEventoResource()->CheckSituacao(QStringLiteral("K"), -5); },
                     "GET /rest/eventos/K/situacao/-5 HTTP/1.1"},
        TSegmentCase{"zero_event_id_sent", [] { NewVendaResource()->FindAll(0); },
                     "GET /rest/venda/evento/0 HTTP/1.1"}),
    TCaseName());

// --- Every operation's request ------------------------------------------------

struct TOperationCase
{
  const char* Name;
  std::function<void()> Call;
  const char* Method;
  const char* Path;
};

void PrintTo(const TOperationCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebOperations : public WebResourceTest, public testing::WithParamInterface<TOperationCase>
{
};

// With app path /app every expected path starts with /app; exactly one request must arrive, with
// the case's method, its path and the service key.
TEST_P(WebOperations, SendsItsMethodToItsPath)
{
  // Configuring again with /app rewrites the settings the fixture wrote.
  FSim.Configure(FFolder, QStringLiteral("/app"));
  try
  {
    GetParam().Call();
  }
  catch (const EVaduWebContentNotFound&)
  {
    // Reads without a fixture find nothing; only the request matters here.
  }
  const QList<TWebSimRequest> lRequests = FSim.Requests();
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_EQ(lRequests[0].Method, QLatin1String(GetParam().Method));
  EXPECT_EQ(lRequests[0].Path, QLatin1String(GetParam().Path));
  // The service key header is checked on every operation, reads and sends alike.
  EXPECT_EQ(lRequests[0].Headers.value(QStringLiteral("servicekey")), CTestServiceKey);
}

// Sent verbatim in paths, e.g. /app/rest/eventos/KEY1.
const QString CKey = QStringLiteral("KEY1");

// Reads and the status probe are GETs, sends are POSTs; Send with a key posts to venda/<key>
// instead of venda/add, and each application enum value maps to its own versao path segment.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebOperations,
    testing::Values(
        TOperationCase{"FindAllByPontoVenda", [] { NewEventoResource()->FindAllByPontoVenda(CKey); }, "GET",
                       "/app/rest/eventos/KEY1"},
        TOperationCase{"FindAllByServidor", [] { NewEventoResource()->FindAllByServidor(CKey); }, "GET",
                       "/app/rest/eventos/servidor/KEY1"},
        TOperationCase{"FindAllByEquipamento", [] { NewEventoResource()->FindAllByEquipamento(CKey); }, "GET",
                       "/app/rest/eventos/equipamento/KEY1"},
        TOperationCase{"CheckSituacao", [] { NewEventoResource()->CheckSituacao(CKey, 7); }, "GET",
                       "/app/rest/eventos/KEY1/situacao/7"},
        TOperationCase{"CheckSituacaoIngresso", [] { NewEventoResource()->CheckSituacaoIngresso(CKey, 8); },
                       "GET", "/app/rest/eventos/KEY1/ingresso/situacao/8"},
        TOperationCase{"PontoVendaFind", [] { NewPontoVendaResource()->Find(CKey); }, "GET",
                       "/app/rest/ponto-venda/KEY1"},
        TOperationCase{"PontoVendaFindAll", [] { NewPontoVendaResource()->FindAll(); }, "GET",
                       "/app/rest/ponto-venda/all"},
        TOperationCase{"ServidorFind", [] { NewServidorResource()->Find(CKey); }, "GET",
                       "/app/rest/servidor/KEY1"},
        TOperationCase{"VendaFindAll", [] { NewVendaResource()->FindAll(12); }, "GET",
                       "/app/rest/venda/evento/12"},
        TOperationCase{"EquipamentoFind", [] { NewEquipamentoResource()->Find(CKey); }, "GET",
                       "/app/rest/equipamento/KEY1"},
        TOperationCase{"VersaoServer",
                       [] { NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appServer); }, "GET",
                       "/app/rest/versao/VaduServer"},
        TOperationCase{"VersaoPDV", [] { NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appPDV); },
                       "GET", "/app/rest/versao/VaduPDV"},
        TOperationCase{"VersaoCheckin",
                       [] { NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appCheckin); }, "GET",
                       "/app/rest/versao/VaduCheckin"},
        TOperationCase{"VersaoTicket",
                       [] { NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appTicket); }, "GET",
                       "/app/rest/versao/VaduTicket"},
        TOperationCase{"Status", [] { NewStatusResource()->Online(); }, "GET", "/app/rest/status"},
        TOperationCase{"VendaSendWithKey", [] { NewVendaResource()->Send(CKey, {TVendaDTO()}); }, "POST",
                       "/app/rest/venda/KEY1"},
        TOperationCase{"VendaSend", [] { NewVendaResource()->Send({TVendaDTO()}); }, "POST",
                       "/app/rest/venda/add"},
        TOperationCase{"CaixaSend", [] { NewCaixaResource()->Send({TCaixaDTO()}); }, "POST",
                       "/app/rest/caixa/add"},
        TOperationCase{"CaixaSendControle", [] { NewCaixaResource()->SendControle({TCaixaControleDTO()}); },
                       "POST", "/app/rest/caixa/controle/add"},
        TOperationCase{"FichaSend", [] { NewFichaResource()->Send({TFichaVendaDTO()}); }, "POST",
                       "/app/rest/ficha-venda/add"},
        TOperationCase{"FichaReimpressaoSend",
                       [] { NewFichaReimpressaoResource()->Send({TFichaReimpressaoDTO()}); }, "POST",
                       "/app/rest/ficha-reimpressao"},
        TOperationCase{"IngressoReimpressaoSend",
                       [] { NewIngressoReimpressaoResource()->Send({TIngressoReimpressaoDTO()}); }, "POST",
                       "/app/rest/ingresso-reimpressao"},
        TOperationCase{"EquipamentoSendCaixa",
                       [] { NewEquipamentoResource()->SendCaixa({TEquipamentoCaixaDTO()}); }, "POST",
                       "/app/rest/equipamento/caixas/add"}),
    TCaseName());

// --- Argument checks -----------------------------------------------------------

struct TCheckCase
{
  const char* Name;
  std::function<void()> Call;
  QString Message;
};

void PrintTo(const TCheckCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebArgumentChecks : public WebResourceTest, public testing::WithParamInterface<TCheckCase>
{
};

// The call's result is discarded by returning true; only the exception text counts, and the
// simulator must record no request.
TEST_P(WebArgumentChecks, FailBeforeAnyRequest)
{
  EXPECT_EQ(Outcome([] {
              GetParam().Call();
              return true;
            }),
            QStringLiteral("EVaduWebException: ") + GetParam().Message);
  // The request list stays empty only if the check ran before any connection was made.
  EXPECT_TRUE(FSim.Requests().isEmpty());
}

// Shared by every check on an empty point-of-sale key.
const QString CMsgPdvKey = QStringLiteral("A ApiKey do ponto de venda não foi localizada!");

// With both key and id bad the key is checked first (the KeyFirst cases); an id of 0 counts as not
// given; each empty list fails with a message naming that list.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebArgumentChecks,
    testing::Values(
        TCheckCase{"FindAllByPontoVenda", [] { NewEventoResource()->FindAllByPontoVenda(QString()); },
                   CMsgPdvKey},
        TCheckCase{"FindAllByServidor", [] { NewEventoResource()->FindAllByServidor(QString()); },
                   QStringLiteral("A ApiKey do servidor não foi localizada!")},
        TCheckCase{"FindAllByEquipamento", [] { NewEventoResource()->FindAllByEquipamento(QString()); },
                   QStringLiteral("A ApiKey do equipamento não foi localizada!")},
        TCheckCase{"CheckSituacaoKeyFirst", [] { NewEventoResource()->CheckSituacao(QString(), 0); },
                   CMsgPdvKey},
        TCheckCase{"CheckSituacaoId", [] { NewEventoResource()->CheckSituacao(CKey, 0); },
                   QStringLiteral("O identificador do evento não foi informado!")},
        TCheckCase{"CheckSituacaoIngressoId", [] { NewEventoResource()->CheckSituacaoIngresso(CKey, 0); },
                   QStringLiteral("O identificador do ingresso não foi informado!")},
        TCheckCase{"PontoVendaFind", [] { NewPontoVendaResource()->Find(QString()); }, CMsgPdvKey},
        TCheckCase{"ServidorFind", [] { NewServidorResource()->Find(QString()); },
                   QStringLiteral("A ApiKey do servidor não foi localizada!")},
        TCheckCase{"EquipamentoFind", [] { NewEquipamentoResource()->Find(QString()); },
                   QStringLiteral("A ApiKey do equipamento não foi localizada!")},
        TCheckCase{"VendaSendKeyFirst", [] { NewVendaResource()->Send(QString(), {}); }, CMsgPdvKey},
        TCheckCase{"VendaSendWithKeyEmpty", [] { NewVendaResource()->Send(CKey, {}); },
                   QStringLiteral("A lista de ingressos vendidos esta vazia!")},
        TCheckCase{"VendaSendEmpty", [] { NewVendaResource()->Send(TVendaDTOList()); },
                   QStringLiteral("A lista de ingressos vendidos esta vazia!")},
        TCheckCase{"CaixaSendEmpty", [] { NewCaixaResource()->Send({}); },
                   QStringLiteral("A lista de caixas realizados esta vazia!")},
        TCheckCase{"CaixaSendControleEmpty", [] { NewCaixaResource()->SendControle({}); },
                   QStringLiteral("A lista de controles de caixas realizados esta vazia!")},
        TCheckCase{"FichaSendEmpty", [] { NewFichaResource()->Send({}); },
                   QStringLiteral("A lista de fichas vendidas esta vazia!")},
        TCheckCase{"FichaReimpressaoEmpty", [] { NewFichaReimpressaoResource()->Send({}); },
                   QStringLiteral("A lista de reimpressões esta vazia!")},
        TCheckCase{"IngressoReimpressaoEmpty", [] { NewIngressoReimpressaoResource()->Send({}); },
                   QStringLiteral("A lista de reimpressões esta vazia!")},
        TCheckCase{"EquipamentoSendCaixaEmpty", [] { NewEquipamentoResource()->SendCaixa({}); },
                   QStringLiteral("A lista de caixas de equipamentos esta vazia!")}),
    TCaseName());

// --- Response rules --------------------------------------------------------------

enum class TKind
{
  List,        // IPontoVendaResource.FindAll
  Single,      // IServidorResource.Find
  ListRuleOne, // IEventoResource.CheckSituacao: one object, list read rule
  Send,        // ICaixaResource.Send
  Reprint      // IFichaReimpressaoResource.Send
};

// One status rule case: the operation kind, the status and body the simulator answers with, and
// the expected outcome text.
struct TRuleCase
{
  const char* Name;
  TKind Kind;
  int Status;
  QByteArray Body;
  QString Outcome;
};

void PrintTo(const TRuleCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

// Retry pauses are zeroed for the whole fixture, so retried statuses cost no time.
class WebResponseRules : public WebResourceTest, public testing::WithParamInterface<TRuleCase>
{
protected:
  // A 503 is tried again (UplinkTest); its last answer is the one the rule sees.
  const TWebRetryScope FNoPauses{
      {{std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(0)}, {}}};
};

// Picks the path and call for the kind; each call returns true only when the result matches the
// fixture, so Outcome reads "ok", "none" or the failure.
TEST_P(WebResponseRules, StatusGivesResultOrError)
{
  const TRuleCase& lCase = GetParam();
  // lCall and lPath are set by exactly one branch of the switch, which covers all five kinds.
  std::function<bool()> lCall;
  QString lPath;
  switch (lCase.Kind)
  {
  case TKind::List:
    lPath = QStringLiteral("/rest/ponto-venda/all");
    // True only when exactly the one array item was read.
    lCall = [] { return NewPontoVendaResource()->FindAll().size() == 1; };
    break;
  case TKind::Single:
    lPath = QStringLiteral("/rest/servidor/K");
    // An empty optional reads as "none", the 404 result of single reads.
    lCall = [] { return NewServidorResource()->Find(QStringLiteral("K")).has_value(); };
    break;
  case TKind::ListRuleOne:
    lPath = QStringLiteral("/rest/eventos/K/situacao/3");
    // One object is read, but the status rule is the list rule, so a 404 raises instead of giving
    // no result.
    lCall = [] { return NewEventoResource()->CheckSituacao(QStringLiteral("K"), 3).descricao == "Aberto"; };
    break;
  case TKind::Send:
    lPath = QStringLiteral("/rest/caixa/add");
    // Sends return nothing; reaching the return means the status was accepted.
    lCall = [] {
      NewCaixaResource()->Send({TCaixaDTO()});
      return true;
    };
    break;
  case TKind::Reprint:
    lPath = QStringLiteral("/rest/ficha-reimpressao");
    lCall = [] {
      NewFichaReimpressaoResource()->Send({TFichaReimpressaoDTO()});
      return true;
    };
    break;
  }
  // Every answer declares UTF-8 JSON, so only status and body vary.
  FSim.SetResponse(
      lPath, lCase.Status, lCase.Body,
      {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json;charset=utf-8")}});
  // Compared as text, e.g. list_409 expects CInternal followed by "conflito".
  EXPECT_EQ(Outcome(lCall), lCase.Outcome);
}

// Prefix of internal-error messages; the answer body is appended, and an empty body leaves the
// prefix alone.
const QString CInternal = QStringLiteral("EVaduWebInternalError: Erro interno do servidor web! Erro: ");
const QString CUnauthorized =
    QStringLiteral("EVaduWebUnauthorized: Você não possui permissão para acessar o sistema web!");
const QString CNotFound = QStringLiteral("EVaduWebContentNotFound: Nenhuma informação foi localizada!");

// Reads accept only 200: 201 and 409 are internal errors carrying the body, 204 an internal error
// with none, 401 unauthorized; 404 is not-found for lists but "none" for single reads. Sends
// accept 200 and 409. A reprint's 404 has its own message, and malformed 200 bodies raise
// EVaduWebConverter.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebResponseRules,
    testing::Values(TRuleCase{"list_200", TKind::List, 200, R"([{"id":1}])", "ok"},
                    TRuleCase{"list_201", TKind::List, 201, R"([{"id":1}])", CInternal + R"([{"id":1}])"},
                    TRuleCase{"list_204", TKind::List, 204, "", CInternal},
                    TRuleCase{"list_401", TKind::List, 401, "", CUnauthorized},
                    TRuleCase{"list_404", TKind::List, 404, "nada", CNotFound},
                    TRuleCase{"list_409", TKind::List, 409, "conflito", CInternal + "conflito"},
                    TRuleCase{"list_500", TKind::List, 500, "falhou", CInternal + "falhou"},
                    TRuleCase{"list_200_not_array", TKind::List, 200, "{}",
                              "EVaduWebConverter: Erro de conversão de dados: Invalid class typecast"},
                    TRuleCase{"single_200", TKind::Single, 200, R"({"id":1})", "ok"},
                    TRuleCase{"single_404_no_result", TKind::Single, 404, "nada", "none"},
                    TRuleCase{"single_401", TKind::Single, 401, "", CUnauthorized},
                    TRuleCase{"single_409", TKind::Single, 409, "c", CInternal + "c"},
                    TRuleCase{"single_503", TKind::Single, 503, "fora", CInternal + "fora"},
                    TRuleCase{"single_200_empty", TKind::Single, 200, "",
                              "EVaduWebConverter: Erro de conversão de dados: JSONObject not assigned"},
                    TRuleCase{
                        "single_200_bad_flag", TKind::Single, 200, R"({"equipamentos":[{"cortesia":"S"}]})",
                        "EVaduWebConverter: Erro de conversão de dados: Invalid value for property cortesia"},
                    TRuleCase{"situacao_200", TKind::ListRuleOne, 200, R"({"descricao":"Aberto"})", "ok"},
                    TRuleCase{"situacao_404", TKind::ListRuleOne, 404, "", CNotFound},
                    TRuleCase{"send_200", TKind::Send, 200, "", "ok"},
                    TRuleCase{"send_409", TKind::Send, 409, "duplicado", "ok"},
                    TRuleCase{"send_201", TKind::Send, 201, "criado", CInternal + "criado"},
                    TRuleCase{"send_204", TKind::Send, 204, "", CInternal},
                    TRuleCase{"send_401", TKind::Send, 401, "", CUnauthorized},
                    TRuleCase{"send_404", TKind::Send, 404, "", CNotFound},
                    TRuleCase{"send_500", TKind::Send, 500, "erro", CInternal + "erro"},
                    TRuleCase{"reprint_404", TKind::Reprint, 404, "",
                              "EVaduWebContentNotFound: Recurso não foi localizado!"},
                    TRuleCase{"reprint_409", TKind::Reprint, 409, "", "ok"}),
    TCaseName());

// The simulator requires the test key: a wrong key and an empty key both give unauthorized, and
// configuring with the simulator's own settings succeeds again.
TEST_F(WebResourceTest, WrongOrMissingServiceKeyIsUnauthorized)
{
  FSim.SetJson(QStringLiteral("/rest/ponto-venda/all"), "[]");
  // Same host and port as the simulator; only the key differs.
  WriteWebConfig(FFolder, FSim.Host().toUtf8(), FSim.Port(), "", "outra-chave");
  EXPECT_EQ(Outcome([] { return NewPontoVendaResource()->FindAll().isEmpty(); }), CUnauthorized);
  // With an empty key the header is left out, which the simulator refuses too.
  WriteWebConfig(FFolder, FSim.Host().toUtf8(), FSim.Port(), "", "");
  EXPECT_EQ(Outcome([] { return NewPontoVendaResource()->FindAll().isEmpty(); }), CUnauthorized);
  FSim.Configure(FFolder);
  // Reads "ok" because the empty list makes isEmpty true.
  EXPECT_EQ(Outcome([] { return NewPontoVendaResource()->FindAll().isEmpty(); }), QStringLiteral("ok"));
}

// Port + 65536 must still reach the simulator, so only the low 16 bits of the port are used; a
// version without sha256 leaves it empty.
TEST_F(WebResourceTest, PortUsesItsLow16Bits)
{
  FSim.SetJson(QStringLiteral("/rest/versao/VaduServer"), R"({"versao":"2.1.0.0","link":"http://x/y.exe"})");
  WriteWebConfig(FFolder, FSim.Host().toUtf8(), FSim.Port() + 65536);
  // The version is read through the port written above, not the simulator's own number.
  const std::optional<TVersaoDTO> lVersao = NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appServer);
  ASSERT_TRUE(lVersao.has_value());
  EXPECT_EQ(lVersao->versao, QStringLiteral("2.1.0.0"));
  EXPECT_EQ(lVersao->link, QStringLiteral("http://x/y.exe"));
  EXPECT_TRUE(lVersao->sha256.isEmpty());
}

// --- Bodies --------------------------------------------------------------------

TEST_F(WebResourceTest, SendPostsExactlyTheListAsJson)
{
  // Cents 2550, 1000 and 10 must appear as 25.5, 10 and 0.1, with the fields in this order and the
  // slashes in the date escaped as \/.
  NewFichaResource()->Send({FichaVenda(1, 2550), FichaVenda(2, 1000), FichaVenda(3, 10)});
  const QList<TWebSimRequest> lRequests = FSim.Requests();
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_EQ(
      lRequests[0].Body,
      QByteArray(
          R"([{"eventoId":10,"fichaId":1,"valor":25.5,"dtHr":"24\/06\/2026 21:05:00","ean":"2000000000017","equipamentoId":3},)"
          R"({"eventoId":10,"fichaId":2,"valor":10,"dtHr":"24\/06\/2026 21:05:00","ean":"2000000000017","equipamentoId":3},)"
          R"({"eventoId":10,"fichaId":3,"valor":0.1,"dtHr":"24\/06\/2026 21:05:00","ean":"2000000000017","equipamentoId":3}])"));
  // The header is looked up by its lower-case name.
  EXPECT_EQ(lRequests[0].Headers.value(QStringLiteral("content-type")),
            QStringLiteral("application/json;charset=utf-8"));
}

TEST_F(WebResourceTest, SaleSendLeavesOutEmptyPromoterTextsAndEscapes)
{
  TVendaDTO lVenda;
  lVenda.eventoId = 1;
  lVenda.ingressoId = 2;
  lVenda.pontoVendaId = 3;
  lVenda.ean = QStringLiteral("a/b");
  lVenda.valor = TMoney::FromCents(2550);
  lVenda.origem = QStringLiteral("São Paulo");
  // One sale, one request; its body is compared whole below.
  NewVendaResource()->Send({lVenda});
  ASSERT_EQ(FSim.Requests().size(), 1);
  EXPECT_EQ(FSim.Requests()[0].Body,
            QByteArray(
                R"([{"eventoId":1,"ingressoId":2,"pontoVendaId":3,"ean":"a\/b","valor":25.5,"checkin":false,)"
                R"("origem":"S\u00E3o Paulo","qtdeEntrada":0}])"));
}

TEST_F(WebResourceTest, ListReadReturnsEveryItemInOrder)
{
  // The second item gives qtdeEntrada as the string "3", which must still read as the number 3;
  // dates come back with their escaped slashes undone.
  FSim.SetJson(QStringLiteral("/rest/venda/evento/12"),
               R"([{"eventoId":12,"ean":"1","valor":25.5,"checkin":true,"dtHr":"01\/02\/2026 10:00:00"},)"
               R"({"eventoId":12,"ean":"2","valor":10,"checkin":false,"qtdeEntrada":"3"}])");
  const TVendaDTOList lVendas = NewVendaResource()->FindAll(12);
  ASSERT_EQ(lVendas.size(), 2);
  EXPECT_EQ(lVendas[0].ean, QStringLiteral("1"));
  // 25.5 in the body must equal 2550 cents.
  EXPECT_EQ(lVendas[0].valor, TMoney::FromCents(2550));
  EXPECT_TRUE(lVendas[0].checkin);
  EXPECT_EQ(lVendas[0].dtHr, QStringLiteral("01/02/2026 10:00:00"));
  EXPECT_EQ(lVendas[1].qtdeEntrada, 3);
}

// The body is decoded by the charset in Content-Type: ISO-8859-1 byte E3 reads as ã, JSON with no
// charset is read as UTF-8, and a windows-1252 error body reaches the message decoded.
TEST_F(WebResourceTest, BodiesAreDecodedWithTheNamedCharset)
{
  FSim.SetResponse(
      QStringLiteral("/rest/servidor/K"), 200, "{\"descricao\":\"S\xe3o Jo\xe3o\"}",
      {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=ISO-8859-1")}});
  const std::optional<TServidorDTO> lServidor = NewServidorResource()->Find(QStringLiteral("K"));
  ASSERT_TRUE(lServidor.has_value());
  // The ISO-8859-1 bytes are decoded as named, not taken as broken UTF-8.
  EXPECT_EQ(lServidor->descricao, QStringLiteral("São João"));

  FSim.SetResponse(QStringLiteral("/rest/servidor/K"), 200, "{\"descricao\":\"S\xc3\xa3o\"}",
                   {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}});
  // Without a charset parameter the bytes C3 A3 are read as UTF-8 ã.
  EXPECT_EQ(NewServidorResource()->Find(QStringLiteral("K"))->descricao, QStringLiteral("São"));

  FSim.SetResponse(
      QStringLiteral("/rest/caixa/add"), 500, "falha na opera\xe7\xe3o",
      {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain;charset=windows-1252")}});
  // The 500 body becomes the message after CInternal, with E7 E3 decoded as ç and ã.
  EXPECT_EQ(Outcome([] {
              NewCaixaResource()->Send({TCaixaDTO()});
              return true;
            }),
            CInternal + QStringLiteral("falha na operação"));
}

// A GET answered by 302 is followed to the Location path, and sha256 is read when the body gives
// it.
TEST_F(WebResourceTest, RedirectsAreFollowed)
{
  FSim.SetResponse(QStringLiteral("/rest/versao/VaduPDV"), 302, "",
                   {{QByteArrayLiteral("Location"), QByteArrayLiteral("/rest/versao/movida")}});
  FSim.SetJson(QStringLiteral("/rest/versao/movida"), R"({"versao":"3.0","sha256":"ab12"})");
  const std::optional<TVersaoDTO> lVersao = NewVersaoResource()->FindUltimaVersao(TVaduAplicacao::appPDV);
  ASSERT_TRUE(lVersao.has_value());
  EXPECT_EQ(lVersao->versao, QStringLiteral("3.0"));
  EXPECT_EQ(lVersao->sha256, QStringLiteral("ab12"));
}

// The simulator answers ".." with 400 instead of resolving it to another fixture, and the client
// reports that as an internal error with an empty body.
TEST_F(WebResourceTest, StandInServesNothingOutsideItsFixtures)
{
  FSim.SetJson(QStringLiteral("/rest/servidor/segredo"), R"({"id":1})");
  EXPECT_EQ(Outcome([] { return NewServidorResource()->Find(QStringLiteral("..")).has_value(); }), CInternal);
  ASSERT_EQ(FSim.Requests().size(), 1);
  // The 400 is the status the simulator recorded for that one request.
  EXPECT_EQ(FSim.Requests()[0].Status, 400);
}

// --- Transport failures and the availability probe --------------------------------

TEST_F(WebResourceTest, TransportFailureReachesTheCallerWithinTheConnectTimeout)
{
  // One attempt: the retries after a hiccup are UplinkTest's.
  const TWebRetryScope lNoRetries({});
  // ClosedPort gives a port nothing listens on; with retries off the failure must reach the caller
  // within 3.5 seconds as EWebTransportException.
  WriteWebConfig(FFolder, "127.0.0.1", ClosedPort());
  QElapsedTimer lTimer;
  lTimer.start();
  // The isEmpty result is never reached when the connection fails; only the failure text is
  // checked.
  const QString lOutcome = Outcome([] { return NewPontoVendaResource()->FindAll().isEmpty(); });
  EXPECT_LT(lTimer.elapsed(), 3500);
  EXPECT_TRUE(lOutcome.startsWith(QStringLiteral("EWebTransportException: "))) << qPrintable(lOutcome);
}

TEST_F(WebResourceTest, OnlineIsTrueOn200)
{
  // Configured here so the log can be read; the fixture's destructor releases it.
  ConfigureLogger();
  EXPECT_TRUE(NewStatusResource()->Online());
  // A 200 gives true and writes no TStatusResource.Online line.
  EXPECT_FALSE(FFolder.ReadFile(QStringLiteral("Logs/Logs.txt")).contains("TStatusResource.Online"));
}

TEST_F(WebResourceTest, OnlineIsFalseOnAnyOtherStatusWithoutLogging)
{
  ConfigureLogger();
  // Both 503 and 204 give false, and neither is logged.
  FSim.SetResponse(QStringLiteral("/rest/status"), 503, "fora do ar");
  EXPECT_FALSE(NewStatusResource()->Online());
  FSim.SetResponse(QStringLiteral("/rest/status"), 204);
  EXPECT_FALSE(NewStatusResource()->Online());
  EXPECT_FALSE(FFolder.ReadFile(QStringLiteral("Logs/Logs.txt")).contains("TStatusResource.Online"));
}

// A connection failure gives false within 3.5 seconds, and the whole log holds one line, the one
// naming TStatusResource.Online.
TEST_F(WebResourceTest, OnlineLogsOneLineAndAnswersFalseWhenNothingListens)
{
  ConfigureLogger();
  WriteWebConfig(FFolder, "127.0.0.1", ClosedPort());
  QElapsedTimer lTimer;
  lTimer.start();
  EXPECT_FALSE(NewStatusResource()->Online());
  // The 3.5-second bound holds for the probe as well as for resource reads.
  EXPECT_LT(lTimer.elapsed(), 3500);
  const QByteArray lLog = FFolder.ReadFile(QStringLiteral("Logs/Logs.txt"));
  EXPECT_EQ(lLog.count("TStatusResource.Online: "), 1) << lLog.constData();
  // One newline in the file means nothing else was logged.
  EXPECT_EQ(lLog.count('\n'), 1) << lLog.constData();
}
} // namespace
