#pragma once
// The catalog downloads of the installation run over the package installer and the download
// client.
#include "CatalogDownloads.h"
#include "ServerDirectoryCopy.h"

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

    // The window's "Save" boxes of ATLAS2 and UCAC4 (ckbxSaveATLAS, ckbxSaveUCAC4): keep the
    // downloaded archives in the catalog's "ZIPFILES" folder. Off until set.
    void SetSaveATLAS(bool Save) { FSaveATLAS = Save; }
    void SetSaveUCAC4(bool Save) { FSaveUCAC4 = Save; }
    // The checksum lists the install list names (TCatalogChecksums::FromTable); a folder
    // without one is copied unchecked, as every folder is until this is set.
    void SetChecksums(const TCatalogChecksums &Checksums) { FDirectoryCopy.SetChecksums(Checksums); }
    // A catalog folder's files come over up to Connections more connections at once.
    void FetchAheadOver(int Connections) { FDirectoryCopy.FetchAheadOver(Connections); }

private:
    TFtpClient &FClient;
    TPackageInstaller &FPackages;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    TServerDirectoryCopy FDirectoryCopy;
    bool FSaveATLAS = false;
    bool FSaveUCAC4 = false;
};

} // namespace zvo
