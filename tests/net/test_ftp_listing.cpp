// Listing lines as servers write them, and the names that must never reach a local path.
#include "FtpListing.h"

#include <gtest/gtest.h>

using namespace zvo;

namespace {

struct LineCase {
    const char *line;
    bool mlsd;
    bool entry;
    const char *name;
    TFtpItemType type;
    qint64 size;
};

const LineCase kLines[] = {
    // Unix "ls -l", with and without group, time or year, links and names with blanks
    {"-rw-r--r--   1 owner    group        1234 Dec 11 12:50 Docs.zip", false, true,
     "Docs.zip", TFtpItemType::File, 1234},
    {"drwxr-xr-x   2 owner    group        4096 Jan  5  2023 Sarvel", false, true, "Sarvel",
     TFtpItemType::Directory, 4096},
    {"-rw-r--r-- 1 owner 77 Mar 30 09:01 no group.txt", false, true, "no group.txt",
     TFtpItemType::File, 77},
    {"-rw-r--r-- 1 owner group 5 Mar 30 09:01  leading blank", false, true, " leading blank",
     TFtpItemType::File, 5},
    // a link's listed size is its link text's length: unknown until the client asks
    {"lrwxrwxrwx 1 owner group 9 Mar 30 09:01 current -> V12.0.4", false, true, "current",
     TFtpItemType::Other, -1},
    {"-rw-r--r-- 1 may group 12 Jun  1  2024 owner named like a month", false, true,
     "owner named like a month", TFtpItemType::File, 12},
    {"total 128", false, false, "", TFtpItemType::File, -1},
    // DOS / IIS, 2- and 4-digit years, 12- and 24-hour clocks
    {"12-11-26  01:02PM       <DIR>          Catalogs", false, true, "Catalogs",
     TFtpItemType::Directory, -1},
    {"12-11-26  01:02PM              3000000 big file.bin", false, true, "big file.bin",
     TFtpItemType::File, 3000000},
    {"12-11-2026  11:59AM                 42 UCAC4.idx", false, true, "UCAC4.idx",
     TFtpItemType::File, 42},
    {"12-11-2026  23:59                    7 z.txt", false, true, "z.txt", TFtpItemType::File, 7},
    {"12-11-26  01:02PM  notasize x", false, false, "", TFtpItemType::File, -1},
    // MLSD facts, case of fact names free
    {"modify=20261211125810;perm=r;size=6;type=file;unique=fe00g; a.txt", true, true, "a.txt",
     TFtpItemType::File, 6},
    {"Type=dir;Size=4096;Modify=20261211125810; With; semicolon", true, true, "With; semicolon",
     TFtpItemType::Directory, 4096},
    {"type=OS.unix=slink:/x;size=1; link", true, true, "link", TFtpItemType::Other, -1},
    {"type=cdir;size=4096; .", true, false, "", TFtpItemType::File, -1},
    {"type=pdir;size=4096; ..", true, false, "", TFtpItemType::File, -1},
    {"garbage", true, false, "", TFtpItemType::File, -1},
};

} // namespace

TEST(FtpListing, ParsesEachLineStyle)
{
    for (const LineCase &c : kLines) {
        SCOPED_TRACE(c.line);
        TFtpListItem item;
        const QByteArray line(c.line);
        const bool entry = c.mlsd ? ParseMlsdLine(line, item) : ParseListLine(line, item);
        ASSERT_EQ(entry, c.entry);
        if (!entry)
            continue;
        EXPECT_EQ(item.FileName, QString::fromUtf8(c.name));
        EXPECT_EQ(item.ItemType, c.type);
        EXPECT_EQ(item.Size, c.size);
        EXPECT_EQ(item.SymbolicLink, line.startsWith('l') || line.contains("slink"));
    }
}

TEST(FtpListing, NamesThatLeaveTheFolderAreRefused)
{
    const QByteArray unix =
        "drwxr-xr-x 2 o g 4096 Dec 11 12:50 .\r\n"
        "drwxr-xr-x 2 o g 4096 Dec 11 12:50 ..\r\n"
        "-rw-r--r-- 1 o g 1 Dec 11 12:50 ../../evil.dll\r\n"
        "-rw-r--r-- 1 o g 1 Dec 11 12:50 ..\\..\\evil.dll\r\n"
        "-rw-r--r-- 1 o g 1 Dec 11 12:50 /etc/passwd\r\n"
        "-rw-r--r-- 1 o g 1 Dec 11 12:50 good.zip\r\n";
    const TFtpListing listing = ParseListing(unix, false);
    ASSERT_EQ(listing.Items.size(), 1);
    EXPECT_EQ(listing.Items.at(0).FileName, "good.zip");
    EXPECT_EQ(listing.RefusedNames,
              QStringList({"../../evil.dll", "..\\..\\evil.dll", "/etc/passwd"}));

    const QByteArray mlsd = "type=file;size=1; sub/x.zip\nsize=1;type=file; ok.zip\n";
    const TFtpListing m = ParseListing(mlsd, true);
    ASSERT_EQ(m.Items.size(), 1);
    EXPECT_EQ(m.Items.at(0).FileName, "ok.zip");
    EXPECT_EQ(m.RefusedNames, QStringList({"sub/x.zip"}));

    // Names Windows would take for another file, a device or a stream.
    const TFtpListing windows = ParseListing("type=file;size=1; ...\n"
                                             "type=file;size=1; .. \n"
                                             "type=file;size=1; C:x\n"
                                             "type=file;size=1; a:b\n"
                                             "type=file;size=1; CON\n"
                                             "type=file;size=1; lpt1.txt\n"
                                             "type=file;size=1; name.\n"
                                             "type=file;size=1; name \n"
                                             "type=file;size=1; \u00a0no-break \u00a0and \u20ac\n"
                                             "type=file;size=1; ...hidden but harmless\n",
                                             true);
    EXPECT_EQ(windows.RefusedNames, QStringList({"...", ".. ", "C:x", "a:b", "CON", "lpt1.txt",
                                                 "name.", "name "}));
    ASSERT_EQ(windows.Items.size(), 2);
    EXPECT_EQ(windows.Items.at(0).FileName, QString::fromUtf8("\u00a0no-break \u00a0and \u20ac"));
    // A code-page byte with no character of its own comes out as a C1 control.
    const TFtpListing c1 = ParseListing("type=file;size=1; bad\x81name\r\n", true);
    EXPECT_TRUE(c1.Items.isEmpty());
    EXPECT_EQ(c1.RefusedNames.size(), 1);
}

