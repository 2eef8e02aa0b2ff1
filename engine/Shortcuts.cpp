/*
 * Builds a .lnk path from the program's file name and the chosen folder, fills a shell link with
 * target, arguments, description and working folder, and writes it. Only invalid path characters
 * raise. A failed write is ignored, and the path is still returned.
 */
#include "Shortcuts.h"

#include "Error.h"
#include "ShellFolders.h"
#include "ShellLink.h"
#include "WinPath.h"

namespace zvo {

namespace {

// Characters Windows refuses in a path (":" and "\" are part of a full path).
bool HoldsInvalidPathChars(const QString &path)
{
    for (const QChar c : path) {
        // Control characters below 0x20 count as invalid along with the listed ones.
        if (c.unicode() < 0x20 || QStringLiteral("<>\"|?*").contains(c))
            return true;
    }
    return false;
}

// "C:\A\ZVOSarvel.exe" -> "ZVOSarvel.lnk"; a name without an extension gets one.
QString LinkNameOf(const QString &FileName)
{
    if (HoldsInvalidPathChars(FileName))
        throw EZVOError(QStringLiteral("Invalid characters in the path \"%1\".").arg(FileName));
    const QString name = ExtractFileName(FileName);
    // Only the file name is searched, so dots in folder names are ignored: "ZVO.Setup.exe" gives
    // "ZVO.Setup.lnk", and "Tool" gives "Tool.lnk".
    const int dot = name.lastIndexOf('.');
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".lnk");
}

QString FolderOf(TShortcutLocation Location, const QString &SubFolder)
{
    switch (Location) {
    case TShortcutLocation::slDesktop:
        return ShellFolder(TShellFolder::Desktop);
    case TShortcutLocation::slQuickLaunch:
        return ShellFolder(TShellFolder::QuickLaunch);
    case TShortcutLocation::slSendTo:
        return ShellFolder(TShellFolder::SendTo);
    case TShortcutLocation::slStartMenu:
        return ShellFolder(TShellFolder::StartMenu);
    case TShortcutLocation::slOtherFolder:
        // For slOtherFolder the sub-folder is the folder itself, so an empty SubFolder yields an
        // empty folder and no link.
        return SubFolder;
    }
    return QString();
}

} // namespace

QString CreateShortcut(const QString &FileName, TShortcutLocation Location,
                       const QString &SubFolder, const QString &WorkingDir,
                       const QString &Parameters, const QString &Description)
{
    const QString linkName = LinkNameOf(FileName);
    const QString folder = FolderOf(Location, SubFolder);
    // An unknown shell folder, or an empty other-folder, returns an empty path without writing
    // anything.
    if (folder.isEmpty())
        return QString();
    // Nesting applies only to shell folders: Start menu with "ZVO" gives <Start
    // menu>\ZVO\ZVOSarvel.lnk.
    const bool inSubFolder = !SubFolder.isEmpty() && Location != TShortcutLocation::slOtherFolder;
    const QString linkPath = inSubFolder ? JoinPath(JoinPath(folder, SubFolder), linkName)
                                         : JoinPath(folder, linkName);
    TShellLink link;
    link.Target = FileName;
    link.Arguments = Parameters;
    link.Description = Description;
    link.WorkingDir = WorkingDir.isEmpty() ? ExtractFilePath(FileName) : WorkingDir;
    // A link that cannot be written (its folder missing, say) is not the caller's concern.
    QString reason;
    // The reason and the result are discarded.
    WriteShellLink(linkPath, link, reason);
    return linkPath;
}

} // namespace zvo
