/*
 * Collects manifest entries for the files an item wrote. As a zip write watcher, it hashes each
 * extracted file's bytes while they are written and appends an entry when the file is done. Add
 * instead records a file from its size and time on disk, with a hash the caller gives. For each
 * extracted file the calls come as FileStarted, FileBytes any number of times, then FileWritten.
 */
#include "ExtractedFiles.h"

#include "FileSystem.h"

#include <QFileInfo>

namespace zvo {

void TExtractedFiles::Add(const QString &WinPath, const QString &Sha256)
{
    // Size and time are read from disk at the call, so the file must already be in place.
    const QFileInfo info(HostPath(WinPath));
    FFiles.append({WinPath, info.size(), info.lastModified().toSecsSinceEpoch(), Sha256});
}

void TExtractedFiles::FileStarted(const QString &WinTarget)
{
    FTarget = WinTarget;
    // The digest is thrown away, so bytes a failed file left in the hash stay out of this file's.
    FSha.FinalHex(); // anything of a file that failed before is let go
}

void TExtractedFiles::FileBytes(const char *Data, qint64 Size)
{
    FSha.Add(Data, Size);
}

void TExtractedFiles::FileWritten(qint64 Size, qint64 LastWrite)
{
    // The entry takes the target named by the last FileStarted.
    FFiles.append({FTarget, Size, LastWrite, FSha.FinalHex()});
}

} // namespace zvo
