#include "RunRetry.h"

#include "InputPacer.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"

#include <memory>

namespace zvo {

TFtpRetry RunRetry(TFtpClient &Client, TInstallerState &State, TInstallerHost &Host,
                   TInstallLog &Log)
{
    auto pacer = std::make_shared<TInputPacer>(Host, State);
    return TFtpRetry(
        Client, State.Retry, [pacer](qint64 ms) { return pacer->Wait(ms); },
        [&Log](const QString &line) { Log.AddToLog(SP9 + line); });
}

} // namespace zvo
