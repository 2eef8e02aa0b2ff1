#pragma once
// The shell's "open" action: a program started with a working folder, or a web page in the
// user's browser. Nothing waits for what was started.
#include <QString>

namespace zvo {

// Starts the program file (a Windows path) detached, in WorkingDir (a Windows path; the
// program's own folder when empty). False when the file is missing or does not start.
bool ShellOpenProgram(const QString &FileName, const QString &WorkingDir = QString());

// Opens a web address with the desktop's opener ("xdg-open" here); false when that cannot
// be started. Only http and https addresses are passed on.
bool ShellOpenUrl(const QString &Url);

} // namespace zvo
