#pragma once

// The server step when the main window is first shown: the single server
// component is obtained, which opens the local database and brings its schema
// up to date (its failure propagates); then, on a worker thread with short
// web time-outs, when the internet and the web system answer, this server's
// record is refreshed under the busy window, silently ignoring any failure
// (another synchronisation running among them).
void RunServerStep();
