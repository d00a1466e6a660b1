#pragma once

#include <QDateTime>

#include <functional>

// "Now" for the whole program: the local date and time of the machine. Tests
// replace it to make time-dependent rows and texts repeatable.
QDateTime Now();

// Replaces the clock; an empty function restores the machine's clock.
void SetClock(std::function<QDateTime()> pClock);
