#pragma once

class QFileDialog;

// Qt's own file dialog lists sizes and dates in the machine's locale and
// names folders "Folder" whatever translations are loaded: on a machine in
// C.UTF-8 an operator would read "Folder" and "13 Dec 2026". This makes
// pDialog (Qt's own, not the desktop's) list them in the program's locale
// (QLocale()), beside Qt's Portuguese texts.
void ListInProgramLocale(QFileDialog& pDialog);
