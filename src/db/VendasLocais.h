#pragma once

#include "db/VendaDownloadWriter.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <optional>

class TConnectionAdapter;

// An event's ticket sales as the database held them when a download began,
// read once, so that a sale the web system sends as the database already
// holds it (or one checked in or changed here) is answered without a round
// trip. It only ever spares a write: a sale it cannot answer for certain
// (a bar code not read or held by more than one row, a column without value,
// a bar code the database was already asked about in this download) goes to
// the database, which decides as always. The sales of an event of more than
// CMaxVendas rows are not read: the database answers for all of them.
class TVendasLocais
{
public:
  static constexpr qsizetype CMaxVendas = 250000;

  void Load(TConnectionAdapter& pConnection, qint64 pEventoId);
  // Unchanged or kept, or nothing: the database must decide, and will for
  // every later sale with the same bar code.
  std::optional<TVendaGravacao> Decide(const TVendaBaixada& pVenda);

private:
  struct TVenda
  {
    qint64 PontoVendaId = 0;
    qint64 IngressoId = 0;
    qint64 EventoId = 0;
    qint64 Centavos = 0;
    qint64 QtdeLida = 0;
    qint64 Momento = 0; // in units of 100 microseconds, as the column holds it
    bool Checkin = false;
    bool Online = false;
    bool Certa = false; // one row with the bar code, every compared column with a value
    QByteArray Tipo;
    QByteArray Origem;
  };

  QHash<QByteArray, TVenda> FVendas;
  QSet<QByteArray> FPerguntadas;
};
