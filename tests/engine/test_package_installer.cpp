// The package installer against the FTPS test server on a temp drive: packages fetched and
// extracted record by record, the boxes of an empty folder and a missing name, the copy of a
// file that is no archive, the temp folder and the extraction's progress text, the round trips
// a package costs and the package fetched ahead, with the whole run's progress of it.
#include "DialogScript.h"
#include "Drives.h"
#include "PackageInstallerFixture.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>

using namespace zvo;
using pkgtest::PackageInstaller;
using pkgtest::readHost;
using zvo::test::HostTree;

TEST_F(PackageInstaller, InstallsTheSelectedRecordsOfACategoryInListOrder)
{
    FDist.addPackage({"Docs.zip", "/ZVODL/Docs/",
                      {{"readme.txt", "read me"},
                       {"Help/", {}},
                       {"Help/Deep/guide.chm", "guide"},
                       FixtureEntry::filled("Data/big.bin", 300000)}});
    FDist.addPackage({"SSL.zip", "/ZVODL/Common/", {{"libssl.so", "ssl"}}});
    FDist.addPackage({"Skipped.zip", "/ZVODL/Common/", {{"skipped.txt", "no"}}});
    FDist.addPackage({"Other.zip", "/ZVODL/Common/", {{"other.txt", "no"}}});
    AddRecord("COMMON", "Docs.zip", "/ZVODL/Docs/", "C:\\ZVO\\Docs\\");
    AddRecord("Other", "Other.zip", "/ZVODL/Common/", "C:\\ZVO\\Other\\");
    AddRecord("common", "Skipped.zip", "/ZVODL/Common/", "C:\\ZVO\\Skipped\\", false);
    AddRecord("Common", "ssl.ZIP", "/ZVODL/Common/", "C:\\ZVO\\Programs\\");
    Connect();

    ASSERT_TRUE(FInstaller->InstallCategory("Common"));

    EXPECT_EQ(Texts(), QStringList({"PROCESSING: DOCS.ZIP",
                                    SP6 + "Downloading:Docs.zip",
                                    SP6 + "Direct Extract to C:\\ZVO\\Docs\\",
                                    "PROCESSING: SSL.ZIP",
                                    SP6 + "Downloading:SSL.zip",
                                    SP6 + "Direct Extract to C:\\ZVO\\Programs\\"}));
    EXPECT_EQ(Retrieved(), QStringList({"Docs.zip", "SSL.zip"}));
    EXPECT_EQ(HostTree(FDrive.Host("ZVO")),
              QStringList({"Docs", "Docs/Data", "Docs/Data/big.bin", "Docs/Help",
                           "Docs/Help/Deep", "Docs/Help/Deep/guide.chm", "Docs/readme.txt",
                           "Programs", "Programs/libssl.so"}));
    EXPECT_EQ(FDrive.ReadFile("ZVO/Docs/Help/Deep/guide.chm"), "guide");
    EXPECT_TRUE(SameAsFiller(FDrive.Host("ZVO/Docs/Data/big.bin"), "Data/big.bin", 300000));
    EXPECT_TRUE(TempTree().isEmpty()); // the downloaded files are cleared after the category
    EXPECT_TRUE(FState.CheckSSL);
    EXPECT_EQ(FState.XferPreString, "Downloading: SSL.zip");
    EXPECT_EQ(FState.CurFileSize, double(QFileInfo(FDist.hostPathOf("/ZVODL/Common/", "SSL.zip")).size()));
    EXPECT_TRUE(FHost.StatusTexts.contains(" Unzipping big.bin (0.0%)"));
    EXPECT_TRUE(FHost.StatusTexts.contains(" Unzipping big.bin (100.0%)"));
    EXPECT_TRUE(FHost.StatusTexts.contains(" Unzipping guide.chm (100.0%)"));
    ExpectLogFileComplete();

    // A later category without the secure-transport package clears the flag.
    ASSERT_TRUE(FInstaller->InstallCategory("Other"));
    EXPECT_FALSE(FState.CheckSSL);
    EXPECT_EQ(FDrive.ReadFile("ZVO/Other/other.txt"), "no");
}

