#pragma once

#include <QLocale>

// The program speaks Brazilian Portuguese wherever it runs: money, dates and
// day names read as pt_BR also on a machine whose locale is C.UTF-8 (servers,
// containers). Qt carries the pt_BR data itself, so no system locale is needed.
QLocale ProgramLocale();

// Makes ProgramLocale() the default of every QLocale the process creates from
// now on (widgets included). The two programs call it before anything else.
void UseProgramLocale();

// Loads Qt's own Portuguese texts (standard buttons, file dialogs, page
// set-up) from Qt's translations folder into the application. False when they
// are not installed; the windows then keep Qt's English texts. Needs the
// application object.
bool InstallQtTranslations();
