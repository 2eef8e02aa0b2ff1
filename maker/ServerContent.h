#pragma once
// What a record stands for on the server, measured from the server root's folders: its
// bytes, its newest last-write time and its checksums.
#include "RecordDescription.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zvo {

// The SHA256SUMS file of one catalog folder: the `sha256sum` lines of its files.
struct TChecksumList {
    QString HostFolder;
    QString SubFolder; // empty for the record's own server folder
    QByteArray Text;
    QString TextSha256;
};

struct TServerContent {
    qint64 Bytes = 0;
    QDateTime Updated;           // local time, whole seconds
    QString Sha256;              // a package's checksum; empty for a catalog
    QList<TChecksumList> Lists;  // a catalog's checksum lists, own folder first
};

inline const QString ChecksumListName = QStringLiteral("SHA256SUMS");

// The host folder of a record's ServerPath under the server root.
QString ServerHostPath(const QString &rootHost, const QString &serverPath);

// Measures the record's package, or for a catalog everything in its server folder (the
// checksum lists excepted). EMakerError when it is not there or cannot be read.
TServerContent MeasureRecord(const QString &rootHost, const TRecordDescription &record);

} // namespace zvo