TEST_F(PackageInstaller, ACategoryWithNothingSelectedTouchesNoServer)
{
    AddRecord("Pkg", "Docs.zip", "/ZVODL/Docs/", FDest, false);
    NoServer(); // any listing or download would raise "Not connected"
    for (const char *category : {"Pkg", "NoSuchCategory"}) {
        SCOPED_TRACE(category);
        EXPECT_TRUE(FInstaller->InstallCategory(category));
    }
    EXPECT_TRUE(FLog.IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO")));
}

TEST_F(PackageInstaller, AnEmptyServerFolderShowsNoFilesAndFails)
{
    FDist.addFolder("/ZVODL/Empty/");
    AddRecord("Pkg", "Docs.zip", "/ZVODL/Empty/", FDest);
    Connect();
    test::TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.Messages()[0].Text, SP3 + "NO FILES IN /ZVODL/Empty/");
    EXPECT_EQ(dialogs.Messages()[0].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs.Messages()[0].Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    EXPECT_EQ(Texts(), QStringList({"PROCESSING: DOCS.ZIP"}));
    EXPECT_EQ(FState.CurFileSize, 0);
}

// Names are matched without regard to case and saved under the server's own spelling; a
// missing one is shown and passed over; the saved copies land in the caller's folder.
TEST_F(PackageInstaller, DownloadsEveryNameFoundAndKeepsCopiesWhenAsked)
{
    FDist.addPackage({"z001.zip", "/STARCATS/UCAC4/", {{"z001", "zone 1"}}});
    FDist.addPackage({"Z003.ZIP", "/STARCATS/UCAC4/", {{"z003", "zone 3"}}});
    QDir().mkpath(FDrive.Host("CAT/ZIPFILES"));
    Connect();
    test::TDialogScript dialogs;
    dialogs.Press("OK");

    const QString dest = "C:\\CAT\\u4b\\";
    ASSERT_TRUE(FInstaller->DownloadAndInstall("/STARCATS/UCAC4/", dest,
                                               {"Z001.zip", "z002.zip", "z003.zip"}, true,
                                               "C:\\CAT\\ZIPFILES"));

    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList({SP6 + "z002.zip NOT FOUND IN /STARCATS/UCAC4/"}));
    EXPECT_EQ(Texts(), QStringList({SP6 + "Downloading:z001.zip",
                                    SP6 + "Copying: C:\\TMP\\z001.zip to C:\\CAT\\ZIPFILES\\",
                                    SP6 + "Direct Extract to " + dest,
                                    SP6 + "Downloading:Z003.ZIP",
                                    SP6 + "Copying: C:\\TMP\\Z003.ZIP to C:\\CAT\\ZIPFILES\\",
                                    SP6 + "Direct Extract to " + dest}));
    EXPECT_EQ(HostTree(FDrive.Host("CAT")), QStringList({"ZIPFILES", "ZIPFILES/Z003.ZIP",
                                                     "ZIPFILES/z001.zip", "u4b", "u4b/z001",
                                                     "u4b/z003"}));
    EXPECT_EQ(FDrive.ReadFile("CAT/ZIPFILES/Z003.ZIP"),
              readHost(FDist.hostPathOf("/STARCATS/UCAC4/", "Z003.ZIP")));
    EXPECT_EQ(FDrive.ReadFile("CAT/u4b/z003"), "zone 3");
    EXPECT_EQ(TempTree(), QStringList({"Z003.ZIP"})); // only the last download lies there
    ExpectLogFileComplete();
}

TEST_F(PackageInstaller, ASaveFolderThatCannotTakeTheCopyFailsTheName)
{
    FDist.addPackage({"z001.zip", "/STARCATS/UCAC4/", {{"z001", "zone 1"}}});
    Connect();

    EXPECT_FALSE(FInstaller->DownloadAndInstall("/STARCATS/UCAC4/", FDest, {"z001.zip"}, true,
                                                "C:\\CAT\\NoSuchFolder\\"));

    EXPECT_EQ(Texts(),
              QStringList({SP6 + "Downloading:z001.zip",
                           SP6 + "Copying: C:\\TMP\\z001.zip to C:\\CAT\\NoSuchFolder\\",
                           SP9 + "Error Copying z001.zip to C:\\CAT\\NoSuchFolder\\",
                           SP9 + "Exception: The file could not be copied to "
                                 "C:\\CAT\\NoSuchFolder\\z001.zip"}));
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO")));
}

