#pragma once

#include "dashboard/DashboardPeriod.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TConnectionAdapter;

// The event of tonight, as the dashboard and the closing report offer it.
struct TEventoNoite
{
  qint64 Id = 0;
  QString Nome;
  QDateTime Inicio;
  // The event's end; an end without time ends the day, an end earlier than
  // the start the next morning, and an event without end ends its first night.
  QDateTime Fim;
};

// Tonight's event at pAgora: the one whose period holds pAgora (the latest
// started when several do), otherwise the latest started, otherwise the next
// to start. Excluded events and events without a start date do not count;
// none when no event is left. Raises what the database raises.
std::optional<TEventoNoite> FindEventoNoite(TConnectionAdapter& pConnection, const QDateTime& pAgora);

// "Esta noite": from the event's start time on the night holding pAgora
// (within the event's nights) to the morning that night's venue day ends
// (CHoraInicioDia); on the event's last night to its end when that comes later.
TDashboardPeriod PeriodoEstaNoite(const TEventoNoite& pEvento, const QDateTime& pAgora);
// "Período do evento": from its start to the end of the venue's day in which
// it ends, so that the last night's late sales count.
TDashboardPeriod PeriodoEvento(const TEventoNoite& pEvento);
