#include "ZipReader.h"

#include "SaveFile.h"
#include "FileSystem.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace zvo {

namespace {

// 64 KiB: larger chunks fall out of the CPU cache on big entries and are slower.
constexpr qint64 ChunkSize = 64 * 1024;

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString systemMessage(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A name made only of dots and blanks other than "." is "..": Windows drops trailing dots
// and blanks from a path part, so ".. " and "..." climb there too.
bool climbs(const QString &part)
{
    if (part.isEmpty() || part == ".")
        return false;
    for (const QChar c : part)
        if (c != '.' && c != ' ')
            return false;
    return true;
}

// Folders below the destination, found without regard to case as every path of the system
// is, and made with the case given when missing. Each folder is listed once, so a large
// archive does not list a folder per file. A folder reached through a link that leads out
// of the destination is refused.
class TTargetTree {
public:
    explicit TTargetTree(const QString &destHost)
        : FRoot(QFileInfo(destHost).canonicalFilePath())
    {}

    // The host path of the folder made of the parts, created with its parents.
    QString Folder(const QStringList &parts) { return Resolve(parts, parts.size()).Host; }

    // The host path the file of the parts is written to; its folders are created.
    QString File(const QStringList &parts)
    {
        TFolder &folder = Resolve(parts, parts.size() - 1);
        return folder.Host + '/' + folder.Find(parts.last());
    }

private:
    struct TFolder {
        QString Host;
        QSet<QString> Exact;
        QHash<QString, QString> Folded;

        void Add(const QString &name)
        {
            Exact.insert(name);
            Folded.insert(name.toCaseFolded(), name);
        }
        // The existing name matching `name`, preferring an exact match; a new name is kept
        // with the case given.
        QString Find(const QString &name)
        {
            if (Exact.contains(name))
                return name;
            const QString found = Folded.value(name.toCaseFolded());
            if (!found.isEmpty())
                return found;
            Add(name);
            return name;
        }
    };

    TFolder &Resolve(const QStringList &parts, qsizetype count)
    {
        const QString key = QStringList(parts.mid(0, count)).join('/').toCaseFolded();
        auto it = FFolders.find(key);
        if (it != FFolders.end())
            return it.value();
        QString host = FRoot;
        if (count > 0) {
            TFolder &parent = Resolve(parts, count - 1);
            host = parent.Host + '/' + parent.Find(parts.at(count - 1));
            MakeFolder(host);
        }
        CheckInside(host);
        TFolder folder;
        folder.Host = host;
        const QStringList names = QDir(host).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            folder.Add(name);
        return FFolders.insert(key, folder).value();
    }

    static void MakeFolder(const QString &host)
    {
        if (::mkdir(QFile::encodeName(host).constData(), 0777) == 0 || errno == EEXIST)
            return;
        throw EZipError(QStringLiteral("Cannot create the folder %1: %2")
                            .arg(WindowsPath(host), systemMessage(errno)));
    }

    void CheckInside(const QString &host) const
    {
        const QFileInfo info(host);
        if (!info.isDir())
            throw EZipError(QStringLiteral("Cannot create the folder %1: a file of that name "
                                           "exists")
                                .arg(WindowsPath(host)));
        const QString real = info.canonicalFilePath();
        if (FRoot.isEmpty() || (real != FRoot && !real.startsWith(FRoot + '/')))
            throw EZipError(QStringLiteral("The folder %1 leads outside the destination")
                                .arg(WindowsPath(host)));
    }

    QString FRoot;
    QHash<QString, TFolder> FFolders;
};

// An entry opened for reading; closed on every path out.
class TEntryStream {
public:
    explicit TEntryStream(zip_file_t *file) : FFile(file) {}
    ~TEntryStream()
    {
        if (FFile)
            zip_fclose(FFile);
    }
    TEntryStream(const TEntryStream &) = delete;
    TEntryStream &operator=(const TEntryStream &) = delete;

    zip_int64_t Read(char *buffer) { return zip_fread(FFile, buffer, ChunkSize); }
    QString Error() const { return QString::fromUtf8(zip_file_strerror(FFile)); }
    // libzip checks the CRC only here for some entries: its result counts.
    int Close()
    {
        const int result = zip_fclose(FFile);
        FFile = nullptr;
        return result;
    }

private:
    zip_file_t *FFile;
};

// The file an entry is written to beside its target; removed unless renamed into place.
class TSideFile {
public:
    explicit TSideFile(const QString &host)
        : FPath(QFile::encodeName(host)),
          FFd(::open(FPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                     0666))
    {}
    ~TSideFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FPlaced)
            ::unlink(FPath.constData());
    }
    TSideFile(const TSideFile &) = delete;
    TSideFile &operator=(const TSideFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    bool Write(const char *data, qint64 size) { return WriteAll(FFd, data, size); }
    // Sets the last-write time, closes, and renames over the target; errno on failure.
    bool Place(const QString &target, time_t lastWrite)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {lastWrite, 0}};
        const bool timed = ::futimens(FFd, times) == 0;
        const int closed = ::close(FFd);
        FFd = -1;
        FPlaced = timed && closed == 0
               && std::rename(FPath.constData(), QFile::encodeName(target).constData()) == 0;
        return FPlaced;
    }

private:
    QByteArray FPath;
    int FFd;
    bool FPlaced = false;
};

