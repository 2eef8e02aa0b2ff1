/*
 * Downloads the ATLAS2 catalog as a sequence of zone archives, each fetched and extracted through
 * the package installer. DownloadATLAS2 prepares the temporary and save folders, fetches the
 * server folder's checksum list when one is named, then hands over to DownloadZones, which walks
 * the zones in order. FState is shared with the rest of the installation: Abort is checked before
 * and between zones, and NoZIPATLAS, set by PrepareSaveDir, turns off keeping the archives. The
 * temporary folder is emptied after each zone and once more at the end.
 */
#include "ATLAS2Download.h"

#include "CatalogArchives.h"
#include "FailureWords.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "PackageInstaller.h"
#include "SourceRetry.h"
#include "WinPath.h"

namespace zvo {

TATLAS2Download::TATLAS2Download(TFtpClient &IdFTPDL, const TCatalogChecksums &Checksums,
                                 TPackageInstaller &Packages, TInstallerState &State,
                                 TInstallLog &Log, bool SaveZIP)
    : FClient(IdFTPDL), FChecksums(Checksums), FPackages(Packages), FState(State), FLog(Log),
      FSaveZIP(SaveZIP)
{
}

QString TATLAS2Download::ZoneName(int K)
{
    // Field width 3, base 10, padded with '0': K = 2 gives 30, so "030"; K = 23 gives 345, so
    // "345".
    return QStringLiteral("%1").arg(15 * K, 3, 10, QLatin1Char('0'));
}

bool TATLAS2Download::DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir)
{
    // PrepareSaveDir only ever sets this flag to true, so it is reset here to keep a previous
    // run's "continue without saving" from carrying over.
    FState.NoZIPATLAS = false;
    if (FState.Abort)
        return false;
    if (!PrepareTempDir(FState.TmpDLDir))
        return false;
    QString SaveDir;
    if (!PrepareSaveDir(CatalogDir, FSaveZIP, QStringLiteral("ZVOATLAS2 installation stopped: NoZIPATLAS = True"),
                        FLog, FState.NoZIPATLAS, SaveDir))
        return false;
    // D ends in a backslash, so a zone's folder is just D + Z + "\\".
    const QString D = IncludeTrailingBackslash(CatalogDir);
    if (!ForceDirectories(D)) {
        ClearTemp();
        return false;
    }
    // Stays empty when no checksum list is named for ServerDir; null is then handed on to
    // DownloadZones.
    std::optional<TChecksums> sums;
    TSourceRetry retry = FPackages.SourceRetry();
    if (!FetchArchiveChecksums(retry, FChecksums, ServerDir, FState.TmpDLDir, FLog, sums)) {
        // A failure caused by the user stopping the installation gets no error box.
        if (!FState.Abort)
            ShowMessageDlg("ERROR: " + ChecksumListName, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK,
                           TMsgDlgType::mtError);
        ClearTemp();
        return false;
    }
    const bool done = DownloadZones(ServerDir, D, SaveDir, sums ? &*sums : nullptr);
    ClearTemp();
    return done;
}

bool TATLAS2Download::DownloadZones(const QString &ServerDir, const QString &D,
                                    const QString &SaveDir, const QMap<QString, QString> *Sums)
{
    // The zones after the one in its turn come over more connections meanwhile.
    QStringList zones;
    for (int K = 0; K < ZoneCount; ++K)
        zones << ZoneName(K) + ".zip";
    FPackages.SetUpcoming(ServerDir, zones, Sums);
    for (int K = 0; K < ZoneCount && !FState.Abort; ++K) {
        const QString Z = ZoneName(K);
        FLog.AddToLog("PROCESSING Zone: " + Z);
        // The zone's old ".rc2" files are removed before its archive is extracted over the folder.
        DeleteFiles(D + Z + "\\", QStringLiteral("*.rc2"));
        // An archive is kept only when saving was asked for and PrepareSaveDir did not fall back
        // to not saving.
        if (!FPackages.DownloadAndInstall(ServerDir, D, {Z + ".zip"},
                                          FSaveZIP && !FState.NoZIPATLAS, SaveDir, Sums)) {
            // A zone the user stopped is no error to tell them about.
            if (!FState.Abort)
                ShowMessageDlg(WithReason("ERROR: " + Z + ".zip", FPackages.LastFailure()),
                               {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
            return false;
        }
        // Removes this zone's sub-folder and the loose files from the temporary folder, so the
        // next zone starts in an empty folder.
        ClearTemp(Z);
    }
    // An Abort raised during the last zone still gives false, even though the loop ran to its end.
    return !FState.Abort;
}

void TATLAS2Download::ClearTemp(const QString &Zone)
{
    const QString tmp = IncludeTrailingBackslash(FState.TmpDLDir);
    if (!DirectoryExists(tmp))
        return;
    // With no zone named, only the loose files are deleted.
    if (!Zone.isEmpty() && DirectoryExists(tmp + Zone))
        RemoveDirRecursive(tmp + Zone);
    DeleteFiles(tmp, QStringLiteral("*.*"));
}

} // namespace zvo
