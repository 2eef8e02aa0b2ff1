#pragma once
// The backup of an existing installation before the run overwrites it: the databases, the
// root-directory file and the top level of each program folder are copied into the backup
// folder the user chose. Nothing is deleted there; earlier backup files are replaced one by one.
// The databases can be gigabytes: input is taken during the copies, and a Stop ends the backup.
#include "InputPacer.h"

#include <QString>
#include <QStringList>

namespace zvo {

class TInstallLog;
class TInstallerHost;
struct TInstallerState;

class TBackup {
public:
    // Pending input is taken at least every InputPeriodMs while files are copied.
    TBackup(const TInstallerState &State, TInstallerHost &Host, TInstallLog &Log,
            qint64 InputPeriodMs = TInputPacer::DefaultPeriodMs)
        : FState(State), FLog(Log), FPacer(Host, State, InputPeriodMs)
    {
    }

    // BackupDir ends with "\"; the run passes BackupDir + "Databases\" and
    // BackupDir + "Programs\" as the other two. True when every step went through, false at
    // the first failure or when Abort is set (copies made before it stay; the file under way
    // is left as it was).
    bool BackupInstallation(const QString &BackupDir, const QString &BackupDatabasesDir,
                            const QString &BackupProgramsDir);

    // Copies the named files (only the name part of each entry is used) from SourceDir into
    // TargetDir, created with missing parents. False at the first file that cannot be copied.
    bool BackupFiles(const QString &SourceDir, const QString &TargetDir,
                     const QStringList &FileNames);

private:
    // The programs root: a folder with no file fails the backup.
    bool BackupProgramsRoot(const QString &BackupProgramsDir);
    // A program sub-folder: one with no file (or none at all) is passed over.
    bool BackupProgramFolder(const QString &Header, const QString &SourceDir,
                             const QString &TargetDir, const QString &NoFilesText);
    bool Fail(const QString &Name, const QString &Reason);
    // The user's Stop ends the backup: a line says so; false, to return.
    bool Stop();

    const TInstallerState &FState;
    TInstallLog &FLog;
    TInputPacer FPacer;
};

} // namespace zvo