bool isSymLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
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
    QStringList parts;
    for (const QString &part : QString(name).replace('\\', '/').split('/')) {
        if (part.contains(':'))
            throw EZipError(QStringLiteral("its name carries a drive or stream name"));
        if (climbs(part))
            throw EZipError(QStringLiteral("its name climbs with \"..\""));
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return parts;
}

TZipReader::TZipReader(const QString &winPath) : FFileName(winPath)
{
    int code = 0;
    FArchive = zip_open(QFile::encodeName(HostPath(winPath)).constData(), ZIP_RDONLY, &code);
    if (!FArchive)
        throw EZipError(
            QStringLiteral("Cannot open the ZIP archive %1: %2").arg(winPath, libzipMessage(code)));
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
        entry.Name = QString::fromUtf8(st.name);
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        if (st.valid & ZIP_STAT_MTIME)
            entry.LastWrite = QDateTime::fromSecsSinceEpoch(st.mtime);
        entry.IsDirectory = entry.Name.endsWith('/') || entry.Name.endsWith('\\');
        entry.IsSymLink = isSymLink(FArchive, zip_uint64_t(i));
        FEntries.append(entry);
    }
}

QString TZipReader::EntryError(int index, const QString &why) const
{
    return QStringLiteral("The entry \"%1\" of %2 %3")
        .arg(FEntries.at(index).Name, FFileName, why);
}

void TZipReader::CheckNames() const
{
    for (int i = 0; i < FEntries.size(); ++i) {
        const TZipEntry &entry = FEntries.at(i);
        QString why;
        try {
            if (entry.IsSymLink)
                why = QStringLiteral("it is a symbolic link");
            else if (ZipEntryPathParts(entry.Name).isEmpty() && !entry.IsDirectory)
                why = QStringLiteral("it has no file name");
        } catch (const EZipError &e) {
            why = e.Message();
        }
        if (!why.isEmpty())
            throw EZipError(EntryError(i, QStringLiteral("is refused (%1); nothing was extracted")
                                              .arg(why)));
    }
}

void TZipReader::ExtractAll(const QString &destDir, const TZipProgress &progress)
{
    CheckNames();
    if (!ForceDirectories(destDir))
        throw EZipError(QStringLiteral("Cannot create the destination folder %1").arg(destDir));
    TTargetTree tree(HostPath(IncludeTrailingBackslash(destDir)));
    for (int i = 0; i < FEntries.size(); ++i) {
        const TZipEntry &entry = FEntries.at(i);
        if (progress && !progress(entry.Name, 0, entry.Size))
            throw EZipStopped(QStringLiteral("Extraction of %1 stopped").arg(FFileName));
        const QStringList parts = ZipEntryPathParts(entry.Name);
        if (entry.IsDirectory)
            tree.Folder(parts);
        else
            ExtractFile(i, JoinPath(destDir, parts.join('\\')), tree.File(parts), progress);
    }
}

void TZipReader::ExtractFile(int index, const QString &winTarget, const QString &hostTarget,
                             const TZipProgress &progress)
{
    const TZipEntry &entry = FEntries.at(index);
    const QFileInfo target(hostTarget);
    if (target.isDir() && !target.isSymLink())
        throw EZipError(QStringLiteral("Cannot write %1: a folder of that name exists")
                            .arg(winTarget));
    if (target.exists() && !target.isSymLink() && !target.isWritable())
        throw EZipError(QStringLiteral("Cannot replace %1: the file is read-only").arg(winTarget));

    zip_file_t *file = zip_fopen_index(FArchive, zip_uint64_t(index), 0);
    if (!file)
        throw EZipError(EntryError(index, QStringLiteral("cannot be read: %1")
                                              .arg(QString::fromUtf8(zip_strerror(FArchive)))));
    TEntryStream stream(file);
    TSideFile side(target.absolutePath() + "/." + target.fileName() + ".zvonew");
    if (!side.IsOpen())
        throw EZipError(QStringLiteral("Cannot write %1: %2").arg(winTarget, systemMessage(errno)));

    std::vector<char> buffer(ChunkSize);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = stream.Read(buffer.data());
        if (n < 0)
            throw EZipError(
                EntryError(index, QStringLiteral("is damaged: %1").arg(stream.Error())));
        if (n == 0)
            break;
        done += n;
        // A damaged entry may deliver more than it states before its CRC fails: stop there.
        if (done > entry.Size)
            throw EZipError(EntryError(index, QStringLiteral("is damaged: longer than stated")));
        if (!side.Write(buffer.data(), n))
            throw EZipError(
                QStringLiteral("Cannot write %1: %2").arg(winTarget, systemMessage(errno)));
        if (progress && !progress(entry.Name, done, entry.Size))
            throw EZipStopped(QStringLiteral("Extraction of %1 stopped").arg(FFileName));
    }
    if (const int code = stream.Close(); code != 0)
        throw EZipError(
            EntryError(index, QStringLiteral("is damaged: %1").arg(libzipMessage(code))));
    if (done != entry.Size)
        throw EZipError(EntryError(index, QStringLiteral("is damaged: shorter than stated")));
    const time_t lastWrite = entry.LastWrite.isValid() ? entry.LastWrite.toSecsSinceEpoch()
                                                       : ::time(nullptr);
    if (!side.Place(hostTarget, lastWrite))
        throw EZipError(QStringLiteral("Cannot write %1: %2").arg(winTarget, systemMessage(errno)));
}

} // namespace zvo
