// The package installer's failures, each with its exact log lines: archives that cannot be
// extracted (damaged, hostile names, links) with nothing written outside the destination,
// destinations that cannot be made or written, a full disk, a dropped connection and Stop.
#include "PackageInstallerFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <unistd.h>

using namespace zvo;
using pkgtest::PackageInstaller;
using pkgtest::TZipItem;
using pkgtest::readHost;
using zvo::test::HostTree;
using pkgtest::writeHost;
using pkgtest::writeZip;

// An archive that cannot be extracted fails its record: the two error lines, no copy, no
// "Success", and nothing written where a hostile name points.
TEST_F(PackageInstaller, AnArchiveThatFailsToExtractFailsItsRecord)
{
    const QByteArray data = FixtureDistribution::filler("stored", 0, 100000);
    enum TMangle { Intact, Damage, Truncate, NoArchive };
    struct Case {
        const char *name;
        QList<TZipItem> entries;
        QString reason;      // in the "Exception: " line
        QStringList inDest;  // what the destination holds afterwards
        QStringList landing; // drive-relative paths a refused entry would have made
        TMangle mangle;      // damage: a byte of the stored entry flipped
    };
    const QStringList none;
    const QString climbs = "climbs with \"..\"";
    const QList<Case> cases = {
        {"parent", {{"ok.txt", "ok"}, {"../evil.txt", "x"}}, climbs, none, {"ZVO/evil.txt"}, Intact},
        {"parent-backslash", {{"..\\evil.txt", "x"}}, climbs, none, {"ZVO/evil.txt"}, Intact},
        {"deep-parent", {{"a/../../evil.txt", "x"}}, climbs, none, {"ZVO/evil.txt"}, Intact},
        {"deep-parent-backslash", {{"a\\..\\..\\evil.txt", "x"}}, climbs, none,
         {"ZVO/evil.txt"}, Intact},
        {"absolute", {{"/evil.txt", "x"}}, "absolute path", none, {"evil.txt"}, Intact},
        {"absolute-backslash", {{"\\evil.txt", "x"}}, "absolute path", none, {"evil.txt"}, Intact},
        {"drive", {{"C:/evil.txt", "x"}}, "drive or stream name", none, {"evil.txt"}, Intact},
        {"drive-backslash", {{"C:\\evil.txt", "x"}}, "drive or stream name", none, {"evil.txt"},
         Intact},
        {"symlink", {{"link", "../../", false, true}, {"link/evil.txt", "x"}}, "symbolic link",
         none, {"evil.txt", "ZVO/Dest/link"}, Intact},
        {"damaged", {{"first.txt", "first"}, {"data.bin", data, true}, {"last.txt", "last"}},
         "is damaged", {"first.txt"}, none, Damage},
        {"truncated", {{"first.txt", "first"}, {"data.bin", data, true}},
         "Cannot open the ZIP archive", none, none, Truncate},
        {"no archive", {}, "Not a zip archive", none, none, NoArchive},
    };
    AddRecord("Pkg", "Bad.zip", "/ZVODL/Bad/", FDest);
    Connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FLog.Clear();
        // A run of its own for each archive: a run lists a folder once.
        FState.Listings.Clear();
        FInstaller = std::make_unique<TPackageInstaller>(*FClient, FTable, FState, FHost, FLog);
        QDir(FDrive.Host("ZVO")).removeRecursively();
        const QString server = FDist.hostPathOf("/ZVODL/Bad/", "Bad.zip");
        if (c.mangle == NoArchive)
            writeHost(server, "<html>busy</html>"); // a server's page saved under the name
        else
            writeZip(server, c.entries);
        QByteArray zip = readHost(server);
        if (c.mangle == Damage) {
            const qsizetype at = zip.indexOf(data.mid(50000, 32));
            ASSERT_GT(at, 0);
            zip[at] = char(zip[at] ^ 0x5A);
        }
        if (c.mangle == Truncate)
            zip = zip.left(zip.size() / 2);
        writeHost(server, zip);
        const QStringList before = HostTree(FDrive.HostRoot());

        EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

        const QStringList texts = Texts();
        ASSERT_EQ(texts.size(), 5) << texts.join('\n').toStdString();
        EXPECT_EQ(texts.mid(0, 4),
                  QStringList({"PROCESSING: BAD.ZIP", SP6 + "Downloading:Bad.zip",
                               SP6 + "Direct Extract to " + FDest,
                               SP9 + "Error extracting C:\\TMP\\Bad.zip to " + FDest}));
        EXPECT_TRUE(texts[4].startsWith(SP9 + "Exception: ")) << texts[4].toStdString();
        EXPECT_TRUE(texts[4].contains(c.reason)) << texts[4].toStdString();
        EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), c.inDest);
        for (const QString &path : c.landing)
            EXPECT_FALSE(QFileInfo(FDrive.Host(path)).exists()
                         || QFileInfo(FDrive.Host(path)).isSymLink()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists("/evil.txt"));
        // The whole drive: only the destination and the log changed.
        QStringList after = HostTree(FDrive.HostRoot());
        after.removeIf([](const QString &p) { return p.startsWith("ZVO") || p.startsWith("LOGS"); });
        QStringList expected = before;
        expected.removeIf([](const QString &p) { return p.startsWith("ZVO") || p.startsWith("LOGS"); });
        EXPECT_EQ(after, expected);
    }
    ExpectLogFileComplete();
}

