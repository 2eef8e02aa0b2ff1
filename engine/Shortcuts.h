#pragma once
// Launcher shortcuts: a shell link to a program in one of the user's shell folders or in a
// folder the caller names.
#include <QString>

namespace zvo {

enum class TShortcutLocation { slDesktop, slQuickLaunch, slSendTo, slStartMenu, slOtherFolder };

// Writes "<FileName's base name>.lnk" into the folder of Location (for slOtherFolder the
// folder is SubFolder; for the others SubFolder, when given, is a sub-folder of the shell
// folder). WorkingDir empty means FileName's own folder. Returns the link's path, also when
// the link could not be written (its folder missing, say); empty when the shell folder is not
// known. Raises EZVOError for a FileName with characters a path cannot hold.
QString CreateShortcut(const QString &FileName, TShortcutLocation Location,
                       const QString &SubFolder, const QString &WorkingDir,
                       const QString &Parameters, const QString &Description);

} // namespace zvo
