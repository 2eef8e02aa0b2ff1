#pragma once
// The installer's handlers of the download client's events: the progress shown in the status
// panel (with the Stop check), input taken while a request waits, and the log lines of a
// closed connection. They reach the window
// only through the host.
#include "FtpClient.h"

#include <QString>

namespace zvo {

class TInstallLog;
class TInstallerHost;
struct TInstallerState;

class TFtpClientEvents {
public:
    // Hooks itself to the client's events for its own lifetime. The panel text starts with
    // State.XferPreString; State.Abort stops the transfer.
    TFtpClientEvents(TFtpClient &IdFTPDL, TInstallerState &State, TInstallerHost &Host,
                     TInstallLog &Log);
    ~TFtpClientEvents();
    TFtpClientEvents(const TFtpClientEvents &) = delete;
    TFtpClientEvents &operator=(const TFtpClientEvents &) = delete;

    // Every 5 MB (of 1 024 000 bytes), for the first 0.21 MB of it, the panel shows the count
    // and pending input is processed; a set Abort stops the transfer on every call.
    void IdFTPDLWork(qint64 AWorkCount);
    void ServerDisconnected();
    // While a request of a run waits or transfers (at least every few tens of milliseconds,
    // however slow the link): pending input is processed, so Stop is taken at once.
    void IdFTPDLWait();

    // Whether a count falls in the panel's update window (the whole MB a multiple of 5,
    // the fraction at most 0.21 MB).
    static bool PanelUpdateDue(qint64 AWorkCount);
    static QString PanelText(const QString &XferPreString, qint64 AWorkCount);

private:
    void AbortTransfer();

    TFtpClient &FClient;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
};

} // namespace zvo
