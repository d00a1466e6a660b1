#pragma once

// Ends the program in an orderly way when the system asks it to stop (SIGTERM
// at shutdown, SIGINT, SIGHUP): every window closes as if the user closed it
// and the event loop ends. The embedded database engine would otherwise take
// these signals for itself and leave the program running. Call once, right
// after the application object exists.
void QuitOnTerminationSignals();
// True once such a signal arrived: start-up stops between its steps and shows
// no more boxes, questions left open count as "Não".
bool TerminationRequested();
// Forgets a signal that arrived (tests).
void ClearTerminationRequest();
