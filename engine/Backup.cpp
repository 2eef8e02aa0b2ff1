/*
 * Copies an installation into a backup folder in a fixed order and stops at the first failure. The
 * order is the named database files, ROOTDIRS.ini, the files at the top of the programs folder,
 * then the top-level files of each program sub-folder. BackupFiles makes every copy, writing a log
 * line per file and checking Abort before each one. Fail and Stop write their lines and return
 * false, so callers can return their result directly. The pacer's copy progress takes input during
 * long copies, and that is where Abort can be set.
 */
#include "Backup.h"

#include "FileSystem.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RootDirs.h"

#include <QFileInfo>

namespace zvo {

namespace {

// The databases to be backed up; a missing one fails the backup.
const QStringList DatabaseFiles = {"aavso.sdb",      "asteroids.sdb",  "astrometry.sdb",
                                   "doublestars.sdb", "photometry.sdb", "settings.sdb"};

// Every plain file directly in Dir, hidden ones included: a backup leaves none behind.
// A folder that does not exist holds none.
QStringList FilesIn(const QString &Dir)
{
    QStringList names;
    for (const TSearchRec &rec : ListFiles(Dir, "*", true))
        names << rec.Name;
    return names;
}

// The name part of a Windows path or a plain name.
QString NamePart(const QString &Entry)
{
    // Cuts at the last separator of either kind. With no separator, lastIndexOf gives -1 and the
    // whole entry is kept, so "a\b/c.sdb" gives "c.sdb".
    const int cut = std::max(Entry.lastIndexOf('\\'), Entry.lastIndexOf('/'));
    return Entry.mid(cut + 1);
}

// Source and target are one folder (say, the backup folder was set to the family root): the
// files would be "copied" onto themselves and no backup made.
bool SameFolder(const QString &A, const QString &B)
{
    // canonicalFilePath is empty for a folder that does not exist, so two missing folders never
    // count as the same.
    const QString a = QFileInfo(HostPath(A)).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(HostPath(B)).canonicalFilePath();
}

struct TProgramStep {
    QString Header;
    // Points at the folder variable itself, so its value at backup time is the one read.
    const QString *Source;
    QString Target;            // under the backup's programs folder
    QString FixedNoFilesText;  // empty: "No files found in " + the source
};

} // namespace

bool TBackup::Fail(const QString &Name, const QString &Reason)
{
    FLog.AddToLog(SP9 + "Error: " + Name);
    FLog.AddToLog(SP9 + "Reason: " + Reason);
    return false;
}

bool TBackup::Stop()
{
    FLog.AddToLog(SP9 + StoppedLine);
    return false;
}

bool TBackup::BackupFiles(const QString &SourceDir, const QString &TargetDir,
                          const QStringList &FileNames)
{
    // The target is made once, before the loop, but a failure to make it is only reported at the
    // first file. An empty list therefore returns true even when the folder could not be made.
    const bool targetMade = ForceDirectories(TargetDir);
    for (const QString &entry : FileNames) {
        if (FState.Abort)
            return Stop();
        const QString name = NamePart(entry);
        const QString from = SourceDir + name, to = TargetDir + name;
        FLog.AddToLog(SP6 + "Copying " + name + " => " + to);
        if (!targetMade)
            return Fail(name, "The folder " + TargetDir + " could not be created");
        if (SameFolder(SourceDir, TargetDir))
            return Fail(name, "The backup folder " + TargetDir + " is the folder backed up");
        if (!FileExists(from))
            return Fail(name, "The file " + from + " was not found");
        if (!CopyFileReplacing(from, to, FPacer.CopyProgress()))
            return FState.Abort ? Stop() : Fail(name, "The file could not be copied to " + to);
    }
    return true;
}

bool TBackup::BackupProgramsRoot(const QString &BackupProgramsDir)
{
    FLog.AddToLog(SP3 + "Copying Programs Root Directory");
    const QStringList files = FilesIn(ZVOProgramsDir);
    // An empty programs root fails the whole backup, while an empty sub-folder is passed over.
    if (files.isEmpty()) {
        FLog.AddToLog(SP6 + "No files found in " + ZVOProgramsDir);
        return false;
    }
    return BackupFiles(ZVOProgramsDir, BackupProgramsDir, files);
}

bool TBackup::BackupProgramFolder(const QString &Header, const QString &SourceDir,
                                  const QString &TargetDir, const QString &NoFilesText)
{
    FLog.AddToLog(Header);
    const QStringList files = FilesIn(SourceDir);
    if (files.isEmpty()) {
        FLog.AddToLog(SP6 + NoFilesText);
        return true;
    }
    return BackupFiles(SourceDir, TargetDir, files);
}

bool TBackup::BackupInstallation(const QString &BackupDir, const QString &BackupDatabasesDir,
                                 const QString &BackupProgramsDir)
{
    FLog.AddToLog(SP3 + "Copying Database Files");
    if (!BackupFiles(ZVODatabaseDir, BackupDatabasesDir, DatabaseFiles))
        return false;
    FLog.AddToLog(SP3 + "Copying ROOTDIRS.ini");
    if (!BackupFiles(ZVOIniFilesDir, BackupDir + "INIFILES\\", {"ROOTDIRS.ini"}))
        return false;
    if (!BackupProgramsRoot(BackupProgramsDir))
        return false;

    // The V10 download folder has no entry of its own in the set.
    const QString v10DL = ZVOProgramsDir + "ZVOV10DL\\";
    // Each Target is relative to the programs backup folder. Fendral and Scripter write fixed
    // no-files texts, and the others name their source folder.
    const TProgramStep steps[] = {
        {"ALCDEF", &ZVOProgramsALCDEFDir, "ALCDEF\\", {}},
        {"Sarvel", &ZVOProgramsSarvelDir, "Sarvel\\", {}},
        {"ExportV10", &ZVOProgramsExportV10Dir, "ExportV10\\", {}},
        {"Extract", &ZVOProgramsExtractDir, "Extract\\", {}},
        {"ImportV10", &ZVOProgramsImportV10Dir, "ImportV10\\", {}},
        {"Fendral", &ZVOProgramsFendralDir, "Fendral\\",
         "No files found in \\ZVO\\Programs\\Fendral"},
        {"ZVOATLASDL", &ZVOProgramsZVOATLASDLDir, "ZVOATLASDL\\", {}},
        // The installer's own folder is kept under a shorter name.
        {"ZVOV12Installer", &ZVOProgramsInstallerDir, "Installer\\", {}},
        {"Kelmor", &ZVOProgramsKelmorDir, "Kelmor\\", {}},
        {"Scripter", &ZVOProgramsScripterDir, "Scripter\\",
         "No files found in \\ZVO\\Programs\\Scripter"},
        {"Utilities", &ZVOProgramsUtilitiesDir, "Utilities\\", {}},
    };
    for (const TProgramStep &step : steps) {
        const QString header = SP3 + "Copying Programs\\" + step.Header + " directory";
        const QString noFiles = step.FixedNoFilesText.isEmpty()
                                    ? "No files found in " + *step.Source
                                    : step.FixedNoFilesText;
        if (!BackupProgramFolder(header, *step.Source, BackupProgramsDir + step.Target, noFiles))
            return false;
    }
    // The ZVOV10DL folder is copied last, and its header is indented with SP6 rather than SP3.
    return BackupProgramFolder(SP6 + "Copying Programs\\ZVOV10DL directory", v10DL,
                               BackupProgramsDir + "ZVOV10DL\\", "No files found in " + v10DL);
}

} // namespace zvo
