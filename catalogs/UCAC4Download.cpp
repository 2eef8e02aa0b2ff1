#include "UCAC4Download.h"

#include "CatalogArchives.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "PackageInstaller.h"
#include "SourceRetry.h"
#include "ServerDirectoryCopy.h"
#include "WinPath.h"

namespace zvo {

TUCAC4Download::TUCAC4Download(TFtpClient &IdFTPDL, TServerDirectoryCopy &DirectoryCopy,
                               TPackageInstaller &Packages, TInstallerState &State,
                               TInstallLog &Log, bool SaveZIP)
    : FClient(IdFTPDL), FDirectoryCopy(DirectoryCopy), FPackages(Packages), FState(State),
      FLog(Log), FSaveZIP(SaveZIP)
{
}

const QStringList &TUCAC4Download::ArchiveNames()
{
    // The ranges are the server's: not of equal width.
    static const QStringList names{
        "u4b_001-099.zip", "u4b_100-150.zip", "u4b_151-199.zip", "u4b_200-249.zip",
        "u4b_250-299.zip", "u4b_300-349.zip", "u4b_350-399.zip", "u4b_400-449.zip",
        "u4b_450-499.zip", "u4b_500-549.zip", "u4b_550-599.zip", "u4b_600-649.zip",
        "u4b_650-699.zip", "u4b_700-749.zip", "u4b_750-799.zip", "u4b_800-900.zip"};
    return names;
}

bool TUCAC4Download::DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir)
{
    FState.NoZIPUCAC4 = false; // Abort is seen inside the copy and the package installer
    if (!PrepareTempDir(FState.TmpDLDir))
        return false;
    QString SaveDir;
    if (!PrepareSaveDir(CatalogDir, FSaveZIP, QStringLiteral("UCAC4 installation stopped: NoZIPUCAC4 = True"),
                        FLog, FState.NoZIPUCAC4, SaveDir))
        return false;
    try {
        return CopyIndexAndArchives(ServerDir, CatalogDir, SaveDir);
    } catch (const EFtpError &e) {
        if (!e.IsNetworkError())
            throw;
    }
    // A lost connection that nothing below dealt with: the run goes on over a new one.
    try {
        FClient.Connect();
    } catch (const EFtpError &) {
        // the run's next step meets the closed connection and says so
    }
    return false;
}

bool TUCAC4Download::CopyIndexAndArchives(const QString &ServerDir, const QString &CatalogDir,
                                          const QString &SaveDir)
{
    const QString D = IncludeTrailingBackslash(CatalogDir);
    FLog.AddToLog(SP3 + "PROCESSING u4i directory");
    FDirectoryCopy.CopyServerDirectory(ServerDir + "/u4i/", D + "u4i\\");
    // The archives' list first: a list that is not the named one leaves the old data alone.
    std::optional<TChecksums> sums;
    const QString u4b = ServerDir + "/u4b/";
    TSourceRetry retry = FPackages.SourceRetry();
    if (!FetchArchiveChecksums(retry, FDirectoryCopy.Checksums(), u4b,
                               FState.TmpDLDir, FLog, sums)) {
        FLog.AddToLog(SP6 + "ERROR with u4b zip files");
        return false;
    }
    DeleteFiles(D + "u4b\\", QStringLiteral("*.*"));
    FLog.AddToLog(SP3 + "PROCESSING u4b directory");
    // The archives after the one in its turn come over more connections meanwhile.
    FPackages.SetUpcoming(u4b, ArchiveNames(), sums ? &*sums : nullptr);
    if (!FPackages.DownloadAndInstall(u4b, D + "u4b\\", ArchiveNames(),
                                      FSaveZIP && !FState.NoZIPUCAC4, SaveDir,
                                      sums ? &*sums : nullptr)) {
        FLog.AddToLog(SP6 + "ERROR with u4b zip files");
        return false;
    }
    return true;
}

} // namespace zvo
