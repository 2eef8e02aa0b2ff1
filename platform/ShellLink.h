#pragma once
// Writing a shell link (".lnk") in the published Shell Link binary format: a header, the
// target's location as a local path (LinkInfo) and the strings as UTF-16. No item-ID list:
// the shell finds the target through the local path.
#include <QString>

namespace zvo {

struct TShellLink {
    QString Target;      // full Windows path of the program, "C:\..."
    QString Arguments;   // may be empty
    QString Description; // the tool tip; may be empty
    QString WorkingDir;  // the start-in folder; may be empty
};

// Writes the link to LinkPath (a Windows path), replacing a file of that name whole: the name
// shows the old file or the whole new one at every moment. The folder is not made. False, with
// Reason filled, when the link cannot be written: its folder missing, the file not writable, a
// target that is not a full path on a drive, or a text the format cannot hold (a NUL, or more
// than 65535 UTF-16 units).
bool WriteShellLink(const QString &LinkPath, const TShellLink &Link, QString &Reason);

} // namespace zvo
