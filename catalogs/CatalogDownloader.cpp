#include "CatalogDownloader.h"

namespace zvo {

TCatalogDownloader::TCatalogDownloader(TFtpClient &IdFTPDL, TPackageInstaller &Packages,
                                       TInstallerState &State, TInstallerHost &Host,
                                       TInstallLog &Log)
    : FClient(IdFTPDL), FPackages(Packages), FState(State), FHost(Host), FLog(Log)
{
}

bool TCatalogDownloader::CopyServerDirectory(const QString &, const QString &) { return false; }
bool TCatalogDownloader::DownloadATLAS2(const QString &, const QString &) { return false; }
bool TCatalogDownloader::DownloadUCAC4(const QString &, const QString &) { return false; }

} // namespace zvo
