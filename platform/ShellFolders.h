#pragma once
// The user's shell folders. Here they come from section "ShellFolders" of the drive table's
// settings file ("ZVODrives.ini" beside the program), keys "Desktop", "Start Menu", "SendTo"
// and "Quick Launch", each a Windows path.
#include <QString>

namespace zvo {

enum class TShellFolder { Desktop, StartMenu, SendTo, QuickLaunch };

// The folder as a Windows path without a trailing "\" (a link path is folder + "\" + name);
// empty when the key is missing or empty, or the settings file is missing or unreadable.
QString ShellFolder(TShellFolder Kind);
// The same, read from the given settings file (a host path).
QString ShellFolderFrom(const QString &IniHostPath, TShellFolder Kind);

} // namespace zvo
