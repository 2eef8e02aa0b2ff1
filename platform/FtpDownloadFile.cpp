#include "FtpDownloadFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zvo {

namespace {

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return fdatasync(handle) == 0;
#endif
}

} // namespace

TFtpDownloadFile::TFtpDownloadFile(QString hostPath) : FTarget(std::move(hostPath)) {}

TFtpDownloadFile::~TFtpDownloadFile()
{
    Cancel();
}

bool TFtpDownloadFile::Open()
{
    // A side name nobody else uses; created new, so an old leftover is never written into.
    const QFileInfo target(FTarget);
    for (int attempt = 0; attempt < 16; ++attempt) {
        FFile.setFileName(QStringLiteral("%1.%2.part")
                              .arg(FTarget)
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')));
        // A replaced file keeps its permissions; a new one gets the usual ones.
        const bool opened = target.exists()
                              ? FFile.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                           target.permissions())
                              : FFile.open(QIODevice::ReadWrite | QIODevice::NewOnly);
        if (opened) {
            FSize = 0;
            FHash.FinalHex(); // starts again
            return true;
        }
        if (!QFileInfo::exists(FFile.fileName()))
            break; // not a clash of names: the folder is missing or not writable
    }
    const QString error = FFile.errorString();
    FFile.setFileName(QString()); // not ours: never removed
    return Fail(error);
}

bool TFtpDownloadFile::Write(const char *data, qint64 size)
{
    if (FFile.write(data, size) != size)
        return Fail(FFile.errorString());
    if (FHashing)
        FHash.Add(data, size);
    FSize += size;
    return true;
}

bool TFtpDownloadFile::TakeTail(qint64 count, QByteArray &tail)
{
    count = qBound<qint64>(0, count, FSize);
    const qint64 keep = FSize - count;
    if (!FFile.flush() || !FFile.seek(keep))
        return Fail(FFile.errorString());
    tail = FFile.read(count);
    if (tail.size() != count || !FFile.resize(keep) || !FFile.seek(keep))
        return Fail(FFile.errorString());
    FSize = keep;
    return RehashKept();
}

// A hash cannot take bytes back: after the tail is cut off, the kept bytes are read once more.
// That happens only when a dropped transfer resumes.
bool TFtpDownloadFile::RehashKept()
{
    FHash.FinalHex(); // starts again
    if (!FHashing)
        return true;
    constexpr qint64 kPiece = 1 << 20;
    if (!FFile.seek(0))
        return Fail(FFile.errorString());
    for (qint64 done = 0; done < FSize;) {
        const QByteArray piece = FFile.read(qMin(kPiece, FSize - done));
        if (piece.isEmpty())
            return Fail(FFile.errorString());
        FHash.Add(piece);
        done += piece.size();
    }
    if (!FFile.seek(FSize))
        return Fail(FFile.errorString());
    return true;
}

bool TFtpDownloadFile::Rewind()
{
    if (!FFile.flush() || !FFile.resize(0) || !FFile.seek(0))
        return Fail(FFile.errorString());
    FSize = 0;
    FHash.FinalHex(); // starts again
    return true;
}

QString TFtpDownloadFile::FinishSha256Hex()
{
    const QString digest = FHash.FinalHex();
    return FHashing ? digest : QString();
}

bool TFtpDownloadFile::Commit(TFtpDurability durability)
{
    if (!FFile.flush())
        return Fail(FFile.errorString());
    if (durability == TFtpDurability::Durable && !syncToDisk(FFile.handle()))
        return Fail(QStringLiteral("Cannot write the file to disk"));
    FFile.close();
    std::error_code error;
    // Replaces the target in one step (rename(2); MoveFileEx with replace on Windows).
    std::filesystem::rename(FFile.filesystemFileName(),
                            QFile(FTarget).filesystemFileName(), error);
    if (error)
        return Fail(QString::fromStdString(error.message()));
    FFile.setFileName(QString());
    return true;
}

void TFtpDownloadFile::Cancel()
{
    if (FFile.fileName().isEmpty())
        return;
    FFile.close();
    FFile.remove();
    FFile.setFileName(QString());
    FSize = 0;
}

bool TFtpDownloadFile::Fail(const QString &error)
{
    FError = error;
    return false;
}

} // namespace zvo
