// The application body: builds the application object and the first project window,
// then runs the batch export or the event loop.
#pragma once

// Returns the process exit code.
int runApplication(int argc, char *argv[]);

// True when a raw argument selects the batch export ("-x…"), so the run is unattended
// from its first line on.
bool argumentsSelectBatch(int argc, char *argv[]);
