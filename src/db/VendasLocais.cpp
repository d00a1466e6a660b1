/*
 * Reads an event's sales once into a hash keyed by bar code bytes (Load), then answers each
 * downloaded sale from it (Decide) where it can be sure, and otherwise returns nothing so the
 * database decides. Load must run before Decide. If the count fails or exceeds CMaxVendas, the
 * hash stays empty and every sale goes to the database. Moments are compared in units of 100
 * microseconds counted from Julian day numbering, and texts as bytes.
 */
#include "db/VendasLocais.h"

#include "db/ConnectionAdapter.h"
#include "db/FieldValue.h"
#include "db/MovementTables.h"
#include "db/SqlText.h"

#include <QDate>
#include <QSqlQuery>

namespace
{
// 86400 seconds a day times 10000 units a second: one unit is 100 microseconds.
constexpr qint64 CUnidadesPorDia = 864000000;
constexpr qint64 CUnidadesPorSegundo = 10000;

int TextSize(const char* pColumn)
{
  return VendaTable().Column(QString::fromLatin1(pColumn)).Size;
}

QByteArray Bytes(const QVariant& pValue)
{
  return pValue.toString().toLatin1();
}

QByteArray Win1252(const QString& pText, const char* pColumn)
{
  // The text is cut to the column's size before conversion, so a longer web value compares as the
  // stored, cut value would.
  return TextToBytes(QStringView(pText).left(TextSize(pColumn)), int(TCharset::csWin1252));
}

// "YYYY-MM-DD HH:MM:SS.FFFF" as the engine writes a timestamp, or -1.
qint64 Momento(const QString& pText)
{
  // The date must parse and the text must be exactly 24 characters. Each time part then adds its
  // units: 13:45:07.1234 gives 468,000,000 + 27,000,000 + 70,000 + 1,234 = 495,071,234 on top of
  // the day's units. Any part that fails to parse gives -1.
  const QDate lDate = QDate::fromString(pText.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!lDate.isValid() || pText.size() != 24)
    return -1;
  bool lOk = true;
  qint64 lUnidades = 0;
  for (const auto& [lFrom, lSize, lUnit] :
       {std::tuple{11, 2, 3600 * CUnidadesPorSegundo}, std::tuple{14, 2, 60 * CUnidadesPorSegundo},
        std::tuple{17, 2, CUnidadesPorSegundo}, std::tuple{20, 4, qint64(1)}})
  {
    bool lPart = false;
    lUnidades += pText.mid(lFrom, lSize).toLongLong(&lPart) * lUnit;
    lOk = lOk && lPart;
  }
  return lOk ? lDate.toJulianDay() * CUnidadesPorDia + lUnidades : -1;
}
} // namespace

