#pragma once
// The one rule for names that come from outside: server listings, archive entries, the install
// list's destinations and what the maker publishes. A name passes when Windows takes it as one
// path component that means exactly itself: nothing trimmed, no device, no second path inside.
#include <QString>

namespace zvo {

enum class TNameFault {
    None,
    Empty,
    Dot,                 // "." or what Windows trims to it: the folder itself
    Climbs,              // "..", "...", ".. ": the parent folder to Windows
    Separator,           // "/" or "\"
    DriveOrStream,       // ":"
    Control,             // C0 and C1 controls, U+2028 and U+2029
    DeviceName,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension
    TrailingDotOrBlank,  // Windows drops it, so "name." and "name" would be one file
    TooLong,             // a component past MaxComponentLength
};

// UTF-16 units: a component (NTFS and most file systems), and a whole path with its "\\?\"
// prefix.
constexpr qsizetype MaxComponentLength = 255;
constexpr qsizetype MaxPathLength = 32767;

TNameFault ComponentFault(const QString &component);
inline bool IsAcceptableComponent(const QString &component)
{
    return ComponentFault(component) == TNameFault::None;
}

// What is wrong, to follow the name in a message: "climbs with \"..\"", "is empty", ...
QString NameFaultText(TNameFault fault);

// Why a whole path from outside cannot be used for its length, or empty.
QString PathLengthProblem(const QString &path);

} // namespace zvo
