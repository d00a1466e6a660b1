/*
 * Gives the program a replaceable "now", falling back to the machine's local clock.
 */
#include "common/Clock.h"

namespace
{
std::function<QDateTime()>& ClockFunction()
{
  // Empty until SetClock stores a function, so Now starts on the machine's clock.
  static std::function<QDateTime()> lClock;
  return lClock;
}
} // namespace

QDateTime Now()
{
  const auto& lClock = ClockFunction();
  return lClock ? lClock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> pClock)
{
  ClockFunction() = std::move(pClock);
}
