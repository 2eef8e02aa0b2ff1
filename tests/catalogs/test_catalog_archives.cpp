// The ATLAS2 zones and the UCAC4 archives against the FTPS test server: full runs with and
// without keeping the archives, over four connections with the whole run's progress of them, a
// Stop in the middle, the save folder that cannot be made, and zone archives that are damaged
// or hostile. The archives hold a few bytes each unless a test says otherwise.
#include "ATLAS2Download.h"
#include "CatalogFixture.h"
#include "DialogScript.h"
#include "UCAC4Download.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

using namespace zvo;
using cattest::CatalogDownloads;
using zvo::test::HostTree;

namespace {

const QString kAtlasServer = "/STARCATS/ZVOATLAS2/";
const QString kUcacServer = "/STARCATS/UCAC4/";
const QString kAtlasDir = "C:\\CAT\\ATLAS";
const QString kUcacDir = "C:\\CAT\\UCAC4";

QStringList zoneNames()
{
    QStringList zones;
    for (int K = 0; K < TATLAS2Download::ZoneCount; ++K)
        zones << TATLAS2Download::ZoneName(K);
    return zones;
}

QStringList withZip(const QStringList &names)
{
    QStringList zips;
    for (const QString &name : names)
        zips << name + ".zip";
    return zips;
}

} // namespace

class CatalogArchives : public CatalogDownloads {
protected:
    // Each zone archive holds its zone's one data file: "045/045a.rc2".
    void AddZones()
    {
        for (const QString &Z : zoneNames())
            FDist.addPackage({Z + ".zip", kAtlasServer, {{Z + "/" + Z + "a.rc2", "zone " + Z.toLatin1()}}});
    }
    // Index files in "u4i", and archives in "u4b" holding one data file each.
    void AddUcac4()
    {
        FDist.addFile(kUcacServer + "u4i", "u4index.unf", "index");
        FDist.addFile(kUcacServer + "u4i", "u4hpm.dat", "hpm");
        for (const QString &name : TUCAC4Download::ArchiveNames())
            FDist.addPackage({name, kUcacServer + "u4b", {{name.mid(4, 7), name.toLatin1()}}});
    }
    QStringList ZoneLines() const { return TextsWithoutDisconnect().filter("PROCESSING Zone: "); }
};

TEST(CatalogNames, ZonesAndArchives)
{
    EXPECT_EQ(zoneNames().first(), "000");
    EXPECT_EQ(zoneNames().at(1), "015");
    EXPECT_EQ(zoneNames().last(), "345");
    EXPECT_EQ(zoneNames().size(), 24);
    EXPECT_EQ(TUCAC4Download::ArchiveNames().size(), 16);
    EXPECT_EQ(TUCAC4Download::ArchiveNames().at(1), "u4b_100-150.zip");
    EXPECT_EQ(TUCAC4Download::ArchiveNames().last(), "u4b_800-900.zip");
}

TEST_F(CatalogArchives, ATLAS2FetchesEveryZoneAndKeepsTheArchivesWhenAsked)
{
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "no Save");
        AddZones();
        QDir(FDrive.Host("CAT")).removeRecursively();
        FDrive.WriteFile("CAT/ATLAS/000/old.rc2", "old zone data");
        FDrive.WriteFile("CAT/ATLAS/000/notes.txt", "not a data file");
        FDrive.WriteFile("TMP/leftover.zip", "from an earlier run");
        Connect();
        FCatalogs->SetSaveATLAS(save);
        test::TDialogScript dialogs;

        ASSERT_TRUE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));

        QStringList expected;
        for (const QString &Z : zoneNames())
            expected << Z << Z + "/" + Z + "a.rc2";
        expected << "000/notes.txt";
        if (save) {
            expected << "ZIPFILES";
            for (const QString &zip : withZip(zoneNames()))
                expected << "ZIPFILES/" + zip;
        }
        expected.sort();
        EXPECT_EQ(HostTree(FDrive.Host("CAT/ATLAS")), expected);
        EXPECT_EQ(FDrive.ReadFile("CAT/ATLAS/120/120a.rc2"), "zone 120");
        EXPECT_EQ(FState.NoZIPATLAS, !save);
        EXPECT_EQ(Retrieved(), withZip(zoneNames()));
        QStringList zoneLines;
        for (const QString &Z : zoneNames())
            zoneLines << "PROCESSING Zone: " + Z;
        EXPECT_EQ(ZoneLines(), zoneLines);
        EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty());
        FLog.Clear();
    }
}

