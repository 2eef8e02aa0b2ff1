#include "ZipReader.h"

#include "Crc32.h"
#include "FileSystem.h"
#include "OutsideName.h"
#include "SaveFile.h"
#include "TargetTree.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace zvo {

namespace {

// An entry's content is inflated, checked, written and reported in chunks of this size: small
// enough to stay in the CPU cache from inflating to the write's copy (a 1 MiB chunk costs the
// kernel twice as much to copy), large enough for few calls.
constexpr qint64 OutputChunk = 64 * 1024;
// Deflated data is read in pieces of this size, straight from the file.
constexpr qint64 InputChunk = 256 * 1024;
// libzip reads headers and small entries in small pieces with a seek before each; they are
// served from this much of the file read at once. Reads of DirectRead or more skip it.
constexpr qint64 ArchiveBufferSize = 1024 * 1024;
constexpr qint64 DirectRead = 64 * 1024;

} // namespace

// What one extraction reuses from entry to entry: the chunk buffers and zlib's state.
struct TZipWork {
    std::vector<char> Output;
    std::vector<char> Input;
    z_stream Zlib{};
    bool ZlibReady = false;

    TZipWork() = default;
    ~TZipWork()
    {
        if (ZlibReady)
            inflateEnd(&Zlib);
    }
    TZipWork(const TZipWork &) = delete;
    TZipWork &operator=(const TZipWork &) = delete;

    // zlib's state for a new raw deflate stream; false when out of memory.
    bool StartInflate()
    {
        if (Input.empty())
            Input.resize(size_t(InputChunk));
        Zlib.avail_in = 0;
        if (ZlibReady)
            return inflateReset(&Zlib) == Z_OK;
        ZlibReady = inflateInit2(&Zlib, -MAX_WBITS) == Z_OK;
        return ZlibReady;
    }
};

