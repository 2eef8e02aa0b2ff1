#pragma once
// The distribution builder: from a server root and the maker's record description, the
// install list with its checksums, the catalogs' checksum lists and the list's signature.
#include "ServerContent.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zvo {

struct TMakerOptions {
    QString RootHost;    // the server root, laid out as the download server
    QString RecordsHost; // the record description
    QString KeyHost;     // a PEM Ed25519 private key; empty: the list is not signed
};

// Everything the builder writes, made in memory first.
struct TMadeList {
    QString ListHost;                 // <root>/ZVODL/InstallList.ini
    QByteArray ListBytes;             // Windows-1252, CR LF
    QByteArray Signature;             // 64 bytes, or empty when unsigned
    QList<TChecksumList> Lists;       // every catalog folder's SHA256SUMS
    int RecordCount = 0;
};

// Reads, checks and measures everything; EMakerError (naming the record and the problem)
// when anything is wrong. Writes nothing.
TMadeList MakeInstallList(const TMakerOptions &options);

// Writes the checksum lists, then the list, then its signature, each replaced whole. An old
// signature is removed when the new list is unsigned, so that none is left that does not
// belong to the list. EMakerError when a file cannot be written.
void PublishInstallList(const TMadeList &made);

// A size in bytes as the list's megabytes (1 024 000 bytes): 3 decimals, a half to the even
// neighbour, a full stop as separator.
QString FormatSizeMB(qint64 bytes);

// The hex digits of a PEM key's raw public key, for the installer's build setting.
QString PublicKeyHex(const QString &keyHost);

} // namespace zvo
