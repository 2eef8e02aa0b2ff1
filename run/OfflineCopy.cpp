/*
 * Fetches the selected program packages and catalog folders from the release source into a local
 * folder, so that each server path is mirrored under that folder. CopyInto resets the shared
 * installer state and starts the meter over the items a run would fetch. It then copies the
 * packages and after them the catalogs. CopyFolder and CopyFile do the per-file work. A failure is
 * logged and added to FMissing, and copying goes on with the remaining files. A file already on
 * disk whose SHA-256 matches is counted and not fetched again. Outcome turns Abort, FMissing and
 * FFiles into the result, and CleanUp must come after Outcome, because it clears Abort.
 */
#include "OfflineCopy.h"

#include "ATLAS2Download.h"
#include "Error.h"
#include "FailureWords.h"
#include "FileSystem.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "OutsideName.h"
#include "RunPlan.h"
#include "RunRetry.h"
#include "RunSequences.h"
#include "Sha256.h"
#include "UCAC4Download.h"
#include "WinPath.h"

namespace zvo {

namespace {

// One archive name per zone index from 0 to ZoneCount-1: the zone name with ".zip" added.
// CopyCatalog passes these as a fixed name list, so the ATLAS2 folder is never listed.
QStringList ATLAS2Zones()
{
    QStringList zones;
    for (int K = 0; K < TATLAS2Download::ZoneCount; ++K)
        zones << TATLAS2Download::ZoneName(K) + ".zip";
    return zones;
}

} // namespace

TOfflineCopy::TOfflineCopy(const TRunOptions &Options, TInstallerState &State,
                           TInstallerHost &Host, TInstallLog &Log, TFtpClient &IdFTPDL,
                           const TInstallTable &mtInstall)
    : FOptions(Options), FState(State), FHost(Host), FLog(Log), FClient(IdFTPDL),
      FTable(mtInstall), FChecksums(TCatalogChecksums::FromTable(mtInstall))
{
}

TRunOutcome TOfflineCopy::CopyInto(const QString &Dir)
{
    // The trailing backslash lets LocalDir append server folder parts directly.
    FDir = IncludeTrailingBackslash(Dir);
    FLog.SwitchLogFile(true);
    // Cleared first, so that a stop left over from an earlier run does not end this copy at once.
    FState.Abort = false;
    FState.Processing = true;
    FState.Listings.Clear();
    FHost.RunStarted();
    // The meter gets the packages first and then the selected catalogs, named by ZipName and
    // NodePath. These are the same names and the same order that CopyPackages and CopyCatalogs
    // pass to BeginItem.
    FState.Meter.Start(RunItems(FOptions, FTable), &FHost);
    FLog.AddToLog(QStringLiteral("OFFLINE COPY STARTED INTO ") + FDir, true, true);
    try {
        CopyPackages();
        CopyCatalogs();
    } catch (const std::exception &e) {
        // Only the copy's own folder can raise here: nothing else is worth going on for.
        Failed(FDir, ErrorMessage(e));
    }
    // Outcome must run before CleanUp: CleanUp clears Abort, and Outcome reads Abort to report a
    // stop.
    const TRunOutcome outcome = Outcome();
    CleanUp();
    return outcome;
}

void TOfflineCopy::CopyPackages()
{
    // Empty when the Programs option is off, and then no header is logged.
    const QList<int> rows = RunPackageRows(FOptions, FTable);
    if (!rows.isEmpty())
        FLog.AddToLog(QStringLiteral("COPYING THE PROGRAM PACKAGES"));
    for (const int row : rows) {
        // Checked between packages; a download already under way is ended inside CopyFile.
        if (FState.Abort)
            return;
        const TInstallRecord &rec = FTable.Record(row);
        FState.Meter.BeginItem(rec.ZipName);
        // A failed package does not stop the loop: CopyFile has already recorded it in FMissing.
        CopyFile(rec.ServerPath, rec.ZipName, rec.SHA256);
        FState.Meter.EndItem();
    }
}

void TOfflineCopy::CopyCatalogs()
{
    if (!FOptions.Catalogs)
        return;
    for (const TCatalogStep &step : CatalogSequence()) {
        if (FState.Abort)
            return;
        // Box is a member pointer that picks this catalog's option out of FOptions.
        if (!(FOptions.*step.Box).Selected)
            continue;
        FLog.AddToLog(step.Header);
        FState.Meter.BeginItem(step.NodePath);
        const bool copied = CopyCatalog(step);
        FState.Meter.EndItem();
        // After a stop neither the success line nor the failure line is logged; Outcome writes the
        // stop line once.
        if (!FState.Abort)
            FLog.AddToLog(copied ? step.SuccessLine : step.FailureLine, copied);
    }
}

bool TOfflineCopy::CopyCatalog(const TCatalogStep &Step)
{
    switch (Step.Routine) {
    case TCatalogRoutine::CopyCatalog:
        return CopyFolder(Step.ServerPath);
    case TCatalogRoutine::DownloadATLAS2:
        return CopyFolder(Step.ServerPath, ATLAS2Zones());
    case TCatalogRoutine::DownloadUCAC4: {
        // The index folder's result is kept aside. The archive call comes first in the && below,
        // so the archives are copied even when the index failed. The step succeeds only when both
        // folders do.
        const bool index = CopyFolder(Step.ServerPath + "/u4i/");
        return CopyFolder(Step.ServerPath + "/u4b/", TUCAC4Download::ArchiveNames()) && index;
    }
    }
    // Reached only for a routine value the switch does not name.
    return false;
}

bool TOfflineCopy::CopyFolder(const QString &ServerDir, const std::optional<QStringList> &Names)
{
    std::optional<TChecksums> sums;
    // Empty when the install list names no checksum list for this folder; the files are then
    // copied unchecked.
    const QString listSha256 = FChecksums.ListSha256(ServerDir);
    // The list is fetched and read first. Its entries give each file's checksum and, when the
    // source cannot list folders, the file names too.
    if (!listSha256.isEmpty()) {
        // Kept beside the files: an installation from the copy checks them against it.
        if (!CopyFile(ServerDir, ChecksumListName, listSha256))
            return false;
        try {
            // A list that cannot be read fails the whole folder, recorded under the list's own
            // path.
            sums = ReadChecksumList(LocalDir(ServerDir) + ChecksumListName);
        } catch (const EZVOError &e) {
            Failed(ServerDir + ChecksumListName, e.Message());
            return false;
        }
    }
    QStringList names = Names.value_or(QStringList());
    // With given Names, the folder is not listed at all.
    if (!Names) {
        QList<TFtpListItem> listing;
        try {
            // The checksum list is left out of the names, because it was copied above.
            if (ListOf(ServerDir, listing)) {
                for (const TFtpListItem &item : listing)
                    if (item.ItemType == TFtpItemType::File && item.FileName != ChecksumListName)
                        names << item.FileName;
            } else if (sums) {
                names = sums->keys(); // a web server lists nothing: the list names the files
            } else {
                Failed(ServerDir, QStringLiteral("the source lists no folders, and the install "
                                                 "list names no checksum list of its files"));
                return false;
            }
        } catch (const std::exception &e) {
            Failed(ServerDir, ErrorMessage(e));
            return false;
        }
    }
    // Starts true, so an empty name list counts as success.
    bool all = true;
    for (const QString &name : names) {
        if (FState.Abort)
            return false;
        const QString sha256 = sums ? sums->value(name) : QString();
        // With a checksum list, a file it does not name is skipped and is not counted as a
        // failure.
        if (sums && sha256.isEmpty()) {
            // The installation would refuse it: it is no part of the release.
            FLog.AddToLog(SP6 + name + " is not in the folder's checksum list " + ChecksumListName
                          + ": left out");
            continue;
        }
        // CopyFile is called first, so every file is still tried after an earlier one failed.
        all = CopyFile(ServerDir, name, sha256) && all;
    }
    return all;
}

bool TOfflineCopy::CopyFile(const QString &ServerDir, const QString &Name, const QString &Sha256)
{
    try {
        // Gives the server's spelling and size of the name. It raises when a listing exists but
        // has no such file.
        const TFtpListItem entry = EntryOf(ServerDir, Name);
        const QString dir = LocalDir(ServerDir);
        // entry.FileName can come from the server listing and becomes part of a local path, so it
        // is checked before use.
        if (!IsAcceptableComponent(entry.FileName))
            throw EZVOError(QStringLiteral("%1 is not a name a file may have here").arg(Name));
        const QString local = dir + entry.FileName;
        // This is how a broken-off copy resumes: a file on disk matching its known checksum is
        // counted and not downloaded. Without a checksum, every file is fetched again.
        if (!Sha256.isEmpty() && FileExists(local) && FileSha256Hex(local) == Sha256.toLower()) {
            FLog.AddToLog(SP6 + entry.FileName + " is in the copy already, checked");
            ++FFiles;
            return true;
        }
        if (!ForceDirectories(dir))
            throw EZVOError(QStringLiteral("Cannot make the folder %1").arg(dir));
        FLog.AddToLog(SP6 + "Downloading:" + entry.FileName);
        FState.XferPreString = "Downloading: " + entry.FileName;
        // A size below zero (unknown) gives 0.
        FState.CurFileSize = double(std::max<qint64>(entry.Size, 0));
        TSourceRetry retry = RunSourceRetry(FClient, FState, FHost, FLog);
        // An empty Sha256 leaves the download unchecked.
        retry.Get(ServerDir, entry, local, TDurability::Durable, Sha256);
        LogSourceOf(entry.FileName, retry, FState, FLog);
        ++FFiles;
        return true;
    } catch (const std::exception &e) {
        // A stop during a download arrives as an exception. It is logged as stopped and not added
        // to FMissing, so Outcome reports Stopped rather than Failed.
        if (FState.Abort) {
            FLog.AddToLog(SP6 + StoppedLine);
            return false;
        }
        FLog.AddToLog(SP6 + "Error copying " + Name);
        FLog.AddToLog(SP6 + FailureWords(e, Name));
        Failed(ServerDir + Name, ErrorMessage(e));
        return false;
    }
}

bool TOfflineCopy::ListOf(const QString &ServerDir, QList<TFtpListItem> &Items)
{
    return ListRunFolder(ServerDir, Items, FClient, FState, FHost, FLog);
}

TFtpListItem TOfflineCopy::EntryOf(const QString &ServerDir, const QString &Name)
{
    QList<TFtpListItem> listing;
    // Without a listing, the entry carries only the name as asked.
    if (!ListOf(ServerDir, listing))
        return TSourceClient::EntryNamed(Name);
    // Matched as the installation matches it, and kept under the server's own spelling.
    for (const TFtpListItem &item : listing)
        if (item.ItemType == TFtpItemType::File
            && QString::compare(item.FileName, Name, Qt::CaseInsensitive) == 0)
            return item;
    // The listing exists but holds no file of that name. CopyFile catches this error and records
    // the file as missing.
    throw EFtpError(QStringLiteral("%1 is not in %2").arg(Name, ServerDir), 0,
                    TFtpFault::NotFound);
}

QString TOfflineCopy::LocalDir(const QString &ServerDir) const
{
    const QStringList parts = ServerDir.split('/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (!IsAcceptableComponent(part))
            throw EZVOError(QStringLiteral("The server folder %1 is not one a copy may have")
                                .arg(ServerDir));
    return parts.isEmpty() ? FDir : FDir + parts.join('\\') + '\\';
}

void TOfflineCopy::Failed(const QString &What, const QString &Why)
{
    // Holds the server path and name, so that Outcome can list everything that could not be had.
    FMissing << What;
    FLog.AddToLog(SP6 + "Exception: " + Why);
}

TRunOutcome TOfflineCopy::Outcome()
{
    const QString step = QStringLiteral("copying the release");
    // A stop takes precedence over failures: the outcome is Stopped even when files were missing.
    if (FState.Abort) {
        // Once, where it stopped: the file broken off may have said so already.
        if (FLog.IsEmpty() || !FLog.Lines().last().endsWith(StoppedLine))
            FLog.AddToLog(StoppedLine);
        return {TRunEnd::Stopped, step, StoppedLine};
    }
    if (!FMissing.isEmpty()) {
        FLog.AddToLog(QStringLiteral("OFFLINE COPY INCOMPLETE: %1 could not be had")
                          .arg(FMissing.join(QStringLiteral(", "))),
                      true);
        return {TRunEnd::Failed, step,
                QStringLiteral("%1 could not be had").arg(FMissing.join(QStringLiteral(", ")))};
    }
    // The count includes files found already in place as well as files downloaded.
    FLog.AddToLog(QStringLiteral("OFFLINE COPY COMPLETED: %1 files in %2").arg(FFiles).arg(FDir),
                  true);
    return {TRunEnd::Completed, QString(), QString()};
}

void TOfflineCopy::CleanUp()
{
    FState.Meter.Finish();
    FHost.RunEnded();
    try {
        // Both the main client and the fallback sources are closed. Errors here are swallowed
        // after the outcome is fixed.
        FClient.Disconnect();
        if (FState.Sources)
            FState.Sources->Disconnect();
    } catch (const std::exception &) {
        // Every file is in place or told of already: a failing goodbye changes nothing.
    }
    // Processing and Abort are cleared only after the disconnect, and before the log is saved.
    FState.Processing = false;
    FState.Abort = false;
    FLog.SaveLogAndTell();
}

} // namespace zvo
