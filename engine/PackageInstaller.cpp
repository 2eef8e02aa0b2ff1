#include "PackageInstaller.h"

namespace zvo {

TPackageInstaller::TPackageInstaller(TFtpClient &IdFTPDL, TInstallTable &mtInstall,
                                     TInstallerState &State, TInstallerHost &Host,
                                     TInstallLog &Log)
    : FClient(IdFTPDL), FTable(mtInstall), FState(State), FHost(Host), FLog(Log)
{
}

bool TPackageInstaller::InstallCategory(const QString &) { return false; }
bool TPackageInstaller::DownloadAndInstall(const QString &, const QString &, const QStringList &,
                                           bool, const QString &)
{
    return false;
}
bool TPackageInstaller::CopyFromTempDir(const QString &) { return false; }
bool TPackageInstaller::ZipProgress(const QString &, qint64, qint64) { return false; }
void TPackageInstaller::EmptyTempDir() {}
void TPackageInstaller::ClearTempFiles() {}

} // namespace zvo
