/*
 * Serves a release tree in a local folder through the source-client interface. HostPathOf maps a
 * server path to a host path below the root, checking every name on the way. List turns a folder's
 * entries into listing items. Get copies a file piece by piece into a side file, and Finish names
 * it only when the copy is whole. Between pieces Get reports the byte count through OnWork, calls
 * OnWait, then checks the abort flag, so an Abort made from OnWait stops the copy at that piece.
 */
#include "FolderSource.h"

#include "FileSystem.h"
#include "FtpError.h"
#include "OutsideName.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zvo {

namespace {

// One piece is 1 MiB (1048576 bytes), and OnWork and OnWait run once per piece: a 3.5 MiB file is
// read as 1, 1, 1 and 0.5 MiB, so it reports four times.
constexpr qint64 kPieceBytes = 1 << 20;

// Both a missing file and a name that fails the check give this NotFound, so the two look alike to
// the caller.
EFtpError notInTree(const QString &path)
{
    return EFtpError(QStringLiteral("%1 is not in the release folder").arg(path), 0,
                     TFtpFault::NotFound);
}

} // namespace

TFolderSource::TFolderSource(const QString &Root)
    : FRoot(IncludeTrailingBackslash(Root)), FHostRoot(HostPath(FRoot))
{
}

void TFolderSource::RequireRoot() const
{
    // An empty host root or a root that is no longer a folder raises Unreachable, which keeps a
    // removed drive apart from a missing file.
    if (FHostRoot.isEmpty() || !QFileInfo(FHostRoot).isDir())
        throw EFtpError(QStringLiteral("The release folder %1 cannot be reached").arg(FRoot), 0,
                        TFtpFault::Unreachable);
}

QString TFolderSource::HostPathOf(const QString &ServerDir, const QString &Name) const
{
    RequireRoot();
    // Empty parts are skipped, so "/ZVODL//Docs/" and "ZVODL/Docs" give the same host path. With
    // an empty Name the result is the folder itself.
    QStringList parts = ServerDir.split('/', Qt::SkipEmptyParts);
    if (!Name.isEmpty())
        parts << Name;
    for (const QString &part : parts)
        if (!IsAcceptableComponent(part))
            throw notInTree(ServerDir + Name);
    return QDir(FHostRoot).filePath(parts.join('/'));
}

QList<TFtpListItem> TFolderSource::List(const QString &ServerDir)
{
    const QString dir = HostPathOf(ServerDir);
    if (!QFileInfo(dir).isDir())
        throw notInTree(ServerDir);
    QList<TFtpListItem> items;
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (!IsAcceptableComponent(entry.fileName()))
            continue; // as a listing's unsafe names: never fetched
        TFtpListItem item;
        item.FileName = entry.fileName();
        item.RawName = entry.fileName().toUtf8();
        item.ItemType = entry.isDir() ? TFtpItemType::Directory : TFtpItemType::File;
        // Folders carry size -1.
        item.Size = entry.isDir() ? -1 : entry.size();
        items << item;
    }
    return items;
}

QString TFolderSource::Get(const QString &ServerDir, const TFtpListItem &Entry,
                           const QString &LocalPath, TDurability Durability,
                           TPartialDownload &Partial, const QString &ExpectedSha256)
{
    // The flag is cleared here, so an Abort left over from an earlier call cannot stop this copy.
    FAbortRequested = false;
    const QString &Name = Entry.FileName;
    QFile from(HostPathOf(ServerDir, Name));
    if (!QFileInfo(from.fileName()).isFile() || !from.open(QIODevice::ReadOnly))
        throw notInTree(ServerDir + Name);
    Partial.Drop(); // a copy has no link to break: it starts from the first byte
    TPartialDownload kept;
    // kept is local, so the side file lasts only for this call.
    TFtpDownloadFile &file = kept.FileFor(LocalPath);
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(piece.data(), kPieceBytes);
        // A read error is raised as ConnectionLost, the same fault as a broken transfer.
        if (n < 0)
            throw EFtpError(QStringLiteral("Cannot read %1: %2")
                                .arg(ServerDir + Name, from.errorString()),
                            0, TFtpFault::ConnectionLost);
        if (n == 0)
            break;
        if (!file.Write(piece.constData(), n))
            throw EFtpError(QStringLiteral("Cannot write %1: %2")
                                .arg(LocalPath, file.ErrorString()),
                            0, TFtpFault::LocalFile);
        if (OnWork)
            OnWork(file.Size());
        if (OnWait)
            OnWait();
        // This check runs only after the piece is written and reported. The error it raises names
        // no fault.
        if (FAbortRequested)
            throw EFtpError(QStringLiteral("The copy of %1 was stopped").arg(Name));
    }
    return kept.Finish(Name, LocalPath, Durability, ExpectedSha256);
}

} // namespace zvo
