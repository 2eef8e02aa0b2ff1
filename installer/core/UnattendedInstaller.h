#pragma once
// The installer without its window: the same list load, checks and run as the wizard's, with
// the choices from the settings file and the command line, on the console.
#include "ConsoleOptions.h"

namespace zvo {

// Runs what the options ask for (a run, the component list or the usage) and returns the
// exit code. ProgramFolder: where the logs, the fetched list and the settings file are.
TExitCode RunConsole(const TConsoleOptions &Options, const QString &ProgramFolder);

} // namespace zvo
