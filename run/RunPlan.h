#pragma once
// What a run is to fetch, in its order, for the whole run's progress: every selected package
// of the program categories and every selected catalog, with their sizes from the list.
#include "RunMeter.h"
#include "RunOptions.h"

#include <QList>

namespace zvo {

class TInstallTable;

QList<TRunItem> RunItems(const TRunOptions &Options, const TInstallTable &mtInstall);

// The rows of the packages the run installs, in its order.
QList<int> RunPackageRows(const TRunOptions &Options, const TInstallTable &mtInstall);

} // namespace zvo