// The destination cannot be made: the category stops before that record's download.
TEST_F(PackageInstaller, ADestinationThatCannotBeCreatedStopsBeforeTheDownload)
{
    FDist.addPackage({"Docs.zip", "/ZVODL/Docs/", {{"readme.txt", "read me"}}});
    FDrive.WriteFile("ZVO/blocker", "a file where a folder should be");
    QDir().mkpath(FDrive.Host("Locked"));
    FDrive.MakeReadOnly("Locked");
    struct Case {
        const char *what;
        QString dest;
    } const cases[] = {{"a file in the way", "C:\\ZVO\\blocker\\Docs\\"},
                       {"a read-only parent", "C:\\Locked\\Docs\\"}};
    Connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FLog.Clear();
        FTable.EmptyDataSet();
        AddRecord("Pkg", "Docs.zip", "/ZVODL/Docs/", c.dest);

        EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

        EXPECT_EQ(Texts(), QStringList({SP6 + "Destination directory not found or not created",
                                        SP9 + c.dest}));
    }
    EXPECT_TRUE(Retrieved().isEmpty());
}

TEST_F(PackageInstaller, AReadOnlyDestinationFailsTheExtraction)
{
    FDist.addPackage({"Docs.zip", "/ZVODL/Docs/", {{"readme.txt", "new"}}});
    FDrive.WriteFile("ZVO/Dest/readme.txt", "old");
    FDrive.MakeReadOnly("ZVO/Dest/readme.txt");
    AddRecord("Pkg", "Docs.zip", "/ZVODL/Docs/", FDest);
    Connect();

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(Texts(), QStringList({"PROCESSING: DOCS.ZIP", SP6 + "Downloading:Docs.zip",
                                    SP6 + "Direct Extract to " + FDest,
                                    SP9 + "Error extracting C:\\TMP\\Docs.zip to " + FDest,
                                    SP9 + "Exception: Cannot replace " + FDest
                                        + "readme.txt: the file is read-only"}));
    EXPECT_EQ(FDrive.ReadFile("ZVO/Dest/readme.txt"), "old");
}

// The copy of a file that is no archive meets an older, read-only copy it may not replace.
TEST_F(PackageInstaller, ACopyThatFailsFailsTheRecord)
{
    FDist.addFile("/ZVODL/Notes/", "Notes.txt", "fresh notes");
    FDrive.WriteFile("ZVO/Dest/Notes.txt", "old notes");
    ASSERT_TRUE(SetFileLastWriteTime(FDest + "Notes.txt", QDateTime(QDate(2001, 1, 1), QTime())));
    FDrive.MakeReadOnly("ZVO/Dest/Notes.txt");
    AddRecord("Pkg", "Notes.txt", "/ZVODL/Notes/", FDest);
    Connect();

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 9) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.mid(5), QStringList({"Copying (Newer only) to " + FDest,
                                         SP6 + "Copying Notes.txt",
                                         SP6 + "Error copying Notes.txt",
                                         SP6 + "Exception: The file could not be copied to "
                                             + FDest + "Notes.txt"}));
    EXPECT_EQ(FDrive.ReadFile("ZVO/Dest/Notes.txt"), "old notes");
}

// A small file system mounted inside the temp drive; needs root.
class PackageInstallerFullDisk : public PackageInstaller {
protected:
    void TearDown() override
    {
        if (FMounted)
            QProcess::execute("umount", {FDrive.Host("Full")});
    }
    bool Mount()
    {
        QDir().mkpath(FDrive.Host("Full"));
        if (geteuid() != 0)
            return false;
        FMounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs",
                                               FDrive.Host("Full")}) == 0;
        return FMounted;
    }
    bool FMounted = false;
};

