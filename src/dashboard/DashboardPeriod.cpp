/*
 * Turns the two typed ends of a sales period into date-times and stops at the first end that is
 * empty or unreadable. It also builds the preset periods: the venue's current day and a single
 * calendar day.
 */
#include "dashboard/DashboardPeriod.h"

#include "common/Conversions.h"
#include "common/Exception.h"

namespace
{
// Reads one end; on failure fills the warning and returns false.
bool ReadEnd(const QString& pText, const QString& pEmptyWarning, const char* pWhich,
             TDashboardPeriod::TEnd pEnd, QDateTime& pValue, TDashboardPeriod& pPeriod)
{
  const QString lText = pText.trimmed();
  if (lText.isEmpty())
    pPeriod.Warning = pEmptyWarning;
  else
  {
    try
    {
      pValue = TextToDateTime(lText);
      return true;
    }
    catch (const EConvertError&)
    {
      pPeriod.Warning = QStringLiteral("'%1' não é uma data e hora %2 válida (dd/mm/aaaa hh:mm:ss)!")
                            .arg(lText, QString::fromLatin1(pWhich));
    }
  }
  // Reached on an empty end and on a conversion error alike, after Warning has been set.
  pPeriod.WrongEnd = pEnd;
  return false;
}
} // namespace

TDashboardPeriod CheckDashboardPeriod(const QString& pInicial, const QString& pFinal)
{
  TDashboardPeriod lPeriod;
  // The final end is read only when the start was read, so Warning and WrongEnd always describe
  // the first bad end.
  if (ReadEnd(pInicial, QStringLiteral("Você deve informar uma data e hora inicial!"), "inicial",
              TDashboardPeriod::TEnd::peInicial, lPeriod.Inicial, lPeriod))
    ReadEnd(pFinal, QStringLiteral("Você deve informar uma data e hora final!"), "final",
            TDashboardPeriod::TEnd::peFinal, lPeriod.Final, lPeriod);
  return lPeriod;
}

TDashboardPeriod PeriodoHoje(const QDateTime& pAgora)
{
  // Stepping back CHoraInicioDia hours before taking the date puts early-morning times into the
  // day before. For example, 03:00 on the 10th becomes 21:00 on the 9th, which gives 06:00 on the
  // 9th to 05:59:59 on the 10th.
  const QDate lDia = pAgora.addSecs(-CHoraInicioDia * 3600).date();
  TDashboardPeriod lPeriod;
  lPeriod.Inicial = QDateTime(lDia, QTime(CHoraInicioDia, 0));
  // One second before the next day's 06:00.
  lPeriod.Final = lPeriod.Inicial.addDays(1).addSecs(-1);
  return lPeriod;
}

TDashboardPeriod PeriodoDia(const QDate& pDia)
{
  TDashboardPeriod lPeriod;
  lPeriod.Inicial = QDateTime(pDia, QTime(0, 0));
  lPeriod.Final = QDateTime(pDia, QTime(23, 59, 59));
  return lPeriod;
}
