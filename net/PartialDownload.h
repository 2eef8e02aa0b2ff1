#pragma once
// What a download leaves for the next try at the same file, whichever client made it: the
// bytes that arrived, under the side name beside the target, and for HTTPS the server's name
// of the version they came from. The side file goes with the object. The clients also open
// and finish every download through it, so a file is checked and put in place one way.
#include "FtpDownloadFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zvo {

class TPartialDownload {
public:
    qint64 Received() const { return FFile ? FFile->Size() : 0; }
    void Drop();

    // The side file for localPath, open: the kept one when it is for that file, else a new
    // one (hashing as told). Raises EFtpError (LocalFile) when it cannot be made.
    TFtpDownloadFile &FileFor(const QString &localPath, bool hashing = true);
    // The download is complete: its SHA-256 (lower-case hex) is checked against
    // expectedSha256 (hex, either case; empty: not checked) and the file put in place of
    // localPath. Returns the SHA-256. A file whose checksum differs is dropped and raises
    // Damaged, naming `name`; one that cannot take its place raises LocalFile. Either way
    // nothing is kept.
    QString Finish(const QString &name, const QString &localPath, TDurability durability,
                   const QString &expectedSha256);

    // HTTPS: the ETag or date of the version the kept bytes came from; empty when none.
    QByteArray &Validator() { return FValidator; }

private:
    std::unique_ptr<TFtpDownloadFile> FFile;
    QString FHostPath;
    QByteArray FValidator;
};

} // namespace zvo