// Over four connections the zones come side by side, and the log and the catalog folder are
// as when they come one by one.
TEST_F(CatalogArchives, ATLAS2ZonesComeOverFourConnectionsInTheirOrder)
{
    AddZones();
    Connect();
    FPackages->FetchAheadOver(3);
    test::TDialogScript dialogs;

    ASSERT_TRUE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));

    QStringList expected;
    QStringList zoneLines;
    for (const QString &Z : zoneNames()) {
        expected << Z << Z + "/" + Z + "a.rc2";
        zoneLines << "PROCESSING Zone: " + Z;
    }
    expected.sort();
    EXPECT_EQ(HostTree(FDrive.Host("CAT/ATLAS")), expected);
    EXPECT_EQ(FDrive.ReadFile("CAT/ATLAS/345/345a.rc2"), "zone 345");
    EXPECT_EQ(ZoneLines(), zoneLines);
    QStringList sorted = Retrieved();
    sorted.sort();
    EXPECT_EQ(sorted, withZip(zoneNames())) << "each zone fetched once";
    QSet<QString> connections;
    for (const QString &line : Server().commandLog())
        if (line.section(' ', 1, 1) == "RETR")
            connections << line.section(' ', 0, 0);
    EXPECT_EQ(connections.size(), 4);
    // The run is over, and its clean-up lets go of the early fetches: nothing stays behind.
    FState.Ahead.reset();
    FPackages.reset();
    FCatalogs.reset();
    EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty()) << HostTree(FDrive.Host("TMP")).join(' ').toStdString();
}

// The whole run's bar and speed take the zones of all four connections as they come, on a link
// that needs about a second for them: the bar rises during the zones and never goes back, and
// the speed is of every byte that came.
TEST_F(CatalogArchives, ATLAS2ProgressCountsTheZonesOfEveryConnection)
{
    qint64 zoneBytes = 0;
    for (const QString &Z : zoneNames()) {
        const FixtureEntry data = FixtureEntry::filled(Z + "/" + Z + "a.rc2", 40000);
        zoneBytes += QFileInfo(FDist.addPackage({Z + ".zip", kAtlasServer, {data}})).size();
    }
    FtpsServerOptions link;
    link.rateBytesPerSecond = 1000000; // shared by the four connections
    Connect(link);
    FPackages->FetchAheadOver(3);
    test::TDialogScript dialogs;
    QElapsedTimer timer;
    timer.start();
    FState.Meter.Start({{"ZVOATLAS2", zoneBytes}}, &FHost);
    FState.Meter.BeginItem("ZVOATLAS2");
    const qsizetype before = FHost.Progresses.size();

    ASSERT_TRUE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));

    const QList<TRunProgress> during = FHost.Progresses.mid(before);
    FState.Meter.EndItem();
    const double seconds = double(timer.elapsed()) / 1000.0;
    qint64 last = 0;
    for (const TRunProgress &p : during) {
        EXPECT_GE(p.Done, last) << "the bar went back";
        EXPECT_LE(p.Done, zoneBytes);
        last = p.Done;
    }
    EXPECT_GT(last, zoneBytes / 2) << "the bar moved with one connection only";
    // Every zone's bytes are in the speed, whichever connection brought them (one connection
    // alone brings about a quarter).
    EXPECT_GT(FState.Meter.Progress().BytesPerSecond * seconds, 0.9 * double(zoneBytes));
    EXPECT_EQ(FState.Meter.Progress().Percent(), 100);
}

// A Stop while zone 120 is fetched: the zones before it are complete, zone 120 has lost its
// old data files, the later zones are untouched, and no error box follows the Stop.
TEST_F(CatalogArchives, ATLAS2StoppedWhileAZoneIsFetched)
{
    AddZones();
    FDrive.WriteFile("CAT/ATLAS/120/old.rc2", "old 120");
    FDrive.WriteFile("CAT/ATLAS/135/old.rc2", "old 135");
    Connect();
    FHost.OnProcessMessages = [this](int) {
        if (FState.XferPreString == "Downloading: 120.zip")
            FState.Abort = true;
    };
    test::TDialogScript dialogs;

    EXPECT_FALSE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));

    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << dialogs.MessageTexts().join('|').toStdString();
    EXPECT_EQ(ZoneLines().last(), "PROCESSING Zone: 120");
    QStringList expected;
    for (const QString &Z : zoneNames().mid(0, 8))
        expected << Z << Z + "/" + Z + "a.rc2";
    expected << "120" << "135" << "135/old.rc2";
    expected.sort();
    EXPECT_EQ(HostTree(FDrive.Host("CAT/ATLAS")), expected);
    EXPECT_EQ(FDrive.ReadFile("CAT/ATLAS/105/105a.rc2"), "zone 105");
    EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty());
}

