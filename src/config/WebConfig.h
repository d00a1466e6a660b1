#pragma once

#include "config/MappedPropertiesFile.h"

// VaduWeb.properties, prefix "Web": where the web system is and how to reach it.
// Read-only; the instance is created on first use and not reloaded during a run.
class TWebConfig final : public TMappedPropertiesFile
{
public:
  static TWebConfig& Instance() { return TConfigInstance<TWebConfig>::Get(); }
  // Drops the instance so the next Instance() reads the file again (tests).
  static void FreeInstance() { TConfigInstance<TWebConfig>::Free(); }

  // Server name, optionally preceded by a scheme and "://".
  const QString& Host() const { return FHost; }
  int Port() const { return FPort; }
  const QString& AppPath() const { return FAppPath; }
  // Value of the "serviceKey" header; empty leaves the header out.
  const QString& ServiceKey() const { return FServiceKey; }
  // A PEM file with a certificate or CA trusted besides the system's.
  const QString& CAFile() const { return FCAFile; }

private:
  friend class TConfigInstance<TWebConfig>;
  TWebConfig();

  QString FHost;
  int FPort = 0;
  QString FAppPath;
  QString FServiceKey;
  QString FCAFile;
};
