#include "FtpListing.h"

#include "CodePage.h"
#include "OutsideName.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>

namespace zvo {

namespace {

// Lines are parsed as Latin-1, one character per byte, so a name cut out of a line gives back
// the server's bytes exactly (toLatin1) whatever code page they are in. Fields are split at
// ASCII blanks only: bytes of a name in any code page never count as one.
bool isBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

struct Token {
    qsizetype start;
    qsizetype end; // one past the last character
};

QList<Token> tokenize(const QString &line)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line.at(i)))
            ++i;
        if (i > start)
            tokens.append({start, i});
    }
    return tokens;
}

QString text(const QString &line, const Token &t)
{
    return line.mid(t.start, t.end - t.start);
}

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
    return isUnsigned(s) && s.size() <= 2 && s.toInt() >= 1 && s.toInt() <= 31;
}

void setName(TFtpListItem &item, const QString &latin1Name)
{
    item.RawName = latin1Name.toLatin1();
    item.FileName = DecodeServerName(item.RawName);
}

// "drwxr-xr-x 2 owner group 4096 Dec 11 12:50 name" and the variants without group or
// owner: the size comes right before the month, the name after one blank that follows
// the time or year, so names keep their own leading blanks. A link's size is the length
// of its link text, so it is left unknown.
bool parseUnixLine(const QString &line, TFtpListItem &item)
{
    static const QRegularExpression perms(QStringLiteral("^[-dlcbps][-rwxsStTlL]{9}"));
    static const QRegularExpression timeOrYear(QStringLiteral("^([0-9]{1,2}:[0-9]{2}|[0-9]{4})$"));
    const QList<Token> t = tokenize(line);
    if (t.size() < 6 || !perms.match(text(line, t.at(0))).hasMatch())
        return false;
    for (int m = 2; m + 2 < t.size(); ++m) {
        if (!isMonth(text(line, t.at(m))) || !isUnsigned(text(line, t.at(m - 1)))
            || !isDay(text(line, t.at(m + 1)))
            || !timeOrYear.match(text(line, t.at(m + 2))).hasMatch())
            continue;
        QString name = line.mid(t.at(m + 2).end + 1);
        const QChar kind = line.at(t.at(0).start);
        if (kind == 'l') {
            const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
            if (arrow >= 0)
                name.truncate(arrow);
        }
        setName(item, name);
        item.ItemType = kind == 'd' ? TFtpItemType::Directory
                      : kind == '-' ? TFtpItemType::File : TFtpItemType::Other;
        item.SymbolicLink = kind == 'l';
        item.Size = item.SymbolicLink ? -1 : text(line, t.at(m - 1)).toLongLong();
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
    if (field.compare(QStringLiteral("<DIR>"), Qt::CaseInsensitive) == 0) {
        setName(item, line.mid(t.at(3).start));
        item.ItemType = TFtpItemType::Directory;
        item.Size = -1;
        return true;
    }
    if (!isUnsigned(field))
        return false;
    setName(item, line.mid(t.at(2).end + 1));
    item.ItemType = TFtpItemType::File;
    item.Size = field.toLongLong();
    return true;
}

} // namespace

QString DecodeServerName(const QByteArray &raw)
{
    // Stateless: a sequence cut off at the end is an error, not something to wait for.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(raw);
    return utf8.hasError() ? AnsiToString(raw) : text;
}

bool ParseMlsdLine(const QByteArray &bytes, TFtpListItem &item)
{
    const QString line = QString::fromLatin1(bytes);
    const qsizetype blank = line.indexOf(' ');
    if (blank <= 0)
        return false;
    item = TFtpListItem();
    setName(item, line.mid(blank + 1));
    QString type;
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
    item.ItemType = type == QLatin1String("file") ? TFtpItemType::File
                  : type == QLatin1String("dir") ? TFtpItemType::Directory
                                                 : TFtpItemType::Other;
    // "OS.unix=slink:/target" (RFC 3659's example) or "OS.unix=symlink": the size fact, if
    // any, is the link's own.
    if (type.startsWith(QLatin1String("os.unix=slink"))
        || type.startsWith(QLatin1String("os.unix=symlink"))) {
        item.SymbolicLink = true;
        item.Size = -1;
    }
    return true;
}

bool ParseListLine(const QByteArray &bytes, TFtpListItem &item)
{
    const QString line = QString::fromLatin1(bytes);
    item = TFtpListItem();
    return parseUnixLine(line, item) || parseDosLine(line, item);
}

void TListingReader::Add(const char *data, qsizetype size)
{
    while (size > 0) {
        const char *end = static_cast<const char *>(std::memchr(data, '\n', size_t(size)));
        const qsizetype piece = end ? end - data : size;
        if (!FOverlong) {
            const qsizetype room = MaxListingLineBytes + 1 - FLine.size();
            FLine.append(data, qMin(piece, room));
            FOverlong = piece > room;
        }
        data += piece;
        size -= piece;
        if (end) {
            TakeLine();
            ++data;
            --size;
        }
    }
}

TFtpListing TListingReader::Finish()
{
    if (!FLine.isEmpty() || FOverlong)
        TakeLine();
    return std::move(FListing);
}

void TListingReader::TakeLine()
{
    QByteArray bytes;
    bytes.swap(FLine);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (FOverlong || bytes.size() > MaxListingLineBytes) {
        FOverlong = false;
        // Its start, for people; the dots keep it from ever passing the name rule.
        FListing.RefusedNames.append(DecodeServerName(bytes.left(64)) + QStringLiteral("..."));
        return;
    }
    TFtpListItem item;
    if (bytes.isEmpty() || !(FMlsd ? ParseMlsdLine(bytes, item) : ParseListLine(bytes, item)))
        return;
    if (item.FileName == QLatin1String(".") || item.FileName == QLatin1String(".."))
        return;
    if (IsAcceptableComponent(item.FileName))
        FListing.Items.append(item);
    else
        FListing.RefusedNames.append(item.FileName);
}

TFtpListing ParseListing(const QByteArray &raw, bool mlsd)
{
    TListingReader reader(mlsd);
    reader.Add(raw.constData(), raw.size());
    return reader.Finish();
}

} // namespace zvo
