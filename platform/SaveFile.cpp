/*
 * Writes a file by way of a side file in the target's folder. Open checks the target and creates
 * the side file under a random name. Write, ReadAt and Truncate work on its descriptor, and Commit
 * closes it and renames it over the target. Cancel, or the destructor, removes it instead. Every
 * failure passes through Fail, which keeps errno for ErrorString, and side names come from one
 * shared atomic state that SeedSideNames can reset.
 */
#include "SaveFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvo {

namespace {

constexpr char SidePrefix[] = ".zvo";
constexpr int SideRandomLength = 10;

// Seeded once from the system generator on first use; SeedSideNames overwrites it to give a fixed
// sequence.
std::atomic<quint64> &sideNameState()
{
    static std::atomic<quint64> state{QRandomGenerator::system()->generate64()};
    return state;
}

// SplitMix64: one atomic step per name, so threads never draw the same one.
quint64 nextSideBits()
{
    // fetch_add hands each caller a different old value, and adding the step once more gives the
    // state that caller alone mixes.
    quint64 z = sideNameState().fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// ".zvo" + ten random letters and digits + ".": 15 bytes whatever the target's length.
QByteArray randomSideName()
{
    // Thirty-two letters and digits, so each character takes five bits: ten characters use 50 of
    // the 64 bits.
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz234567";
    quint64 bits = nextSideBits();
    QByteArray name(SidePrefix);
    for (int i = 0; i < SideRandomLength; ++i, bits >>= 5)
        name += digits[bits & 31];
    return name + '.';
}

// A path without a slash lives in ".", and "/x" lives in "/"; "a/b/c" gives "a/b".
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The rename is on disk only when the folder is.
bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes would loop forever, so it is reported as a full disk to leave
            // the caller an errno.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SeedSideNames(quint64 seed)
{
    sideNameState() = seed;
}

// Only the length and both ends are checked: sizeof counts the prefix's NUL, so 5 - 1 + 10 + 1
// gives 15 characters.
bool IsSideFileName(const QString &name)
{
    return name.size() == int(sizeof SidePrefix) - 1 + SideRandomLength + 1
        && name.startsWith(QLatin1String(SidePrefix)) && name.endsWith('.');
}

TSaveFile::TSaveFile(const QString &hostTarget) : FTarget(QFile::encodeName(hostTarget)) {}

TSaveFile::~TSaveFile()
{
    Cancel();
}

bool TSaveFile::Open()
{
    // Opening again first drops any side file left from an earlier Open.
    Cancel();
    FReadOnlyTarget = false;
    struct stat target;
    bool replaces = false;
    // lstat does not follow a symbolic link, so a link at the target is not taken as a regular
    // file and its mode is not copied.
    if (::lstat(FTarget.constData(), &target) == 0) {
        // A folder at the target is found by the rename, so a download still tells the
        // server's side first and then "a folder of that name exists".
        // Windows keeps a read-only file; the mode bits are its read-only attribute here.
        if (S_ISREG(target.st_mode) && (target.st_mode & 0222) == 0) {
            FReadOnlyTarget = true;
            return Fail(EACCES);
        }
        replaces = S_ISREG(target.st_mode);
    }
    const QByteArray folder = folderOf(FTarget);
    // Up to 32 random names are tried, and only EEXIST, a name already taken, leads to another
    // try.
    for (int attempt = 0; attempt < 32 && FFd < 0; ++attempt) {
        const QByteArray side = folder + '/' + randomSideName();
        FFd = ::open(side.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FFd >= 0)
            FSide = side;
        else if (errno != EEXIST)
            return Fail(errno);
    }
    if (FFd < 0)
        return Fail(EEXIST);
    // Only the 0777 permission bits are copied; with no regular file to replace, the side file
    // keeps 0666 less the umask.
    if (replaces && ::fchmod(FFd, target.st_mode & 0777) != 0) {
        const int error = errno;
        Cancel();
        return Fail(error);
    }
    return true;
}

bool TSaveFile::Write(const char *data, qint64 size)
{
    return WriteAll(FFd, data, size) || Fail(errno);
}

bool TSaveFile::ReadAt(qint64 offset, char *data, qint64 size)
{
    while (size > 0) {
        // pread leaves the descriptor's offset alone, so a Write afterwards still continues where
        // the last one ended; reading zero bytes past the end counts as EIO.
        const ssize_t n = ::pread(FFd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n == 0 ? EIO : errno);
        data += n;
        offset += n;
        size -= n;
    }
    return true;
}

bool TSaveFile::Truncate(qint64 size)
{
    // The seek moves the offset to the cut, so the next Write continues there instead of at the
    // old end.
    if (::ftruncate(FFd, off_t(size)) != 0 || ::lseek(FFd, off_t(size), SEEK_SET) < 0)
        return Fail(errno);
    return true;
}

bool TSaveFile::SetLastWriteTime(qint64 secs, long nanosecs)
{
    // The first entry is the access time, left unchanged, and the second is the modification time;
    // a later Write changes it again, so this call comes after the last write.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(secs), nanosecs}};
    return ::futimens(FFd, times) == 0 || Fail(errno);
}

bool TSaveFile::SetMode(unsigned mode)
{
    return ::fchmod(FFd, mode_t(mode)) == 0 || Fail(errno);
}

bool TSaveFile::Commit(TDurability durability)
{
    // Commit without a successful Open, or after an earlier Commit, fails with EBADF.
    if (FFd < 0)
        return Fail(EBADF);
    const bool durable = durability == TDurability::Durable;
    if (durable && ::fdatasync(FFd) != 0) {
        const int error = errno;
        Cancel();
        return Fail(error);
    }
    // A failed close can report a late write error, so it counts as a failure just like a failed
    // rename; either way the side file is removed and the target stays as it was.
    const int closed = ::close(FFd);
    FFd = -1;
    if (closed != 0 || std::rename(FSide.constData(), FTarget.constData()) != 0) {
        const int error = errno;
        ::unlink(FSide.constData());
        FSide.clear();
        return Fail(error);
    }
    // Clearing the name keeps the destructor's Cancel from unlinking the path the target now
    // holds.
    FSide.clear();
    if (durable)
        syncFolder(folderOf(FTarget));
    return true;
}

void TSaveFile::Cancel()
{
    // Running it again has nothing left to do, since the descriptor and the name are reset here.
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FSide.isEmpty())
        ::unlink(FSide.constData());
    FSide.clear();
}

QString TSaveFile::ErrorString() const
{
    if (FReadOnlyTarget)
        return QStringLiteral("the file is read-only");
    // rename gives EISDIR when a folder holds the target's name.
    if (FError == EISDIR)
        return QStringLiteral("a folder of that name exists");
    return QString::fromLocal8Bit(std::strerror(FError));
}

bool TSaveFile::Fail(int error)
{
    // Always returning false lets callers write return Fail(e) or ok || Fail(errno).
    FError = error;
    return false;
}

} // namespace zvo
