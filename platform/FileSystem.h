#pragma once
// File operations on Windows paths. Names are matched without regard to case (see
// TDriveTable::ToHost); a name starting with "." is hidden.
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zvo {

struct TSearchRec {
    QString Name;
    bool IsDirectory = false;
    bool Hidden = false;
    bool ReadOnly = false;
    qint64 Size = 0;
    QDateTime LastWrite;
};

// The running program's file as Windows paths (ProgramHostPath is the host one).
QString ProgramFileName();
QString ProgramDir(); // with trailing "\"

bool FileExists(const QString &path);
bool DirectoryExists(const QString &path);
// Creates the folder with every missing parent; true when it exists afterwards.
bool ForceDirectories(const QString &dir);
bool RemoveDir(const QString &dir);            // only an empty folder
bool RemoveDirRecursive(const QString &dir);   // the folder and all it holds
// Not DeleteFile: the Windows headers make that name a macro. As on Windows, a file in use is
// not deleted: one this process holds open, or one another process holds a lock on (a
// database in the middle of a transaction).
bool RemoveFile(const QString &path);
bool RenameFile(const QString &from, const QString &to);
// Told the bytes copied so far and the source's size after each piece of a copy; false stops
// the copy.
using TCopyProgress = std::function<bool(qint64 done, qint64 size)>;

// Copies through a temporary file beside the target that is then renamed over it, so the
// target is the old file or the whole new one at every moment; a read-only target is not
// replaced. The copy keeps the source's last-write time, as Windows copies do. A copy the
// progress stops leaves the target as it was and returns false.
bool CopyFileReplacing(const QString &from, const QString &to,
                       const TCopyProgress &progress = {});

// Plain files of `dir` matching `mask`, and sub-directories (without "." and ".."); hidden
// entries only when asked for. Sorted by name without regard to case.
QList<TSearchRec> ListFiles(const QString &dir, const QString &mask = "*",
                            bool includeHidden = false);
QList<TSearchRec> ListDirectories(const QString &dir, bool includeHidden = false);

std::optional<QDateTime> FileLastWriteTime(const QString &path);
bool SetFileLastWriteTime(const QString &path, const QDateTime &time);
qint64 FileSize(const QString &path); // -1 when missing

// The host path of a Windows path (TDriveTable::ToHost of the process's table).
QString HostPath(const QString &winPath);
// The Windows path of a host path (TDriveTable::ToWindows).
QString WindowsPath(const QString &hostPath);

} // namespace zvo
