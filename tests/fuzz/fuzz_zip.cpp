// ZIP archives. Whatever the bytes, opening and extracting either succeed or raise EZipError;
// nothing is ever written outside the destination folder, no side file is left behind, a
// refused archive writes nothing at all, and after a success every file entry is in place
// with its stated size.
//
// Input: the archive's bytes.
#include "Drives.h"
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "OutsideName.h"
#include "SaveFile.h"
#include "WinPath.h"
#include "ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

const QString Dest = "C:\\out\\";

// Z: is an empty folder of its own, so that no input reaches the real file system.
void mapDrives()
{
    static QTemporaryDir z;
    DriveHostRoot();
    TDriveTable::Instance().SetDrive('Z', z.path());
}

// Everything on the drive other than the input and what lies under the destination.
void checkNothingOutside()
{
    const QString root = DriveHostRoot();
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        FUZZ_CHECK(path == "in.zip" || path == "out" || path.startsWith("out/"),
                   "written outside the destination: " + Shown(path));
        FUZZ_CHECK(!IsSideFileName(QFileInfo(path).fileName()), "side file left: " + Shown(path));
    }
}

void checkParts(const QString &name)
{
    try {
        for (const QString &part : ZipEntryPathParts(name))
            FUZZ_CHECK(IsAcceptableComponent(part), Shown(name) + " gives the part " + Shown(part));
    } catch (const EZipError &) {
    }
}

void checkExtracted(const TZipReader &reader)
{
    QHash<QString, int> uses;
    for (const TZipEntry &e : reader.Entries())
        uses[ZipEntryPathParts(e.Name).join('/').toCaseFolded()] += 1;
    for (const TZipEntry &e : reader.Entries()) {
        const QString relative = ZipEntryPathParts(e.Name).join('\\');
        const QFileInfo info(HostPath(JoinPath(Dest, relative)));
        if (e.IsDirectory) {
            FUZZ_CHECK(info.isDir(), "folder missing: " + Shown(e.Name));
            continue;
        }
        FUZZ_CHECK(info.isFile(), "file missing: " + Shown(e.Name));
        if (uses.value(relative.toCaseFolded().replace('\\', '/')) == 1)
            FUZZ_CHECK(info.size() == e.Size, "size of " + Shown(e.Name));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool mapped = (mapDrives(), true);
    (void)mapped;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    RemoveDirRecursive(Dest);
    const QString archive = WriteDriveFile("in.zip", bytes);
    const bool signature = IsZipArchive(archive);
    FUZZ_CHECK(signature == (bytes.startsWith(QByteArray("PK\x03\x04", 4))
                             || bytes.startsWith(QByteArray("PK\x05\x06", 4))),
               "IsZipArchive is " + QString(signature ? "true" : "false"));
    try {
        TZipReader reader(archive);
        for (const TZipEntry &e : reader.Entries())
            checkParts(e.Name);
        try {
            reader.ExtractAll(Dest);
            checkExtracted(reader);
        } catch (const EZipError &e) {
            if (e.Message().contains("nothing was extracted"))
                FUZZ_CHECK(!DirectoryExists(Dest), "a refused archive wrote " + Shown(e.Message()));
        }
    } catch (const EZipError &) {
    }
    checkNothingOutside();
    return 0;
}
