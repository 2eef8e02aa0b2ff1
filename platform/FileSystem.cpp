#include "FileSystem.h"

#include "Drives.h"
#include "ProgramInfo.h"
#include "SaveFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvo {

QString HostPath(const QString &winPath)
{
    return TDriveTable::Instance().ToHost(winPath);
}

QString WindowsPath(const QString &hostPath)
{
    return TDriveTable::Instance().ToWindows(hostPath);
}

QString ProgramFileName()
{
    return WindowsPath(ProgramHostPath());
}

QString ProgramDir()
{
    return ExtractFilePath(ProgramFileName());
}

bool FileExists(const QString &path)
{
    const QString host = HostPath(path);
    return !host.isEmpty() && QFileInfo(host).isFile();
}

bool DirectoryExists(const QString &path)
{
    const QString host = HostPath(path);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

bool ForceDirectories(const QString &dir)
{
    const QString host = HostPath(ExcludeTrailingBackslash(dir));
    return !host.isEmpty() && QDir().mkpath(host);
}

bool RemoveDir(const QString &dir)
{
    const QString host = HostPath(ExcludeTrailingBackslash(dir));
    return !host.isEmpty() && QDir().rmdir(host);
}

bool RemoveDirRecursive(const QString &dir)
{
    const QString host = HostPath(ExcludeTrailingBackslash(dir));
    return !host.isEmpty() && QFileInfo(host).isDir() && QDir(host).removeRecursively();
}

namespace {

// Whether a descriptor of this process refers to the file. Checked without opening the file:
// closing any descriptor of a file drops every lock the process holds on it, a database
// connection's among them.
bool heldOpenHere(const struct stat &file)
{
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool held = false;
    while (const dirent *entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        struct stat st;
        if (entry->d_name[0] != '.' && fd != ::dirfd(fds) && ::fstat(fd, &st) == 0
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            held = true;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

// Whether another process holds a lock anywhere in the file: a database engine locks bytes
// far past the end of its file while a transaction is open. Asked only when this process has
// no descriptor of the file, so it holds no lock there that the question could miss or drop.
// A file we cannot read is taken as unlocked.
bool lockedElsewhere(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end of any file
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// A file in use is one this process holds open or another one holds a lock on: on Windows
// deleting it fails, and on POSIX unlinking it would lose what the other program writes.
bool inUse(const QByteArray &file, const struct stat &st)
{
    return heldOpenHere(st) || lockedElsewhere(file);
}

} // namespace

bool RemoveFile(const QString &path)
{
    const QString host = HostPath(path);
    if (host.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(host);
    struct stat st;
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || inUse(file, st))
        return false;
    return ::unlink(file.constData()) == 0;
}

bool RenameFile(const QString &from, const QString &to)
{
    const QString src = HostPath(from), dst = HostPath(to);
    return !src.isEmpty() && !dst.isEmpty() && QFile::rename(src, dst);
}

bool CopyFileReplacing(const QString &from, const QString &to, const TCopyProgress &progress)
{
    const QString src = HostPath(from), dst = HostPath(to);
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    TSaveFile out(dst);
    if (!out.Open())
        return false;
    static constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    const qint64 size = in.size();
    qint64 done = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!out.Write(buffer.constData(), n))
            return false;
        done += n;
        // Stopped: the side file goes with `out`, and the target stays as it was.
        if (progress && !progress(done, size))
            return false;
    }
    // The copy takes the source's mode and last-write time, as Windows copies do.
    struct stat source;
    return ::fstat(in.handle(), &source) == 0 && out.SetMode(source.st_mode & 0777)
        && out.SetLastWriteTime(source.st_mtim.tv_sec, source.st_mtim.tv_nsec) && out.Commit();
}

namespace {

TSearchRec toSearchRec(const QFileInfo &fi)
{
    TSearchRec r;
    r.Name = fi.fileName();
    r.IsDirectory = fi.isDir();
    r.Hidden = r.Name.startsWith('.');
    r.ReadOnly = !fi.isWritable();
    r.Size = fi.isDir() ? 0 : fi.size();
    r.LastWrite = fi.lastModified();
    return r;
}

QList<TSearchRec> list(const QString &dir, QDir::Filters kind, const QString &mask,
                       bool includeHidden)
{
    QList<TSearchRec> result;
    const QString host = HostPath(IncludeTrailingBackslash(dir));
    if (host.isEmpty())
        return result;
    QDir::Filters filters = kind | QDir::NoDotAndDotDot;
    if (includeHidden)
        filters |= QDir::Hidden;
    for (const QFileInfo &fi : QDir(host).entryInfoList(filters)) {
        if (!includeHidden && fi.fileName().startsWith('.'))
            continue;
        if (MatchesMask(fi.fileName(), mask))
            result << toSearchRec(fi);
    }
    std::sort(result.begin(), result.end(), [](const TSearchRec &a, const TSearchRec &b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return result;
}

} // namespace

QList<TSearchRec> ListFiles(const QString &dir, const QString &mask, bool includeHidden)
{
    return list(dir, QDir::Files, mask, includeHidden);
}

QList<TSearchRec> ListDirectories(const QString &dir, bool includeHidden)
{
    return list(dir, QDir::Dirs, "*", includeHidden);
}

std::optional<QDateTime> FileLastWriteTime(const QString &path)
{
    const QString host = HostPath(path);
    const QFileInfo fi(host);
    if (host.isEmpty() || !fi.exists())
        return std::nullopt;
    return fi.lastModified();
}

bool SetFileLastWriteTime(const QString &path, const QDateTime &time)
{
    QFile f(HostPath(path));
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

qint64 FileSize(const QString &path)
{
    const QFileInfo fi(HostPath(path));
    return fi.isFile() ? fi.size() : -1;
}

} // namespace zvo
