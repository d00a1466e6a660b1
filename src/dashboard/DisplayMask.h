#pragma once

#include "dashboard/DashboardField.h"

#include <QLocale>
#include <QString>
#include <QVariant>

// Display masks of the summaries and money columns, in the notation the
// dashboard's layouts use: up to three sections separated by ';' (positive,
// negative, zero), each with literal text around one number pattern of '0'
// (digit), '#' (optional digit), '.' (decimal point) and ',' (thousands
// separators wanted). "R$ ,0.00;-R$ ,0.00" shows 1234.5 as "R$ 1.234,50" on a
// Portuguese system; in "Qtde. Lida: #" the '#' stands for the plain number.
// Text in single or double quotes is literal. Separators come from pLocale.
QString FormatMask(const QString& pMask, double pValue, const QLocale& pLocale = QLocale());

// The money mask of the money columns and sums.
inline const QString& MoneyMask()
{
  static const QString lMask = QStringLiteral("R$ ,0.00;-R$ ,0.00");
  return lMask;
}

// An amount in cents with the money mask, as FormatMask would show it.
QString FormatMoney(qint64 pCents, const QLocale& pLocale = QLocale());

// How a cell of the given kind reads in the views and the exports: money with
// the money mask, date and time day first ("dd/mm/yyyy hh:mm:ss"), numbers
// plainly, nothing for a null value.
QString DisplayText(TFieldKind pKind, const QVariant& pValue, const QLocale& pLocale = QLocale());

// Money cells hold cents; this is the amount in reais.
inline double CentsToDouble(qint64 pCents)
{
  return static_cast<double>(pCents) / 100.0;
}
