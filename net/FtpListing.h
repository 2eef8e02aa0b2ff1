#pragma once
// Directory listings of the download server: MLSD lines where the server has them, else LIST
// lines in the Unix "ls -l" or the DOS/IIS style. Callers join entry names to local folders,
// so a name the outside-name rule refuses (one that could point anywhere else, or that Windows
// would take for another) is refused here.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zvo {

enum class TFtpItemType { File, Directory, Other };

struct TFtpListItem {
    QString FileName;   // RawName decoded for people and local paths
    QByteArray RawName; // the name as the server sent it: what goes back to it
    TFtpItemType ItemType = TFtpItemType::File;
    qint64 Size = -1;   // bytes; -1 when the listing does not say
    // A symbolic link as listed: Other with no size until the client has asked the server
    // what it leads to (TFtpClient::List does).
    bool SymbolicLink = false;
};

struct TFtpListing {
    QList<TFtpListItem> Items;    // in the server's order, without "." and ".."
    QStringList RefusedNames;     // entries left out because the name rule refuses them
};

// A name or path as the server sent it, for people: UTF-8 where the bytes are valid UTF-8,
// else the ANSI code page (Windows-1252), which is what servers on Windows send.
QString DecodeServerName(const QByteArray &raw);

// One MLSD line ("type=file;size=12; name"). False for lines that are no entry.
bool ParseMlsdLine(const QByteArray &line, TFtpListItem &item);
// One LIST line, Unix or DOS style. False for lines that are no entry ("total 12").
bool ParseListLine(const QByteArray &line, TFtpListItem &item);

// The longest listing line read: room for a name at the name rule's limit (255 UTF-16 units,
// at most 765 bytes of UTF-8) and the facts or columns around it, many times over.
constexpr qsizetype MaxListingLineBytes = 4096;

// A listing read as it arrives, line by line: a line past MaxListingLineBytes is refused as
// it comes in, its bytes dropped rather than held, and stands in RefusedNames by its start.
class TListingReader {
public:
    explicit TListingReader(bool mlsd) : FMlsd(mlsd) {}
    void Add(const char *data, qsizetype size);
    // The entries; a last line without a line end is taken too.
    TFtpListing Finish();

private:
    void TakeLine();

    bool FMlsd;
    QByteArray FLine;
    bool FOverlong = false;
    TFtpListing FListing;
};

// The raw listing (CR LF or LF line ends) as entries.
TFtpListing ParseListing(const QByteArray &raw, bool mlsd);

} // namespace zvo
