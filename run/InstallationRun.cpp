#include "InstallationRun.h"

namespace zvo {

TInstallationRun::TInstallationRun(const TRunOptions &Options, TInstallerState &State,
                                   TInstallerHost &Host, TInstallLog &Log, TFtpClient &IdFTPDL,
                                   TInstallTable &mtInstall, TCatalogDownloads *Catalogs)
    : FOptions(Options), FState(State), FHost(Host), FLog(Log), FClient(IdFTPDL),
      FTable(mtInstall), FCatalogs(Catalogs)
{
}

bool TInstallationRun::RunInstallation() { return false; }
bool TInstallationRun::CopyCatalog(const QString &, const QString &) { return false; }

} // namespace zvo
