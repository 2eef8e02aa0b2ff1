#pragma once
// The drive table: Windows drive letters mapped to host folders. Every Windows path of the
// system becomes a host path here and nowhere else.
#include <QChar>
#include <QString>
#include <QStringList>
#include <map>

namespace zvo {

class TDriveTable {
public:
    // The process's table. Filled on first use from "ZVODrives.ini" beside the program
    // (section "Drives", keys "C", "D", ...), or with the defaults: C: is
    // ~/.local/share/zvo/drive_c (made by the first folder made on it) and Z: is "/".
    static TDriveTable &Instance();

    void Clear();
    void SetDrive(QChar letter, const QString &hostFolder);
    // The letter leaves the table (a disk image's drive when it is dismounted).
    void RemoveDrive(QChar letter);
    QString HostFolder(QChar letter) const;
    // "C:\", "D:\", ... in letter order.
    QStringList LogicalDrives() const;
    // The settings file the table came from (empty when the defaults are in force).
    QString SourceFile() const;
    // Names the settings file the table's other sections (the shell folders) are read from,
    // leaving the drives as they are: a test points it at a file on its own drive.
    void SetSourceFile(const QString &iniHostPath);

    // An absolute or relative Windows path as a host path. Existing components are found
    // without regard to case; the rest keep the case given. Empty for an unmapped drive.
    QString ToHost(const QString &winPath) const;
    // A host path as a Windows path: through the mapped drive with the longest matching
    // folder, else through Z:.
    QString ToWindows(const QString &hostPath) const;

    // Bytes; -1 when the drive is unknown or its folder does not exist (it is not made).
    qint64 DiskFree(QChar letter) const;
    qint64 DiskSize(QChar letter) const;

private:
    TDriveTable() = default;
    void EnsureLoaded() const;
    void LoadFrom(const QString &iniHostPath);

    std::map<QChar, QString> FDrives;
    QString FSource;
    bool FLoaded = false;
};

// The process's current directory, held as a Windows path with trailing "\". Setting it
// to a folder that does not exist fails and changes nothing.
QString GetCurrentDir();
bool SetCurrentDir(const QString &dir);

// A Windows path made absolute against the current directory, with "." and ".." resolved and
// "/" turned into "\"; a directory keeps the trailing "\" it was given.
QString ExpandFileName(const QString &winPath);

} // namespace zvo
