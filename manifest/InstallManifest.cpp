/*
 * Keeps the installation's manifest in an SQLite file at Root\INIFILES\InstallManifest.sdb. Open
 * connects to it and creates the tables if they are missing. Record replaces one package's row and
 * all of its file rows in a single transaction, and the queries read back packages in the order
 * they were recorded and a package's files by node path. Paths under the root are stored relative
 * to it by Stored and made whole again by WinPathOf, and both rely on FRoot ending in a backslash.
 */
#include "InstallManifest.h"

#include "FileSystem.h"
#include "WinPath.h"

namespace zvo {

namespace {

// NOCASE makes paths that differ only in case one row, as on Windows. The cascade needs
// foreign_keys, which SQLite applies per connection, so Open runs this schema on every connect.
// The index serves FilesOf and the cascading deletes.
const char *const Schema = R"(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS Packages(
  NodePath TEXT PRIMARY KEY COLLATE NOCASE,
  ZipName TEXT NOT NULL,
  ListSha256 TEXT NOT NULL,
  Updated TEXT NOT NULL,
  DestPath TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS Files(
  Path TEXT PRIMARY KEY COLLATE NOCASE,
  NodePath TEXT NOT NULL REFERENCES Packages(NodePath) ON DELETE CASCADE,
  Size INTEGER NOT NULL,
  LastWrite INTEGER NOT NULL,
  Sha256 TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS FilesOfPackage ON Files(NodePath);
)";

} // namespace

const QString TInstallManifest::FileName = QStringLiteral("InstallManifest.sdb");

// Only names the file; nothing is opened until Open.
TInstallManifest::TInstallManifest(const QString &Root) : FRoot(IncludeTrailingBackslash(Root))
{
    FDB.SetDatabase(PathFor(Root));
}

QString TInstallManifest::PathFor(const QString &Root)
{
    // For example, the root "C:\ZVO" gives "C:\ZVO\INIFILES\InstallManifest.sdb".
    return IncludeTrailingBackslash(Root) + QStringLiteral("INIFILES\\") + FileName;
}

bool TInstallManifest::ExistsFor(const QString &Root)
{
    return FileExists(PathFor(Root));
}

void TInstallManifest::Open()
{
    FDB.Connect();
    FDB.ExecSQL(QString::fromLatin1(Schema));
}

void TInstallManifest::Record(const TManifestPackage &Package, const QList<TManifestFile> &Files)
{
    // IMMEDIATE takes SQLite's write lock at the start, so a busy database fails here rather than
    // halfway through.
    FDB.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // The package's files as they are now: those it no longer writes go with the rest.
        FDB.ExecSQL(QStringLiteral("DELETE FROM Packages WHERE NodePath = ?1"), {Package.NodePath});
        FDB.ExecSQL(QStringLiteral("INSERT INTO Packages VALUES (?1, ?2, ?3, ?4, ?5)"),
                    {Package.NodePath, Package.ZipName, Package.ListSha256, Package.Updated,
                     Package.DestPath});
        for (const TManifestFile &file : Files)
            // A file another package wrote before is this one's now.
            FDB.ExecSQL(QStringLiteral("INSERT OR REPLACE INTO Files VALUES (?1, ?2, ?3, ?4, ?5)"),
                        {Stored(file.Path), Package.NodePath, QString::number(file.Size),
                         QString::number(file.LastWrite), file.Sha256});
        FDB.ExecSQL(QStringLiteral("COMMIT"));
    } catch (...) {
        // Undoes a partial delete or insert, so the package keeps its earlier record, then passes
        // the error on.
        FDB.Rollback();
        throw;
    }
}

QList<TManifestPackage> TInstallManifest::Packages() const
{
    QList<TManifestPackage> packages;
    // rowid follows insertion, and Record deletes and re-inserts, so a package installed again
    // comes after the others.
    for (const QStringList &row : FDB.SelectRows(QStringLiteral(
             "SELECT NodePath, ZipName, ListSha256, Updated, DestPath FROM Packages "
             "ORDER BY rowid")))
        packages.append({row.at(0), row.at(1), row.at(2), row.at(3), row.at(4)});
    return packages;
}

bool TInstallManifest::FindPackage(const QString &NodePath, TManifestPackage &Package) const
{
    const QList<QStringList> rows = FDB.SelectRows(
        QStringLiteral("SELECT NodePath, ZipName, ListSha256, Updated, DestPath FROM Packages "
                       "WHERE NodePath = ?1"),
        {NodePath});
    if (rows.isEmpty())
        return false;
    const QStringList &row = rows.first();
    Package = {row.at(0), row.at(1), row.at(2), row.at(3), row.at(4)};
    return true;
}

QList<TManifestFile> TInstallManifest::FilesOf(const QString &NodePath) const
{
    QList<TManifestFile> files;
    for (const QStringList &row : FDB.SelectRows(
             QStringLiteral("SELECT Path, Size, LastWrite, Sha256 FROM Files WHERE NodePath = ?1 "
                            "ORDER BY Path"),
             {NodePath}))
        files.append({WinPathOf(row.at(0)), row.at(1).toLongLong(), row.at(2).toLongLong(),
                      row.at(3)});
    return files;
}

QString TInstallManifest::Stored(const QString &WinPath) const
{
    // With FRoot "C:\ZVO\", "c:\zvo\bin\a.dll" is stored as "bin\a.dll", since case is ignored;
    // "D:\x\a.dll" is stored whole.
    return WinPath.startsWith(FRoot, Qt::CaseInsensitive) ? WinPath.mid(FRoot.size()) : WinPath;
}

QString TInstallManifest::WinPathOf(const QString &Stored) const
{
    // A whole path names its drive or share; any other is under the root.
    const bool whole = (Stored.size() > 1 && Stored.at(1) == ':') || Stored.startsWith("\\\\");
    // "bin\a.dll" becomes "C:\ZVO\bin\a.dll", while "D:\x\a.dll" and "\\srv\share\a.dll" are
    // returned as stored.
    return whole ? Stored : FRoot + Stored;
}

} // namespace zvo
