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
  // Seconds a request may wait without receiving a byte (empty or 0: 600).
  int ReadTimeout() const { return FReadTimeout > 0 ? FReadTimeout : 600; }
  // Most rows an upload sends in one request (empty or 0: 1000).
  int UploadBatchSize() const { return FUploadBatchSize > 0 ? FUploadBatchSize : 1000; }
  // Empty when the settings can name a web system; otherwise a sentence that
  // says which setting cannot work and why (a missing file, no host, a host
  // with blanks, a scheme other than http or https, a port out of 1..65535).
  QString SettingsProblem() const;

private:
  friend class TConfigInstance<TWebConfig>;
  TWebConfig();

  QString FHost;
  int FPort = 0;
  QString FPortText;
  QString FAppPath;
  QString FServiceKey;
  QString FCAFile;
  int FReadTimeout = 0;
  int FUploadBatchSize = 0;
};
