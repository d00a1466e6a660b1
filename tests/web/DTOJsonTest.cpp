#include "web/DTOJson.h"
#include "support/CaseName.h"
#include "web/dto/EventoDTO.h"
#include "web/dto/FichaVendaDTO.h"
#include "web/dto/ServidorDTO.h"
#include "web/dto/VendaDTO.h"
#include "web/DTOListStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Wraps a literal as QByteArray so EXPECT_EQ compares bytes with the writer's output. The text is
// taken up to its first NUL.
QByteArray Utf8(const char* pText)
{
  return QByteArray(pText);
}

// The message of the mapping failure pAction raises, or "" when it raises none.
QString MapperFailure(const std::function<void()>& pAction)
{
  // Only EJSONMapperException is caught. Any other exception escapes and fails the test on its
  // own.
  try
  {
    pAction();
  }
  catch (const EJSONMapperException& lError)
  {
    return lError.Message();
  }
  return QString();
}

// Fills every sale field except promoterNome. Because that text stays empty, the first expected
// object leaves its key out entirely.
TVendaDTO SampleVenda()
{
  TVendaDTO lVenda;
  lVenda.eventoId = 7;
  lVenda.ingressoId = 3;
  lVenda.pontoVendaId = 2;
  lVenda.ean = QStringLiteral("7891234");
  // 2550 cents is written as 25.5, with no trailing zero.
  lVenda.valor = TMoney::FromCents(2550);
  lVenda.tipo = QStringLiteral("I");
  lVenda.dtHr = QStringLiteral("01/02/2026 10:20:30");
  lVenda.checkin = false;
  lVenda.origem = QStringLiteral("São Paulo");
  lVenda.qtdeEntrada = 0;
  return lVenda;
}
} // namespace

// --- Writing ---------------------------------------------------------------

TEST(DTOJsonWrite, SaleBodyIsCompactOrderedAsciiAndLeavesOutEmptyTexts)
{
  TVendaDTO lSecond = SampleVenda();
  lSecond.valor = TMoney::FromCents(1000);
  lSecond.checkin = true;
  lSecond.origem = QStringLiteral("a/b");
  lSecond.promoterNome = QStringLiteral("Zé");

  EXPECT_EQ(WriteDTOList(TVendaDTOList{SampleVenda(), lSecond}),
            Utf8("[{\"eventoId\":7,\"ingressoId\":3,\"pontoVendaId\":2,\"ean\":\"7891234\",\"valor\":25.5,"
                 "\"tipo\":\"I\",\"dtHr\":\"01\\/02\\/2026 10:20:30\",\"checkin\":false,"
                 "\"origem\":\"S\\u00E3o Paulo\",\"qtdeEntrada\":0},"
                 "{\"eventoId\":7,\"ingressoId\":3,\"pontoVendaId\":2,\"ean\":\"7891234\",\"valor\":10,"
                 "\"tipo\":\"I\",\"dtHr\":\"01\\/02\\/2026 10:20:30\",\"checkin\":true,"
                 "\"origem\":\"a\\/b\",\"qtdeEntrada\":0,\"promoterNome\":\"Z\\u00E9\"}]"));
}

TEST(DTOJsonWrite, EmptyListIsEmptyArray)
{
  EXPECT_EQ(WriteDTOList(TFichaVendaDTOList()), Utf8("[]"));
}

TEST(DTOJsonWrite, MissingNestedObjectIsNullAndListsAreArrays)
{
  TServidorDTO lServidor;
  lServidor.id = 4;
  TServidorEquipamentoDTO lEquipamento;
  lEquipamento.id = 9;
  // An emptied nested object is written as null, not left out. The unset cortesia flag still
  // appears as false.
  lEquipamento.equipamento.reset();
  lServidor.equipamentos.append(lEquipamento);

  EXPECT_EQ(WriteDTO(lServidor),
            Utf8("{\"id\":4,\"equipamentos\":[{\"id\":9,\"equipamento\":null,\"cortesia\":false}]}"));
}

