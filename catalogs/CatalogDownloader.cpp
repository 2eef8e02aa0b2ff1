/*
 * Holds the start-up steps that the archive downloads share, and TCatalogDownloader, which routes
 * each catalog request to the right worker. A folder copy goes to the long-lived
 * TServerDirectoryCopy. Each ATLAS2 or UCAC4 download builds a one-shot worker that takes the
 * current Save flag. Both workers draw on that same directory copy: ATLAS2 is given its checksum
 * lists and UCAC4 the whole object. As a result, SetChecksums and FetchAheadOver also apply to
 * both archive downloads.
 */
#include "CatalogDownloader.h"

#include "ATLAS2Download.h"
#include "CatalogArchives.h"
#include "FileSystem.h"
#include "FtpClient.h"
#include "SourceRetry.h"
#include "Helpers.h"
#include "InstallLog.h"
#include "LogStrings.h"
#include "UCAC4Download.h"
#include "WinPath.h"

namespace zvo {

bool PrepareTempDir(const QString &TmpDLDir)
{
    // An empty name would make every later "delete the files of" act on the current folder.
    if (TrimText(TmpDLDir).isEmpty() || !ForceDirectories(TmpDLDir)) {
        ShowMessageDlg(QStringLiteral("Could not find/create temporary download directory"),
                       {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
        return false;
    }
    // Leftover files from an earlier run are removed, so the folder holds only what this run
    // fetches.
    DeleteFiles(IncludeTrailingBackslash(TmpDLDir), QStringLiteral("*.*"));
    return true;
}

bool PrepareSaveDir(const QString &CatalogDir, bool Save, const QString &StopLine,
                    TInstallLog &Log, bool &NoZIP, QString &SaveDir)
{
    // SaveDir is set first and cleared again on every fallback path, so the caller sees either the
    // full folder path or an empty one.
    SaveDir = IncludeTrailingBackslash(CatalogDir) + "ZIPFILES\\";
    // A failed ForceDirectories and Save being false both fall through; only the first reaches the
    // dialog.
    if (Save && ForceDirectories(SaveDir))
        return true;
    if (Save) {
        Log.AddToLog(QStringLiteral("Could not create ZIP save directory"));
        const TModalResult answer = ShowCaptionDlg(
            QStringLiteral("Could not create ZIP save directory\rContinue without saving ZIP files?"),
            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes,
            {QStringLiteral("Yes"), QStringLiteral("No")});
        // Any answer other than Yes, such as closing the box, stops the installation.
        if (answer != mrYes) {
            Log.AddToLog(SP3 + StopLine);
            return false;
        }
        Log.AddToLog(SP3 + "The installation will continue without " + "saving the ZIP files");
    }
    // Reached when saving was never asked for (Save false: no dialog, no log) and when the user
    // chose to go on. Either way NoZIP becomes true, SaveDir becomes "" and the result is true.
    NoZIP = true;
    SaveDir.clear();
    return true;
}

bool FetchArchiveChecksums(TSourceRetry &Retry, const TCatalogChecksums &Checksums,
                           const QString &ServerDir, const QString &TmpDLDir, TInstallLog &Log,
                           std::optional<TChecksums> &Sums)
{
    const QString listSha256 = Checksums.ListSha256(ServerDir);
    // Sums is left as the caller passed it; the caller's empty optional then means the archives
    // are not checked.
    if (listSha256.isEmpty())
        return true;
    try {
        Sums = FetchChecksumList(Retry, ServerDir, TmpDLDir, listSha256);
        return true;
    } catch (const EZVOError &e) {
        // Only an FTP network error is re-thrown; every other EZVOError is logged and ends in
        // false. This includes a list whose SHA-256 is not the named one.
        const auto *ftp = dynamic_cast<const EFtpError *>(&e);
        if (ftp && ftp->IsNetworkError())
            throw; // a lost connection is the caller's, as for the archives themselves
        Log.AddToLog(SP9 + "Error downloading: " + ChecksumListName);
        Log.AddToLog(SP9 + "Exception: " + e.Message());
        return false;
    }
}

TCatalogDownloader::TCatalogDownloader(TFtpClient &IdFTPDL, TPackageInstaller &Packages,
                                       TInstallerState &State, TInstallerHost &Host,
                                       TInstallLog &Log)
    : FClient(IdFTPDL), FPackages(Packages), FState(State), FHost(Host), FLog(Log),
      FDirectoryCopy(IdFTPDL, State, Host, Log)
{
}

bool TCatalogDownloader::CopyServerDirectory(const QString &ServerDir, const QString &LocalDir)
{
    return FDirectoryCopy.CopyServerDirectory(ServerDir, LocalDir);
}

bool TCatalogDownloader::DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir)
{
    // The ATLAS2 worker reads the checksum lists held by FDirectoryCopy, so SetChecksums reaches
    // it as well.
    return TATLAS2Download(FClient, FDirectoryCopy.Checksums(), FPackages, FState, FLog,
                           FSaveATLAS)
        .DownloadATLAS2(ServerDir, CatalogDir);
}

bool TCatalogDownloader::DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir)
{
    return TUCAC4Download(FClient, FDirectoryCopy, FPackages, FState, FLog, FSaveUCAC4)
        .DownloadUCAC4(ServerDir, CatalogDir);
}

} // namespace zvo
