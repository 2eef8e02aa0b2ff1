// The ordered sources of the settings file's Server section.
#include "SourceSettings.h"

#include "QtPrinters.h"
#include "TempDrive.h"

#include <gtest/gtest.h>

using namespace zvo;

namespace {

// One table row: the source keys put into a settings file's Server section, the source names they
// should give in order, and how many problems the reading should report.
struct SourcesCase {
    const char *name;
    QString keys;          // lines of the Server section
    QStringList expected;  // Name() of each source, in order
    // Counts entries of Problems, one per key that is reported, whether it is left out or ends the
    // list.
    int problems;
};

// Flattens a list to the Name() of each source in order, so one expectation compares the whole
// list with a row's names.
QStringList NamesOf(const TSourceList &list)
{
    QStringList names;
    for (const TSourceSettings &s : list.Sources)
        names << s.Name();
    return names;
}

} // namespace

TEST(SourceSettings, TheServerSectionNamesTheSourcesInOrder)
{
    // The Host and Port lines written below give the server this name; it is expected wherever the
    // list falls back to the server alone, or a key says FTPS in any case.
    const QString server = "ftps://ftp.example.org:2121";
    // Traced through the rows: a web address gains a trailing slash and an ftps address without a
    // port gets 21; with Source1 and Source3 the gap at 2 is one problem and Source3 is never
    // read; of six unusable-looking keys only the drive folder survives, with five problems.
    const SourcesCase cases[] = {
        {"no source keys: the server alone, as always", "", {server}, 0},
        {"every kind, in the order of their numbers",
         "Source2=FTPS\r\nSource1=https://mirror.example.org/zvo\r\nSource3=E:\\Release\r\n"
         "Source4=ftps://ftp2.example.org/\r\nSource5=\\\\nas\\share\\zvo\\",
         {"https://mirror.example.org/zvo/", server, "E:\\Release\\",
          "ftps://ftp2.example.org:21", "\\\\nas\\share\\zvo\\"},
         0},
        {"a gap ends the list, and is told", "Source1=ftps\r\nSource3=E:\\Release\\", {server},
         1},
        {"unusable keys are told and left out",
         "Source1=http://mirror.example.org/\r\nSource2=Release\\\r\nSource3=ftp://h/\r\n"
         "Source4=ftps://h/pub/\r\nSource5=https:///x\r\nSource6=E:\\Release\\",
         {"E:\\Release\\"}, 5},
        {"nothing usable: the server, with the problems told", "Source1=mirror.example.org",
         {server}, 1},
    };
    test::TempDrive drive;
    for (const SourcesCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row shares the same Host and Port lines, so only the source keys differ between
        // cases; the closing CRLF ends the last key's line.
        drive.WriteFile("Settings.ini", ("[Server]\r\nHost=ftp.example.org\r\nPort=2121\r\n"
                                         + c.keys + "\r\n").toUtf8());
        const TSourceList list = TSourceList::FromSettingsFile("C:\\Settings.ini");
        EXPECT_EQ(NamesOf(list), c.expected);
        EXPECT_EQ(list.Problems.size(), c.problems) << list.Problems.join('\n').toStdString();
    }
}

// The section-wide CAFile reaches the web source; an ftps address that carries its own user and
// password overrides the section's account, and one without falls back to it.
TEST(SourceSettings, EachKindCarriesWhatItsClientNeeds)
{
    test::TempDrive drive;
    drive.WriteFile("Settings.ini",
                    "[Server]\r\nUser=me\r\nPassword=secret\r\nCAFile=C:\\ca.pem\r\n"
                    "Source1=https://mirror.example.org:8443/a%20b/zvo\r\n"
                    "Source2=ftps://other:pw@ftp2.example.org:990\r\n"
                    "Source3=ftps://ftp3.example.org\r\n");
    const TSourceList list = TSourceList::FromSettingsFile("C:\\Settings.ini");
    ASSERT_EQ(list.Sources.size(), 3);
    const TSourceSettings &https = list.Sources[0];
    EXPECT_EQ(https.Kind, TSourceKind::Https);
    // Percent escapes stay as written, the port stays in the address and a trailing slash is added
    // to the path.
    EXPECT_EQ(https.Https.BaseUrl, "https://mirror.example.org:8443/a%20b/zvo/");
    EXPECT_EQ(https.Https.CaFile, "C:\\ca.pem");
    const TSourceSettings &own = list.Sources[1];
    EXPECT_EQ(own.Kind, TSourceKind::Ftps);
    EXPECT_EQ(own.Ftp.Host, "ftp2.example.org");
    EXPECT_EQ(own.Ftp.Port, 990);
    EXPECT_EQ(own.Ftp.User, "other");
    EXPECT_EQ(own.Ftp.Password, "pw");
    const TSourceSettings &shared = list.Sources[2];
    EXPECT_EQ(shared.Ftp.User, "me") << "the account of the Server section";
    EXPECT_EQ(shared.Ftp.Password, "secret");
}
