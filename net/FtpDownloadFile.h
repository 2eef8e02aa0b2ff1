#pragma once
// Where a download is written: a side file (TSaveFile) that takes the target's name only when
// it is complete, so a half file never appears under the real name and the old file stays
// until then. A package goes to the temporary folder to be extracted and deleted, so it is
// committed Temporary; a file that stays where it lands (a catalog) is committed Durable, so
// that after a power cut a file under its real name is whole.
#include "SaveFile.h"
#include "Sha256Pipe.h"

#include <QString>

namespace zvo {

class TFtpDownloadFile {
public:
    // `hostPath`: the target. Open() creates the side file.
    explicit TFtpDownloadFile(const QString &hostPath);
    TFtpDownloadFile(const TFtpDownloadFile &) = delete;
    TFtpDownloadFile &operator=(const TFtpDownloadFile &) = delete;

    bool Open();
    bool IsOpen() const { return FFile.IsOpen(); }
    bool Write(const char *data, qint64 size);
    // Bytes in the side file so far.
    qint64 Size() const { return FSize; }
    // Reads the last `count` bytes and cuts them off, so that a resumed transfer can send
    // them again and show that the file on the server still ends the same way there.
    bool TakeTail(qint64 count, QByteArray &tail);
    // Empties the side file, for a transfer that starts again from the first byte.
    bool Rewind();
    // The SHA-256 of the side file's bytes so far, taken as they were written (the part kept
    // by TakeTail is read once more); the hash starts again afterwards, so call it once, at
    // the end.
    QString FinishSha256Hex();
    // On until turned off (before the first Write); off, FinishSha256Hex gives empty.
    void SetHashing(bool on) { FHashing = on; }
    // Renames the side file over the target (synced first when Durable).
    bool Commit(TDurability durability);
    // Drops the side file; the target is as it was.
    void Cancel();
    QString ErrorString() const { return FError; }

private:
    bool Fail();
    bool RehashKept();

    TSaveFile FFile;
    qint64 FSize = 0;
    TSha256Pipe FHash; // of the FSize bytes written so far
    bool FHashing = true;
    QString FError;
};

} // namespace zvo
