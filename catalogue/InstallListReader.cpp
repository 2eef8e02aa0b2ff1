#include "InstallListReader.h"

#include "Conversions.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "Sha256.h"
#include "WinPath.h"

#include <QSet>
#include <cmath>

namespace zvo {

namespace {

// "0" is false, any other integer true ("0x" for hexadecimal); anything else is absent.
bool readFlag(const TIniSnapshot &ini, const QString &section, const char *key)
{
    return ini.ReadInteger(section, QString::fromLatin1(key), 1) != 0;
}

// A checksum key: absent or empty is no checksum; anything but 64 hex digits is a bad section.
QString readChecksum(const TIniSnapshot &ini, const QString &section, const QString &key)
{
    const QString value = ini.ReadString(section, key, QString());
    if (value.trimmed().isEmpty())
        return QString();
    const QString hex = NormalizedSha256Hex(value);
    if (hex.isEmpty())
        throw EInstallTableError(key + QStringLiteral(" is not a SHA-256 checksum"));
    return hex;
}

// "SHA256SUMS" for the record's server folder, "SHA256SUMS.<sub-folder>" for a sub-folder.
void readChecksumLists(const TIniSnapshot &ini, const QString &section, TInstallRecord &r)
{
    const QString base = QStringLiteral("SHA256SUMS");
    for (const QString &key : ini.ReadSection(section)) {
        QString folder;
        if (key.compare(base, Qt::CaseInsensitive) == 0)
            folder = QString();
        else if (key.startsWith(base + '.', Qt::CaseInsensitive) && key.size() > base.size() + 1)
            folder = key.mid(base.size() + 1).toLower();
        else
            continue;
        const QString hex = readChecksum(ini, section, key);
        if (!hex.isEmpty())
            r.SHA256SUMS.insert(folder, hex);
    }
}

TInstallRecord readRecord(const TIniSnapshot &ini, const QString &section)
{
    TInstallRecord r;
    r.Enabled = readFlag(ini, section, "Enabled");
    r.Install = readFlag(ini, section, "Install");
    r.Category = ini.ReadString(section, QStringLiteral("Category"), QString());
    r.NodePath = ini.ReadString(section, QStringLiteral("NodePath"), QString());
    r.ZipName = ini.ReadString(section, QStringLiteral("ZipName"), QString());
    r.ServerPath = ini.ReadString(section, QStringLiteral("ServerPath"), QString());
    r.DestPath = ini.ReadString(section, QStringLiteral("DestPath"), QString());
    r.SizeMB = StrToRoundedFloat(ini.ReadString(section, QStringLiteral("SizeMB"), QString()), 0, 1000);
    if (!std::isfinite(r.SizeMB))
        throw EInstallTableError(QStringLiteral("SizeMB is out of range"));
    QDateTime updated;
    if (TryStrToDateTime(ini.ReadString(section, QStringLiteral("Updated"), QString()), updated))
        r.Updated = updated;
    r.SHA256 = readChecksum(ini, section, QStringLiteral("SHA256"));
    readChecksumLists(ini, section, r);
    return r;
}

} // namespace

bool ReadInstallList(const QString &winPath, TInstallTable &mtInstall, QString &error)
{
    // One read of the file; every section and key is then a lookup.
    const TIniSnapshot list = TIniFile(winPath).Snapshot();
    // A list is 8-bit text (ANSI, or UTF-8 with its mark). UTF-16 fills it with NUL bytes,
    // and a file with NUL bytes is refused as no text.
    const bool utf16 = list.ByteOrderMark() == TByteOrderMark::UTF16LE
                       || list.ByteOrderMark() == TByteOrderMark::UTF16BE;
    const QString problem = utf16 ? QStringLiteral("The file is not a text file") : list.Problem();
    if (!problem.isEmpty()) {
        error = QStringLiteral("Error reading ") + ExtractFileName(winPath) + '\r' + problem;
        return false;
    }
    QSet<QString> seen;
    for (const QString &section : list.ReadSectionHeaders()) {
        try {
            // A second section of a name is unreachable: its keys would silently be the first's.
            const QString name = section.toCaseFolded();
            if (seen.contains(name))
                throw EInstallTableError(QStringLiteral("section appears twice"));
            seen.insert(name);
            mtInstall.Append(readRecord(list, section));
        } catch (const std::exception &) {
            error = QStringLiteral("Error reading ") + section;
            return false;
        }
    }
    return true;
}

} // namespace zvo