// A file that is no archive is copied instead, when it is new or newer than the one there.
TEST_F(PackageInstaller, AFileThatIsNoArchiveIsCopiedNewerOnly)
{
    FDist.addFile("/ZVODL/Notes/", "Notes.txt", "fresh notes");
    AddRecord("Pkg", "notes.txt", "/ZVODL/Notes/", FDest);
    struct Case {
        const char *what;
        QDateTime existing; // invalid: no file there
        bool copied;
    } const cases[] = {
        {"new", QDateTime(), true},
        {"older there", QDateTime(QDate(2001, 1, 1), QTime(0, 0)), true},
        {"newer there", QDateTime::currentDateTime().addDays(1), false},
    };
    Connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FLog.Clear();
        QDir(FDrive.Host("ZVO")).removeRecursively();
        if (c.existing.isValid()) {
            FDrive.WriteFile("ZVO/Dest/Notes.txt", "kept notes");
            ASSERT_TRUE(SetFileLastWriteTime(FDest + "Notes.txt", c.existing));
        }

        ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

        QStringList expected = {"PROCESSING: NOTES.TXT",
                                SP6 + "Downloading:Notes.txt",
                                SP6 + "Direct Extract to " + FDest,
                                SP9 + "Error extracting C:\\TMP\\Notes.txt to " + FDest,
                                SP9 + "Exception: Cannot open the ZIP archive C:\\TMP\\Notes.txt: "
                                      "Not a zip archive",
                                "Copying (Newer only) to " + FDest};
        if (c.copied)
            expected << SP6 + "Copying Notes.txt";
        expected << SP3 + "Success";
        EXPECT_EQ(Texts(), expected);
        EXPECT_EQ(FDrive.ReadFile("ZVO/Dest/Notes.txt"), c.copied ? "fresh notes" : "kept notes");
        EXPECT_EQ(HostTree(FDrive.Host("ZVO")), QStringList({"Dest", "Dest/Notes.txt"}));
        EXPECT_TRUE(TempTree().isEmpty());
    }
    ExpectLogFileComplete();
}

// Files lying in the temp folder are copied newer-only, ZIP files passed over; with
// sub-folders there the whole tree goes to a destination that is missing or older.
TEST_F(PackageInstaller, CopyFromTempDirCopiesFilesOrTheWholeTree)
{
    NoServer();
    FDrive.WriteFile("TMP/b.txt", "b");
    FDrive.WriteFile("TMP/pack.ZIP", "z");
    ASSERT_TRUE(FInstaller->CopyFromTempDir(FDest + "Files\\"));
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest/Files")), QStringList({"b.txt"}));
    EXPECT_EQ(Texts(), QStringList({SP6 + "Copying b.txt"}));

    FLog.Clear();
    FDrive.WriteFile("TMP/Sub/Deep/a.txt", "a");
    ASSERT_TRUE(FInstaller->CopyFromTempDir(FDest + "Tree\\"));
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest/Tree")),
              QStringList({"Sub", "Sub/Deep", "Sub/Deep/a.txt", "b.txt"}));
    EXPECT_EQ(Texts(), QStringList({SP6 + "Copying directory to " + FDest + "Tree\\"}));
    EXPECT_EQ(TempTree(), QStringList({"Sub", "Sub/Deep", "Sub/Deep/a.txt", "b.txt"}));
}

