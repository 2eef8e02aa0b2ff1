#include "ShellLink.h"

#include "CodePage.h"
#include "FileReplace.h"
#include "FileSystem.h"

#include <QFileInfo>
#include <QtEndian>
#include <limits>

namespace zvo {

namespace {

// LinkFlags
constexpr quint32 HasLinkInfo = 0x02;
constexpr quint32 HasName = 0x04;
constexpr quint32 HasWorkingDir = 0x10;
constexpr quint32 HasArguments = 0x20;
constexpr quint32 IsUnicode = 0x80;

constexpr quint32 HeaderSize = 0x4C;
constexpr quint32 LinkInfoHeaderSize = 0x24; // with the offsets of the Unicode paths
constexpr quint32 VolumeIDAndLocalBasePath = 0x01;
constexpr quint32 DriveFixed = 3;
constexpr quint32 FileAttributeDirectory = 0x10;
constexpr quint32 FileAttributeNormal = 0x80;
constexpr quint32 ShowNormal = 1;
// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr quint64 FileTimeOfUnixEpoch = 116444736000000000ULL;

// {00021401-0000-0000-C000-000000000046} as stored: the first three fields little-endian.
const char LinkCLSID[16] = {'\x01', '\x14', '\x02', '\x00', '\x00', '\x00', '\x00', '\x00',
                            '\xC0', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x46'};

template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putUtf16(QByteArray &out, const QString &text)
{
    for (const QChar c : text)
        put<quint16>(out, c.unicode());
}

quint64 fileTime(const QDateTime &time)
{
    if (!time.isValid() || time.toMSecsSinceEpoch() < 0)
        return 0;
    return FileTimeOfUnixEpoch + quint64(time.toMSecsSinceEpoch()) * 10000;
}

// The header, with the target's attributes, times and size when it exists; zeros otherwise,
// as the format allows for a target the writer cannot see.
QByteArray header(quint32 flags, const QString &target)
{
    const QFileInfo info(HostPath(target));
    const bool exists = info.exists();
    QByteArray out;
    put<quint32>(out, HeaderSize);
    out.append(LinkCLSID, sizeof LinkCLSID);
    put<quint32>(out, flags);
    put<quint32>(out, !exists ? 0 : info.isDir() ? FileAttributeDirectory : FileAttributeNormal);
    put<quint64>(out, exists ? fileTime(info.birthTime()) : 0);
    put<quint64>(out, exists ? fileTime(info.lastRead()) : 0);
    put<quint64>(out, exists ? fileTime(info.lastModified()) : 0);
    put<quint32>(out, exists && info.isFile() ? quint32(info.size()) : 0); // low 32 bits
    put<quint32>(out, 0);          // icon index
    put<quint32>(out, ShowNormal); // show command
    put<quint16>(out, 0);          // hot key
    put<quint16>(out, 0);
    put<quint32>(out, 0);
    put<quint32>(out, 0);
    return out;
}

// LinkInfo with a fixed-drive volume and the target as local base path, in the ANSI code page
// and again in UTF-16 for names the code page cannot hold.
QByteArray linkInfo(const QString &target)
{
    QByteArray volume;
    put<quint32>(volume, 0x11); // VolumeIDSize: four fields and an empty label
    put<quint32>(volume, DriveFixed);
    put<quint32>(volume, 0);    // serial number: unknown
    put<quint32>(volume, 0x10); // label offset
    volume.append('\0');

    QByteArray paths = StringToAnsi(target);
    paths.append('\0');
    const quint32 suffixOffset = LinkInfoHeaderSize + volume.size() + paths.size();
    paths.append('\0'); // common path suffix: empty
    const quint32 unicodeOffset = LinkInfoHeaderSize + volume.size() + paths.size();
    putUtf16(paths, target);
    put<quint16>(paths, 0);
    const quint32 unicodeSuffixOffset = LinkInfoHeaderSize + volume.size() + paths.size();
    put<quint16>(paths, 0);

    QByteArray out;
    put<quint32>(out, LinkInfoHeaderSize + volume.size() + paths.size());
    put<quint32>(out, LinkInfoHeaderSize);
    put<quint32>(out, VolumeIDAndLocalBasePath);
    put<quint32>(out, LinkInfoHeaderSize);                 // VolumeID
    put<quint32>(out, LinkInfoHeaderSize + volume.size()); // LocalBasePath
    put<quint32>(out, 0);                                  // no network link
    put<quint32>(out, suffixOffset);
    put<quint32>(out, unicodeOffset);
    put<quint32>(out, unicodeSuffixOffset);
    return out + volume + paths;
}

void putStringData(QByteArray &out, const QString &text)
{
    put<quint16>(out, quint16(text.size()));
    putUtf16(out, text);
}

bool isFullDrivePath(const QString &path)
{
    return path.size() > 3 && path.at(0).isLetter() && path.at(0).unicode() < 128
        && path.at(1) == ':' && path.at(2) == '\\';
}

// Why the link cannot hold the fields; empty when it can.
QString refusal(const TShellLink &link)
{
    if (!isFullDrivePath(link.Target))
        return QStringLiteral("The target \"%1\" is not a full path on a drive").arg(link.Target);
    const struct {
        const char *name;
        const QString &text;
    } fields[] = {{"target", link.Target},
                  {"arguments", link.Arguments},
                  {"description", link.Description},
                  {"working directory", link.WorkingDir}};
    for (const auto &f : fields) {
        if (f.text.contains(QChar(0)))
            return QStringLiteral("The link's %1 holds a NUL character").arg(f.name);
        if (f.text.size() > std::numeric_limits<quint16>::max())
            return QStringLiteral("The link's %1 is longer than 65535 characters").arg(f.name);
    }
    return QString();
}

QByteArray linkBytes(const TShellLink &link)
{
    quint32 flags = HasLinkInfo | IsUnicode;
    if (!link.Description.isEmpty())
        flags |= HasName;
    if (!link.WorkingDir.isEmpty())
        flags |= HasWorkingDir;
    if (!link.Arguments.isEmpty())
        flags |= HasArguments;
    QByteArray out = header(flags, link.Target) + linkInfo(link.Target);
    // StringData, in the order the format fixes.
    if (flags & HasName)
        putStringData(out, link.Description);
    if (flags & HasWorkingDir)
        putStringData(out, link.WorkingDir);
    if (flags & HasArguments)
        putStringData(out, link.Arguments);
    put<quint32>(out, 0); // terminal block: no extra data
    return out;
}

QString parentFolder(const QString &winPath)
{
    const int slash = winPath.lastIndexOf('\\');
    return slash < 0 ? QString() : winPath.left(slash + 1);
}

} // namespace

bool WriteShellLink(const QString &LinkPath, const TShellLink &Link, QString &Reason)
{
    Reason = refusal(Link);
    if (!Reason.isEmpty())
        return false;
    const QString folder = parentFolder(LinkPath);
    if (!folder.isEmpty() && !DirectoryExists(folder)) {
        Reason = QStringLiteral("The folder \"%1\" does not exist").arg(folder);
        return false;
    }
    if (!ReplaceFileContents(LinkPath, linkBytes(Link))) {
        Reason = QStringLiteral("The file \"%1\" cannot be written").arg(LinkPath);
        return false;
    }
    return true;
}

} // namespace zvo
