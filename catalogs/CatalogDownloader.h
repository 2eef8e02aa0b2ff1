#pragma once
// The catalog downloads of the installation run over the package installer and the download
// client.
#include "CatalogDownloads.h"

namespace zvo {

class TFtpClient;
class TInstallLog;
class TInstallerHost;
class TPackageInstaller;
struct TInstallerState;

class TCatalogDownloader : public TCatalogDownloads {
public:
    TCatalogDownloader(TFtpClient &IdFTPDL, TPackageInstaller &Packages, TInstallerState &State,
                       TInstallerHost &Host, TInstallLog &Log);

    bool CopyServerDirectory(const QString &ServerDir, const QString &LocalDir) override;
    bool DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir) override;
    bool DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir) override;

private:
    TFtpClient &FClient;
    TPackageInstaller &FPackages;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
};

} // namespace zvo