// Stated sizes the drive cannot take are refused before anything is written; a drive that
// fills anyway (another writer takes the space once the check has passed) and a download
// into a full drive fail the record cleanly.
TEST_F(PackageInstallerFullDisk, AFullDiskFailsTheRecordAndLeavesNoHalfFile)
{
    if (!Mount())
        GTEST_SKIP() << "mounting a small tmpfs is not permitted here";
    FDist.addPackage({"Big.zip", "/ZVODL/Big/",
                      {{"small.txt", "small"}, FixtureEntry::filled("big.bin", 1000000)}});
    FDist.addPackage({"Mid.zip", "/ZVODL/Mid/",
                      {{"small.txt", "small"}, FixtureEntry::filled("big.bin", 150000)}});
    struct Case {
        const char *what;
        QString zip, tmp, dest;
        bool fillDuringExtraction; // 200 000 bytes written by another once extraction began
        QStringList errorStart;    // the lines after "Downloading:<zip>"
        QStringList left;          // in the small drive afterwards, its folders aside
    } const cases[] = {
        {"stated sizes too big", "Big.zip", "C:\\TMP\\", "C:\\Full\\Dest\\", false,
         {SP6 + "Direct Extract to C:\\Full\\Dest\\",
          SP9 + "Error extracting C:\\TMP\\Big.zip to C:\\Full\\Dest\\",
          SP9 + "Exception: The files of C:\\TMP\\Big.zip need 1.0 MB, but the drive of "
                "C:\\Full\\Dest\\ has "},
         {}},
        {"filled during extraction", "Mid.zip", "C:\\TMP\\", "C:\\Full\\Dest\\", true,
         {SP6 + "Direct Extract to C:\\Full\\Dest\\",
          SP9 + "Error extracting C:\\TMP\\Mid.zip to C:\\Full\\Dest\\",
          SP9 + "Exception: Cannot write C:\\Full\\Dest\\big.bin: "},
         {"Dest/small.txt", "other.bin"}},
        {"download", "Big.zip", "C:\\Full\\TMP\\", FDest, false,
         {SP9 + "Error downloading: Big.zip",
          SP9 + "Big.zip could not be written to this computer's disk", SP9 + "Exception: "},
         {}},
    };
    Connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FLog.Clear();
        FState.TmpDLDir = c.tmp;
        QDir().mkpath(HostPath(c.tmp));
        FTable.EmptyDataSet();
        AddRecord("Pkg", c.zip, "/ZVODL/" + QString(c.zip).chopped(4) + "/", c.dest);
        bool filled = false;
        FHost.OnProcessMessages = [&](int) {
            // Once an entry is under way: the space check has passed by then.
            if (!c.fillDuringExtraction || filled || FHost.StatusTexts.isEmpty()
                || !FHost.StatusTexts.last().contains("Unzipping"))
                return;
            filled = true;
            FDrive.WriteFile("Full/other.bin", QByteArray(200000, 'o'));
        };

        EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

        const QStringList texts = TextsWithoutDisconnect();
        ASSERT_GE(texts.size(), 2 + c.errorStart.size()) << texts.join('\n').toStdString();
        EXPECT_EQ(texts.mid(0, 2), QStringList({"PROCESSING: " + c.zip.toUpper(),
                                                SP6 + "Downloading:" + c.zip}));
        for (int i = 0; i < c.errorStart.size(); ++i)
            EXPECT_TRUE(texts[2 + i].startsWith(c.errorStart[i])) << texts[2 + i].toStdString();
        // No half file under any name: in the full folder only what was complete.
        QStringList full = HostTree(FDrive.Host("Full"));
        full.removeIf([](const QString &p) { return p == "TMP" || p == "Dest"; });
        EXPECT_EQ(full, c.left);
        FHost.OnProcessMessages = nullptr;
        QDir(FDrive.Host("Full/Dest")).removeRecursively();
        QFile::remove(FDrive.Host("Full/other.bin"));
        if (!FClient->Connected())
            FClient->Connect();
    }
}

