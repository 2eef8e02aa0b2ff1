#include "ManifestCheck.h"

#include "FileSystem.h"
#include "Sha256.h"

#include <QFileInfo>

namespace zvo {

namespace {

// Whether the file at WinPath is the one recorded; false when it is missing too.
bool AsInstalled(const TManifestFile &File, const QFileInfo &Info, TCheckDepth Depth)
{
    const bool sameLook = Info.size() == File.Size
                       && Info.lastModified().toSecsSinceEpoch() == File.LastWrite;
    if (sameLook && Depth == TCheckDepth::SizeAndTime)
        return true;
    // A file touched but not changed is still the one installed.
    try {
        return Info.size() == File.Size && FileSha256Hex(File.Path) == File.Sha256;
    } catch (const EZVOError &) {
        return false; // it cannot be read: it cannot be vouched for
    }
}

TPackageCheck CheckFiles(const TInstallManifest &Manifest, const TManifestPackage &Package,
                         TCheckDepth Depth, const std::function<void()> &FileDone)
{
    TPackageCheck check{Package, 0, {}, {}};
    for (const TManifestFile &file : Manifest.FilesOf(Package.NodePath)) {
        ++check.Files;
        const QFileInfo info(HostPath(file.Path));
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
    return CheckFiles(Manifest, Package, Depth, {});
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
    for (const TManifestPackage &package : Manifest.Packages())
        checks << CheckFiles(Manifest, package, Depth, fileDone);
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
