#pragma once
// The one way a file is written in place of another: the bytes go to a new side file in the
// target's folder, which takes the target's name in one step when complete. A reader sees the
// old file or the whole new one at every moment, and a failed or stopped write leaves the
// target as it was and no side file behind.
//
// The side file is made new (O_CREAT | O_EXCL | O_NOFOLLOW) under a short random name that no
// outside name can take (it ends with a dot, which the name rule refuses): a planted file,
// hard link or symbolic link is never written through, and a long target name never makes the
// side name too long.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace zvo {

// Whether Commit forces the bytes to disk first. Durable for files that stay (catalogs, INI
// files, databases); Temporary for files that are read once and deleted (downloaded packages)
// or rewritten all the time, where a sync would cost more than the work.
enum class TDurability { Temporary, Durable };

class TSaveFile {
public:
    explicit TSaveFile(const QString &hostTarget);
    ~TSaveFile(); // cancels unless committed
    TSaveFile(const TSaveFile &) = delete;
    TSaveFile &operator=(const TSaveFile &) = delete;

    // Creates the side file. Fails (and creates nothing) when the target is a read-only file,
    // which Windows does not replace either, or when the folder is missing or not writable.
    // A replaced file's permissions carry over to the new one. A folder at the target makes
    // Commit fail.
    bool Open();
    bool IsOpen() const { return FFd >= 0; }

    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // For a download that resumes: reads written bytes back, and cuts the file to `size`
    // with the next write going there.
    bool ReadAt(qint64 offset, char *data, qint64 size);
    bool Truncate(qint64 size);
    // The last-write time the file takes (since the epoch), and its mode in place of the
    // replaced file's; both set on the descriptor.
    bool SetLastWriteTime(qint64 secs, long nanosecs = 0);
    bool SetMode(unsigned mode);

    // Closes the side file (synced first when Durable) and renames it over the target.
    bool Commit(TDurability durability = TDurability::Temporary);
    // Closes and removes the side file; the target is as it was.
    void Cancel();

    // The side file's host path while it is open.
    QString SideName() const { return QFile::decodeName(FSide); }

    // errno of the last failure, and words for it ("the file is read-only", ...).
    int Error() const { return FError; }
    QString ErrorString() const;

private:
    bool Fail(int error);

    QByteArray FTarget;
    QByteArray FSide;
    int FFd = -1;
    int FError = 0;
    bool FReadOnlyTarget = false;
};

// Side names follow a fixed sequence from here on: a test plants files where they will go.
void SeedSideNames(quint64 seed);

// Whether a file name is one TSaveFile gives its side files (to find leftovers in tests).
bool IsSideFileName(const QString &name);

// Writes every byte to a descriptor, going on after interrupted and partial writes; false on
// an error or when nothing more can be written (a full disk).
bool WriteAll(int fd, const char *data, qint64 size);

} // namespace zvo