// A connection dropped in the middle of a download is made again and the download goes on
// from the bytes kept; a package dropped every time fails after the last repeat.
TEST_F(PackageInstaller, ADroppedDownloadIsTriedAgainAndResumed)
{
    const struct {
        const char *what;
        int dropTimes; // 0: every time
        bool installed;
    } cases[] = {{"dropped twice", 2, true}, {"dropped every time", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FLog.Clear();
        FTable.EmptyDataSet();
        FtpsServerOptions drop;
        drop.dropAfterBytes = 100000;
        drop.dropTimes = c.dropTimes;
        FDist.addPackage({"Big.zip", "/ZVODL/Big/", {FixtureEntry::filled("big.bin", 1000000)}});
        AddRecord("Pkg", "Big.zip", "/ZVODL/Big/", FDest);
        Connect(drop);

        EXPECT_EQ(FInstaller->InstallCategory("Pkg"), c.installed);

        const QStringList texts = TextsWithoutDisconnect();
        QStringList repeats = texts.filter(QRegularExpression("trying again in"));
        ASSERT_EQ(repeats.size(), c.installed ? 2 : 3) << texts.join('\n').toStdString();
        for (int i = 0; i < repeats.size(); ++i)
            EXPECT_TRUE(repeats[i].endsWith(QString(": trying again in %1 s (%2 of 3)")
                                                .arg(RetryPausesMs[i] / 1000.0)
                                                .arg(i + 1)))
                << repeats[i].toStdString();
        if (c.installed) {
            EXPECT_EQ(texts.last(), SP6 + "Direct Extract to " + FDest);
            EXPECT_EQ(QFileInfo(FDrive.Host("ZVO/Dest/big.bin")).size(), 1000000);
            // Resumed, not fetched again from the start.
            EXPECT_EQ(Server().commandCount("REST"), 2);
        } else {
            EXPECT_EQ(texts.mid(texts.size() - 3, 2),
                      QStringList({SP9 + "Error downloading: Big.zip",
                                   SP9 + "The connection to the server was lost while "
                                         "downloading Big.zip"}));
            EXPECT_TRUE(texts.last().startsWith(SP9 + "Exception: ")) << texts.last().toStdString();
            EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO/Dest/big.bin")));
        }
        EXPECT_TRUE(TempTree().isEmpty());
        QDir(FDrive.Host("ZVO/Dest")).removeRecursively();
    }
}

// The file on the server changes while the connection is down: what was kept no longer fits
// it, so the next try starts from nothing and the new file is the one installed.
TEST_F(PackageInstaller, AFileChangedBetweenTriesIsFetchedAgainFromTheStart)
{
    FtpsServerOptions drop;
    drop.dropAfterBytes = 100000;
    drop.dropTimes = 1;
    FDist.addPackage({"Big.zip", "/ZVODL/Big/", {FixtureEntry::filled("big.bin", 1000000)}});
    AddRecord("Pkg", "Big.zip", "/ZVODL/Big/", FDest);
    Connect(drop);
    bool changed = false;
    FHost.OnProcessMessages = [&](int) {
        if (changed || Texts().filter("trying again").isEmpty())
            return;
        changed = true; // in the pause before the first repeat
        FDist.addPackage({"Big.zip", "/ZVODL/Big/", {FixtureEntry::filled("other.bin", 1000000)}});
    };

    EXPECT_TRUE(FInstaller->InstallCategory("Pkg"));

    EXPECT_TRUE(changed);
    const QStringList repeats = TextsWithoutDisconnect().filter("trying again");
    ASSERT_EQ(repeats.size(), 2) << TextsWithoutDisconnect().join('\n').toStdString();
    EXPECT_TRUE(repeats[1].contains("changed on the server")) << repeats[1].toStdString();
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"other.bin"}));
}

// Stop, as the window's Stop button does it, during a download and during an extraction.
TEST_F(PackageInstaller, StopDuringADownloadFailsTheRecord)
{
    FtpsServerOptions slow;
    slow.slowDataMs = 100; // a few seconds unless stopped
    FDist.addPackage({"Big.zip", "/ZVODL/Big/", {FixtureEntry::filled("big.bin", 3000000)}});
    AddRecord("Pkg", "Big.zip", "/ZVODL/Big/", FDest);
    Connect(slow);
    FHost.OnProcessMessages = [this](int) {
        if (FState.XferPreString.startsWith("Downloading")) {
            FState.Abort = true;
            FClient->Abort();
        }
    };
    QElapsedTimer timer;
    timer.start();

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    EXPECT_LT(timer.elapsed(), 3000);
    const QStringList texts = TextsWithoutDisconnect();
    // A Stop is no error: the log says where it stopped.
    EXPECT_EQ(texts, QStringList({"PROCESSING: BIG.ZIP", SP6 + "Downloading:Big.zip",
                                  SP9 + "Stopped by the user"}));
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO/Dest/big.bin")));
    EXPECT_TRUE(TempTree().isEmpty());
}

