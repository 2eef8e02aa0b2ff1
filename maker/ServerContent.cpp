/*
 * Measures what a record stands for on the server root: the size, the latest modification time and
 * the checksums. A package record is a single zip, hashed whole. A catalog record is a folder plus
 * its direct sub-folders; each one that holds files gets a checksum list in sha256sum form, and
 * the list's text is hashed in turn for the install list to carry. Files deeper than one level,
 * names the installer's name rule refuses and empty catalogs all end in EMakerError through
 * Refuse.
 */
#include "ServerContent.h"

#include "FileSystem.h"
#include "OutsideName.h"
#include "Sha256.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zvo {

namespace {

QString Quoted(const QString &text)
{
    return '"' + text + '"';
}

// Marked noreturn, so Sha256Of needs no return after its catch.
[[noreturn]] void Refuse(const TRecordDescription &record, const QString &problem)
{
    throw EMakerError(QStringLiteral("Record %1: %2").arg(Quoted(record.Section), problem));
}

QString Sha256Of(const TRecordDescription &record, const QString &hostFile)
{
    try {
        return FileSha256Hex(WindowsPath(hostFile));
    } catch (const EZVOError &e) {
        Refuse(record, e.Message());
    }
}

void AddFile(TServerContent &content, const QFileInfo &file)
{
    content.Bytes += file.size();
    const QDateTime time = file.lastModified();
    // Updated ends as the latest modification time among the files added.
    if (!content.Updated.isValid() || time > content.Updated)
        content.Updated = time;
}

// The files of a folder (not its sub-folders, not its checksum list), sorted by their names'
// UTF-8 bytes as `sha256sum` lists are.
QList<QFileInfo> FolderFiles(const QString &hostFolder)
{
    QList<QFileInfo> files;
    // Hidden and system files are included, so they are counted and hashed like any other file.
    for (const QFileInfo &info :
         QDir(hostFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (info.fileName() != ChecksumListName)
            files << info;
    // Byte order, not locale order: "B" (0x42) sorts before "a" (0x61).
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.fileName().toUtf8() < b.fileName().toUtf8();
    });
    return files;
}

QList<QFileInfo> SubFolders(const QString &hostFolder)
{
    return QDir(hostFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                          QDir::Name);
}

// Searches sub-folders at any depth. A folder tree holding only empty folders counts as empty.
bool HoldsFiles(const QString &hostFolder)
{
    if (!FolderFiles(hostFolder).isEmpty())
        return true;
    for (const QFileInfo &sub : SubFolders(hostFolder))
        if (HoldsFiles(sub.filePath()))
            return true;
    return false;
}

// The installer's listing leaves out what the name rule refuses: such a file would never
// arrive.
void RefuseOutsideName(const TRecordDescription &record, const QString &what,
                       const QFileInfo &file)
{
    const TNameFault fault = ComponentFault(file.fileName());
    if (fault != TNameFault::None)
        Refuse(record, what + Quoted(file.filePath()) + ' ' + NameFaultText(fault));
}

// Adds one folder's files to the catalog and makes its checksum list.
void AddCatalogFolder(TServerContent &content, const TRecordDescription &record,
                      const QString &hostFolder, const QString &subFolder)
{
    const QList<QFileInfo> files = FolderFiles(hostFolder);
    // A folder without files gets no checksum list, which is why MeasureCatalog checks for no
    // lists at the end.
    if (files.isEmpty())
        return;
    TChecksumList list{hostFolder, subFolder, {}, {}};
    for (const QFileInfo &file : files) {
        // sha256sum escapes such names; the installer's reader takes names as they stand.
        if (file.fileName().contains('\n') || file.fileName().contains('\\'))
            Refuse(record, QStringLiteral("the file name %1 holds a line break or a backslash")
                               .arg(Quoted(file.filePath())));
        RefuseOutsideName(record, QStringLiteral("the file name "), file);
        AddFile(content, file);
        // One line per file: the hex hash, two spaces, then the UTF-8 name ending in '\n'.
        // TextSha256 below hashes exactly these bytes.
        list.Text += Sha256Of(record, file.filePath()).toLatin1() + "  "
                     + file.fileName().toUtf8() + '\n';
    }
    TSha256 sha;
    sha.Add(list.Text);
    list.TextSha256 = sha.FinalHex();
    content.Lists << list;
}

TServerContent MeasureCatalog(const QString &folder, const TRecordDescription &record)
{
    if (!QFileInfo(folder).isDir())
        Refuse(record, QStringLiteral("the catalog folder %1 is missing").arg(Quoted(folder)));
    TServerContent content;
    AddCatalogFolder(content, record, folder, QString());
    // Deeper folders are allowed only when they hold no files at any depth, since no checksum list
    // would name them.
    for (const QFileInfo &sub : SubFolders(folder)) {
        // The list names a checksum list per sub-folder, one level down only.
        for (const QFileInfo &deeper : SubFolders(sub.filePath()))
            if (HoldsFiles(deeper.filePath()))
                Refuse(record, QStringLiteral("%1 holds files more than one folder down")
                                   .arg(Quoted(deeper.filePath())));
        RefuseOutsideName(record, QStringLiteral("the folder name "), sub);
        AddCatalogFolder(content, record, sub.filePath(), sub.fileName());
    }
    // A catalog folder whose files are all below the first level is refused here.
    if (content.Lists.isEmpty())
        Refuse(record, QStringLiteral("the catalog folder %1 holds no files").arg(Quoted(folder)));
    return content;
}

TServerContent MeasurePackage(const QString &folder, const TRecordDescription &record)
{
    const QFileInfo file(folder + '/' + record.ZipName);
    if (!file.isFile())
        Refuse(record, QStringLiteral("the package %1 is missing").arg(Quoted(file.filePath())));
    TServerContent content;
    AddFile(content, file);
    content.Sha256 = Sha256Of(record, file.filePath());
    return content;
}

} // namespace

QString ServerHostPath(const QString &rootHost, const QString &serverPath)
{
    // cleanPath collapses the doubled slash and the trailing one: "/srv" with "/ZVODL/" gives
    // "/srv/ZVODL".
    return QDir::cleanPath(rootHost + '/' + serverPath);
}

TServerContent MeasureRecord(const QString &rootHost, const TRecordDescription &record)
{
    const QString folder = ServerHostPath(rootHost, record.ServerPath);
    // An empty ZipName marks a catalog.
    return record.IsCatalog() ? MeasureCatalog(folder, record) : MeasurePackage(folder, record);
}

} // namespace zvo
