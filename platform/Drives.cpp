#include "Drives.h"

#include "CodePage.h"
#include "ProgramInfo.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringDecoder>
#include <optional>
#include <unistd.h>

namespace zvo {

namespace {

// The "Drives" section of the table's own file, read here rather than by the INI class, which
// needs the table to find its files. Host folders are UTF-8 on the host; text that is not is
// taken in the ANSI code page, as INI files are. Keys and values as the profile API reads
// them: trimmed, one pair of enclosing quotes dropped.
QList<std::pair<QString, QString>> readDriveSection(const QString &hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(1 << 20);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = AnsiToString(bytes);
    QList<std::pair<QString, QString>> pairs;
    bool inDrives = false;
    for (const QString &raw : text.split('\n')) {
        const QString line = TrimText(raw);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            inDrives = TrimText(line.mid(1, close < 0 ? -1 : close - 1))
                           .compare(QLatin1String("Drives"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inDrives || eq <= 0)
            continue;
        QString value = TrimText(line.mid(eq + 1));
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        pairs.append({TrimText(line.left(eq)), value});
    }
    return pairs;
}

} // namespace

TDriveTable &TDriveTable::Instance()
{
    static TDriveTable table;
    return table;
}

void TDriveTable::EnsureLoaded() const
{
    if (FLoaded)
        return;
    auto *self = const_cast<TDriveTable *>(this);
    self->FLoaded = true;
    const QString ini = QFileInfo(ProgramHostPath()).absolutePath() + "/ZVODrives.ini";
    if (QFileInfo::exists(ini)) {
        self->LoadFrom(ini);
        if (!FDrives.empty())
            return;
    }
    self->FDrives['C'] = QDir::homePath() + "/.local/share/zvo/drive_c";
    self->FDrives['Z'] = "/";
}

void TDriveTable::LoadFrom(const QString &iniHostPath)
{
    FSource = iniHostPath;
    for (const auto &[key, folder] : readDriveSection(iniHostPath))
        if (key.size() == 1 && key.at(0).isLetter() && !folder.isEmpty())
            FDrives.try_emplace(key.at(0).toUpper(), QDir::cleanPath(folder)); // first wins
}

void TDriveTable::Clear()
{
    FDrives.clear();
    FSource.clear();
    FLoaded = true;
}

void TDriveTable::SetDrive(QChar letter, const QString &hostFolder)
{
    EnsureLoaded();
    FDrives[letter.toUpper()] = QDir::cleanPath(hostFolder);
}

void TDriveTable::RemoveDrive(QChar letter)
{
    EnsureLoaded();
    FDrives.erase(letter.toUpper());
}

QString TDriveTable::HostFolder(QChar letter) const
{
    EnsureLoaded();
    const auto it = FDrives.find(letter.toUpper());
    return it == FDrives.end() ? QString() : it->second;
}

QString TDriveTable::SourceFile() const
{
    EnsureLoaded();
    return FSource;
}

void TDriveTable::SetSourceFile(const QString &iniHostPath)
{
    EnsureLoaded();
    FSource = iniHostPath;
}

QStringList TDriveTable::LogicalDrives() const
{
    EnsureLoaded();
    QStringList drives;
    for (const auto &d : FDrives)
        drives << QString(d.first) + ":\\";
    return drives;
}

namespace {

// The entry of `dir` whose name matches `name` without regard to case, preferring an exact
// match; empty when there is none.
QString findEntry(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + '/' + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

} // namespace

QString TDriveTable::ToHost(const QString &winPath) const
{
    const QString full = ExpandFileName(winPath);
    if (full.size() < 2 || full.at(1) != ':')
        return QString();
    QString host = HostFolder(full.at(0));
    if (host.isEmpty())
        return QString();
    if (host == "/")
        host.clear();
    bool exists = true;
    for (const QString &part : full.mid(3).split('\\', Qt::SkipEmptyParts)) {
        QString name = part;
        if (exists) {
            const QString found = findEntry(host.isEmpty() ? "/" : host, part);
            if (found.isEmpty())
                exists = false;
            else
                name = found;
        }
        host += '/' + name;
    }
    return host.isEmpty() ? QString("/") : host;
}

QString TDriveTable::ToWindows(const QString &hostPath) const
{
    EnsureLoaded();
    const QString abs = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    QChar best;
    qsizetype bestLen = -1;
    for (const auto &d : FDrives) {
        const QString &folder = d.second;
        const bool under = folder == "/" || abs == folder || abs.startsWith(folder + '/');
        const qsizetype len = folder == "/" ? 0 : folder.size();
        if (under && len > bestLen) {
            best = d.first;
            bestLen = len;
        }
    }
    if (bestLen < 0) // not under any drive: reach it through Z: all the same
        return "Z:" + QString(abs).replace('/', '\\');
    QString rest = abs.mid(bestLen);
    rest.replace('/', '\\');
    if (!rest.startsWith('\\'))
        rest.prepend('\\');
    return QString(best) + ':' + rest;
}

namespace {

// The storage of a drive's folder; asking must not make the folder, so a folder that does
// not exist has no storage to measure.
std::optional<QStorageInfo> storageOf(const QString &host)
{
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return std::nullopt;
    const QStorageInfo storage(host);
    if (!storage.isValid())
        return std::nullopt;
    return storage;
}

} // namespace

qint64 TDriveTable::DiskFree(QChar letter) const
{
    const std::optional<QStorageInfo> storage = storageOf(HostFolder(letter));
    return storage ? storage->bytesAvailable() : -1;
}

qint64 TDriveTable::DiskSize(QChar letter) const
{
    const std::optional<QStorageInfo> storage = storageOf(HostFolder(letter));
    return storage ? storage->bytesTotal() : -1;
}

namespace {

QString &currentDir()
{
    static QString dir;
    return dir;
}

} // namespace

QString GetCurrentDir()
{
    QString &cur = currentDir();
    if (cur.isEmpty())
        cur = IncludeTrailingBackslash(TDriveTable::Instance().ToWindows(QDir::currentPath()));
    return cur;
}

bool SetCurrentDir(const QString &dir)
{
    const QString full = IncludeTrailingBackslash(ExpandFileName(dir));
    const QString host = TDriveTable::Instance().ToHost(full);
    if (host.isEmpty() || !QFileInfo(host).isDir())
        return false;
    currentDir() = full;
    // Keep the host process in step, so host-relative paths of libraries agree with ours;
    // our own paths never depend on it.
    if (::chdir(QFile::encodeName(host).constData()) != 0)
        qWarning("could not follow the current directory on the host: %s", qPrintable(host));
    return true;
}

QString ExpandFileName(const QString &winPath)
{
    QString p = winPath;
    p.replace('/', '\\');
    const bool isDir = p.endsWith('\\');
    QString drive;
    if (p.size() >= 2 && p.at(1) == ':' && p.at(0).isLetter()) {
        drive = QString(p.at(0).toUpper()) + ':';
        p = p.mid(2);
        if (!p.startsWith('\\')) // "C:x" is relative to C:'s root here: one current folder
            p.prepend('\\');
    } else {
        const QString cur = GetCurrentDir();
        drive = cur.left(2);
        if (!p.startsWith('\\'))
            p = IncludeTrailingBackslash(cur.mid(2)) + p;
    }
    QStringList out;
    for (const QString &part : p.split('\\', Qt::SkipEmptyParts)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << part;
    }
    QString result = drive + '\\' + out.join('\\');
    if (isDir && !out.isEmpty())
        result += '\\';
    return result;
}

} // namespace zvo
