#pragma once
// The checksum lists ("SHA256SUMS", as sha256sum writes them) of the catalogs' server
// folders: which folders the signed install list vouches for, and fetching and reading one.
#include <QMap>
#include <QString>

namespace zvo {

class TInstallTable;
class TSourceRetry;

// File name -> SHA-256 as lower-case hex.
using TChecksums = QMap<QString, QString>;

extern const QString ChecksumListName; // "SHA256SUMS"

class TCatalogChecksums {
public:
    // The lists the records name: key "" for the record's ServerPath, a sub-folder's name for
    // that sub-folder of it.
    static TCatalogChecksums FromTable(const TInstallTable &Table);

    void Add(const QString &ServerDir, const QString &ListSha256);
    // The checksum of the folder's list; empty when the install list names none, and the
    // folder is then copied unchecked.
    QString ListSha256(const QString &ServerDir) const;

private:
    // Slashes as one, with one in front and one at the end, without regard to case.
    static QString FolderKey(const QString &ServerDir);

    QMap<QString, QString> FLists;
};

// Reads a checksum list (a "*" before a name and CR LF line ends accepted); EZVOError on a
// line that is not "<64 hex> <name>".
TChecksums ReadChecksumList(const QString &winPath);

// Fetches the checksum list of ServerDir into TmpDir from the run's sources, each checked
// against ListSha256 (a source with another one is passed over for the next), and reads it;
// the fetched file is removed again. Raises when no source has the one the install list
// names, or it cannot be read.
TChecksums FetchChecksumList(TSourceRetry &Retry, const QString &ServerDir,
                             const QString &TmpDir, const QString &ListSha256);

} // namespace zvo
