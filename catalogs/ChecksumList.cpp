/*
 * Keeps the SHA-256 that the install list names for each catalog server folder's "SHA256SUMS", and
 * fetches and parses such a list. FromTable fills the map through Add. ListSha256 looks a folder
 * up by the same normalised key. FetchChecksumList downloads the list into the temporary folder,
 * checked against that SHA-256, and parses it with ReadChecksumList. The downloaded file is
 * deleted once it has been read.
 */
#include "ChecksumList.h"

#include "Error.h"
#include "FileSystem.h"
#include "SourceRetry.h"
#include "InstallTable.h"
#include "Sha256.h"
#include "WinPath.h"

#include <QFile>
#include <QRegularExpression>

namespace zvo {

const QString ChecksumListName = QStringLiteral("SHA256SUMS");

TCatalogChecksums TCatalogChecksums::FromTable(const TInstallTable &Table)
{
    TCatalogChecksums lists;
    for (const TInstallRecord &rec : Table.Records())
        for (auto it = rec.SHA256SUMS.constBegin(); it != rec.SHA256SUMS.constEnd(); ++it)
            lists.Add(rec.ServerPath + '/' + it.key(), it.value());
    return lists;
}

void TCatalogChecksums::Add(const QString &ServerDir, const QString &ListSha256)
{
    // A later record naming the same folder replaces the earlier hash.
    FLists.insert(FolderKey(ServerDir), ListSha256);
}

QString TCatalogChecksums::ListSha256(const QString &ServerDir) const
{
    // QMap::value gives an empty string for a folder with no entry.
    return FLists.value(FolderKey(ServerDir));
}

QString TCatalogChecksums::FolderKey(const QString &ServerDir)
{
    static const QRegularExpression slashes(QStringLiteral("[/\\\\]+"));
    QString key = '/' + ServerDir + '/';
    // "cat/ATLAS/" becomes "/cat/ATLAS//", then "/cat/ATLAS/", then "/cat/atlas/". "CAT\\Atlas"
    // gives the same key.
    return key.replace(slashes, QStringLiteral("/")).toCaseFolded();
}

TChecksums ReadChecksumList(const QString &winPath)
{
    QFile file(HostPath(winPath));
    if (!file.open(QIODevice::ReadOnly))
        throw EZVOError(QStringLiteral("Cannot read %1: %2").arg(winPath, file.errorString()));
    // "<hex><blank><blank or *><name>", the name as it stands (blanks included).
    static const QRegularExpression line(QStringLiteral("^([0-9A-Fa-f]{64}) [ *](.+)$"));
    TChecksums sums;
    // Blank lines are counted too, so the line number in the error matches the file.
    for (int number = 1; !file.atEnd(); ++number) {
        QByteArray bytes = file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.isEmpty())
            continue;
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(bytes));
        if (!m.hasMatch())
            throw EZVOError(QStringLiteral("Line %1 of the checksum list %2 is not a checksum")
                                .arg(number)
                                .arg(ChecksumListName));
        // Hex is stored in lower case. When the same name appears twice, the later line wins.
        sums.insert(m.captured(2), m.captured(1).toLower());
    }
    return sums;
}

TChecksums FetchChecksumList(TSourceRetry &Retry, const QString &ServerDir,
                             const QString &TmpDir, const QString &ListSha256)
{
    // Throws before anything is fetched, since the file would otherwise land relative to the
    // current folder.
    if (TrimText(TmpDir).isEmpty())
        throw EZVOError(QStringLiteral("There is no temporary download folder for %1")
                            .arg(ChecksumListName));
    ForceDirectories(TmpDir);
    const QString local = IncludeTrailingBackslash(TmpDir) + ChecksumListName;
    // Checked as it is fetched: one that is not the install list's never takes its name.
    Retry.Get(ServerDir, TSourceClient::EntryNamed(ChecksumListName), local,
              TDurability::Temporary, ListSha256);
    // The destructor deletes the fetched file both when ReadChecksumList returns and when it
    // throws.
    struct TRemove {
        QString path;
        ~TRemove() { RemoveFile(path); }
    } remove{local};
    return ReadChecksumList(local);
}

} // namespace zvo
