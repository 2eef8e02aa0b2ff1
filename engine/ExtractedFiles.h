#pragma once
// The files an item of the run wrote, each with its size, time and SHA-256: an extraction's
// taken from the bytes as they went to disk, a download's from the download's own check. The
// installation's record of a package or catalog, without a second read.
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

    // A file that landed whole by other means than an extraction, with its SHA-256.
    void Add(const QString &WinPath, const QString &Sha256);

    // Those written since the last Clear.
    const QList<TManifestFile> &Files() const { return FFiles; }
    void Clear() { FFiles.clear(); }

private:
    QString FTarget;
    TSha256 FSha;
    QList<TManifestFile> FFiles;
};

} // namespace zvo
