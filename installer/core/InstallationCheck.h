#pragma once
// The installed files against the installation's manifest, on the console: --verify prints
// what is missing or changed, --repair takes the packages that hold them.
#include "ConsoleOptions.h"

#include <QStringList>
#include <optional>

namespace zvo {

// Checks the installation at Root (a Windows path) and prints the report: Success when all
// is as installed, NotAsInstalled when not, Failed when it has no manifest or it cannot be
// read.
TExitCode VerifyInstallation(const QString &Root, bool Full);

// The node paths of the packages whose files are missing or changed, after the report is
// printed. Nothing, with End set, when there is nothing to repair (Success) or no manifest
// to go by (Failed).
std::optional<QStringList> PackagesToRepair(const QString &Root, bool Full, TExitCode &End);

} // namespace zvo
