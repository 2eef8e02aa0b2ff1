#pragma once
// What an installation put on disk, file by file, kept in an SQLite file in the root's
// INIFILES folder: each package (its node, archive, the list's checksum and date) and each
// file it wrote (path, size, last-write time, SHA-256 taken while it was extracted). A
// package is written in one transaction, so a crash leaves those before it whole and never
// half of one. A backup and the user's own files are never in it.
#include "SQLiteConnection.h"

#include <QList>
#include <QString>

namespace zvo {

struct TManifestFile {
    QString Path;         // a Windows path
    qint64 Size = 0;
    qint64 LastWrite = 0; // seconds since 1970, UTC
    QString Sha256;       // lower-case hex
};

struct TManifestPackage {
    QString NodePath;   // the package's node in the component tree: its key
    QString ZipName;    // a catalog's: its server folder
    QString ListSha256; // its checksum in the list it was installed from (a catalog's: that of
                        // its folder's checksum list); empty: none
    QString Updated;    // its date in that list, as ISO text
    QString DestPath;   // the folder it was installed into (a catalog's: its folder)
};

class TInstallManifest {
public:
    static const QString FileName; // "InstallManifest.sdb"

    // Root: the installation's root folder (a Windows path). Paths under it are kept relative
    // to it, so a root that was moved keeps its record.
    explicit TInstallManifest(const QString &Root);
    static QString PathFor(const QString &Root);
    static bool ExistsFor(const QString &Root);

    // Opens the file, making it and its tables when missing; ESQLiteError when it cannot.
    void Open();
    // What the manifest holds of Package becomes Files, in one transaction.
    void Record(const TManifestPackage &Package, const QList<TManifestFile> &Files);
    QList<TManifestPackage> Packages() const;
    // The record of the package at NodePath; false when it has none.
    bool FindPackage(const QString &NodePath, TManifestPackage &Package) const;
    QList<TManifestFile> FilesOf(const QString &NodePath) const;

private:
    QString Stored(const QString &WinPath) const;
    QString WinPathOf(const QString &Stored) const;

    QString FRoot;
    TSQLiteConnection FDB;
};

} // namespace zvo
