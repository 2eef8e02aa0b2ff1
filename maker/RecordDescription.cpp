/*
 * Reads the maker's INI description of an install list and checks each section before anything is
 * measured. Each section becomes a TRecordDescription through ReadOne, which refuses unknown keys
 * and then calls RecordProblem. RecordProblem checks field widths, the Windows-1252 round trip and
 * the zip, server and destination paths. ReadRecordDescriptions stops at the first problem by
 * throwing EMakerError and also refuses duplicate sections and an empty file.
 */
#include "RecordDescription.h"

#include "CodePage.h"
#include "DestPathCheck.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "InstallRecord.h"
#include "OutsideName.h"

#include <QSet>

namespace zvo {

namespace {

// The only keys a section may hold; sizes, times and checksums are measured by the builder and
// refused here.
const QStringList DescribedKeys = {"Enabled",  "Install",    "Category", "NodePath",
                                   "ZipName",  "ServerPath", "DestPath"};

QString Quoted(const QString &text)
{
    return '"' + text + '"';
}

bool ReadFlag(const TIniSnapshot &ini, const QString &section, const QString &key)
{
    const QString text = ini.ReadString(section, key, QString());
    // A missing or empty flag counts as 1. Any integer other than 0 counts as set, so "2" means 1,
    // while "yes" is refused.
    if (text.isEmpty())
        return true;
    qint64 value = 0;
    if (!TryStrToInt(text, value))
        throw EMakerError(QStringLiteral("Record %1: %2 %3 is not a number (0 or 1)")
                              .arg(Quoted(section), key, Quoted(text)));
    return value != 0;
}

TRecordDescription ReadOne(const TIniSnapshot &ini, const QString &section)
{
    // Keys are compared without case, so "zipname" is accepted and "SizeMB" is refused.
    for (const QString &key : ini.ReadSection(section))
        if (!DescribedKeys.contains(key, Qt::CaseInsensitive))
            throw EMakerError(QStringLiteral("Record %1: unknown key %2 (the builder writes "
                                             "sizes, times and checksums itself)")
                                  .arg(Quoted(section), key));
    TRecordDescription r;
    r.Section = section;
    r.Enabled = ReadFlag(ini, section, QStringLiteral("Enabled"));
    r.Install = ReadFlag(ini, section, QStringLiteral("Install"));
    r.Category = ini.ReadString(section, QStringLiteral("Category"), QString());
    r.NodePath = ini.ReadString(section, QStringLiteral("NodePath"), QString());
    r.ZipName = ini.ReadString(section, QStringLiteral("ZipName"), QString());
    r.ServerPath = ini.ReadString(section, QStringLiteral("ServerPath"), QString());
    r.DestPath = ini.ReadString(section, QStringLiteral("DestPath"), QString());
    const QString problem = RecordProblem(r);
    if (!problem.isEmpty())
        throw EMakerError(QStringLiteral("Record %1: %2").arg(Quoted(section), problem));
    return r;
}

// A server folder the builder reads below the root: from the root, no climbing out of it.
QString ServerPathProblem(const QString &path)
{
    if (!path.startsWith('/'))
        return QStringLiteral("does not start with \"/\"");
    if (path.contains('\\'))
        return QStringLiteral("holds a backslash (server folders use \"/\")");
    // Empty parts are skipped, so "/ZVODL//Sarvel/" passes, and only real names are checked.
    for (const QString &part : path.split('/', Qt::SkipEmptyParts)) {
        const TNameFault fault = ComponentFault(part);
        if (fault == TNameFault::Climbs)
            return QStringLiteral("leads out of the server root");
        if (fault != TNameFault::None)
            return QStringLiteral("holds ") + Quoted(part) + QStringLiteral(", which ")
                 + NameFaultText(fault);
    }
    return QString();
}

} // namespace

QString RecordProblem(const TRecordDescription &r)
{
    // The entries hold references to r's strings, so the table is valid only while this call runs.
    const struct {
        const char *key;
        const QString &value;
        int width;
    } fields[] = {
        {"Category", r.Category, TInstallRecord::CategoryWidth},
        {"NodePath", r.NodePath, TInstallRecord::NodePathWidth},
        {"ZipName", r.ZipName, TInstallRecord::ZipNameWidth},
        {"ServerPath", r.ServerPath, TInstallRecord::ServerPathWidth},
        {"DestPath", r.DestPath, TInstallRecord::DestPathWidth},
    };
    for (const auto &f : fields) {
        if (f.value.size() > f.width)
            return QStringLiteral("%1 is %2 characters long, at most %3 fit")
                .arg(QLatin1String(f.key)).arg(f.value.size()).arg(f.width);
        // The list is Windows-1252: what it cannot hold would read back as "?".
        if (AnsiToString(StringToAnsi(f.value)) != f.value)
            return QStringLiteral("%1 %2 holds characters that Windows-1252 cannot hold")
                .arg(QLatin1String(f.key), Quoted(f.value));
    }
    // Empty for a catalog, which is a folder.
    const TNameFault zipFault = r.ZipName.isEmpty() ? TNameFault::None : ComponentFault(r.ZipName);
    if (zipFault != TNameFault::None)
        return QStringLiteral("ZipName ") + Quoted(r.ZipName) + ' ' + NameFaultText(zipFault);
    // Every record, catalog or package, must carry a valid server path.
    const QString server = ServerPathProblem(r.ServerPath);
    if (!server.isEmpty())
        return QStringLiteral("ServerPath %1 %2").arg(Quoted(r.ServerPath), server);
    const QString dest = DestPathProblem(r.DestPath);
    if (!dest.isEmpty())
        return QStringLiteral("DestPath %1 %2").arg(Quoted(r.DestPath), dest);
    return QString();
}

QList<TRecordDescription> ReadRecordDescriptions(const QString &hostPath)
{
    const TIniSnapshot ini = TIniFile::FromHostPath(hostPath).Snapshot();
    if (!ini.Problem().isEmpty())
        throw EMakerError(QStringLiteral("The description %1 cannot be read: %2")
                              .arg(Quoted(hostPath), ini.Problem()));
    QList<TRecordDescription> records;
    QSet<QString> seen;
    for (const QString &section : ini.ReadSectionHeaders()) {
        // The installer refuses a list with a section twice.
        if (seen.contains(section.toCaseFolded()))
            throw EMakerError(QStringLiteral("Record %1: the section appears twice")
                                  .arg(Quoted(section)));
        seen.insert(section.toCaseFolded());
        records << ReadOne(ini, section);
    }
    // A description with no sections is refused rather than producing an empty list.
    if (records.isEmpty())
        throw EMakerError(QStringLiteral("The description %1 describes no record")
                              .arg(Quoted(hostPath)));
    return records;
}

} // namespace zvo
