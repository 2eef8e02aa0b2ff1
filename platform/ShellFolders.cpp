/*
 * Reads one key of section ShellFolders from a settings file and strips its trailing backslashes;
 * ShellFolder reads it from the drive table's source file.
 */
#include "ShellFolders.h"

#include "Drives.h"
#include "IniFile.h"

namespace zvo {

namespace {

QString keyOf(TShellFolder kind)
{
    switch (kind) {
    case TShellFolder::Desktop:
        return QStringLiteral("Desktop");
    case TShellFolder::StartMenu:
        return QStringLiteral("Start Menu");
    case TShellFolder::SendTo:
        return QStringLiteral("SendTo");
    case TShellFolder::QuickLaunch:
        return QStringLiteral("Quick Launch");
    }
    return QString();
}

} // namespace

QString ShellFolderFrom(const QString &IniHostPath, TShellFolder Kind)
{
    if (IniHostPath.isEmpty())
        return QString();
    QString folder = TIniFile::FromHostPath(IniHostPath)
                         .ReadString(QStringLiteral("ShellFolders"), keyOf(Kind), QString());
    while (folder.endsWith('\\'))
        folder.chop(1);
    return folder;
}

QString ShellFolder(TShellFolder Kind)
{
    return ShellFolderFrom(TDriveTable::Instance().SourceFile(), Kind);
}

} // namespace zvo
