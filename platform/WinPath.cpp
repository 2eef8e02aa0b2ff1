/*
 * Windows-style path strings handled purely as text, without touching the file system: a backslash
 * and a drive colon both count as separators, trailing backslashes are added or stripped, and file
 * masks with * and ? become anchored, case-insensitive regular expressions. ParentDir builds on
 * ExcludeTrailingBackslash, IsDriveRoot and IncludeTrailingBackslash, and the three Extract
 * functions share lastSeparator.
 */
#include "WinPath.h"

#include <QRegularExpression>

namespace zvo {

// Strips every code unit at or below U+0020 from both ends, control characters included; anything
// above that, such as U+00A0, stays.
QString TrimText(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString IncludeTrailingBackslash(const QString &path)
{
    return path.endsWith('\\') ? path : path + '\\';
}

QString ExcludeTrailingBackslash(const QString &path)
{
    QString p = path;
    while (p.endsWith('\\'))
        p.chop(1);
    return p;
}

// Returns -1 when the path has neither separator, so ExtractFilePath gives an empty string and
// ExtractFileName the whole path. For "C:x" it returns 1.
static qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf('\\'), path.lastIndexOf(':'));
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

// "C:\a\b.txt" gives "C:\a", "C:\b.txt" gives "C:\", "C:b.txt" gives "C:", and "b.txt" gives an
// empty string.
QString ExtractFileDir(const QString &path)
{
    const qsizetype i = lastSeparator(path);
    if (i < 0)
        return QString();
    if (i == 2 && path.at(1) == ':') // "C:\x" keeps its root
        return path.left(3);
    if (path.at(i) == ':')
        return path.left(i + 1);
    return path.left(i);
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

// "C:" and "C:\" count as roots, but "C:\x" does not. Only the colon's position is checked, not
// the drive letter.
bool IsDriveRoot(const QString &dir)
{
    return dir.size() <= 3 && dir.size() >= 2 && dir.at(1) == ':'
        && (dir.size() == 2 || dir.at(2) == '\\');
}

// "C:\a\b\" becomes "C:\a" and then "C:\a\". A drive root is its own parent ("C:" gives "C:\"),
// and a name without a backslash comes back with one added.
QString ParentDir(const QString &dir)
{
    const QString d = ExcludeTrailingBackslash(dir);
    if (IsDriveRoot(d))
        return IncludeTrailingBackslash(d);
    const qsizetype i = d.lastIndexOf('\\');
    if (i < 0)
        return IncludeTrailingBackslash(d);
    return d.left(i + 1);
}

QString JoinPath(const QString &dir, const QString &name)
{
    QString n = name;
    // Leading backslashes are dropped, so "C:\dir" joined with "\x" gives "C:\dir\x" rather than a
    // doubled separator.
    while (n.startsWith('\\'))
        n.remove(0, 1);
    return IncludeTrailingBackslash(dir) + n;
}

bool MatchesMask(const QString &name, const QString &mask)
{
    // These are checked before the conversion because "*.*" as a pattern would need a dot; this
    // way it also matches names without one.
    if (mask == "*" || mask == "*.*")
        return true;
    QString re;
    for (const QChar c : mask) {
        if (c == '*')
            re += ".*";
        else if (c == '?')
            re += '.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // "*" and "?" stand for any character, a line break in a name included.
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(name).hasMatch();
}

} // namespace zvo
