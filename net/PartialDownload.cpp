/*
 * Keeps one side file across tries. FileFor reuses it while the target stays the same and reopens
 * it when it was closed. Drop forgets the file and its validator together. Finish checks the
 * digest, puts the file in place and drops it, whatever the outcome.
 */
#include "PartialDownload.h"

#include "FileSystem.h"
#include "FtpError.h"

namespace zvo {

void TPartialDownload::Drop()
{
    FFile.reset();
    FValidator.clear();
}

TFtpDownloadFile &TPartialDownload::FileFor(const QString &localPath, bool hashing)
{
    const QString host = HostPath(localPath);
    if (host.isEmpty())
        throw EFtpError(QStringLiteral("Invalid local path: %1").arg(localPath));
    // A different target discards the kept bytes and their validator, so bytes of two files are
    // never joined.
    if (!FFile || FHostPath != host) {
        Drop();
        FFile = std::make_unique<TFtpDownloadFile>(host);
        FHostPath = host;
    }
    // Hashing is set only when the file is opened; a file that is still open keeps the setting it
    // had.
    if (!FFile->IsOpen()) {
        FFile->SetHashing(hashing);
        if (!FFile->Open()) {
            const QString error = FFile->ErrorString();
            Drop();
            throw EFtpError(QStringLiteral("Cannot create %1: %2").arg(localPath, error), 0,
                            TFtpFault::LocalFile);
        }
    }
    return *FFile;
}

QString TPartialDownload::Finish(const QString &name, const QString &localPath,
                                 TDurability durability, const QString &expectedSha256)
{
    const QString digest = FFile->FinishSha256Hex();
    const QString expected = expectedSha256.trimmed().toLower();
    if (!expected.isEmpty() && digest != expected) {
        Drop(); // the side file goes; localPath stays as it was
        throw EFtpError(QStringLiteral("The checksum of %1 does not match (SHA-256 %2, "
                                       "expected %3)")
                            .arg(name, digest, expected),
                        0, TFtpFault::Damaged);
    }
    // ErrorString is read before Drop destroys the file object it comes from.
    const bool committed = FFile->Commit(durability);
    const QString error = FFile->ErrorString();
    Drop();
    if (!committed)
        throw EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, error), 0,
                        TFtpFault::LocalFile);
    return digest;
}

} // namespace zvo