struct TEscapeCase
{
  const char* Name;
  QString Text;
  const char* Json;
};

void PrintTo(const TEscapeCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DTOJsonEscape : public testing::TestWithParam<TEscapeCase>
{
};

TEST_P(DTOJsonEscape, TextIsWrittenAsAsciiWithTheSystemsEscapes)
{
  // Only ean is set, so the zeros of the other fields pin the exact text around the escaped value.
  TFichaVendaDTO lVenda;
  lVenda.ean = GetParam().Text;
  EXPECT_EQ(WriteDTO(lVenda), "{\"eventoId\":0,\"fichaId\":0,\"valor\":0,\"ean\":\"" + Utf8(GetParam().Json) +
                                  "\",\"equipamentoId\":0}");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DTOJsonEscape,
    testing::Values(TEscapeCase{"slash", QStringLiteral("a/b"), "a\\/b"},
                    TEscapeCase{"quote_backslash", QStringLiteral("\"\\"), "\\\"\\\\"},
                    TEscapeCase{"named_controls", QStringLiteral("\b\t\n\f\r"), "\\b\\t\\n\\f\\r"},
                    TEscapeCase{"other_controls", QString(QChar(1)) + QChar(0x1F), "\\u0001\\u001F"},
                    TEscapeCase{"delete_stays", QString(QChar(0x7F)), "\x7F"},
                    TEscapeCase{"latin", QStringLiteral("ção"), "\\u00E7\\u00E3o"},
                    TEscapeCase{"euro", QStringLiteral("€"), "\\u20AC"},
                    TEscapeCase{"surrogate_pair", QStringLiteral("\U0001F600"), "\\uD83D\\uDE00"}),
    TCaseName());

struct TNumberCase
{
  const char* Name;
  double Value;
  const char* Text;
};

void PrintTo(const TNumberCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DTOJsonNumber : public testing::TestWithParam<TNumberCase>
{
};

TEST_P(DTOJsonNumber, GeneralNotation)
{
  EXPECT_EQ(FormatGeneralNumber(GetParam().Value), Utf8(GetParam().Text));
}

// Values are rounded to 15 significant digits, so 0.1 + 0.2 prints as 0.3 and 1234567890123456 as
// 1.23456789012346E15. Fixed notation holds down to 0.00001; 0.000001 switches to "1E-6". The
// exponent has no plus sign and no leading zeros, as in "1E20".
INSTANTIATE_TEST_SUITE_P(
    Cases, DTOJsonNumber,
    testing::Values(TNumberCase{"fraction", 25.5, "25.5"}, TNumberCase{"whole", 10, "10"},
                    TNumberCase{"tenth", 0.1, "0.1"}, TNumberCase{"zero", 0, "0"},
                    TNumberCase{"negative", -2.75, "-2.75"}, TNumberCase{"binary_sum", 0.1 + 0.2, "0.3"},
                    TNumberCase{"smallest_fixed", 0.00001, "0.00001"}, TNumberCase{"tiny", 0.000001, "1E-6"},
                    TNumberCase{"tiny_fraction", 1.5e-7, "1.5E-7"},
                    TNumberCase{"fifteen_digits", 123456789012345.0, "123456789012345"},
                    TNumberCase{"sixteen_digits", 1234567890123456.0, "1.23456789012346E15"},
                    TNumberCase{"huge", 1e20, "1E20"}),
    TCaseName());

// FormatMoney works from whole cents, so 10 + 20 cents gives exactly "0.3", and 999999999999999
// cents keeps all 15 digits as 9999999999999.99. An empty amount writes "0".
TEST(DTOJsonWrite, AmountsAreExactToTheCent)
{
  EXPECT_EQ(FormatMoney(TMoney::FromCents(10) + TMoney::FromCents(20)), Utf8("0.3"));
  EXPECT_EQ(FormatMoney(TMoney::FromCents(-5)), Utf8("-0.05"));
  EXPECT_EQ(FormatMoney(TMoney::FromCents(1)), Utf8("0.01"));
  EXPECT_EQ(FormatMoney(TMoney::FromCents(999999999999999)), Utf8("9999999999999.99"));
  EXPECT_EQ(FormatMoney(TMoney()), Utf8("0"));
}

// --- Reading ---------------------------------------------------------------

TEST(DTOJsonRead, EventRoundTripKeepsEveryProperty)
{
  // The event covers nested objects, lists inside lists, a quote, slash and newline in texts, a
  // negative amount, and a null nested object. A default event rides along to show that default
  // values survive the round trip too.
  TEventoDTO lEvento;
  lEvento.id = 12;
  lEvento.categoria->id = 3;
  lEvento.categoria->descricao = QStringLiteral("Show");
  lEvento.organizador->nome = QStringLiteral("Organização \"Alfa\"");
  lEvento.organizador->fichaComCategoria = true;
  lEvento.nome = QStringLiteral("Festa/Junina");
  lEvento.dtInicio = QStringLiteral("24/06/2026");
  lEvento.hrInicio = QStringLiteral("20:00:00");
  lEvento.local = QStringLiteral("Pará\n");
  TIngressoDTO lIngresso;
  lIngresso.id = 5;
  lIngresso.vlrNormal = TMoney::FromCents(4000);
  lIngresso.vlrMeia = TMoney::FromCents(2000);
  lIngresso.vlrOutro = TMoney::FromCents(-1);
  lIngresso.qtde = 300;
  lIngresso.passaporte = true;
  lIngresso.vias.append(TIngressoViaDTO{1, 2, QStringLiteral("Via"), TMoney::FromCents(150)});
  lEvento.ingressos.append(lIngresso);
  TFichaDTO lFicha;
  lFicha.id = 8;
  lFicha.vlr = TMoney::FromCents(799);
  lFicha.categoria->id = 2;
  lEvento.fichas.append(lFicha);
  TCamaroteDTO lCamarote;
  // The box's buyer is written as null and must come back as an empty optional for the lists to
  // compare equal.
  lCamarote.comprador.reset();
  lEvento.camarotes.append(lCamarote);

  const QByteArray lJson = WriteDTOList(TEventoDTOList{lEvento, TEventoDTO()});
  EXPECT_EQ(ReadDTOList<TEventoDTO>(lJson), (TEventoDTOList{lEvento, TEventoDTO()}));
}

struct TReadCase
{
  const char* Name;
  const char* Json; // one ticket type
  // Called only when the read succeeds, which is why failing cases leave it nullptr.
  std::function<bool(const TIngressoDTO&)> Check;
  const char* Failure; // "" when the read succeeds
};

void PrintTo(const TReadCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DTOJsonRead : public testing::TestWithParam<TReadCase>
{
};

// Reads one ticket type inside MapperFailure. lIngresso is assigned only when ReadDTO returns, so
// the Check runs only after a success.
TEST_P(DTOJsonRead, TicketTypeProperty)
{
  TIngressoDTO lIngresso;
  const QString lFailure = MapperFailure([&] { lIngresso = ReadDTO<TIngressoDTO>(Utf8(GetParam().Json)); });
  EXPECT_EQ(lFailure, QString::fromUtf8(GetParam().Failure));
  if (!lFailure.isEmpty())
    return;
  EXPECT_TRUE(GetParam().Check(lIngresso)) << GetParam().Json;
}

// id is strict: text, fractions, flags, objects and values beyond 64 bits fail, even inside list
// items. qtde is lenient: fractions and non-numeric text become 0. Amounts must be JSON numbers
// and round half away from zero to the cent: 2.675 gives 268 cents although the nearest double
// lies just below it, and 0.00499 gives 0. Flags accept only true and false. Texts take null as
// "null" and other scalars as their text. A list must be an array of objects. For a duplicate key
// the first wins, and keys are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, DTOJsonRead,
    testing::Values(
        TReadCase{"integer_from_string", R"({"qtde":"7"})", [](auto& p) { return p.qtde == 7; }, ""},
        TReadCase{"integer_from_negative_string", R"({"qtde":"-12"})", [](auto& p) { return p.qtde == -12; },
                  ""},
        TReadCase{"integer_from_integral_float", R"({"qtde":7.0})", [](auto& p) { return p.qtde == 7; }, ""},
        TReadCase{"integer_from_fraction", R"({"qtde":7.5})", [](auto& p) { return p.qtde == 0; }, ""},
        TReadCase{"integer_from_null", R"({"id":null})", [](auto& p) { return p.id == 0; }, ""},
        TReadCase{"id_from_string", R"({"id":"12"})", [](auto& p) { return p.id == 12; }, ""},
        TReadCase{"id_from_integral_float", R"({"id":12.0})", [](auto& p) { return p.id == 12; }, ""},
        TReadCase{"id_from_text", R"({"id":"7a"})", nullptr, "Invalid value for property id"},
        TReadCase{"id_from_word", R"({"id":"abc"})", nullptr, "Invalid value for property id"},
        TReadCase{"id_from_fraction", R"({"id":7.5})", nullptr, "Invalid value for property id"},
        TReadCase{"id_from_flag", R"({"id":true})", nullptr, "Invalid value for property id"},
        TReadCase{"id_from_object", R"({"id":{"a":1}})", nullptr, "Invalid value for property id"},
        TReadCase{"id_beyond_32_bits", R"({"id":12345678901})", [](auto& p) { return p.id == 12345678901LL; },
                  ""},
        TReadCase{"id_beyond_64_bits", R"({"id":99999999999999999999})", nullptr,
                  "Invalid value for property id"},
        TReadCase{"id_in_scientific_notation_beyond_64_bits", R"({"id":1e23})", nullptr,
                  "Invalid value for property id"},
        TReadCase{"id_of_a_nested_item", R"({"vias":[{"id":"x"}]})", nullptr,
                  "Invalid value for property id"},
        TReadCase{"counter_from_text_stays_lenient", R"({"qtde":"abc"})", [](auto& p) { return p.qtde == 0; },
                  ""},
        TReadCase{"first_duplicate_wins", R"({"id":1,"id":2})", [](auto& p) { return p.id == 1; }, ""},
        TReadCase{"unknown_key_ignored", R"({"nada":[1,2],"id":3})", [](auto& p) { return p.id == 3; }, ""},
        TReadCase{"key_case_matters", R"({"ID":3})", [](auto& p) { return p.id == 0; }, ""},
        TReadCase{"amount_from_integer", R"({"vlrMeia":15})",
                  [](auto& p) { return p.vlrMeia == TMoney::FromCents(1500); }, ""},
        TReadCase{"amount_from_fraction", R"({"vlrMeia":0.1})",
                  [](auto& p) { return p.vlrMeia == TMoney::FromCents(10); }, ""},
        TReadCase{"amount_rounds_to_cent", R"({"vlrMeia":2.675})",
                  [](auto& p) { return p.vlrMeia == TMoney::FromCents(268); }, ""},
        TReadCase{"amount_large_rounds_to_cent", R"({"vlrMeia":-123456789012.345})",
                  [](auto& p) { return p.vlrMeia == TMoney::FromCents(-12345678901235); }, ""},
        TReadCase{"amount_below_half_cent", R"({"vlrMeia":0.00499})",
                  [](auto& p) { return p.vlrMeia == TMoney(); }, ""},
        TReadCase{"amount_from_null", R"({"vlrMeia":null})", nullptr,
                  "Cannot deserialize [vlrMeia], expected [Number] got [Null]"},
        TReadCase{"amount_from_string", R"({"vlrNormal":"15"})", nullptr,
                  "Cannot deserialize [vlrNormal], expected [Number] got [String]"},
        TReadCase{"amount_out_of_range", R"({"vlrOutro":1e300})", nullptr,
                  "Cannot deserialize [vlrOutro], expected [Number] got [Number out of range]"},
        TReadCase{"amount_lowest_64_bit_integer", R"({"vlrOutro":-9223372036854775808})", nullptr,
                  "Cannot deserialize [vlrOutro], expected [Number] got [Number out of range]"},
        TReadCase{"amount_highest_64_bit_integer", R"({"vlrOutro":9223372036854775807})", nullptr,
                  "Cannot deserialize [vlrOutro], expected [Number] got [Number out of range]"},
        TReadCase{"flag_true", R"({"bilheteria":true})", [](auto& p) { return p.bilheteria; }, ""},
        TReadCase{"flag_from_number", R"({"bilheteria":1})", nullptr,
                  "Invalid value for property bilheteria"},
        TReadCase{"flag_from_null", R"({"passaporte":null})", nullptr,
                  "Invalid value for property passaporte"},
        TReadCase{"text_from_null", R"({"situacao":null})", [](auto& p) { return p.situacao == "null"; }, ""},
        TReadCase{"text_from_integral_float", R"({"situacao":12.0})",
                  [](auto& p) { return p.situacao == "12"; }, ""},
        TReadCase{"text_from_fraction", R"({"situacao":12.5})", [](auto& p) { return p.situacao == "12.5"; },
                  ""},
        TReadCase{"text_from_flag", R"({"situacao":false})", [](auto& p) { return p.situacao == "false"; },
                  ""},
        TReadCase{"text_from_array", R"({"situacao":[1]})", [](auto& p) { return p.situacao.isEmpty(); }, ""},
        TReadCase{"text_with_escapes", R"({"descricao":"S\u00e3o\/Jo\u00E3o\n"})",
                  [](auto& p) { return p.descricao == QStringLiteral("São/João\n"); }, ""},
        TReadCase{"list_of_objects", R"({"vias":[{"id":1},{"id":2,"valor":1.5}]})",
                  [](auto& p) { return p.vias.size() == 2 && p.vias[1].valor == TMoney::FromCents(150); },
                  ""},
        TReadCase{"list_from_null", R"({"vias":null})", nullptr,
                  "Cannot restore vias because the related json property is not an array"},
        TReadCase{"list_with_non_object", R"({"vias":[{"id":1},2]})", nullptr, "Invalid class typecast"},
        TReadCase{"failure_in_list_item", R"({"vias":[{"valor":"x"}]})", nullptr,
                  "Cannot deserialize [valor], expected [Number] got [String]"}),
    TCaseName());

TEST(DTOJsonRead, NestedObjectNullDropsItAbsentKeepsTheEmptyOne)
{
  // A null nested object empties its optional, while a null text property becomes the text "null".
  const TEventoDTO lDropped = ReadDTO<TEventoDTO>(Utf8(R"({"id":1,"categoria":null,"complemento":null})"));
  EXPECT_FALSE(lDropped.categoria.has_value());
  EXPECT_EQ(lDropped.complemento, QStringLiteral("null"));
  // organizador is absent from the JSON, so it keeps the default value the DTO starts with.
  ASSERT_TRUE(lDropped.organizador.has_value());

  const TEventoDTO lKept = ReadDTO<TEventoDTO>(Utf8(R"({"id":1})"));
  ASSERT_TRUE(lKept.categoria.has_value());
  EXPECT_EQ(lKept.categoria->id, 0);

  // A nested object given a number or a string fails with the property's name, not with the inner
  // field's.
  EXPECT_EQ(MapperFailure([] { ReadDTO<TEventoDTO>(Utf8(R"({"categoria":5})")); }),
            QStringLiteral("Cannot deserialize property categoria"));
  EXPECT_EQ(MapperFailure([] { ReadDTO<TEventoDTO>(Utf8(R"({"organizador":"x"})")); }),
            QStringLiteral("Cannot deserialize property organizador"));
}

struct TAnswerCase
{
  const char* Name;
  const char* Body;
  // Chooses ReadDTOList over ReadDTO. Count is the expected number of sales, taken as 1 for a
  // single object.
  bool List;
  const char* Failure;
  int Count;
};

void PrintTo(const TAnswerCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DTOJsonAnswer : public testing::TestWithParam<TAnswerCase>
{
};

TEST_P(DTOJsonAnswer, TopLevel)
{
  // Starts at -1 so a read that never reaches the assignment cannot pass for a count.
  int lCount = -1;
  const QString lFailure = MapperFailure([&] {
    if (GetParam().List)
    {
      lCount = static_cast<int>(ReadDTOList<TVendaDTO>(Utf8(GetParam().Body)).size());
    }
    else
    {
      ReadDTO<TVendaDTO>(Utf8(GetParam().Body));
      lCount = 1;
    }
  });
  EXPECT_EQ(lFailure, QString::fromUtf8(GetParam().Failure));
  if (!lFailure.isEmpty())
    return;
  EXPECT_EQ(lCount, GetParam().Count);
}

// An empty or blank body gives an empty list but fails as a single object. Any parse error,
// including text after a valid array, fails with "…not assigned". A valid value of the wrong kind
// fails with "Invalid class typecast".
INSTANTIATE_TEST_SUITE_P(
    Cases, DTOJsonAnswer,
    testing::Values(TAnswerCase{"list_empty_body", "", true, "", 0},
                    TAnswerCase{"list_blank_body", " \r\n", true, "", 0},
                    TAnswerCase{"list_empty_array", "[]", true, "", 0},
                    TAnswerCase{"list_two", R"([{"eventoId":1},{"eventoId":2}])", true, "", 2},
                    TAnswerCase{"list_of_object", "{}", true, "Invalid class typecast", 0},
                    TAnswerCase{"list_of_number", "[1]", true, "Invalid class typecast", 0},
                    TAnswerCase{"list_of_null", "null", true, "Invalid class typecast", 0},
                    TAnswerCase{"list_garbled", R"([{"eventoId":1},{"even)", true, "JSONArray not assigned",
                                0},
                    TAnswerCase{"list_trailing_garbage", "[] x", true, "JSONArray not assigned", 0},
                    TAnswerCase{"single_object", R"({"eventoId":1})", false, "", 1},
                    TAnswerCase{"single_empty", "", false, "JSONObject not assigned", 0},
                    TAnswerCase{"single_garbled", "<html>", false, "JSONObject not assigned", 0},
                    TAnswerCase{"single_array", "[]", false, "Invalid class typecast", 0}),
    TCaseName());

// A list answer read as it arrives, in pieces of any size, gives the sales
// and the failure the whole answer gives.
struct TStreamCase
{
  const char* Name;
  // QByteArray so a body can carry raw UTF-8 bytes, as in utf8_text.
  QByteArray Body;
};

void PrintTo(const TStreamCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DTOListStream : public testing::TestWithParam<TStreamCase>
{
protected:
  // The bar codes read, then "!" and the failure's message when there is one.
  static QString Outcome(const std::function<void(const std::function<void(TVendaDTO&&)>&)>& pRead)
  {
    // The result joins the bar codes and may add a failure, e.g. "A,B" or "A!Cannot deserialize
    // [valor], expected [Number] got [String]".
    QStringList lEans;
    const QString lFailure =
        MapperFailure([&] { pRead([&](TVendaDTO&& pVenda) { lEans.append(pVenda.ean); }); });
    return lEans.join(u',') + (lFailure.isEmpty() ? QString() : QStringLiteral("!") + lFailure);
  }
};

TEST_P(DTOListStream, GivesWhatTheWholeAnswerGivesInPiecesOfAnySize)
{
  const QByteArray& lBody = GetParam().Body;
  // ReadDTOList throws before returning any sale. A failing body therefore gives a whole outcome
  // of "!" plus the message and no bar codes, which is why the streamed outcome only needs to end
  // with it.
  const QString lWhole = Outcome([&](const std::function<void(TVendaDTO&&)>& pEach) {
    for (TVendaDTO& lVenda : ReadDTOList<TVendaDTO>(lBody))
      pEach(std::move(lVenda));
  });
  // Piece sizes of 1, 2 and 7 split tokens, strings and escapes at every point. The last size
  // exceeds the body, so the whole body arrives in one Write; an empty body gets no Write at all,
  // only Finish.
  for (const qsizetype lPiece : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(lBody.size() + 1)})
  {
    const QString lStreamed = Outcome([&](const std::function<void(TVendaDTO&&)>& pEach) {
      // The stream hands each sale to pEach as soon as its element is complete. Finish ends the
      // body, so an answer cut short can fail there after earlier sales have gone out.
      TDTOListStream<TVendaDTO> lStream(pEach);
      for (qsizetype lAt = 0; lAt < lBody.size(); lAt += lPiece)
        lStream.Write(lBody.constData() + lAt, size_t(std::min(lPiece, lBody.size() - lAt)));
      lStream.Finish();
    });
    // A failure found only at the end still hands on the sales before it.
    if (lWhole.startsWith(u'!'))
      EXPECT_TRUE(lStreamed.endsWith(lWhole)) << lPiece << ": " << qPrintable(lStreamed);
    else
      EXPECT_EQ(lStreamed, lWhole) << lPiece;
  }
}

// The bodies put brackets, quotes and escapes inside strings, nest arrays and objects under an
// unknown key, use elements that are not objects, and break the commas and the end, each one
// compared against the whole-body read.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DTOListStream,
    testing::Values(
        TStreamCase{"empty", ""}, TStreamCase{"blanks", " \r\n\t "}, TStreamCase{"empty_array", " [ \n ] "},
        TStreamCase{"sales", R"([{"ean":"A","valor":1},{"ean":"B","valor":2.5}] )"},
        TStreamCase{
            "texts_with_brackets_quotes_and_escapes",
            R"([ {"ean":"a]},\"{[","tipo":"\\"} ,{"ean":"\u00E3\/"},{"origem":{"x":[1,{"y":"]"}]},"ean":"C"}])"},
        TStreamCase{"utf8_text", "[{\"ean\":\"S\xC3\xA3o\"}]"},
        TStreamCase{"number_element", "[{\"ean\":\"A\"},12]"}, TStreamCase{"string_element", "[\"x\"]"},
        TStreamCase{"null_element", "[null]"}, TStreamCase{"nested_array_element", "[[{\"ean\":\"A\"}]]"},
        TStreamCase{"object_body", R"({"ean":"A"})"}, TStreamCase{"number_body", "42"},
        TStreamCase{"cut_short", R"([{"ean":"A"},{"ean":"B")"}, TStreamCase{"unclosed", R"([{"ean":"A"})"},
        TStreamCase{"missing_comma", R"([{"ean":"A"} {"ean":"B"}])"},
        TStreamCase{"trailing_comma", R"([{"ean":"A"},])"}, TStreamCase{"leading_comma", R"([,{"ean":"A"}])"},
        TStreamCase{"text_after_the_array", R"([{"ean":"A"}] x)"},
        TStreamCase{"broken_element", R"([{"ean":"A"},{"ean":}])"},
        TStreamCase{"amount_as_text", R"([{"ean":"A"},{"ean":"B","valor":"x"}])"}),
    TCaseName());

// A category is valid only with an id above zero and a description that is not blank once spaces
// and tabs are trimmed; " x " passes, " \t " and an empty text do not.
TEST(FichaCategoria, IsValidNeedsPositiveIdAndNonBlankDescription)
{
  EXPECT_FALSE((TFichaCategoriaDTO{0, QStringLiteral("Bebidas")}.isValid()));
  EXPECT_FALSE((TFichaCategoriaDTO{-1, QStringLiteral("Bebidas")}.isValid()));
  EXPECT_FALSE((TFichaCategoriaDTO{3, QStringLiteral(" \t ")}.isValid()));
  EXPECT_FALSE((TFichaCategoriaDTO{3, QString()}.isValid()));
  EXPECT_TRUE((TFichaCategoriaDTO{3, QStringLiteral(" x ")}.isValid()));
}
