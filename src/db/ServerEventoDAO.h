#pragma once

#include "db/ServerBaseDAO.h"
#include "db/Statement.h"

#include <QList>

// "Evento" (EVENTO) and its detail "Ingresso" (INGRESSO): while "Ingresso" is
// open it holds the ticket kinds of the current "Evento" row and follows it
// when "Evento" moves; an Insert into "Ingresso" starts with that event's id.
class TServerEventoDAO final : public TServerBaseDAO
{
public:
  TServerEventoDAO();
  QString ClassName() const override { return QStringLiteral("TServerEventoDAO"); }

  TDataSet& Evento() const { return FEvento; }
  TDataSet& Ingresso() const { return FIngresso; }

  // Every event with its category and organiser columns, newest id first.
  TIteratorDataSetPtr FindAllEventos();
  // The same, only open events ("Aberto") that are not excluded.
  TIteratorDataSetPtr FindEventosAbertos();

  // Mark excluded the rows whose id is not in pIds (an empty list marks all);
  // they join the caller's transaction.
  void UpdateEventoParaExluidoNotInIds(const QList<qint64>& pIds);
  void UpdateIngressoParaExluidoNotInIds(const QList<qint64>& pIds);
  void UpdateTodosParaExcluido();

  // Moves to event pEventoId the ticket kinds among pIds that are stored under
  // another event (the web system moved them); joins the caller's transaction.
  // Returns how many moved.
  qint64 MoveIngressosParaEvento(const QList<qint64>& pIds, qint64 pEventoId);

private:
  TDataSet& FEvento;
  TDataSet& FIngresso;
};
