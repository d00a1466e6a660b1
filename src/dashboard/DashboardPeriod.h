#pragma once

#include <QDateTime>
#include <QString>

// The period of a sales search as the user typed it, checked the way the
// dashboard window checks it before any query runs.
struct TDashboardPeriod
{
  enum class TEnd
  {
    peNone,
    peInicial,
    peFinal
  };

  QDateTime Inicial;
  QDateTime Final;
  // The warning for the first end that is empty or not a date and time, and
  // which end it is; an empty warning means both ends were read.
  QString Warning;
  TEnd WrongEnd = TEnd::peNone;

  bool Valid() const { return Warning.isEmpty(); }
};

// Reads both ends in the notation "dd/mm/aaaa hh:mm:ss" (the time may be left
// out). The start is not compared with the end.
TDashboardPeriod CheckDashboardPeriod(const QString& pInicial, const QString& pFinal);

// A venue's day runs from this hour to the same hour of the next morning: the
// sales of a night after midnight belong to the day the night began.
constexpr int CHoraInicioDia = 6;

// "Hoje": the venue's day holding pAgora, from 06:00:00 to 05:59:59 of the
// next morning (before 06:00 it is the day that began yesterday).
TDashboardPeriod PeriodoHoje(const QDateTime& pAgora);
// The whole calendar day of pDia, 00:00:00 to 23:59:59.
TDashboardPeriod PeriodoDia(const QDate& pDia);
