#pragma once
// The run's way of trying a download again: the run state's pauses, input taken during them
// (a Stop ends the wait and the download), and each repeat in the log.
#include "FtpRetry.h"

namespace zvo {

class TInstallLog;
class TInstallerHost;
struct TInstallerState;

TFtpRetry RunRetry(TFtpClient &Client, TInstallerState &State, TInstallerHost &Host,
                   TInstallLog &Log);

} // namespace zvo
