/*
 * Turns raw directory-listing bytes into entries. ParseListing splits the bytes into lines, drops
 * a trailing CR, decodes UTF-8 and passes each line to the MLSD parser or the LIST parser; the
 * LIST parser tries the Unix layout first, then the DOS layout. Tokens are offsets into the line,
 * not copies, so a name is cut from the original text and keeps its inner blanks. Parsed entries
 * are sorted into Items or RefusedNames by IsSafeEntryName, and "." and ".." are dropped.
 */
#include "FtpListing.h"

#include <QRegularExpression>

namespace zvo {

namespace {

// A run of non-blank characters, kept as offsets so a parser can take the rest of the line from
// any token.
struct Token {
    qsizetype start;
    qsizetype end; // one past the last character
};

QList<Token> tokenize(const QString &line)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !line.at(i).isSpace())
            ++i;
        // Only a non-empty run is kept, so trailing blanks add no empty token; "a  b " gives {0,1}
        // and {3,4}.
        if (i > start)
            tokens.append({start, i});
    }
    return tokens;
}

QString text(const QString &line, const Token &t)
{
    return line.mid(t.start, t.end - t.start);
}

// Compared lower-cased, so "Dec" and "DEC" both match; only English three-letter abbreviations
// count.
bool isMonth(const QString &s)
{
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    return months.contains(s.toLower());
}

bool isUnsigned(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

bool isDay(const QString &s)
{
    // One or two digits worth 1 to 31; "0", "32" and "007" fail.
    return isUnsigned(s) && s.size() <= 2 && s.toInt() >= 1 && s.toInt() <= 31;
}

// "drwxr-xr-x 2 owner group 4096 Dec 11 12:50 name" and the variants without group or
// owner: the size comes right before the month, the name after one blank that follows
// the time or year, so names keep their own leading blanks.
bool parseUnixLine(const QString &line, TFtpListItem &item)
{
    // Only the start is anchored, so a mark after the nine permission characters (such as "+" or
    // "@") still matches.
    static const QRegularExpression perms(QStringLiteral("^[-dlcbps][-rwxsStTlL]{9}"));
    static const QRegularExpression timeOrYear(QStringLiteral("^([0-9]{1,2}:[0-9]{2}|[0-9]{4})$"));
    const QList<Token> t = tokenize(line);
    // Six tokens is the shortest form: permissions, size, month, day, time or year, name.
    if (t.size() < 6 || !perms.match(text(line, t.at(0))).hasMatch())
        return false;
    // m is the month candidate. The first m where size, month, day and time or year line up wins,
    // so a missing owner or group shifts nothing; in the example above m is 5.
    for (int m = 2; m + 2 < t.size(); ++m) {
        if (!isMonth(text(line, t.at(m))) || !isUnsigned(text(line, t.at(m - 1)))
            || !isDay(text(line, t.at(m + 1)))
            || !timeOrYear.match(text(line, t.at(m + 2))).hasMatch())
            continue;
        // Exactly one blank after the time is skipped. If the line ends at the time, the name is
        // empty and IsSafeEntryName later refuses it.
        QString name = line.mid(t.at(m + 2).end + 1);
        const QChar kind = line.at(t.at(0).start);
        // For a link, everything from the first " -> " on is the target and is cut off.
        if (kind == 'l') {
            const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
            if (arrow >= 0)
                name.truncate(arrow);
        }
        item.FileName = name;
        // Only 'd' and '-' map to a type of their own; 'l', 'c', 'b', 'p' and 's' become Other.
        item.ItemType = kind == 'd' ? TFtpItemType::Directory
                      : kind == '-' ? TFtpItemType::File : TFtpItemType::Other;
        item.Size = text(line, t.at(m - 1)).toLongLong();
        return true;
    }
    return false;
}

// "12-11-26  01:02PM       <DIR>          Name" and "12-11-2026  01:02PM   1234 file.zip":
// a file's name follows its size after one blank.
bool parseDosLine(const QString &line, TFtpListItem &item)
{
    static const QRegularExpression date(QStringLiteral("^[0-9]{2}-[0-9]{2}-([0-9]{2}|[0-9]{4})$"));
    static const QRegularExpression time(
        QStringLiteral("^[0-9]{1,2}:[0-9]{2}([AaPp][Mm])?$"));
    const QList<Token> t = tokenize(line);
    if (t.size() < 4 || !date.match(text(line, t.at(0))).hasMatch()
        || !time.match(text(line, t.at(1))).hasMatch())
        return false;
    const QString field = text(line, t.at(2));
    // A directory's name starts at the fourth token, so blanks before it are lost but blanks
    // inside it stay.
    if (field.compare(QStringLiteral("<DIR>"), Qt::CaseInsensitive) == 0) {
        item.FileName = line.mid(t.at(3).start);
        item.ItemType = TFtpItemType::Directory;
        item.Size = -1;
        return true;
    }
    if (!isUnsigned(field))
        return false;
    // One blank after the size is skipped: "1234 file.zip" gives "file.zip".
    item.FileName = line.mid(t.at(2).end + 1);
    item.ItemType = TFtpItemType::File;
    item.Size = field.toLongLong();
    return true;
}

} // namespace

bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Rejects the C0 controls and DEL; every other character, non-ASCII included, passes.
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

bool ParseMlsdLine(const QString &line, TFtpListItem &item)
{
    const qsizetype blank = line.indexOf(' ');
    // No blank, or a blank at position 0 (no facts), means no entry.
    if (blank <= 0)
        return false;
    // Reset first so a size the line does not give stays -1.
    item = TFtpListItem();
    item.FileName = line.mid(blank + 1);
    QString type;
    // Empty parts from a trailing ";" are skipped. A fact without "=" has eq -1, so key and value
    // are both the whole fact.
    for (const QString &fact : line.left(blank).split(';', Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf('=');
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == QLatin1String("type"))
            type = value.toLower();
        else if (key == QLatin1String("size") && isUnsigned(value))
            item.Size = value.toLongLong();
    }
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
        return false; // the folder itself and its parent
    // A missing type, or any type but file and dir, gives Other.
    item.ItemType = type == QLatin1String("file") ? TFtpItemType::File
                  : type == QLatin1String("dir") ? TFtpItemType::Directory
                                                 : TFtpItemType::Other;
    return true;
}

bool ParseListLine(const QString &line, TFtpListItem &item)
{
    // Reset first so a line that neither parser takes leaves a default item.
    item = TFtpListItem();
    return parseUnixLine(line, item) || parseDosLine(line, item);
}

TFtpListing ParseListing(const QByteArray &raw, bool mlsd)
{
    TFtpListing listing;
    for (QByteArray bytes : raw.split('\n')) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromUtf8(bytes);
        TFtpListItem item;
        // The empty piece after a final LF is skipped here.
        if (line.isEmpty() || !(mlsd ? ParseMlsdLine(line, item) : ParseListLine(line, item)))
            continue;
        // Dropped silently; otherwise these two would land in RefusedNames.
        if (item.FileName == QLatin1String(".") || item.FileName == QLatin1String(".."))
            continue;
        if (IsSafeEntryName(item.FileName))
            listing.Items.append(item);
        else
            listing.RefusedNames.append(item.FileName);
    }
    return listing;
}

} // namespace zvo
