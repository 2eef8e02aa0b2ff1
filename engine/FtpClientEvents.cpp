#include "FtpClientEvents.h"

#include "AheadFetches.h"
#include "FormatSettings.h"
#include "InstallLog.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "SourceChain.h"

namespace zvo {

namespace {

constexpr qint64 kMB = 1024000;
constexpr qint64 kPanelPeriodMB = 5;
// 0.21 MB in bytes, exactly, so the edge of the window does not depend on rounding.
constexpr qint64 kPanelWindowBytes = kMB * 21 / 100;

} // namespace

TFtpClientEvents::TFtpClientEvents(TFtpClient &IdFTPDL, TInstallerState &State,
                                   TInstallerHost &Host, TInstallLog &Log)
    : FClient(IdFTPDL), FState(State), FHost(Host), FLog(Log)
{
    FClient.OnWork = [this](qint64 count) { IdFTPDLWork(count); };
    FClient.OnDisconnected = [this] { ServerDisconnected(); };
    FClient.OnWait = [this] { IdFTPDLWait(); };
}

TFtpClientEvents::~TFtpClientEvents()
{
    FClient.OnWork = nullptr;
    FClient.OnDisconnected = nullptr;
    FClient.OnWait = nullptr;
}

bool TFtpClientEvents::PanelUpdateDue(qint64 AWorkCount)
{
    return (AWorkCount / kMB) % kPanelPeriodMB == 0 && AWorkCount % kMB <= kPanelWindowBytes;
}

QString TFtpClientEvents::PanelText(const QString &XferPreString, qint64 AWorkCount)
{
    return XferPreString + ' '
         + FormatFloat(QStringLiteral("####0.00"), double(AWorkCount) / double(kMB))
         + QStringLiteral(" MB");
}

void TFtpClientEvents::IdFTPDLWork(qint64 AWorkCount)
{
    FState.Meter.Transferred(AWorkCount);
    if (PanelUpdateDue(AWorkCount)) {
        FHost.SetStatusText(PanelText(FState.XferPreString, AWorkCount));
        FHost.ProcessMessages(); // where a click on Stop is taken during a download
    }
    if (FState.Abort)
        AbortTransfer();
}

void TFtpClientEvents::IdFTPDLWait()
{
    if (FState.Ahead)
        FState.Ahead->Tally(); // the other connections' bytes, while this one waits or fetches
    // Only during a run: outside one (the list's load) the window is not ready for input
    // in the middle of a request.
    if (!FState.Processing)
        return;
    FHost.ProcessMessages();
    if (FState.Abort)
        AbortTransfer();
}

void TFtpClientEvents::AbortTransfer()
{
    FClient.Abort();
    if (FState.Sources)
        FState.Sources->Abort(); // whichever source the transfer is on
}

void TFtpClientEvents::ServerDisconnected()
{
    FLog.AddToLog(Divider, false, false);
    FLog.AddToLog(QStringLiteral("FTP connection closed"), false, false);
    FHost.ProcessMessages();
}

} // namespace zvo
