#pragma once

class QCoreApplication;

// The command line program: reads what is asked, enters the data directory
// and runs the command, waiting in the event loop for those that download
// or check. Gives the exit status.
int runCommandLine(QCoreApplication &app);
