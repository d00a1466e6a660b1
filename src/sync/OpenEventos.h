#pragma once

#include <QString>

#include <memory>

class TDataSet;

// The list the synchronisation window works on: the open events that the web
// system still lists and every event holding offline rows, whatever its state
// and whether the web system still lists it, with their category and
// organiser, newest id first (the events of FindPendenciasEventos that the
// database holds).
QString OpenEventosSQL();

// The list read now on the shared connection, as a read-only dataset named
// "Evento". Database failures propagate.
std::unique_ptr<TDataSet> OpenEventos();

// What a failure to read the list is logged under: the synchronisation window's
// data module, which reads it first.
QString OpenEventosLogPrefix();

// The list of the synchronisation window's data module (the command line reads
// it the same way): a failure is logged under the data module's name and passed
// on.
std::unique_ptr<TDataSet> OpenEventosLogged();