// The temp folder is emptied completely before a category, sub-folders and hidden files too.
TEST_F(PackageInstaller, TheTempFolderIsEmptiedBeforeACategory)
{
    FDrive.WriteFile("TMP/One/a.txt", "a");
    FDrive.WriteFile("TMP/Two/Deep/b.txt", "b");
    FDrive.WriteFile("TMP/Three/.hidden", "h");
    FDrive.WriteFile("TMP/left.zip", "z");
    FDrive.WriteFile("TMP/.part", "p");
    NoServer();

    EXPECT_TRUE(FInstaller->InstallCategory("Nothing"));

    EXPECT_TRUE(TempTree().isEmpty()) << TempTree().join(' ').toStdString();
}

// A blank temp folder setting or a drive root is refused before anything is deleted.
TEST_F(PackageInstaller, ATempFolderThatIsNoFolderIsNeverEmptied)
{
    // A relative path would be taken from the current folder: keep that on the drive too.
    const QString oldCurrent = QDir::currentPath();
    const QString oldWinCurrent = GetCurrentDir();
    FDrive.WriteFile("Cur/canary.txt", "c");
    FDrive.WriteFile("Cur/Sub/canary.txt", "c");
    FDrive.WriteFile("root.txt", "r");
    ASSERT_TRUE(SetCurrentDir("C:\\Cur\\"));
    ASSERT_TRUE(QDir::setCurrent(FDrive.Host("Cur")));
    NoServer();
    const QStringList before = HostTree(FDrive.HostRoot());
    for (const char *tmp : {"", "   ", "C:\\", "C:", "c:\\"}) {
        SCOPED_TRACE(tmp);
        FState.TmpDLDir = tmp;
        EXPECT_THROW(FInstaller->EmptyTempDir(), EZVOError);
        EXPECT_THROW(FInstaller->ClearTempFiles(), EZVOError);
        EXPECT_THROW(FInstaller->InstallCategory("Nothing"), EZVOError);
        EXPECT_EQ(HostTree(FDrive.HostRoot()), before);
    }
    SetCurrentDir(oldWinCurrent);
    QDir::setCurrent(oldCurrent);
}

