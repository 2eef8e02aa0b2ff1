/*
 * Installs a category's packages from the install table. Each row marked to install gets its
 * destination made, is skipped when the manifest shows it intact, and is otherwise listed on the
 * server, fetched into the temporary folder (from the early fetches when they hold it, else
 * through the source chain) and extracted; the temporary folder's files are copied instead when a
 * file that is not a ZIP cannot be extracted. Abort in the shared state is checked between steps,
 * and extraction and copies take input through FPacer so Stop is seen during long work. Emptying
 * and clearing the temporary folder pass SafeTempDir's checks first.
 */
#include "PackageInstaller.h"

#include "Error.h"
#include "FailureWords.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "AheadFetches.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "InstallLog.h"
#include "InstallManifest.h"
#include "ManifestCheck.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RunRetry.h"
#include "WinPath.h"
#include "ZipReader.h"

#include <QFileInfo>
#include <cmath>

namespace zvo {

namespace {

// The name part of an archive entry, whichever separator it was stored with.
QString EntryFileName(const QString &name)
{
    // lastIndexOf gives -1 when neither separator is there, so mid(0) returns the whole name; for
    // "a/b\c.zip" the cut is 3 and the result "c.zip".
    const int cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    return name.mid(cut + 1);
}

bool IsZipName(const QString &name)
{
    // Judged by the name alone, without regard to case: "x.Zip" counts.
    return name.toUpper().endsWith(QStringLiteral(".ZIP"));
}

// The checksum a list gives for the file, matched as the listing is: without regard to case.
QString ChecksumOf(const QMap<QString, QString> &Checksums, const QString &name)
{
    // An exact key is tried first; otherwise the first key equal without regard to case, in the
    // map's order, wins.
    const auto exact = Checksums.constFind(name);
    if (exact != Checksums.constEnd())
        return exact.value();
    for (auto it = Checksums.constBegin(); it != Checksums.constEnd(); ++it)
        if (QString::compare(it.key(), name, Qt::CaseInsensitive) == 0)
            return it.value();
    // An empty result is taken by InstallEntry as no checksum listed for the name.
    return QString();
}

} // namespace

TPackageInstaller::TPackageInstaller(TFtpClient &IdFTPDL, TInstallTable &mtInstall,
                                     TInstallerState &State, TInstallerHost &Host,
                                     TInstallLog &Log)
    : FClient(IdFTPDL), FTable(mtInstall), FState(State), FHost(Host), FLog(Log),
      FPacer(Host, State)
{
}

TPackageInstaller::~TPackageInstaller() = default;

// ---------------------------------------------------------------------------------------------
// The temporary download folder

QString TPackageInstaller::SafeTempDir() const
{
    // Emptying deletes whatever the folder holds: a blank setting or a whole drive must never
    // get that far, whatever let it through.
    const QString dir = IncludeTrailingBackslash(TrimText(FState.TmpDLDir));
    // The raw setting is tested after trimming, so a setting of only spaces is refused before any
    // path is built from it.
    if (TrimText(FState.TmpDLDir).isEmpty() || IsDriveRoot(dir))
        throw EZVOError(QStringLiteral("The temporary download folder \"%1\" is not a folder "
                                       "that may be emptied")
                            .arg(FState.TmpDLDir));
    const QString host = HostPath(dir);
    // canonicalFilePath resolves links and is empty for a path that does not exist, so here only a
    // folder that resolves to the filesystem root is refused.
    const QString canonical = QFileInfo(host).canonicalFilePath();
    if (host.isEmpty() || canonical == QStringLiteral("/"))
        throw EZVOError(QStringLiteral("The temporary download folder \"%1\" is not a folder "
                                       "that may be emptied")
                            .arg(FState.TmpDLDir));
    return dir;
}

void TPackageInstaller::EmptyTempDir()
{
    const QString dir = SafeTempDir();
    // Every subfolder but the early fetches' folder is removed, then every file; the first that
    // cannot be removed throws, leaving the rest in place.
    for (const TSearchRec &sub : ListDirectories(dir, true))
        if (!SameText(sub.Name, TAheadFetches::FolderName) && !RemoveDirRecursive(dir + sub.Name))
            throw EZVOError(QStringLiteral("Cannot delete the folder %1").arg(dir + sub.Name));
    for (const TSearchRec &file : ListFiles(dir, QStringLiteral("*"), true))
        if (!RemoveFile(dir + file.Name))
            throw EZVOError(QStringLiteral("Cannot delete the file %1").arg(dir + file.Name));
}

void TPackageInstaller::ClearTempFiles()
{
    // The same check as emptying runs first, so a bad setting throws here too.
    DeleteFiles(SafeTempDir(), QStringLiteral("*"));
}

// ---------------------------------------------------------------------------------------------
// A category

bool TPackageInstaller::InstallCategory(const QString &Category)
{
    // CheckSSL is reset for each category and set again only when one of its rows names SSL.zip.
    FState.CheckSSL = false;
    // A refusal from SafeTempDir throws here, before any row is touched.
    EmptyTempDir();
    bool result = false;
    try {
        result = InstallRows(FTable.CategoryRows(Category));
    } catch (...) {
        // On any exception the early fetches are dropped and the temporary files cleared, then the
        // same exception goes on to the caller.
        DropAhead();
        ClearTempFilesQuietly();
        throw;
    }
    // A Stop drops the early fetches as well; a normal end leaves them in place.
    if (FState.Abort)
        DropAhead();
    ClearTempFilesQuietly();
    return result;
}

void TPackageInstaller::ClearTempFilesQuietly()
{
    try {
        ClearTempFiles();
    } catch (const std::exception &) {
        // Refused before anything was deleted; the category's own outcome stands.
    }
}

bool TPackageInstaller::InstallRows(const QList<int> &Rows)
{
    for (int row : Rows) {
        // Abort is checked before each row and again after input is taken, so a Stop between
        // packages ends the category with false.
        if (FState.Abort)
            return false;
        const TInstallRecord rec = FTable.Record(row);
        if (!rec.Install)
            continue;
        // Matched without regard to case, e.g. "ssl.ZIP".
        if (SameText(rec.ZipName, QStringLiteral("SSL.zip")))
            FState.CheckSSL = true;
        // A destination that cannot be made ends the whole category with false, not just this row.
        if (!DirectoryExists(rec.DestPath) && !ForceDirectories(rec.DestPath)) {
            FLog.AddToLog(SP6 + "Destination directory not found or not created");
            FLog.AddToLog(SP9 + rec.DestPath);
            return false;
        }
        FLog.AddToLog("PROCESSING: " + rec.ZipName.toUpper());
        FHost.ProcessMessages();
        if (FState.Abort)
            return false;
        // A package the manifest shows intact still begins and ends an item in the meter, with no
        // download.
        if (AlreadyInstalled(row)) {
            FLog.AddToLog(SP6 + "Already installed, verified");
            FState.Meter.BeginItem(rec.ZipName);
            FState.Meter.EndItem();
            continue;
        }
        // A record without a checksum installs unchecked, as lists before checksums did.
        const QMap<QString, QString> checksum{{rec.ZipName, rec.SHA256}};
        // The early fetches are told the rows after this one in run order, less those already
        // installed.
        if (FAhead)
            FAhead->SetUpcoming(UpcomingAfter(row), FAheadConnections);
        FState.Meter.BeginItem(rec.ZipName);
        // Cleared before each package so the manifest record lists only this package's files.
        FState.Written.Clear();
        bool installed = false;
        try {
            // Each row is one archive; the checksum map is passed only when the record has a
            // SHA256, so an empty one never reaches ChecksumOf.
            installed = DownloadAndInstall(rec.ServerPath, rec.DestPath, {rec.ZipName}, false,
                                           QString(), rec.SHA256.isEmpty() ? nullptr : &checksum);
        } catch (const std::exception &e) {
            // Its folder could not be entered or listed: the run ends here, and the log says
            // with which package and why.
            if (FState.Abort)
                throw;
            LogError(SP6, QStringLiteral("Error processing: ") + rec.ZipName, e, rec.ZipName);
            // What leaves is an EZVOError carrying the failure text, which InstallCategory's
            // cleanup passes on.
            throw EZVOError(FailureText(e, rec.ZipName));
        }
        // EndItem runs whether the install succeeded or not; a failure then ends the category with
        // false.
        FState.Meter.EndItem();
        if (!installed)
            return false;
        RecordInstalled(rec);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Download and install

bool TPackageInstaller::DownloadAndInstall(const QString &ServerPath, const QString &DestPath,
                                           const QStringList &FileNames, bool SaveZIP,
                                           const QString &ZIPSaveDir,
                                           const QMap<QString, QString> *Checksums)
{
    // Each call starts with no size and no failure text, so a value from the previous file does
    // not carry over.
    FState.CurFileSize = 0;
    FLastFailure.clear();
    if (FState.Abort)
        return false;
    if (!DirectoryExists(FState.TmpDLDir))
        ForceDirectories(FState.TmpDLDir);
    QList<TFtpListItem> listing;
    // When the folder cannot be listed, each requested name becomes a bare entry, so the fetch is
    // still tried by name.
    if (!ListFolder(ServerPath, listing))
        for (const QString &name : FileNames)
            listing << TSourceClient::EntryNamed(name);
    // Empty when the listing succeeded with no entries, or when FileNames itself is empty.
    if (listing.isEmpty()) {
        FState.CurFileSize = 0;
        ShowMessageDlg(SP3 + "NO FILES IN " + ServerPath, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK,
                       TMsgDlgType::mtError);
        return false;
    }
    for (const QString &name : FileNames) {
        if (FState.Abort)
            return false;
        int match = -1;
        // Names are matched without regard to case and the first match wins.
        for (int i = 0; i < listing.size() && match < 0; ++i) {
            if (FState.Abort)
                return false;
            if (QString::compare(listing.at(i).FileName, name, Qt::CaseInsensitive) == 0)
                match = i;
            else
                FState.CurFileSize = 0;
        }
        // A missing name shows a box and is skipped; the other names go on.
        if (match < 0) {
            FState.CurFileSize = 0;
            ShowMessageDlg(SP6 + name + " NOT FOUND IN " + ServerPath, {TMsgDlgBtn::mbOK},
                           TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
            continue;
        }
        // LI carries the entry to InstallEntry, which reads it back from the shared state.
        FState.LI = listing.at(match);
        try {
            // A false from InstallEntry stops the remaining names; an exception is logged, or
            // marked as a Stop, and also returns false.
            if (!InstallEntry(name, ServerPath, DestPath, SaveZIP, ZIPSaveDir, Checksums))
                return false;
        } catch (const std::exception &e) {
            if (Stopped())
                FLog.AddToLog(SP6 + StoppedLine);
            else
                LogError(SP6, "Error processing: " + name, e, name);
            return false;
        }
    }
    // True also when some names were not found, since those only showed a box.
    return true;
}

bool TPackageInstaller::ListFolder(const QString &ServerPath, QList<TFtpListItem> &Items)
{
    // Its packages (and a catalog's zones) share one listing, whichever connection made it.
    return ListRunFolder(ServerPath, Items, FClient, FState, FHost, FLog);
}

TSourceRetry TPackageInstaller::SourceRetry()
{
    return RunSourceRetry(FClient, FState, FHost, FLog);
}

void TPackageInstaller::FetchFromSources(const QString &ServerPath, const TFtpListItem &Entry,
                                         const QString &L, const QString &Sha256)
{
    TSourceRetry retry = SourceRetry();
    retry.Get(ServerPath, Entry, L, TDurability::Temporary, Sha256);
    LogSourceOf(Entry.FileName, retry, FState, FLog);
}

bool TPackageInstaller::InstallEntry(const QString &Name, const QString &ServerPath,
                                     const QString &DestPath, bool SaveZIP,
                                     const QString &ZIPSaveDir,
                                     const QMap<QString, QString> *Checksums)
{
    // A copy of LI, so writes to the shared state during the fetch do not change this entry.
    const TFtpListItem entry = FState.LI;
    const QString F = entry.FileName;
    // The listing's size; a file asked for by name has none until it comes.
    FState.CurFileSize = double(std::max<qint64>(entry.Size, 0));
    const QString L = IncludeTrailingBackslash(FState.TmpDLDir) + F;
    // The temporary folder's files are cleared before each download, so a file found at L
    // afterwards came from this fetch.
    ClearTempFiles();
    FLog.AddToLog(SP6 + "Downloading:" + F);
    FState.XferPreString = "Downloading: " + F;
    try {
        // With a checksum list, a name it lacks is an error before any fetch; with no list the
        // fetch gets an empty checksum.
        const QString expected = Checksums ? ChecksumOf(*Checksums, Name) : QString();
        if (Checksums && expected.isEmpty())
            throw EZVOError(QStringLiteral("The checksum list names no checksum for %1")
                                .arg(Name));
        // A file whose checksum differs is removed by the client before it takes its name.
        if (TakeAhead(ServerPath, Name, L)) {
            LogSourceOf(F, *FAhead, FState, FLog);
        } else {
            if (Stopped())
                throw EZVOError(StoppedLine);
            // The files after this one come over the other connections meanwhile.
            if (FAhead)
                FAhead->StartAfter(ServerPath, Name);
            FetchFromSources(ServerPath, entry, L, expected);
        }
    } catch (const std::exception &e) {
        // A missing checksum and a failed fetch both land here; a Stop is logged as such rather
        // than as an error.
        if (Stopped())
            FLog.AddToLog(SP9 + StoppedLine);
        else
            LogError(SP9, "Error downloading: " + Name, e, Name);
        return false;
    }
    // A fetch that returned without error but left no file still fails the entry.
    if (!FileExists(L)) {
        FLog.AddToLog(SP6 + L + " not found after download");
        return false;
    }
    if (FState.Abort)
        return false;
    // The archive is kept only when asked and given a non-blank folder; a failed copy fails the
    // entry before extraction.
    if (SaveZIP && !TrimText(ZIPSaveDir).isEmpty() && !SaveCopy(Name, L, F, ZIPSaveDir))
        return false;
    if (FState.Abort)
        return false;
    return Extract(L, DestPath);
}

bool TPackageInstaller::SaveCopy(const QString &Name, const QString &L, const QString &F,
                                 const QString &ZIPSaveDir)
{
    const QString Z = IncludeTrailingBackslash(ZIPSaveDir);
    FLog.AddToLog(SP6 + "Copying: " + L + " to " + Z);
    // The copy paces input and stops on Abort, so a failed copy is told apart from a Stop by
    // Stopped.
    if (CopyFileReplacing(L, Z + F, FPacer.CopyProgress()))
        return true;
    if (Stopped()) {
        FLog.AddToLog(SP9 + StoppedLine);
        return false;
    }
    FLog.AddToLog(SP9 + "Error Copying " + Name + " to " + Z);
    FLog.AddToLog(SP9 + "Exception: " + "The file could not be copied to " + Z + F);
    return false;
}

bool TPackageInstaller::Extract(const QString &L, const QString &DestPath)
{
    FLog.AddToLog(SP6 + "Direct Extract to " + DestPath);
    FHost.ProcessMessages();
    // Reset before each extraction; only a complete ExtractAll sets it, and RecordInstalled needs
    // it set before recording files.
    FExtractedWhole = false;
    try {
        TZipReader zip(L);
        // Written collects each extracted file for the manifest; the progress callback's result
        // comes from the pacer, false once Abort is set.
        zip.ExtractAll(
            DestPath,
            [this](const QString &entry, qint64 done, qint64 size) {
                return ZipProgress(entry, done, size);
            },
            &FState.Written);
        FExtractedWhole = true;
        return true;
    } catch (const std::exception &e) {
        if (Stopped()) {
            FLog.AddToLog(SP9 + StoppedLine);
            return false;
        }
        FLog.AddToLog(SP9 + "Error extracting " + L + " to " + DestPath);
        FLog.AddToLog(SP9 + "Exception: " + ErrorMessage(e));
    }
    // An archive that cannot be extracted has nothing else to offer: the copy step passes ZIP
    // files over, so going on would report an install that never happened.
    if (IsZipArchive(L) || IsZipName(L))
        return false;
    // A file that is not a ZIP is taken as the package itself and copied from the temporary folder
    // to the destination.
    return CopyInstead(DestPath);
}

bool TPackageInstaller::CopyInstead(const QString &DestPath)
{
    if (FState.Abort)
        return false;
    FLog.AddToLog("Copying (Newer only) to " + DestPath);
    FHost.ProcessMessages();
    try {
        // A false here is a Stop or a copy failure the copy step has already logged; only an
        // exception is logged at this level.
        if (!CopyFromTempDir(DestPath))
            return false;
    } catch (const std::exception &e) {
        FLog.AddToLog(SP9 + "Error copying files to " + DestPath);
        FLog.AddToLog(SP9 + "Exception: " + ErrorMessage(e));
        return false;
    }
    FLog.AddToLog(SP3 + "Success");
    return true;
}

void TPackageInstaller::RecordInstalled(const TInstallRecord &Rec)
{
    // A package copied instead of extracted has no record of its files to give.
    if (!FState.Manifest || !FExtractedWhole)
        return;
    try {
        // The record holds the list's node path, name, checksum, update time in ISO form and
        // destination, with the files gathered during extraction.
        FState.Manifest->Record(
            {Rec.NodePath, Rec.ZipName, Rec.SHA256, Rec.Updated.toString(Qt::ISODate),
             Rec.DestPath},
            FState.Written.Files());
    } catch (const std::exception &e) {
        // The package is installed all the same: only the record of it is missing.
        FLog.AddToLog(SP6 + "The installation manifest could not take " + Rec.ZipName);
        FLog.AddToLog(SP6 + "Exception: " + ErrorMessage(e));
    }
}

bool TPackageInstaller::AlreadyInstalled(int Row)
{
    if (!FState.Manifest)
        return false;
    // Answers are cached per row, so UpcomingAfter asking about every later row does not check the
    // manifest again.
    const auto known = FInstalled.constFind(Row);
    if (known != FInstalled.constEnd())
        return known.value();
    const TInstallRecord &rec = FTable.Record(Row);
    TManifestPackage package;
    bool installed = false;
    // Installed only if all hold: the list has a checksum, the manifest knows the node, the
    // checksums match, the destination matches without regard to case, and the check at
    // InstalledCheck depth finds the files intact.
    try {
        // Without a checksum in the list a changed package could not be told from the same.
        installed = !rec.SHA256.isEmpty() && FState.Manifest->FindPackage(rec.NodePath, package)
                 && package.ListSha256 == rec.SHA256
                 && SameText(package.DestPath, rec.DestPath) // not moved elsewhere meanwhile
                 && CheckPackage(*FState.Manifest, package, FState.InstalledCheck).Intact();
    } catch (const std::exception &) {
        installed = false; // a record that cannot be read: the package is installed again
    }
    // A false answer is cached too, and nothing shown here clears the cache.
    FInstalled.insert(Row, installed);
    return installed;
}

// ---------------------------------------------------------------------------------------------
// The next package, fetched ahead of its turn

void TPackageInstaller::SetRunOrder(const QList<int> &Rows)
{
    // Setting the order also starts early fetches over one connection.
    FRunOrder = Rows;
    FetchAheadOver(1);
}

void TPackageInstaller::FetchAheadOver(int Connections)
{
    // Zero or fewer connections, or no fetches returned, leave FAhead null and FAheadConnections
    // 0.
    FAhead = Connections > 0 ? RunAheadFetches(FState, FClient) : nullptr;
    FAheadConnections = FAhead ? Connections : 0;
}

void TPackageInstaller::SetUpcoming(const QString &ServerPath, const QStringList &FileNames,
                                    const QMap<QString, QString> *Checksums)
{
    if (!FAhead)
        return;
    QList<TAheadFile> files;
    // Each name becomes an upcoming file with its listed checksum, or an empty one when no list is
    // given.
    for (const QString &name : FileNames)
        files.append({ServerPath, name, Checksums ? ChecksumOf(*Checksums, name) : QString(),
                      QString(), TDurability::Temporary});
    FAhead->SetUpcoming(files, FAheadConnections);
}

QList<TAheadFile> TPackageInstaller::UpcomingAfter(int Row)
{
    QList<TAheadFile> files;
    // indexOf gives -1 for a row not in the order, so i starts at 0 and the i > 0 test yields no
    // files; for the order {4, 7, 9} and row 4, rows 7 and 9 follow.
    for (qsizetype i = FRunOrder.indexOf(Row) + 1; i > 0 && i < FRunOrder.size(); ++i) {
        if (AlreadyInstalled(FRunOrder.at(i)))
            continue;
        const TInstallRecord &rec = FTable.Record(FRunOrder.at(i));
        files.append({rec.ServerPath, rec.ZipName, rec.SHA256, QString(), TDurability::Temporary});
    }
    return files;
}

bool TPackageInstaller::TakeAhead(const QString &ServerPath, const QString &Name,
                                  const QString &L)
{
    // A Stop while it waits shows in the turn's own failure.
    return FAhead && FAhead->Take(ServerPath, Name, L, [this] { return FPacer.Pace(); });
}

void TPackageInstaller::DropAhead()
{
    if (FAhead)
        FAhead->Drop();
}

void TPackageInstaller::LogError(const QString &Indent, const QString &Line,
                                 const std::exception &Error, const QString &File)
{
    // FLastFailure keeps the last failure's text; the log gets the heading, the failure in words
    // and the exception's message.
    FLastFailure = FailureText(Error, File);
    FLog.AddToLog(Indent + Line);
    FLog.AddToLog(Indent + FailureWords(Error, File));
    FLog.AddToLog(Indent + "Exception: " + ErrorMessage(Error));
}

// ---------------------------------------------------------------------------------------------
// Copying instead of extracting

bool TPackageInstaller::Stopped()
{
    return FState.Abort;
}

bool TPackageInstaller::CopyFromTempDir(const QString &DestDir)
{
    // The panel is cleared and input taken once before copying, so a Stop given during the failed
    // extraction is seen first.
    FHost.SetStatusText(QString());
    FHost.ProcessMessages();
    if (Stopped())
        return false;
    const QString tmp = IncludeTrailingBackslash(FState.TmpDLDir);
    // With no subfolder but the early fetches' folder, only the top-level files are copied when
    // newer; with any other, the tree copy runs instead.
    QList<TSearchRec> subDirs = ListDirectories(tmp);
    subDirs.removeIf(
        [](const TSearchRec &sub) { return SameText(sub.Name, TAheadFetches::FolderName); });
    if (subDirs.isEmpty())
        return CopyNewerFiles(tmp, IncludeTrailingBackslash(DestDir));
    for (const TSearchRec &sub : subDirs) {
        if (Stopped())
            return false;
        FState.XferPreString = tmp + sub.Name;
        bool qualifies = false;
        // A missing destination is made and always qualifies; otherwise the subfolder's time is
        // compared with the destination folder's own, and an unreadable destination time also
        // qualifies.
        if (!DirectoryExists(DestDir)) {
            ForceDirectories(DestDir);
            qualifies = true;
        } else {
            const std::optional<QDateTime> destTime = FileLastWriteTime(DestDir);
            qualifies = !destTime || sub.LastWrite > *destTime;
        }
        // CopyTree is given the whole temporary folder, not the subfolder.
        if (qualifies && !CopyTree(tmp, IncludeTrailingBackslash(DestDir)))
            return false;
    }
    return true;
}

bool TPackageInstaller::CopyNewerFiles(const QString &Tmp, const QString &DestDir)
{
    for (const TSearchRec &file : ListFiles(Tmp)) {
        if (Stopped())
            return false;
        FState.XferPreString = Tmp + file.Name;
        // ZIP files are passed over.
        if (IsZipName(file.Name))
            continue;
        const QString target = DestDir + file.Name;
        const std::optional<QDateTime> targetTime = FileLastWriteTime(target);
        // A target that exists with a readable time is kept unless the source is strictly newer,
        // so equal times keep it; a target whose time cannot be read is copied over.
        if (FileExists(target) && targetTime && !(file.LastWrite > *targetTime))
            continue;
        FLog.AddToLog(SP6 + "Copying " + file.Name);
        // As extraction does, the copy makes a destination that is not there yet.
        ForceDirectories(DestDir);
        if (!CopyFileReplacing(Tmp + file.Name, target, FPacer.CopyProgress())) {
            if (Stopped()) {
                FLog.AddToLog(SP6 + StoppedLine);
                return false;
            }
            FLog.AddToLog(SP6 + "Error copying " + file.Name);
            FLog.AddToLog(SP6 + "Exception: " + "The file could not be copied to " + target);
            return false;
        }
    }
    return true;
}

bool TPackageInstaller::CopyTree(const QString &Tmp, const QString &D)
{
    ForceDirectories(D);
    // Every .zip at the top of the temporary folder is deleted first, so the tree copy carries no
    // archives; a failed delete stops the copy.
    for (const TSearchRec &zip : ListFiles(Tmp, QStringLiteral("*.zip"))) {
        if (!RemoveFile(Tmp + zip.Name)) {
            FLog.AddToLog(SP6 + "Error deleting " + Tmp + zip.Name);
            FLog.AddToLog(SP9 + "Exception: " + "The file could not be deleted");
            return false;
        }
    }
    FLog.AddToLog(SP6 + "Copying directory to " + D);
    CopyFolderContent(Tmp, D);
    FHost.SetStatusText(QString());
    // Success means only that no Stop came, since the tree copy passes failed files over.
    return !Stopped();
}

void TPackageInstaller::CopyFolderContent(const QString &From, const QString &To)
{
    // Files that cannot be copied are passed over: the tree copy does its best. A Stop ends
    // it; the caller finds Abort set.
    ForceDirectories(To);
    for (const TSearchRec &file : ListFiles(From)) {
        if (Stopped())
            return;
        CopyFileReplacing(From + file.Name, To + file.Name, FPacer.CopyProgress());
    }
    for (const TSearchRec &sub : ListDirectories(From)) {
        if (Stopped())
            return;
        // Recurses with backslash-terminated paths, files before subfolders at each level.
        CopyFolderContent(From + sub.Name + '\\', To + sub.Name + '\\');
    }
}

// ---------------------------------------------------------------------------------------------
// Extraction progress

bool TPackageInstaller::ZipProgressDue(qint64 Position, qint64 Size)
{
    // A zero size never shows the panel, which also keeps ZipProgressText from dividing by zero.
    if (Size == 0)
        return false;
    const double r = double(Position) / double(Size);
    const double frac = r - std::floor(r);
    // Due in the first and last tenth of each whole multiple of the size: with Size 1000,
    // positions 0 to 100 and 900 to 999 are due, 500 is not, and 1000 gives a fraction of 0 and is
    // due.
    return (frac >= 0.9 && frac <= 0.999) || (frac >= 0 && frac <= 0.1);
}

QString TPackageInstaller::ZipProgressText(const QString &EntryName, qint64 Position,
                                           qint64 Size)
{
    const double r = double(Position) / double(Size);
    // One decimal place: position 450 of 1000 gives "45.0%".
    return " Unzipping " + EntryFileName(EntryName) + " ("
         + FormatFloat(QStringLiteral("####0.0"), r * 100) + "%)";
}

bool TPackageInstaller::ZipProgress(const QString &EntryName, qint64 Position, qint64 Size)
{
    // The panel near the start and end of each entry; input also in between, however big
    // the entry: that is where a click on Stop is taken during an extraction.
    const bool due = ZipProgressDue(Position, Size);
    if (due)
        FHost.SetStatusText(ZipProgressText(EntryName, Position, Size));
    // Pace is forced when the panel changed, so the repaint and input go together, and otherwise
    // runs at most once a period; its false on Abort goes back to the extraction.
    return FPacer.Pace(due);
}

} // namespace zvo