TEST_F(PackageInstaller, StopDuringAnExtractionFailsTheRecord)
{
    FDist.addPackage({"Three.zip", "/ZVODL/Three/",
                      {{"first.txt", "1"}, FixtureEntry::filled("second.bin", 500000),
                       {"third.txt", "3"}}});
    AddRecord("Pkg", "Three.zip", "/ZVODL/Three/", FDest);
    Connect();
    FHost.OnProcessMessages = [this](int) {
        if (!FHost.StatusTexts.isEmpty() && FHost.StatusTexts.last().contains("second.bin"))
            FState.Abort = true;
    };

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    EXPECT_EQ(Texts(), QStringList({"PROCESSING: THREE.ZIP", SP6 + "Downloading:Three.zip",
                                    SP6 + "Direct Extract to " + FDest,
                                    SP9 + "Stopped by the user"}));
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList({"first.txt"}));
}

// Stop taken just before the copy of a file that is no archive: nothing is copied and the
// category ends; the wizard is the run's caller's business.
TEST_F(PackageInstaller, StopBeforeTheCopyEndsTheCategory)
{
    FDist.addFile("/ZVODL/Notes/", "Notes.txt", "fresh notes");
    AddRecord("Pkg", "Notes.txt", "/ZVODL/Notes/", FDest);
    Connect();
    FHost.OnProcessMessages = [this](int) {
        if (FLog.Lines().last().endsWith("Copying (Newer only) to " + FDest))
            FState.Abort = true;
    };

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    const QStringList texts = Texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), "Copying (Newer only) to " + FDest);
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO/Dest/Notes.txt")));
    EXPECT_TRUE(TempTree().isEmpty());
}

// Stop during a local copy, the saved copy of an archive or the copy of a newer file: the
// name fails with a line that says so, and the target is as it was, with no side file.
TEST_F(PackageInstaller, StopDuringTheSavedCopyLeavesNoHalfArchive)
{
    FDist.addPackage({"z001.zip", "/STARCATS/UCAC4/", {{"z001", "zone 1"}}});
    QDir().mkpath(FDrive.Host("CAT/ZIPFILES"));
    Connect();
    FHost.OnProcessMessages = [this](int) {
        if (FLog.Lines().last().endsWith("Copying: C:\\TMP\\z001.zip to C:\\CAT\\ZIPFILES\\"))
            FState.Abort = true;
    };

    EXPECT_FALSE(FInstaller->DownloadAndInstall("/STARCATS/UCAC4/", FDest, {"z001.zip"}, true,
                                                "C:\\CAT\\ZIPFILES"));

    const QStringList texts = Texts();
    EXPECT_EQ(texts.mid(texts.size() - 2),
              QStringList({SP6 + "Copying: C:\\TMP\\z001.zip to C:\\CAT\\ZIPFILES\\",
                           SP9 + "Stopped by the user"}));
    EXPECT_EQ(HostTree(FDrive.Host("CAT/ZIPFILES")), QStringList());
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVO/Dest")));
}

TEST_F(PackageInstaller, StopDuringTheCopyOfANewerFileKeepsTheOldOne)
{
    FDist.addFile("/ZVODL/Notes/", "Notes.txt", "fresh notes");
    AddRecord("Pkg", "Notes.txt", "/ZVODL/Notes/", FDest);
    FDrive.WriteFile("ZVO/Dest/Notes.txt", "kept notes");
    ASSERT_TRUE(SetFileLastWriteTime(FDest + "Notes.txt", QDateTime(QDate(2001, 1, 1), QTime())));
    Connect();
    FHost.OnProcessMessages = [this](int) {
        if (FLog.Lines().last().endsWith(SP6 + "Copying Notes.txt"))
            FState.Abort = true;
    };

    EXPECT_FALSE(FInstaller->InstallCategory("Pkg"));

    const QStringList texts = Texts();
    EXPECT_EQ(texts.mid(texts.size() - 2),
              QStringList({SP6 + "Copying Notes.txt", SP6 + "Stopped by the user"}));
    EXPECT_EQ(HostTree(FDrive.Host("ZVO/Dest")), QStringList{"Notes.txt"});
    EXPECT_EQ(FDrive.ReadFile("ZVO/Dest/Notes.txt"), "kept notes");
}