// Names show as UTF-8 where they are UTF-8, else in the Windows code page a server on
// Windows lists them in; the server's own bytes are kept to send back.
TEST(FtpListing, NamesKeepTheServersBytes)
{
    struct Case {
        const char *listing;
        bool mlsd;
        const char *raw;
    };
    const Case cases[] = {
        {"type=file;size=3; Caf\xc3\xa9.txt\r\n", true, "Caf\xc3\xa9.txt"},
        {"type=file;size=3; Caf\xe9.txt\r\n", true, "Caf\xe9.txt"},
        {"-rw-r--r-- 1 o g 3 Dec 11 12:50 Caf\xe9.txt\r\n", false, "Caf\xe9.txt"},
        {"12-11-26  01:02PM                    3 Caf\xe9.txt\r\n", false, "Caf\xe9.txt"},
        {"12-11-26  01:02PM       <DIR>          Caf\xc3\xa9.txt\r\n", false, "Caf\xc3\xa9.txt"},
        // 0xA0 (no-break space in the code page) and 0x85 are bytes of the name, no blanks
        {"-rw-r--r-- 1 o g 3 Dec 11 12:50 \xa0" "Caf\xe9.txt\r\n", false, "\xa0" "Caf\xe9.txt"},
        {"-rw-r--r-- 1 o g 3 Dec 11 12:50 \xc3\xa0 Caf\xc3\xa9.txt\r\n", false,
         "\xc3\xa0 Caf\xc3\xa9.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listing);
        const TFtpListing listing = ParseListing(c.listing, c.mlsd);
        ASSERT_EQ(listing.Items.size(), 1);
        EXPECT_EQ(listing.Items.at(0).RawName, QByteArray(c.raw));
        EXPECT_EQ(listing.Items.at(0).FileName, DecodeServerName(c.raw));
        EXPECT_TRUE(listing.Items.at(0).FileName.endsWith(QString::fromUtf8("Café.txt")));
    }
    EXPECT_EQ(DecodeServerName("\xa0" "Caf\xe9.txt"), QString::fromUtf8("\u00a0Café.txt"));
    EXPECT_EQ(DecodeServerName("\xc3\xa0 Caf\xc3\xa9.txt"), QString::fromUtf8("à Café.txt"));
    EXPECT_EQ(DecodeServerName("/ZVODL/R\xe9sum\xe9"), QString::fromUtf8("/ZVODL/Résumé"));
    EXPECT_EQ(DecodeServerName("Caf\xe9"), QString::fromUtf8("Café")); // no sequence to finish
}

// A line past the limit is refused as it streams in, its start kept for people; a name past
// the name rule's length is refused like any other unacceptable name; the rest stay.
TEST(FtpListing, LinesAndNamesPastTheLimitsAreRefusedWhileReading)
{
    const QByteArray longest(255, 'n');
    const QByteArray before = "type=file;size=1; before\r\n";
    const QByteArray huge = "type=file;size=1; " + QByteArray(10 * 1024 * 1024, 'h') + "\r\n";
    const QByteArray after = "type=file;size=1; " + longest + "\r\ntype=file;size=1; " + longest
                             + "x\r\ntype=file;size=1; after";
    TListingReader reader(true);
    for (const QByteArray &part : {before, huge, after})
        for (qsizetype at = 0; at < part.size(); at += 65536)
            reader.Add(part.constData() + at, qMin<qsizetype>(65536, part.size() - at));
    const TFtpListing listing = reader.Finish();

    QStringList names;
    for (const TFtpListItem &item : listing.Items)
        names << item.FileName;
    EXPECT_EQ(names, QStringList({"before", QString(longest), "after"}));
    ASSERT_EQ(listing.RefusedNames.size(), 2);
    EXPECT_EQ(listing.RefusedNames.at(0), "type=file;size=1; " + QString(46, 'h') + "...");
    EXPECT_EQ(listing.RefusedNames.at(1), QString(longest) + "x");

    // A line right at the limit is still read (its bulk in a fact nobody knows); one byte
    // more is not.
    const QByteArray facts = "type=file;size=1;x=";
    const QByteArray name = "; ok.dat";
    for (const qsizetype extra : {0, 1}) {
        const QByteArray line = facts + QByteArray(MaxListingLineBytes - facts.size() - name.size()
                                                   + extra, 'm') + name;
        const TFtpListing one = ParseListing(line + "\r\n", true);
        EXPECT_EQ(one.Items.size(), 1 - extra) << "a line of " << line.size() << " bytes";
        EXPECT_EQ(one.RefusedNames.size(), extra);
    }
}
