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

} // namespace

QList<TPackageCheck> CheckInstallation(const TInstallManifest &Manifest, TCheckDepth Depth,
                                       const std::function<void(int Checked)> &Progress)
{
    QList<TPackageCheck> checks;
    int checked = 0;
    for (const TManifestPackage &package : Manifest.Packages()) {
        TPackageCheck check{package, 0, {}, {}};
        for (const TManifestFile &file : Manifest.FilesOf(package.NodePath)) {
            ++check.Files;
            const QFileInfo info(HostPath(file.Path));
            if (!info.isFile())
                check.Missing << file.Path;
            else if (!AsInstalled(file, info, Depth))
                check.Changed << file.Path;
            if (Progress)
                Progress(++checked);
        }
        checks << check;
    }
    return checks;
}

} // namespace zvo
