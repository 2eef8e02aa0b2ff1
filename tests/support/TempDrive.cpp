/*
 * Backs test drives with a temporary host folder and lists host trees for before-and-after checks.
 * The constructor resets the process-wide drive table to Z: for "/" plus the chosen letter for the
 * folder and makes that drive's root current; the destructor moves to Z:\tmp\, undoes the marks
 * MakeReadOnly set and removes the folder.
 */
#include "TempDrive.h"

#include "Drives.h"
#include "FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace zvo::test {

QStringList HostTree(const QString &hostFolder)
{
    QStringList found;
    QDirIterator it(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(hostFolder).relativeFilePath(it.next());
    // Sorted, so comparisons do not depend on the order the file system lists entries in.
    found.sort();
    return found;
}

TempDrive::TempDrive(QChar letter) : FLetter(letter.toUpper())
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    TDriveTable &table = TDriveTable::Instance();
    // Clear drops drives that earlier tests set in the shared table.
    table.Clear();
    table.SetDrive('Z', "/");
    table.SetDrive(FLetter, FDir.path());
    SetCurrentDir(Root());
}

TempDrive::~TempDrive()
{
    // Leave the folder before it goes, and make a read-only test folder removable again.
    SetCurrentDir("Z:\\tmp\\");
    for (const QString &path : FImmutable) {
        // The immutable mark goes first, then owner rights come back, so the folder can be
        // removed.
        QProcess::execute("chattr", {"-i", path});
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir(FDir.path()).removeRecursively();
}

void TempDrive::WriteFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = Host(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void TempDrive::MakeReadOnly(const QString &relative)
{
    const QString path = Host(relative);
    const bool dir = QFileInfo(path).isDir();
    QFile(path).setPermissions(dir ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
    // Only a path whose chattr succeeded is recorded, for the destructor to clear.
    if (QProcess::execute("chattr", {"+i", path}) == 0)
        FImmutable << path;
}

QByteArray TempDrive::ReadFile(const QString &relative) const
{
    QFile f(Host(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace zvo::test