void TVendasLocais::Load(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  QSqlQuery lCount(pConnection.Database());
  lCount.prepare(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = ?"));
  lCount.addBindValue(pEventoId);
  // A failed count, or more than CMaxVendas rows, leaves FVendas empty, so Decide hands every sale
  // to the database.
  if (!lCount.exec() || !lCount.next() || lCount.value(0).toLongLong() > CMaxVendas)
    return;
  QSqlQuery lQuery(pConnection.Database());
  lQuery.setForwardOnly(true);
  // Column 11 counts the rows holding the same bar code across all events, not only this one.
  lQuery.prepare(
      QStringLiteral(
          "SELECT %1, V.VEN_POV_ID, V.VEN_ING_ID, V.VEN_EVE_ID, CAST(V.VEN_VALOR * 100 AS BIGINT), "
          "%2, COALESCE(V.VEN_QTDE_LIDA, 0), CAST(V.VEN_DTHR AS VARCHAR(24)), V.VEN_CHECKIN, "
          "V.VEN_ONLINE, %3, (SELECT COUNT(*) FROM VENDA O WHERE O.VEN_EAN = V.VEN_EAN) "
          "FROM VENDA V WHERE V.VEN_EVE_ID = ? AND V.VEN_EAN IS NOT NULL")
          .arg(BytesCast(QStringLiteral("V.VEN_EAN"), TextSize("VEN_EAN")),
               BytesCast(QStringLiteral("V.VEN_TIPO"), TextSize("VEN_TIPO")),
               BytesCast(QStringLiteral("V.VEN_ORIGEM"), TextSize("VEN_ORIGEM"))));
  lQuery.addBindValue(pEventoId);
  if (!lQuery.exec())
    return;
  // The count query still sits on its row, so its value sizes the reservation.
  FVendas.reserve(lCount.value(0).toLongLong());
  while (lQuery.next())
  {
    TVenda lVenda;
    // Certa needs the bar code on exactly one row and a value in every compared column. Column 6
    // is exempt because COALESCE turns a missing count into 0.
    bool lCerta = lQuery.value(11).toLongLong() == 1;
    for (int lColumn : {1, 2, 3, 4, 5, 7, 8, 9, 10})
      lCerta = lCerta && !lQuery.isNull(lColumn);
    lVenda.PontoVendaId = lQuery.value(1).toLongLong();
    lVenda.IngressoId = lQuery.value(2).toLongLong();
    lVenda.EventoId = lQuery.value(3).toLongLong();
    lVenda.Centavos = lQuery.value(4).toLongLong();
    lVenda.Tipo = Bytes(lQuery.value(5));
    lVenda.QtdeLida = lQuery.value(6).toLongLong();
    lVenda.Momento = Momento(lQuery.value(7).toString());
    lVenda.Checkin = lQuery.value(8).toInt() == 1;
    lVenda.Online = lQuery.value(9).toInt() == 1;
    lVenda.Origem = Bytes(lQuery.value(10));
    // A moment that failed to parse (-1) also makes the row uncertain, as does a checkin or online
    // value other than 0 or 1. For example, VEN_CHECKIN of 2 gives Checkin false but a nonzero
    // column.
    lVenda.Certa = lCerta && lVenda.Momento >= 0 && (lQuery.value(8).toInt() == 0 || lVenda.Checkin) &&
                   (lQuery.value(9).toInt() == 0 || lVenda.Online);
    FVendas.insert(Bytes(lQuery.value(0)), lVenda);
  }
}

std::optional<TVendaGravacao> TVendasLocais::Decide(const TVendaBaixada& pVenda)
{
  // The key is built the way Load's keys are: cut to the column's size and turned into bytes
  // without a character set.
  const QByteArray lEan =
      TextToBytes(QStringView(pVenda.Ean).left(TextSize("VEN_EAN")), int(TCharset::csNone));
  const auto lFound = FVendas.constFind(lEan);
  // Once a bar code goes to the database it stays there, since the database may have written the
  // row after Load.
  if (lFound == FVendas.cend() || !lFound->Certa || FPerguntadas.contains(lEan))
  {
    FPerguntadas.insert(lEan);
    return std::nullopt;
  }
  const TVenda& lLocal = *lFound;
  if (lLocal.Checkin || !lLocal.Online)
    return TVendaGravacao::vgKept;
  // The moment to the whole second the web system keeps: the row's moment
  // within the second the web system sent, or none sent.
  bool lMomento = !pVenda.DtHr.isValid();
  if (!lMomento)
  {
    // The web moment in the same units is milliseconds times 10. For example, 13:45:07.000 gives
    // 495,070,000; a local 495,071,234 lies below 495,080,000 and counts as equal.
    const qint64 lWeb = pVenda.DtHr.date().toJulianDay() * CUnidadesPorDia +
                        qint64(pVenda.DtHr.time().msecsSinceStartOfDay()) * 10;
    lMomento = lLocal.Momento >= lWeb && lLocal.Momento < lWeb + CUnidadesPorSegundo;
  }
  if (lMomento && lLocal.PontoVendaId == pVenda.PontoVendaId && lLocal.IngressoId == pVenda.IngressoId &&
      lLocal.EventoId == pVenda.EventoId && lLocal.Centavos == pVenda.Valor.Cents() &&
      lLocal.QtdeLida == pVenda.QtdeLida && lLocal.Checkin == pVenda.Checkin &&
      lLocal.Tipo == Win1252(pVenda.Tipo, "VEN_TIPO") &&
      lLocal.Origem == Win1252(pVenda.Origem, "VEN_ORIGEM"))
    return TVendaGravacao::vgUnchanged;
  // Any difference means a write, so the database decides, now and for every later sale with this
  // bar code.
  FPerguntadas.insert(lEan);
  return std::nullopt;
}
