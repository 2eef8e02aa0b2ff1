/*
 * Checks one path component for forms that Windows rejects or reads differently, returning only
 * the first fault found, in a fixed order. NameFaultText turns a fault into a phrase that follows
 * the name in a message. PathLengthProblem tests only the length of a whole path.
 */
#include "OutsideName.h"

namespace zvo {

namespace {

bool isControl(char16_t u)
{
    // C0 controls, DEL, the C1 range, and the Unicode line and paragraph separators.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

// Made only of dots and blanks: Windows trims it to nothing, which it takes as "." or "..".
bool onlyDotsAndBlanks(const QString &name)
{
    for (const QChar c : name)
        if (c != '.' && c != ' ')
            return false;
    return true;
}

// Device names are reserved whatever follows a dot, and blanks before the dot are trimmed.
bool isDeviceName(const QString &name)
{
    // With no dot, indexOf gives -1 and left(-1) keeps the whole name. "com1 .txt" becomes "COM1".
    QString base = name.left(name.indexOf('.')).toUpper();
    while (base.endsWith(' '))
        base.chop(1);
    static const char *const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *device : devices)
        if (base == QLatin1String(device))
            return true;
    // COM or LPT followed by exactly one digit from 1 to 9; "COM0" and "COM10" pass.
    return base.size() == 4 && (base.startsWith(QLatin1String("COM"))
                                || base.startsWith(QLatin1String("LPT")))
        && base.at(3) >= '1' && base.at(3) <= '9';
}

} // namespace

TNameFault ComponentFault(const QString &component)
{
    if (component.isEmpty())
        return TNameFault::Empty;
    // Characters are checked in string order, so "a/b:" gives Separator, not DriveOrStream.
    for (const QChar c : component) {
        if (c == '/' || c == '\\')
            return TNameFault::Separator;
        if (c == ':')
            return TNameFault::DriveOrStream;
        if (isControl(c.unicode()))
            return TNameFault::Control;
    }
    // ". ." gives Dot, and " .. " gives Climbs, because it holds "..".
    if (onlyDotsAndBlanks(component))
        return component.contains(QLatin1String("..")) ? TNameFault::Climbs : TNameFault::Dot;
    // Checked after the dot-only case, so "a." and "a " land here.
    if (component.endsWith('.') || component.endsWith(' '))
        return TNameFault::TrailingDotOrBlank;
    if (isDeviceName(component))
        return TNameFault::DeviceName;
    // The length counts UTF-16 units and is tested last, so a long device name reports DeviceName.
    if (component.size() > MaxComponentLength)
        return TNameFault::TooLong;
    return TNameFault::None;
}

QString NameFaultText(TNameFault fault)
{
    switch (fault) {
    case TNameFault::None:
        return QString();
    case TNameFault::Empty:
        return QStringLiteral("is empty");
    case TNameFault::Dot:
        return QStringLiteral("is \".\" to Windows");
    case TNameFault::Climbs:
        return QStringLiteral("climbs with \"..\"");
    case TNameFault::Separator:
        return QStringLiteral("holds a path separator");
    case TNameFault::DriveOrStream:
        return QStringLiteral("names a drive or stream");
    case TNameFault::Control:
        return QStringLiteral("holds a control character");
    case TNameFault::DeviceName:
        return QStringLiteral("is a device name on Windows");
    case TNameFault::TrailingDotOrBlank:
        return QStringLiteral("ends with a dot or blank, which Windows drops");
    case TNameFault::TooLong:
        return QStringLiteral("is longer than %1 characters").arg(MaxComponentLength);
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString PathLengthProblem(const QString &path)
{
    // An empty result means the length is acceptable.
    if (path.size() > MaxPathLength)
        return QStringLiteral("is longer than %1 characters").arg(MaxPathLength);
    return QString();
}

} // namespace zvo
