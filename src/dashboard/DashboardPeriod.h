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
