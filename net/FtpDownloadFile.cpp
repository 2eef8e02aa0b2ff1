#include "FtpDownloadFile.h"

namespace zvo {

TFtpDownloadFile::TFtpDownloadFile(const QString &hostPath) : FFile(hostPath) {}

bool TFtpDownloadFile::Open()
{
    FSize = 0;
    FHash.FinalHex(); // starts again
    return FFile.Open() || Fail();
}

bool TFtpDownloadFile::Write(const char *data, qint64 size)
{
    if (!FFile.Write(data, size))
        return Fail();
    if (FHashing)
        FHash.Add(data, size);
    FSize += size;
    return true;
}

bool TFtpDownloadFile::TakeTail(qint64 count, QByteArray &tail)
{
    count = qBound<qint64>(0, count, FSize);
    const qint64 keep = FSize - count;
    tail.resize(count);
    if (!FFile.ReadAt(keep, tail.data(), count) || !FFile.Truncate(keep))
        return Fail();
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
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qint64 done = 0; done < FSize;) {
        const qint64 n = qMin(kPiece, FSize - done);
        if (!FFile.ReadAt(done, piece.data(), n))
            return Fail();
        FHash.Add(piece.constData(), n);
        done += n;
    }
    return true;
}

bool TFtpDownloadFile::Rewind()
{
    if (!FFile.Truncate(0))
        return Fail();
    FSize = 0;
    FHash.FinalHex(); // starts again
    return true;
}

QString TFtpDownloadFile::FinishSha256Hex()
{
    const QString digest = FHash.FinalHex();
    return FHashing ? digest : QString();
}

bool TFtpDownloadFile::Commit(TDurability durability)
{
    return FFile.Commit(durability) || Fail();
}

void TFtpDownloadFile::Cancel()
{
    FFile.Cancel();
    FSize = 0;
}

bool TFtpDownloadFile::Fail()
{
    FError = FFile.ErrorString();
    return false;
}

} // namespace zvo
