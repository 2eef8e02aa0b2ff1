#include "DestPathCheck.h"

#include "OutsideName.h"

#include <QRegularExpression>

namespace zvo {

// Unless the installer carries the maker's key, the list comes over an unchecked connection;
// either way a destination must stay inside the family root. ".." may step back inside it
// ("Docs\..\Programs"), so climbs are counted; every other part must pass the name rule.
QString DestPathProblem(const QString &DestPath)
{
    if (DestPath.contains(':'))
        return QStringLiteral("names a drive");
    if (DestPath.startsWith('\\') || DestPath.startsWith('/'))
        return QStringLiteral("is an absolute path");
    const QString tooLong = PathLengthProblem(DestPath);
    if (!tooLong.isEmpty())
        return tooLong;
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    int depth = 0;
    for (const QString &part : DestPath.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // Dots and blanks alone: Windows trims them to "." or "..", and both count as a climb
        // here, as they always have (only an exact "." stays where it is).
        const TNameFault fault = ComponentFault(part);
        if (fault == TNameFault::Dot || fault == TNameFault::Climbs)
            depth -= 1;
        else if (fault != TNameFault::None)
            return QStringLiteral("holds \"") + part + QStringLiteral("\", which ")
                 + NameFaultText(fault);
        else
            depth += 1;
        if (depth < 0)
            return QStringLiteral("leads out of the installation folder");
    }
    return QString();
}

} // namespace zvo
