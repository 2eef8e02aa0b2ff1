#include "DestPathCheck.h"

#include <QRegularExpression>

namespace zvo {

// Unless the installer carries the maker's key, the list comes over an unchecked connection;
// either way a destination must stay inside the family root. Windows drops trailing dots and
// blanks of a path component, so "..." and ".. " count as ".." as well.
QString DestPathProblem(const QString &DestPath)
{
    if (DestPath.contains(':'))
        return QStringLiteral("names a drive");
    if (DestPath.startsWith('\\') || DestPath.startsWith('/'))
        return QStringLiteral("is an absolute path");
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    int depth = 0;
    for (const QString &part : DestPath.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        QString name = part;
        while (name.endsWith(' ') || name.endsWith('.'))
            name.chop(1);
        depth += name.isEmpty() ? -1 : 1;
        if (depth < 0)
            return QStringLiteral("leads out of the installation folder");
    }
    return QString();
}

} // namespace zvo
