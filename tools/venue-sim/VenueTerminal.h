#pragma once

#include "VenueSimulator.h"

#include <QElapsedTimer>

#include <atomic>
#include <random>
#include <vector>

// What a terminal of the venue does.
enum class TTerminalRole
{
  trGate,        // checks in the web system's sales
  trPontoVenda,  // sells tickets
  trBar,         // sells chips
  trCaixa,       // adds cash movements
  trEquipamento, // opens and closes its till's session
};

// One terminal: a connection of its own on its own thread, one short
// transaction per operation, as the equipment writes. Records each
// operation's time and every failure.
class TVenueTerminal
{
public:
  TVenueTerminal(const TVenueOptions& pOptions, int pIndex);

  // Works until pStop is set.
  void Run(const std::atomic<bool>& pStop);

  const std::vector<double>& Latencies() const { return FLatencies; }
  const QStringList& Failures() const { return FFailures; }

private:
  void Work();
  void CheckIn();
  void SellTicket();
  void SellChip();
  void MoveCash();
  void ToggleTill();
  // Runs the statements in one transaction and records the time it took.
  void Exec(const QList<QPair<QString, QVariantList>>& pStatements);

  const TVenueOptions& FOptions;
  int FIndex;
  TTerminalRole FRole;
  QString FConnection;
  std::mt19937 FRandom;
  int FCount = 0;
  qint64 FOpenSession = 0; // the till's open session, 0 when closed
  std::vector<double> FLatencies;
  QStringList FFailures;
};
