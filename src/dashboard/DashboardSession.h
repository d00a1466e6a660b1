#pragma once

#include "dashboard/DashboardPeriod.h"

#include <QString>

// What the dashboard window was showing when it closed, kept in the folder
// "Dashboard" of the program folder so that reopening the window (or the
// program) shows it again: the period in "Dashboard.ini" and the layout of
// each view in a file named and written as its saved layouts are
// ("Ingresso_Listagem.lst", "Ficha_OLAP.olp", ...).

// The folder, ending with '/'. Created when missing, writable by the group
// as the other folders the operators share.
QString DashboardSessionFolder();

// The file of a view's last layout.
QString DashboardSessionFile(const QString& pName, const QString& pExtension);

// Stores the period as the two texts of its fields; raises
// EDashboardLayoutException when the file cannot be written.
void SaveDashboardPeriod(const QString& pInicial, const QString& pFinal);

// The stored period, checked as a search checks it; not Valid() when none was
// stored or it does not read as a period.
TDashboardPeriod LoadDashboardPeriod();