TEST_F(PackageInstaller, ZipProgressShowsTheStartAndEndOfEachEntry)
{
    NoServer();
    struct Case {
        const char *name;
        qint64 position, size;
        const char *text; // nullptr: no update
    } const cases[] = {
        {"Data/readme.txt", 0, 1000, " Unzipping readme.txt (0.0%)"},
        {"Data\\Deep\\c.bin", 50, 1000, " Unzipping c.bin (5.0%)"},
        {"a.txt", 100, 1000, " Unzipping a.txt (10.0%)"},
        {"a.txt", 101, 1000, nullptr},
        {"a.txt", 500, 1000, nullptr},
        {"a.txt", 899, 1000, nullptr},
        {"a.txt", 900, 1000, " Unzipping a.txt (90.0%)"},
        {"a.txt", 999, 1000, " Unzipping a.txt (99.9%)"},
        {"a.txt", 9995, 10000, nullptr},
        {"a.txt", 1000, 1000, " Unzipping a.txt (100.0%)"},
        {"a.txt", 0, 0, nullptr},
        {"big.bin", 2000000000, 3000000000LL, nullptr},
        {"big.bin", 2990000000LL, 3000000000LL, " Unzipping big.bin (99.7%)"},
        {"big.bin", 2999999999LL, 3000000000LL, nullptr},
        {"big.bin", 3000000000LL, 3000000000LL, " Unzipping big.bin (100.0%)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.position << "/" << c.size);
        FHost.StatusTexts.clear();
        FHost.ProcessCalls = 0;
        EXPECT_TRUE(FInstaller->ZipProgress(c.name, c.position, c.size));
        EXPECT_EQ(FHost.StatusTexts, c.text ? QStringList({c.text}) : QStringList());
        EXPECT_EQ(FHost.ProcessCalls, c.text ? 1 : 0);
    }
    // Stop asks the extraction to end, whether or not the panel changed.
    FState.Abort = true;
    EXPECT_FALSE(FInstaller->ZipProgress("a.txt", 0, 1000));
    EXPECT_FALSE(FInstaller->ZipProgress("a.txt", 500, 1000));
    EXPECT_FALSE(FInstaller->ZipProgress("a.txt", 0, 0));
}

// Round trips are what a far link costs: a category's folder is entered and listed once, and
// each package then costs its transfer alone (EPSV, RETR): no size query, no change of folder.
TEST_F(PackageInstaller, EachPackageOfAListedFolderCostsItsTransferAlone)
{
    const int packages = 6;
    for (int i = 0; i < packages; ++i) {
        const QString zip = QString("P%1.zip").arg(i);
        FDist.addPackage({zip, "/ZVODL/Pkg/", {{QString("p%1.txt").arg(i), "p"}}});
        AddRecord("Pkg", zip, "/ZVODL/Pkg/", FDest);
    }
    Connect();
    const int before = int(Server().commandLog().size());

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    QStringList commands;
    for (const QString &line : Server().commandLog().mid(before)) {
        const QString word = line.section(' ', 1, 1);
        if (word != "SENT" && word != "CONNECT" && word != "CLOSE") // events, not commands
            commands << word;
    }
    // The folder: CWD, and a listing (EPSV, TYPE A, MLSD, then TYPE I for the first file).
    const int folderBudget = 5;
    const int perPackageBudget = 2;
    EXPECT_LE(commands.size(), folderBudget + packages * perPackageBudget)
        << commands.join(' ').toStdString();
    EXPECT_EQ(commands.count("RETR"), packages);
    EXPECT_EQ(commands.count("MLSD") + commands.count("LIST"), 1);
    EXPECT_EQ(commands.count("SIZE"), 0) << "the listing gives the sizes";
    EXPECT_LE(commands.count("CWD"), 1);
}

namespace {

// The connection (its number in the server's log) each package was fetched over.
QMap<QString, QString> RetrievedOver(const QStringList &Log)
{
    QMap<QString, QString> over;
    for (const QString &line : Log)
        if (line.section(' ', 1, 1) == "RETR")
            over.insert(line.section(' ', 2).section('/', -1), line.section(' ', 0, 0));
    return over;
}

} // namespace

// While one package is fetched and extracted the next is fetched over a second connection; the
// log reads as if each had come in its turn.
TEST_F(PackageInstaller, TheNextPackageIsFetchedAheadOverASecondConnection)
{
    QList<int> rows;
    for (int i = 0; i < 3; ++i) {
        const QString zip = QString("P%1.zip").arg(i);
        FDist.addPackage({zip, "/ZVODL/Pkg/", {FixtureEntry::filled(QString("p%1.bin").arg(i), 200000)}});
        AddRecord("Pkg", zip, "/ZVODL/Pkg/", FDest);
        rows << i;
    }
    Connect();
    FInstaller->SetRunOrder(rows);

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    const QMap<QString, QString> over = RetrievedOver(Server().commandLog());
    // Every other package comes early, so both connections are at work.
    EXPECT_EQ(over.value("P0.zip"), "1");
    EXPECT_EQ(over.value("P1.zip"), "2");
    EXPECT_EQ(over.value("P2.zip"), "1");
    EXPECT_EQ(Server().commandCount("RETR"), 3) << "each package fetched once";
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << QString("PROCESSING: P%1.ZIP").arg(i) << SP6 + QString("Downloading:P%1.zip").arg(i)
                 << SP6 + "Direct Extract to " + FDest;
    EXPECT_EQ(TextsWithoutDisconnect(), expected);
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"p0.bin", "p1.bin", "p2.bin"}));
    EXPECT_TRUE(TempTree().filter(QRegularExpression("\\.zip$", QRegularExpression::CaseInsensitiveOption)).isEmpty());
}

