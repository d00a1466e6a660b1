#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Internal to the db layer (db/firebird): no other folder of src/ includes it.

// One attachment to a Firebird services manager ("host/port:service_mgr" of a
// server, or "service_mgr" of the embedded engine), for the engine's own
// backup, restore and validation. The backup file travels through this
// connection ("stdout"/"stdin" of the service), so the program reads and
// writes it with its own rights wherever the server runs. Raises
// EDatabaseError with the engine's message. Not shared between threads.
class TFirebirdService
{
public:
  TFirebirdService(const QString& pServiceManager, const QString& pUser, const QString& pPassword);
  ~TFirebirdService();
  TFirebirdService(const TFirebirdService&) = delete;
  TFirebirdService& operator=(const TFirebirdService&) = delete;

  // gbak's backup of pDatabase (the path as the server sees it) without
  // collecting garbage: its pieces go to pSink as they come, until the end.
  // A sink that throws gets no more pieces; its failure is raised at the end.
  void Backup(const QString& pDatabase, const std::function<void(const QByteArray&)>& pSink);
  // gbak's restore into pDatabase (replaced when pReplace), the file read
  // through pSource (an empty piece is its end). Returns the service's lines.
  QStringList Restore(const QString& pDatabase, bool pReplace,
                      const std::function<QByteArray(qsizetype pMost)>& pSource);
  // Full validation (gfix -v -full); returns the service's lines or, when it
  // found something, its summary's counts ("Number of record level errors:
  // 2"): a line naming errors is damage, warnings alone are not.
  QStringList Validate(const QString& pDatabase);

  // The services manager that serves pDatabasePath ("host/port:/path" or a
  // file) and the path as that server sees it. pLocalServer is the server of
  // this machine tried first for a file ("" for the embedded engine only).
  struct TTarget
  {
    QString ServiceManager;
    QString Database;
  };
  static TTarget TargetOf(const QString& pDatabasePath, const QString& pLocalServer);
  // Attaches to the manager of pTarget: for a file of this machine the local
  // server when it answers, else the embedded engine (pTarget is updated).
  static TFirebirdService Attach(TTarget& pTarget, const QString& pLocalServer, const QString& pUser,
                                 const QString& pPassword);

  TFirebirdService(TFirebirdService&& pOther) noexcept;

private:
  void Start(const QByteArray& pSpb);
  QStringList ReadLines();
  // Queries the running service for pItem until it has no more, handing each
  // piece to pPiece.
  void ReadPieces(char pItem, const std::function<void(const char*, quint32)>& pPiece);

  unsigned int FHandle = 0;
};
