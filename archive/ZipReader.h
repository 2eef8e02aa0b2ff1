#pragma once
// Reading ZIP archives: the entry list, and extraction of every entry under a destination
// folder with its relative path. Entries are streamed in fixed chunks, so memory stays flat
// whatever their size, and each file is written to a side file (TSaveFile) that takes its
// name when complete: an interrupted or failed extraction never leaves a half file under a
// real name. Names that would land outside the destination (absolute, with a drive, climbing
// with ".."), names Windows would not take as written (the outside-name rule), paths too long
// for Windows and symbolic links are refused for the whole archive before anything is
// written.
#include "Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

typedef struct zip zip_t;
typedef struct zip_stat zip_stat_t;

namespace zvo {

struct TZipWork;

// Any failure to open, check or extract an archive; Message() names the archive or entry.
class EZipError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

// The progress callback asked to stop; files completed before it are in place.
class EZipStopped : public EZipError {
public:
    using EZipError::EZipError;
};

struct TZipEntry {
    QString Name;          // as stored, with "/" or "\" between folders
    qint64 Size = 0;       // uncompressed
    QDateTime LastWrite;   // in UTC
    bool IsDirectory = false;
    bool IsSymLink = false;
};

// Called for every entry with 0 bytes done before it is written, then after every chunk of
// a file; `size` is the entry's stated uncompressed size. False asks the extraction to stop.
using TZipProgress = std::function<bool(const QString &entryName, qint64 done, qint64 size)>;

// Told of each file an extraction writes, as it writes it: where, its bytes in order, then
// that it took its name. A record of what was installed is made so without reading the files
// again.
class TZipWriteWatcher {
public:
    virtual ~TZipWriteWatcher() = default;
    virtual void FileStarted(const QString &WinTarget) = 0;
    virtual void FileBytes(const char *Data, qint64 Size) = 0;
    // Size: the file's; LastWrite: the time it was given, in seconds since 1970 (UTC).
    virtual void FileWritten(qint64 Size, qint64 LastWrite) = 0;
};

// True when the file starts with a ZIP signature (a local entry, or the end record of an
// empty archive). Reads four bytes; false for a missing or unreadable file.
bool IsZipArchive(const QString &winPath);

// The folders and file name an entry's stored name stands for below the destination, with
// "/" and "\" both taken as separators and empty and "." parts dropped; empty for the
// destination itself. Throws EZipError for an absolute name, one that starts with a drive,
// and any part the outside-name rule refuses (ComponentFault: "..", ":", control
// characters, device names, trailing dots or blanks, too long); the message starts with
// "its name ".
QStringList ZipEntryPathParts(const QString &name);

class TZipReader {
public:
    // Opens the archive (a Windows path) and reads its entry list; EZipError when it is
    // missing, not a ZIP archive or damaged beyond reading the list.
    explicit TZipReader(const QString &winPath);
    ~TZipReader();
    TZipReader(const TZipReader &) = delete;
    TZipReader &operator=(const TZipReader &) = delete;

    const QString &FileName() const { return FFileName; }
    const QList<TZipEntry> &Entries() const { return FEntries; }

    // Writes every entry under `destDir` (created when missing): folders made, files
    // replaced, last-write times from the entries. Every name and path is checked before
    // the first write, and so are the entries' stated sizes against the drive's free space.
    // Throws EZipError on a refused name, too little space, a damaged entry (CRC or length)
    // or a write that fails, and EZipStopped when the callback asks to stop. A watcher, when
    // given, is told of every file written.
    void ExtractAll(const QString &destDir, const TZipProgress &progress = {},
                    TZipWriteWatcher *watcher = nullptr);

private:
    void ReadEntries();
    void CheckNames(const QString &destDir) const;
    void CheckFreeSpace(const QString &destDir) const;
    void ExtractFile(int index, const QString &winTarget, const QString &hostTarget,
                     bool replaces, const TZipProgress &progress, TZipWork &work,
                     TZipWriteWatcher *watcher);
    QString EntryError(int index, const QString &why) const;

    QString FFileName;
    zip_t *FArchive = nullptr;
    QList<TZipEntry> FEntries;
    std::vector<zip_stat_t> FStats; // libzip's record of each entry
};

} // namespace zvo