// The package fetched ahead moves the whole run's bar while it comes, so its turn goes on from
// where the bar is; the bar never goes back and ends full.
TEST_F(PackageInstaller, APackageFetchedAheadMovesTheBarBeforeItsTurn)
{
    QList<TRunItem> items;
    for (int i = 0; i < 2; ++i) {
        const QString zip = QString("P%1.zip").arg(i);
        const QString host = FDist.addPackage(
            {zip, "/ZVODL/Pkg/", {FixtureEntry::filled(QString("p%1.bin").arg(i), 300000)}});
        AddRecord("Pkg", zip, "/ZVODL/Pkg/", FDest);
        items.append({zip, QFileInfo(host).size()});
    }
    FtpsServerOptions link;
    link.rateBytesPerSecond = 1000000; // the two side by side for a while
    Connect(link);
    FInstaller->SetRunOrder({0, 1});
    FState.Meter.Start(items, &FHost);

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(RetrievedOver(Server().commandLog()).value("P1.zip"), "2") << "fetched ahead";
    qint64 last = 0;
    qint64 atFirstEnd = -1;
    for (const TRunProgress &p : FHost.Progresses) {
        EXPECT_GE(p.Done, last) << "the bar went back";
        last = p.Done;
        if (p.ItemsDone == 1 && atFirstEnd < 0)
            atFirstEnd = p.Done;
    }
    EXPECT_GT(atFirstEnd, items[0].Bytes) << "P1's bytes came before its turn";
    EXPECT_EQ(last, items[0].Bytes + items[1].Bytes);
}

// The two connections share what they listed: a folder the early fetch listed is not listed
// again in its turn, nor the other way round.
TEST_F(PackageInstaller, AFolderIsListedOnceWhicheverConnectionComesToItFirst)
{
    const int folders = 4;
    QList<int> rows;
    for (int i = 0; i < folders; ++i) {
        const QString zip = QString("P%1.zip").arg(i), dir = QString("/ZVODL/F%1/").arg(i);
        for (const QString &name : {zip, QString("Q%1.zip").arg(i)}) {
            FDist.addPackage({name, dir, {{name + ".txt", "p"}}});
            AddRecord("Pkg", name, dir, FDest);
            rows << int(rows.size());
        }
    }
    Connect();
    FInstaller->SetRunOrder(rows);

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(Server().commandCount("RETR"), 2 * folders);
    EXPECT_EQ(Server().commandCount("MLSD") + Server().commandCount("LIST"), folders);
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")).size(), 2 * folders);
}

// The early fetch fails: the package comes in its turn as any other, with the turn's repeats.
// A Stop while the early fetch goes on ends it too, and nothing of it is left.
TEST_F(PackageInstaller, AnEarlyFetchThatFailsOrIsStoppedLeavesTheTurnAsItWas)
{
    QList<int> rows;
    FDist.addPackage({"Small.zip", "/ZVODL/Pkg/", {{"small.txt", "s"}}});
    AddRecord("Pkg", "Small.zip", "/ZVODL/Pkg/", FDest);
    FDist.addPackage({"Big.zip", "/ZVODL/Pkg/", {FixtureEntry::filled("big.bin", 1000000)}});
    AddRecord("Pkg", "Big.zip", "/ZVODL/Pkg/", FDest);
    FtpsServerOptions dropOnce;
    dropOnce.dropAfterBytes = 100000;
    dropOnce.dropTimes = 1; // the early fetch of Big.zip
    Connect(dropOnce);
    FInstaller->SetRunOrder({0, 1});

    ASSERT_TRUE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(RetrievedOver(Server().commandLog()).value("Big.zip"), "1") << "fetched in its turn";
    EXPECT_TRUE(TextsWithoutDisconnect().filter("trying again").isEmpty());
    EXPECT_EQ(QFileInfo(FDrive.Host("ZVO/Dest/big.bin")).size(), 1000000);

    // Stopped: the early fetch of a slow package is broken off with the turn before it.
    FLog.Clear();
    QDir(FDrive.Host("ZVO/Dest")).removeRecursively();
    FtpsServerOptions slow;
    slow.slowDataMs = 200; // about 5 s for Big.zip unless stopped
    Connect(slow);
    FInstaller->SetRunOrder({0, 1});
    FHost.OnProcessMessages = [this](int) {
        if (Texts().contains("PROCESSING: BIG.ZIP"))
            FState.Abort = true;
    };
    QElapsedTimer timer;
    timer.start();

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO/Dest/big.bin")));
    EXPECT_TRUE(TempTree().filter("Big.zip", Qt::CaseInsensitive).isEmpty())
        << TempTree().join('\n').toStdString();
    FState.Abort = false;
}
