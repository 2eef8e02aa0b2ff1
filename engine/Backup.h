#pragma once
// The backup of an existing installation before the run overwrites it: the databases, the
// root-directory file and the top level of each program folder are copied into the backup
// folder the user chose. Nothing is deleted there; earlier backup files are replaced one by one.
#include <QString>
#include <QStringList>

namespace zvo {

class TInstallLog;

class TBackup {
public:
    explicit TBackup(TInstallLog &Log) : FLog(Log) {}

    // BackupDir ends with "\"; the run passes BackupDir + "Databases\" and
    // BackupDir + "Programs\" as the other two. True when every step went through, false at
    // the first failure (copies made before it stay).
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

    TInstallLog &FLog;
};

} // namespace zvo
