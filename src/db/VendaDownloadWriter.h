#pragma once

#include "common/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class TConnectionAdapter;
class TSyncStatement;
class TSyncTransaction;

// A ticket sale as the web system holds it, ready to be stored.
struct TVendaBaixada
{
  qint64 PontoVendaId = 0;
  qint64 IngressoId = 0;
  qint64 EventoId = 0;
  QString Ean;
  TMoney Valor;
  QString Tipo;
  qint64 QtdeLida = 0;
  QDateTime DtHr; // invalid: the web system sent none
  bool Checkin = false;
  QString Origem;
};

// What storing one downloaded sale did.
enum class TVendaGravacao
{
  vgStored,    // a new row, or the row brought to the web system's version
  vgUnchanged, // the row already held the web system's version: not written
  vgKept,      // checked in locally, or changed locally and not yet sent
  vgBusy       // a terminal holds the row: left for the next run
};

// Stores downloaded ticket sales by bar code, many to a transaction of the
// synchronisation's own (read committed, no wait) and CVendasPorBloco to a
// round trip. A stored sale counts as online: the web system holds it. A row
// checked in locally, or with a local change still pending, is never
// overwritten (the change goes up first, the next download brings the web
// system's version); a row that already equals the web system's version, at
// the precision the web system keeps (whole seconds, a missing reading count
// as 0), is not written at all, so it gets no new record version and no lock;
// a row a terminal holds is left as it is, and the block goes on with the next
// sale. A part looks at its sales read-only until one needs a write, so a part
// with nothing to write costs no transaction that writes. Texts are cut to
// their columns. Raises EDatabaseError; the part's transaction is then rolled
// back.
class TVendaDownloadWriter
{
public:
  static constexpr qsizetype CVendasPorBloco = 100;

  explicit TVendaDownloadWriter(TConnectionAdapter& pConnection);
  ~TVendaDownloadWriter();

  // Opens a part: the sales stored until Commit or Rollback.
  void Begin();
  // What storing each of pVendas did, in order. pAgora: the moment stored for
  // a new sale whose moment the web system left empty.
  QList<TVendaGravacao> Store(const QList<TVendaBaixada>& pVendas, const QDateTime& pAgora);
  void Commit();
  void Rollback();

private:
  TConnectionAdapter& FConnection;
  // The part's transaction that writes, once a sale needs a write.
  std::unique_ptr<TSyncTransaction> FTransaction;
  std::unique_ptr<TSyncStatement> FStatement;
  // Read-only, kept for the whole download: the look before the writing.
  std::unique_ptr<TSyncTransaction> FLookTransaction;
  std::unique_ptr<TSyncStatement> FLookStatement;
  bool FParteAberta = false;
};