// A zone archive that cannot be extracted ends the download at that zone; a hostile one
// writes nothing outside the catalog folder.
TEST_F(CatalogArchives, ATLAS2StopsAtADamagedOrHostileZone)
{
    struct Case {
        const char *what;
        QList<FixtureEntry> entries; // of 045.zip; empty: not a ZIP archive at all
    };
    for (const Case &c : {Case{"not an archive", {}},
                          Case{"climbs out", {{"../../escaped.rc2", "evil"}}},
                          Case{"absolute", {{"/abs.rc2", "evil"}}}}) {
        SCOPED_TRACE(c.what);
        AddZones();
        QDir(FDrive.Host("CAT")).removeRecursively();
        if (c.entries.isEmpty())
            FDist.addFile(kAtlasServer, "045.zip", "PK\x03\x04 this is no archive");
        else
            FDist.addPackage({"045.zip", kAtlasServer, c.entries});
        Connect();
        test::TDialogScript dialogs;
        dialogs.Press("OK");

        EXPECT_FALSE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));

        EXPECT_EQ(dialogs.MessageTexts(), QStringList({"ERROR: 045.zip"}));
        EXPECT_EQ(ZoneLines().last(), "PROCESSING Zone: 045");
        EXPECT_EQ(HostTree(FDrive.Host("CAT/ATLAS")),
                  QStringList({"000", "000/000a.rc2", "015", "015/015a.rc2", "030", "030/030a.rc2"}));
        // Nothing landed beside the catalog, on the drive or at the host's root.
        EXPECT_EQ(HostTree(FDrive.Host("CAT")).filter("escaped") + HostTree(FDrive.HostRoot()).filter("abs.rc2"),
                  QStringList());
        EXPECT_FALSE(QFileInfo::exists("/abs.rc2"));
        EXPECT_TRUE(HostTree(FDrive.Host("TMP")).isEmpty());
        FLog.Clear();
    }
}

TEST_F(CatalogArchives, UCAC4CopiesTheIndexAndInstallsTheArchives)
{
    AddUcac4();
    FDrive.WriteFile("CAT/UCAC4/u4b/z001", "an old data file");
    FDrive.WriteFile("CAT/UCAC4/u4b/old.dat", "an old data file");
    FDrive.WriteFile("CAT/UCAC4/u4b/sub/keep.dat", "kept");
    Connect();
    FCatalogs->SetSaveUCAC4(true);
    test::TDialogScript dialogs;

    ASSERT_TRUE(FCatalogs->DownloadUCAC4(kUcacServer, kUcacDir));

    QStringList expected{"u4b", "u4b/sub", "u4b/sub/keep.dat", "u4i", "u4i/u4hpm.dat",
                         "u4i/u4index.unf", "ZIPFILES"};
    for (const QString &name : TUCAC4Download::ArchiveNames())
        expected << "u4b/" + name.mid(4, 7) << "ZIPFILES/" + name;
    expected.sort();
    EXPECT_EQ(HostTree(FDrive.Host("CAT/UCAC4")), expected);
    EXPECT_EQ(FDrive.ReadFile("CAT/UCAC4/u4b/100-150"), "u4b_100-150.zip");
    EXPECT_EQ(FDrive.ReadFile("CAT/UCAC4/u4i/u4index.unf"), "index");
    EXPECT_FALSE(FState.NoZIPUCAC4);
    EXPECT_EQ(TextsWithoutDisconnect().filter("PROCESSING"),
              QStringList({SP3 + "PROCESSING u4i directory", SP3 + "PROCESSING u4b directory"}));
    QStringList retrieved = Retrieved();
    EXPECT_EQ(retrieved.mid(2), TUCAC4Download::ArchiveNames());
    const QStringList log = Server().commandLog();
    // The server paths go as given, doubled slash and all (later requests use its answer).
    EXPECT_EQ(log.filter("CWD /STARCATS/UCAC4//"),
              QStringList({"1 CWD /STARCATS/UCAC4//u4i", "1 CWD /STARCATS/UCAC4//u4b"}));
}

// A Stop during the index copy still reaches the archives, where the package installer
// gives up at once.
TEST_F(CatalogArchives, UCAC4StoppedDuringTheIndex)
{
    AddUcac4();
    Connect();
    FHost.OnProcessMessages = [this](int) { FState.Abort = true; };
    test::TDialogScript dialogs; // the index file the Stop broke off gets no error box

    EXPECT_FALSE(FCatalogs->DownloadUCAC4(kUcacServer, kUcacDir));

    EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.MessageTexts().join('|').toStdString();
    EXPECT_EQ(TextsWithoutDisconnect().mid(TextsWithoutDisconnect().indexOf(SP3 + "PROCESSING u4b directory")),
              QStringList({SP3 + "PROCESSING u4b directory", SP6 + "ERROR with u4b zip files"}));
    EXPECT_EQ(Retrieved().size(), 1);
}

