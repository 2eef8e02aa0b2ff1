#pragma once
// The files an extraction wrote, each with its size, time and SHA-256 taken from the bytes
// as they went to disk: the installation's record of a package, without a second read.
#include "InstallManifest.h"
#include "Sha256.h"
#include "ZipReader.h"

#include <QList>

namespace zvo {

class TExtractedFiles : public TZipWriteWatcher {
public:
    void FileStarted(const QString &WinTarget) override;
    void FileBytes(const char *Data, qint64 Size) override;
    void FileWritten(qint64 Size, qint64 LastWrite) override;

    // Those written since the last Clear.
    const QList<TManifestFile> &Files() const { return FFiles; }
    void Clear() { FFiles.clear(); }

private:
    QString FTarget;
    TSha256 FSha;
    QList<TManifestFile> FFiles;
};

} // namespace zvo
