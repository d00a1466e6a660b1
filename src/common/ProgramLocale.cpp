/*
 * Fixes pt_BR as the program's locale, both for QLocale defaults and for loading Qt's "qtbase"
 * translations.
 */
#include "common/ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QLocale ProgramLocale()
{
  return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

void UseProgramLocale()
{
  QLocale::setDefault(ProgramLocale());
}

bool InstallQtTranslations()
{
  // Parented to the application object, which owns it for as long as the translation stays
  // installed.
  auto* lTranslator = new QTranslator(QCoreApplication::instance());
  // Looks in Qt's translations folder for a "qtbase" file named with "_" and the locale, such as
  // qtbase_pt_BR.qm.
  if (!lTranslator->load(ProgramLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
  {
    // On a failed load the translator is deleted at once, so nothing is left attached to the
    // application.
    delete lTranslator;
    return false;
  }
  return QCoreApplication::installTranslator(lTranslator);
}
