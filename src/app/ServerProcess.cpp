/*
 * Gives the server process its shared start-up, shut-down and look: locale and translations,
 * message context, logger, preloader, interception and message appender on start; the server
 * objects, connection, preloader and logger on shutdown; and a Fusion style with a light palette.
 */
#include "app/ServerProcess.h"

#include "common/MessageContext.h"
#include "common/ProgramLocale.h"
#include "db/ServerDatabase.h"
#include "logging/Interception.h"
#include "logging/Logger.h"
#include "sync/ServerServidorBC.h"
#include "views/MessageAppender.h"
#include "views/Preloader.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void SetUpServerProcess()
{
  UseProgramLocale();
  InstallQtTranslations();
  MessageContext();
  ConfigureLogger();
  Preloader::Create();
  TLoggingAspect::Register();
  RegisterAppender();
}

void TearDownServerProcess()
{
  // The logger is released last, after the server objects, the connection and the preloader.
  FreeServerServidorBC();
  FreeServerConnection();
  Preloader::Release();
  ReleaseLogger();
}

void ApplyServerStyle(QApplication& pApplication)
{
  // The style and palette are set on the application, so every window of the process uses them.
  pApplication.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette lPalette;
  lPalette.setColor(QPalette::Window, QColor(0xe9, 0xec, 0xf0));
  lPalette.setColor(QPalette::Button, QColor(0xe4, 0xe8, 0xee));
  lPalette.setColor(QPalette::Base, Qt::white);
  lPalette.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf5, 0xf8));
  lPalette.setColor(QPalette::Highlight, QColor(0x5b, 0x7f, 0xb0));
  lPalette.setColor(QPalette::HighlightedText, Qt::white);
  lPalette.setColor(QPalette::WindowText, QColor(0x1f, 0x2a, 0x38));
  lPalette.setColor(QPalette::ButtonText, QColor(0x1f, 0x2a, 0x38));
  lPalette.setColor(QPalette::Text, QColor(0x1f, 0x2a, 0x38));
  pApplication.setPalette(lPalette);
}
