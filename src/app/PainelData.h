#pragma once

#include "db/ServerSincronizacao.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class TConnectionAdapter;

// What the main window's board shows of one event: its offline rows and
// exchanges, the rows themselves, and the night's figures since Desde.
struct TPainelEvento
{
  TEventoPendencias Pendencias;
  QString Situacao;
  QList<TPendente> Pendentes;
  QList<QPair<QString, qint64>> IngressosPorOrigem; // tonight, by VEN_ORIGEM
  qint64 CheckinsFeitos = 0;                        // the event's whole
  qint64 CheckinsPendentes = 0;
  qint64 FichasQuantidade = 0; // tonight
  double FichasValor = 0;
  double Suprimentos = 0; // tonight's cash movements
  double Sangrias = 0;
};

struct TPainel
{
  QList<TPainelEvento> Eventos;
  QDateTime Desde; // the night's start
  QDateTime Lido;  // when it was read
};

// The night an operator works in: from noon of the day (of the day before,
// before noon) to the next noon, so a night that crosses midnight is one.
QDateTime NoiteInicio(const QDateTime& pNow);

// Reads the board on pConnection: every event that is open or has offline
// rows, newest id first. Raises what the database raises.
TPainel ReadPainel(TConnectionAdapter& pConnection, const QDateTime& pNow);