namespace {

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString libzipMessage(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// The archive file as libzip's source: positioned reads (pread, no seeks) through a buffer,
// so that libzip's small reads are copies from memory.
class TArchiveFile {
public:
    // Opens the file; on failure `error` holds libzip's code and errno and nothing is left.
    static zip_source_t *Open(const QByteArray &hostPath, zip_error_t *error)
    {
        const int fd = ::open(hostPath.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            zip_error_set(error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
            return nullptr;
        }
        struct stat st;
        const int statError = ::fstat(fd, &st) == 0 ? (S_ISDIR(st.st_mode) ? EISDIR : 0) : errno;
        if (statError != 0) {
            zip_error_set(error, ZIP_ER_OPEN, statError);
            ::close(fd);
            return nullptr;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        auto *file = new TArchiveFile(fd, qint64(st.st_size));
        zip_source_t *source = zip_source_function_create(&TArchiveFile::Callback, file, error);
        if (!source)
            delete file;
        return source;
    }

private:
    TArchiveFile(int fd, qint64 size) : FFd(fd), FSize(size) { zip_error_init(&FError); }
    ~TArchiveFile()
    {
        zip_error_fini(&FError);
        ::close(FFd);
    }

    static zip_int64_t Callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        auto *file = static_cast<TArchiveFile *>(self);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            file->FPosition = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return file->Read(static_cast<char *>(data), qint64(length));
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(
                zip_uint64_t(file->FPosition), zip_uint64_t(file->FSize), data, length,
                &file->FError);
            if (to < 0)
                return -1;
            file->FPosition = to;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return file->FPosition;
        case ZIP_SOURCE_STAT: {
            zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->FError);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(file->FSize);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&file->FError, data, length);
        case ZIP_SOURCE_FREE:
            delete file;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        default:
            zip_error_set(&file->FError, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t Read(char *data, qint64 length)
    {
        // A large read takes what the buffer holds and the rest straight from the file: one
        // copy fewer, and the buffer is not refilled for data read once.
        const bool direct = length >= DirectRead;
        qint64 done = 0;
        while (done < length && FPosition < FSize) {
            const qint64 at = FPosition - FBufferStart;
            if (at >= 0 && at < FBufferLength) {
                const qint64 n = qMin(length - done, FBufferLength - at);
                std::memcpy(data + done, FBuffer.data() + at, size_t(n));
                done += n;
                FPosition += n;
                continue;
            }
            if (!direct && FBuffer.empty())
                FBuffer.resize(size_t(ArchiveBufferSize));
            char *into = direct ? data + done : FBuffer.data();
            const qint64 n = PRead(into, direct ? length - done : ArchiveBufferSize, FPosition);
            if (n < 0)
                return -1;
            if (n == 0)
                break; // the file shrank under us; libzip reports the short read
            if (direct) {
                done += n;
                FPosition += n;
            } else {
                FBufferStart = FPosition;
                FBufferLength = n;
            }
        }
        return done;
    }

    qint64 PRead(char *into, qint64 size, qint64 at)
    {
        for (;;) {
            const ssize_t n = ::pread(FFd, into, size_t(size), off_t(at));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                zip_error_set(&FError, ZIP_ER_READ, errno);
                return -1;
            }
        }
    }

    int FFd;
    qint64 FSize;
    qint64 FPosition = 0;
    std::vector<char> FBuffer;
    qint64 FBufferStart = 0;
    qint64 FBufferLength = 0;
    zip_error_t FError;
};

// An entry's data as it is read. Stored and deflated entries are read as stored through
// libzip and inflated and checked here, in large pieces: libzip's own layers feed zlib 8 KiB
// at a time and copy every byte twice more. Other methods and encrypted entries go through
// libzip. Closed on every path out.
class TEntryStream {
public:
    TEntryStream(zip_t *archive, zip_uint64_t index, const zip_stat_t &st, TZipWork &work);
    ~TEntryStream()
    {
        if (FFile)
            zip_fclose(FFile);
    }
    TEntryStream(const TEntryStream &) = delete;
    TEntryStream &operator=(const TEntryStream &) = delete;

    bool IsOpen() const { return FFile && FError == 0; }

    // Up to `size` bytes of the entry's content; 0 at its end, -1 when damaged (Error()).
    zip_int64_t Read(char *buffer, qint64 size);
    QString Error() const
    {
        return FError != 0 ? libzipMessage(FError)
                           : QString::fromUtf8(zip_file_strerror(FFile));
    }
    // libzip checks the CRC only here for some entries: its result counts. A libzip error
    // code, 0 when whole.
    int Close()
    {
        const int result = zip_fclose(FFile);
        FFile = nullptr;
        if (FOwn && result == 0 && FSum != FCrc)
            return ZIP_ER_CRC;
        return result;
    }

private:
    zip_int64_t Fail(int code)
    {
        FError = code;
        return -1;
    }

    TZipWork &FWork;
    zip_file_t *FFile = nullptr;
    bool FOwn;
    bool FInflate;
    bool FEnd = false;
    int FError = 0;
    quint32 FSum = 0;
    zip_uint32_t FCrc;
};

TEntryStream::TEntryStream(zip_t *archive, zip_uint64_t index, const zip_stat_t &st,
                           TZipWork &work)
    : FWork(work),
      FOwn((st.valid & ZIP_STAT_CRC) && (st.valid & ZIP_STAT_COMP_METHOD)
           && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE
           && (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE)),
      FInflate(FOwn && st.comp_method == ZIP_CM_DEFLATE),
      FCrc(st.crc)
{
    if (FInflate && !FWork.StartInflate()) {
        FError = ZIP_ER_MEMORY;
        return;
    }
    FFile = zip_fopen_index(archive, index, FOwn ? ZIP_FL_COMPRESSED : 0);
}

zip_int64_t TEntryStream::Read(char *buffer, qint64 size)
{
    zip_int64_t n = 0;
    if (!FInflate) {
        n = zip_fread(FFile, buffer, zip_uint64_t(size));
    } else {
        z_stream &z = FWork.Zlib;
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = uInt(size);
        while (z.avail_out > 0 && !FEnd) {
            if (z.avail_in == 0) {
                const zip_int64_t got =
                    zip_fread(FFile, FWork.Input.data(), zip_uint64_t(FWork.Input.size()));
                if (got <= 0)
                    return got < 0 ? -1 : Fail(ZIP_ER_EOF); // libzip's error, or cut short
                z.next_in = reinterpret_cast<Bytef *>(FWork.Input.data());
                z.avail_in = uInt(got);
            }
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                FEnd = true;
            else if (result != Z_OK)
                return Fail(result == Z_MEM_ERROR ? ZIP_ER_MEMORY : ZIP_ER_COMPRESSED_DATA);
        }
        n = size - qint64(z.avail_out);
    }
    if (n > 0 && FOwn)
        FSum = UpdateCrc32(FSum, buffer, n);
    return n;
}

bool isSymLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// libzip shows a name without the UTF-8 flag that is neither ASCII nor UTF-8 as CP437,
// control bytes included as its pictures (ESC as an arrow). Windows takes those bytes as the
// controls they are, which the name rule refuses, so they are put back.
QString entryName(zip_t *archive, zip_uint64_t index, const char *shown)
{
    QString name = QString::fromUtf8(shown);
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw || std::strcmp(raw, shown) == 0)
        return name;
    const QByteArray bytes(raw);
    if (bytes.size() != name.size()) // CP437 gives one character per byte
        return name;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar byte = uchar(bytes.at(i));
        if (byte < 0x20 || byte == 0x7F)
            name[i] = QChar(byte);
    }
    return name;
}

bool isDriveLetter(QChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

bool IsZipArchive(const QString &winPath)
{
    QFile file(HostPath(winPath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

QStringList ZipEntryPathParts(const QString &name)
{
    if (name.startsWith('/') || name.startsWith('\\'))
        throw EZipError(QStringLiteral("its name is an absolute path"));
    if (name.size() >= 2 && name.at(1) == ':' && isDriveLetter(name.at(0)))
        throw EZipError(QStringLiteral("its name carries a drive or stream name"));
    QStringList parts;
    for (const QString &part : QString(name).replace('\\', '/').split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (const TNameFault fault = ComponentFault(part); fault != TNameFault::None)
            throw EZipError(QStringLiteral("its name ") + NameFaultText(fault));
        parts.append(part);
    }
    return parts;
}

TZipReader::TZipReader(const QString &winPath) : FFileName(winPath)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = TArchiveFile::Open(QFile::encodeName(HostPath(winPath)), &error);
    if (source) {
        FArchive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!FArchive)
            zip_source_free(source);
    }
    if (!FArchive) {
        const QString why = libzipMessage(&error);
        zip_error_fini(&error);
        throw EZipError(QStringLiteral("Cannot open the ZIP archive %1: %2").arg(winPath, why));
    }
    zip_error_fini(&error);
    try {
        ReadEntries();
    } catch (...) {
        zip_discard(FArchive);
        throw;
    }
}

TZipReader::~TZipReader()
{
    zip_discard(FArchive); // read-only: nothing to write back
}

void TZipReader::ReadEntries()
{
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(FArchive, zip_uint64_t(i), 0, &st) != 0)
            throw EZipError(QStringLiteral("Cannot read the entry list of %1: %2")
                                .arg(FFileName, QString::fromUtf8(zip_strerror(FArchive))));
        TZipEntry entry;
        entry.Name = entryName(FArchive, zip_uint64_t(i), st.name);
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            entry.LastWrite = QDateTime::fromSecsSinceEpoch(st.mtime, Qt::UTC);
        entry.IsDirectory = entry.Name.endsWith('/') || entry.Name.endsWith('\\');
        entry.IsSymLink = isSymLink(FArchive, zip_uint64_t(i));
        FEntries.append(entry);
        FStats.push_back(st);
    }
}

QString TZipReader::EntryError(int index, const QString &why) const
{
    return QStringLiteral("The entry \"%1\" of %2 %3")
        .arg(FEntries.at(index).Name, FFileName, why);
}

void TZipReader::CheckNames(const QString &destDir) const
{
    for (int i = 0; i < FEntries.size(); ++i) {
        const TZipEntry &entry = FEntries.at(i);
        QString why;
        try {
            const QStringList parts = entry.IsSymLink ? QStringList()
                                                      : ZipEntryPathParts(entry.Name);
            if (entry.IsSymLink)
                why = QStringLiteral("it is a symbolic link");
            else if (parts.isEmpty() && !entry.IsDirectory)
                why = QStringLiteral("it has no file name");
            else if (const QString problem = PathLengthProblem(
                         JoinPath(destDir, parts.join('\\')));
                     !problem.isEmpty())
                why = QStringLiteral("its path ") + problem;
        } catch (const EZipError &e) {
            why = e.Message();
        }
        if (!why.isEmpty())
            throw EZipError(EntryError(i, QStringLiteral("is refused (%1); nothing was extracted")
                                              .arg(why)));
    }
}

namespace {

// Free bytes where a folder (made or not yet) goes: on the drive of its nearest existing
// ancestor; -1 when that cannot be told.
qint64 FreeBytesFor(const QString &hostFolder)
{
    QString folder = hostFolder;
    struct statvfs fs;
    while (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return -1;
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash <= 0)
            return -1;
        folder.truncate(slash);
    }
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

QString MegabytesText(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

// The entries' stated sizes against the drive's free space, before anything is written. A
// disk that fills anyway (the sizes lie, or others write meanwhile) fails at that write.
void TZipReader::CheckFreeSpace(const QString &destDir) const
{
    qint64 needed = 0;
    for (const TZipEntry &entry : FEntries)
        if (!entry.IsDirectory)
            needed += entry.Size;
    const qint64 free = FreeBytesFor(HostPath(IncludeTrailingBackslash(destDir)));
    if (free >= 0 && needed > free)
        throw EZipError(QStringLiteral("The files of ") + FFileName + QStringLiteral(" need ")
                        + MegabytesText(needed) + QStringLiteral(", but the drive of ") + destDir
                        + QStringLiteral(" has ") + MegabytesText(free)
                        + QStringLiteral(" free; nothing was extracted"));
}

void TZipReader::ExtractAll(const QString &destDir, const TZipProgress &progress,
                            TZipWriteWatcher *watcher)
{
    CheckNames(destDir);
    CheckFreeSpace(destDir);
    if (!ForceDirectories(destDir))
        throw EZipError(QStringLiteral("Cannot create the destination folder %1").arg(destDir));
    TTargetTree tree(HostPath(IncludeTrailingBackslash(destDir)));
    TZipWork work;
    for (int i = 0; i < FEntries.size(); ++i) {
        const TZipEntry &entry = FEntries.at(i);
        if (progress && !progress(entry.Name, 0, entry.Size))
            throw EZipStopped(QStringLiteral("Extraction of %1 stopped").arg(FFileName));
        const QStringList parts = ZipEntryPathParts(entry.Name);
        if (entry.IsDirectory) {
            tree.Folder(parts);
            continue;
        }
        const QString winTarget = JoinPath(destDir, parts.join('\\'));
        const TTargetTree::TFile target = tree.File(parts);
        // Found before the entry is read; the rename would find it only at the end.
        if (target.IsFolder)
            throw EZipError(QStringLiteral("Cannot write %1: a folder of that name exists")
                                .arg(winTarget));
        ExtractFile(i, winTarget, target.Host, target.Exists, progress, work, watcher);
    }
}

void TZipReader::ExtractFile(int index, const QString &winTarget, const QString &hostTarget,
                             bool replaces, const TZipProgress &progress, TZipWork &work,
                             TZipWriteWatcher *watcher)
{
    const TZipEntry &entry = FEntries.at(index);
    TEntryStream stream(FArchive, zip_uint64_t(index), FStats.at(size_t(index)), work);
    if (!stream.IsOpen())
        throw EZipError(EntryError(index, QStringLiteral("cannot be read: %1")
                                              .arg(QString::fromUtf8(zip_strerror(FArchive)))));
    TSaveFile out(hostTarget);
    if (!out.Open())
        throw EZipError((replaces ? QStringLiteral("Cannot replace %1: %2")
                                  : QStringLiteral("Cannot write %1: %2"))
                            .arg(winTarget, out.ErrorString()));
    const auto cannotWrite = [&] {
        return EZipError(QStringLiteral("Cannot write %1: %2").arg(winTarget, out.ErrorString()));
    };

    if (watcher)
        watcher->FileStarted(winTarget);
    if (work.Output.empty())
        work.Output.resize(size_t(OutputChunk));
    char *const buffer = work.Output.data();
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = stream.Read(buffer, OutputChunk);
        if (n < 0)
            throw EZipError(
                EntryError(index, QStringLiteral("is damaged: %1").arg(stream.Error())));
        if (n == 0)
            break;
        done += n;
        // A damaged entry may deliver more than it states before its CRC fails: stop there.
        if (done > entry.Size)
            throw EZipError(EntryError(index, QStringLiteral("is damaged: longer than stated")));
        if (!out.Write(buffer, n))
            throw cannotWrite();
        if (watcher)
            watcher->FileBytes(buffer, n);
        if (progress && !progress(entry.Name, done, entry.Size))
            throw EZipStopped(QStringLiteral("Extraction of %1 stopped").arg(FFileName));
    }
    if (const int code = stream.Close(); code != 0)
        throw EZipError(
            EntryError(index, QStringLiteral("is damaged: %1").arg(libzipMessage(code))));
    if (done != entry.Size)
        throw EZipError(EntryError(index, QStringLiteral("is damaged: shorter than stated")));
    const qint64 lastWrite = entry.LastWrite.isValid() ? entry.LastWrite.toSecsSinceEpoch()
                                                       : qint64(::time(nullptr));
    if (!out.SetLastWriteTime(lastWrite) || !out.Commit(TDurability::Temporary))
        throw cannotWrite();
    if (watcher)
        watcher->FileWritten(done, lastWrite);
}

} // namespace zvo
