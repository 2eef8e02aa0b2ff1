#include "ManifestCheck.h"

#include "FileSystem.h"
#include "Sha256.h"

#include <QFileInfo>
#include <QHash>

namespace zvo {

namespace {

// Whether the file Info describes is the one recorded.
bool AsInstalled(const TManifestFile &File, const QFileInfo &Info, TCheckDepth Depth)
{
    const bool sameLook = Info.size() == File.Size
                       && Info.lastModified().toSecsSinceEpoch() == File.LastWrite;
    if (sameLook && Depth == TCheckDepth::SizeAndTime)
        return true;
    // A file touched but not changed is still the one installed.
    try {
        return Info.size() == File.Size && HostFileSha256Hex(Info.filePath()) == File.Sha256;
    } catch (const EZVOError &) {
        return false; // it cannot be read: it cannot be vouched for
    }
}

// Where recorded files lie on this machine. The drive table finds each name of a path
// without regard to case, a few lookups per name: the folders, which many files share, are
// found once, and a file's own name is taken as recorded unless it is not there so.
class THostFiles {
public:
    QFileInfo Of(const QString &WinPath)
    {
        const qsizetype cut = WinPath.lastIndexOf('\\');
        const QString folder = WinPath.left(cut);
        auto known = FFolders.constFind(folder);
        if (known == FFolders.constEnd())
            known = FFolders.insert(folder, HostPath(folder));
        const QFileInfo direct(known.value() + '/' + WinPath.mid(cut + 1));
        return direct.exists() ? direct : QFileInfo(HostPath(WinPath));
    }

private:
    QHash<QString, QString> FFolders;
};

TPackageCheck CheckFiles(const TInstallManifest &Manifest, const TManifestPackage &Package,
                         TCheckDepth Depth, THostFiles &Files,
                         const std::function<void()> &FileDone)
{
    TPackageCheck check{Package, 0, {}, {}};
    for (const TManifestFile &file : Manifest.FilesOf(Package.NodePath)) {
        ++check.Files;
        const QFileInfo info = Files.Of(file.Path);
        if (!info.isFile())
            check.Missing << file.Path;
        else if (!AsInstalled(file, info, Depth))
            check.Changed << file.Path;
        if (FileDone)
            FileDone();
    }
    return check;
}

} // namespace

TPackageCheck CheckPackage(const TInstallManifest &Manifest, const TManifestPackage &Package,
                           TCheckDepth Depth)
{
    THostFiles files;
    return CheckFiles(Manifest, Package, Depth, files, {});
}

QList<TPackageCheck> CheckInstallation(const TInstallManifest &Manifest, TCheckDepth Depth,
                                       const std::function<void(int Checked)> &Progress)
{
    QList<TPackageCheck> checks;
    int checked = 0;
    const auto fileDone = [&] {
        if (Progress)
            Progress(++checked);
    };
    THostFiles files;
    for (const TManifestPackage &package : Manifest.Packages())
        checks << CheckFiles(Manifest, package, Depth, files, fileDone);
    return checks;
}

namespace {

QString Count(qsizetype N, const char *One, const char *Many)
{
    return QString::number(N) + ' ' + QString::fromLatin1(N == 1 ? One : Many);
}

} // namespace

QStringList CheckReport(const QList<TPackageCheck> &Checks)
{
    QStringList lines;
    int files = 0, damagedFiles = 0, damagedPackages = 0;
    for (const TPackageCheck &check : Checks) {
        files += check.Files;
        if (check.Intact())
            continue;
        ++damagedPackages;
        damagedFiles += int(check.Missing.size() + check.Changed.size());
        lines << check.Package.NodePath + " (" + check.Package.ZipName + "): "
                     + QString::number(check.Missing.size()) + " missing, "
                     + QString::number(check.Changed.size()) + " changed";
        for (const QString &path : check.Missing)
            lines << "   missing: " + path;
        for (const QString &path : check.Changed)
            lines << "   changed: " + path;
    }
    if (damagedPackages == 0)
        lines << "All " + Count(files, "file", "files") + " of "
                     + Count(Checks.size(), "package", "packages") + " are as installed";
    else
        lines << Count(damagedFiles, "file", "files") + " of "
                     + Count(damagedPackages, "package", "packages")
                     + (damagedFiles == 1 ? " is" : " are") + " missing or changed";
    return lines;
}

QStringList DamagedPackages(const QList<TPackageCheck> &Checks)
{
    QStringList nodes;
    for (const TPackageCheck &check : Checks)
        if (!check.Intact())
            nodes << check.Package.NodePath;
    return nodes;
}

} // namespace zvo
