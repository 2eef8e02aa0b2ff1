#pragma once
// The installation run with everything it works with: the catalog downloads over the package
// installer, the catalog checksums the list names, the run itself. The window and the console
// start a run the same way.
#include "RunOptions.h"
#include "RunOutcome.h"

namespace zvo {

class TFtpClient;
class TInstallLog;
class TInstallTable;
class TInstallerHost;
struct TInstallerState;

TRunOutcome RunWholeInstallation(const TRunOptions &Options, TInstallerState &State,
                                 TInstallerHost &Host, TInstallLog &Log, TFtpClient &IdFTPDL,
                                 TInstallTable &mtInstall);

} // namespace zvo
