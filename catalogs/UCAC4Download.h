#pragma once
// The UCAC4 catalog: the index folder "u4i" copied file by file, then the 16 archives of the
// data folder "u4b" fetched and extracted into it; the archives optionally kept in the
// catalog's "ZIPFILES\" folder.
#include <QString>
#include <QStringList>

namespace zvo {

class TFtpClient;
class TInstallLog;
class TPackageInstaller;
class TServerDirectoryCopy;
struct TInstallerState;

class TUCAC4Download {
public:
    TUCAC4Download(TFtpClient &IdFTPDL, TServerDirectoryCopy &DirectoryCopy,
                   TPackageInstaller &Packages, TInstallerState &State, TInstallLog &Log,
                   bool SaveZIP);

    // True when the archives were installed. The index is copied whatever its outcome.
    bool DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir);

    // The 16 archives of "u4b", in the order they are fetched.
    static const QStringList &ArchiveNames();

private:
    bool CopyIndexAndArchives(const QString &ServerDir, const QString &CatalogDir,
                              const QString &SaveDir);

    TFtpClient &FClient;
    TServerDirectoryCopy &FDirectoryCopy;
    TPackageInstaller &FPackages;
    TInstallerState &FState;
    TInstallLog &FLog;
    bool FSaveZIP;
};

} // namespace zvo