// The save folder cannot be made (a file stands in its place): Yes goes on without keeping
// the archives, No stops with a log line.
TEST_F(CatalogArchives, ASaveFolderThatCannotBeMadeAsksWhetherToGoOn)
{
    struct Case {
        bool ucac4;
        const char *answer;
        bool result;
        QString lastLine;
    };
    const QString goOn = SP3 + "The installation will continue without saving the ZIP files";
    for (const Case &c : {Case{false, "No", false, SP3 + "ZVOATLAS2 installation stopped: NoZIPATLAS = True"},
                          Case{false, "Yes", true, goOn},
                          Case{true, "No", false, SP3 + "UCAC4 installation stopped: NoZIPUCAC4 = True"},
                          Case{true, "Yes", true, goOn}}) {
        SCOPED_TRACE(std::string(c.ucac4 ? "UCAC4 " : "ATLAS2 ") + c.answer);
        c.ucac4 ? AddUcac4() : AddZones();
        QDir(FDrive.Host("CAT")).removeRecursively();
        FDrive.WriteFile(c.ucac4 ? "CAT/UCAC4/ZIPFILES" : "CAT/ATLAS/ZIPFILES", "a file");
        Connect();
        FCatalogs->SetSaveATLAS(true);
        FCatalogs->SetSaveUCAC4(true);
        test::TDialogScript dialogs;
        dialogs.Press(c.answer);

        const bool result = c.ucac4 ? FCatalogs->DownloadUCAC4(kUcacServer, kUcacDir)
                                    : FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir);

        EXPECT_EQ(result, c.result);
        ASSERT_EQ(dialogs.Messages().size(), 1);
        const TMessageRequest &box = dialogs.Messages()[0];
        EXPECT_EQ(box.Text, "Could not create ZIP save directory\nContinue without saving ZIP files?");
        EXPECT_EQ(box.Captions, QStringList({"Yes", "No"}));
        EXPECT_EQ(box.DefaultButton, TMsgDlgBtn::mbYes);
        const QStringList texts = TextsWithoutDisconnect();
        ASSERT_GE(texts.size(), 2);
        EXPECT_EQ(texts.mid(0, 2), QStringList({"Could not create ZIP save directory", c.lastLine}));
        EXPECT_EQ(c.ucac4 ? FState.NoZIPUCAC4 : FState.NoZIPATLAS, c.result); // No leaves it as it was
        EXPECT_EQ(Retrieved().isEmpty(), !c.result);
        FLog.Clear();
    }
}

TEST_F(CatalogArchives, ATemporaryFolderThatCannotBeMadeStopsBoth)
{
    FDrive.WriteFile("BLOCK", "a file where the folder's parent would be");
    Connect();
    FState.TmpDLDir = "C:\\BLOCK\\TMP\\";
    test::TDialogScript dialogs;
    dialogs.Press("OK").Press("OK");

    EXPECT_FALSE(FCatalogs->DownloadATLAS2(kAtlasServer, kAtlasDir));
    EXPECT_FALSE(FCatalogs->DownloadUCAC4(kUcacServer, kUcacDir));

    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList(2, "Could not find/create temporary download directory"));
    EXPECT_TRUE(Retrieved().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("CAT")));
}

// A connection the server closed while nobody used it is found closed when the index folder is
// entered: UCAC4 connects again at once, with no repeat to wait for, and goes on.
TEST_F(CatalogArchives, UCAC4GoesOnAfterAConnectionTheServerClosed)
{
    AddUcac4();
    FtpsServerOptions idle;
    idle.idleTimeoutSeconds = 0.3;
    Connect(idle);
    ASSERT_TRUE(Server().waitForLogLine("1 CLOSE"));
    test::TDialogScript dialogs;

    EXPECT_TRUE(FCatalogs->DownloadUCAC4(kUcacServer, kUcacDir));

    const QStringList texts = TextsWithoutDisconnect();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.mid(0, 2),
              QStringList({SP3 + "PROCESSING u4i directory", SP3 + "PROCESSING u4b directory"}));
    EXPECT_EQ(Server().commandCount("CONNECT"), 2);
    EXPECT_TRUE(FClient->Connected());
}
