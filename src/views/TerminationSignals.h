#pragma once

// Ends the desktop program in an orderly way when the system asks it to stop
// (SIGTERM at shutdown, SIGINT, SIGHUP): the running operation is cancelled
// like with "Cancelar" (StopSignals), every window closes as if the user
// closed it and the event loop ends. Start-up stops between its steps and
// shows no more boxes once StopRequested(), questions left open count as
// "Não". It installs no handler itself: main() does (InstallStopSignals), and
// this acts on what they note. Call once, right after the application object
// exists.
void QuitOnTerminationSignals();
