#pragma once
// When the install list cannot be had from the sources the settings name, a copy of the
// release tree on a drive or share serves as well: the user may name its folder.
#include <QString>

#include <optional>

namespace zvo {

extern const QString SourceFolderQuestion;
extern const QString SourceFolderCaption; // the folder picker's

// Asks whether to install from a folder holding a copy of the release, and which one. The
// chosen folder as a Windows path, or nothing for No or a cancelled picker.
std::optional<QString> AskForSourceFolder();

} // namespace zvo
