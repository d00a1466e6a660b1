#pragma once

#include "common/Exception.h"
#include "dashboard/export/DashboardSheet.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <vector>

class TConnectionAdapter;

// The night's closing report of one event ("Fechamento"): what was sold and
// moved, what the gates checked in and what has not yet reached the web
// system, so whoever closes the night sees at a glance whether it is all there.

// One line of a part: a quantity and, for sales and cash, an amount in cents
// (null where it means nothing).
struct TFechamentoLinha
{
  QString Descricao;
  QVariant Quantidade;
  QVariant Valor;
};

struct TFechamentoParte
{
  QString Titulo;
  std::vector<TFechamentoLinha> Linhas;
};

// What a report covers within its event: everything, one point of sale (its
// ticket sales, check-ins and cash movements) or one bar (its chip sales).
struct TFechamentoEscopo
{
  qint64 PontoVendaId = 0;
  qint64 EquipamentoId = 0;
};

struct TFechamento
{
  qint64 EventoId = 0;
  QString EventoNome;
  TFechamentoEscopo Escopo;
  // "Ponto de venda: Bilheteria Única", "Bar: POS 7"; empty for the whole event.
  QString EscopoNome;
  // The period of the sales and cash movements; invalid: all of the event's.
  QDateTime Inicial;
  QDateTime Final;
  QDateTime Impresso;
  std::vector<TFechamentoParte> Partes;
};

VADU_DECLARE_EXCEPTION(EFechamentoException, Exception)
// The event, point of sale or bar asked for is not in the database.
VADU_DECLARE_EXCEPTION(EFechamentoDesconhecido, EFechamentoException)

// Reads the closing report of pEventoId on pConnection, over the period from
// pInicial to pFinal (both ends included) when both are valid, for the scope.
// The rows still pending are the event's whole, whatever the period and
// scope. Raises EFechamentoDesconhecido for an unknown event, point of sale
// or bar, otherwise what the database raises.
TFechamento LoadFechamento(TConnectionAdapter& pConnection, qint64 pEventoId,
                           const QDateTime& pInicial = QDateTime(), const QDateTime& pFinal = QDateTime(),
                           const TFechamentoEscopo& pEscopo = TFechamentoEscopo());

// The events a closing report can be made of, newest first: id and name.
QList<QPair<qint64, QString>> FechamentoEventos(TConnectionAdapter& pConnection);

// "Fechamento • Festa de São João • 01/05/2024 00:00:00 até 31/05/2024 23:59:59".
QString FechamentoHeading(const TFechamento& pFechamento);

// The report as a sheet for the print link and the exports: the event, the
// period and the time it was made, then each part under its title.
TDashboardSheet FechamentoSheet(const TFechamento& pFechamento);
