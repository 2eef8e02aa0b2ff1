// The installer program without its window: started as a process from a folder of its own
// with --unattended or --list, against the demo distribution on the FTPS test server. The
// installation lands as the window's does, a refused folder ends it before anything is
// written, and Ctrl-C stops it cleanly.
#include "DemoTree.h"
#include "FileSystem.h"
#include "FtpFixture.h"
#include "HttpsTestServer.h"
#include "InstallManifest.h"
#include "SaveFile.h"

#include "../tools/DemoSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace zvo;
using zvo::test::ReadHost;

namespace {

struct TRun {
    int Code = -1;
    QString Out, Err;
};

} // namespace

class installer_Unattended : public FtpFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zvo::test::MakeDemoDistribution(FServerDir.path()));
        ASSERT_TRUE(QFile::copy(ZVO_INSTALLER_EXE, FFolder.filePath("ZVOV12Installer")));
        // C: of the program is the test's drive; the shell folders lie on it.
        WriteFile("ZVODrives.ini", "[Drives]\r\nC=" + FDrive.HostRoot().toUtf8()
                                       + "\r\nZ=/\r\n[ShellFolders]\r\n"
                                         "Desktop=C:\\Users\\Demo\\Desktop\\\r\n"
                                         "Start Menu=C:\\Users\\Demo\\Start Menu\\\r\n");
        QDir().mkpath(FDrive.Host("Users/Demo/Desktop"));
        QDir().mkpath(FDrive.Host("Users/Demo/Start Menu"));
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.remove("DISPLAY"); // no window may be needed
        FEnv.insert("TMPDIR", FFolder.path());
        FEnv.insert("XDG_RUNTIME_DIR", FFolder.filePath("run"));
        QDir().mkpath(FFolder.filePath("run"));
    }

    void Serve(const FtpsServerOptions &options = {})
    {
        StartServer(options);
        WriteFile("ZVOV12InstallSettings.ini",
                  QStringLiteral("[Server]\r\nHost=%1\r\nPort=%2\r\n[Components]\r\n"
                                 "flxTempDir.Text=C:\\TmpDL\\\r\nckbxBackup.Checked=False\r\n"
                                 "gbxCatalogs.Checked=False\r\n")
                      .arg(Server().host())
                      .arg(Server().port())
                      .toLatin1());
    }

    // Lines put at the start of a section of the settings file Serve wrote.
    void AddToSettings(const QByteArray &section, const QByteArray &lines)
    {
        QFile settings(FFolder.filePath("ZVOV12InstallSettings.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QByteArray bytes = settings.readAll().replace(section + "\r\n",
                                                            section + "\r\n" + lines);
        settings.close();
        WriteFile("ZVOV12InstallSettings.ini", bytes);
    }

    // The catalogs the source tests fetch, with their folders on C:.
    QStringList ChooseCatalogs()
    {
        AddToSettings("[Components]", "flxRIZOV3.Text=C:\\Cats\\RIZOV3\\\r\n"
                                      "flxATLAS.Text=C:\\Cats\\ZVOATLAS2\\\r\n"
                                      "flxUCAC4.Text=C:\\Cats\\UCAC4\\\r\n");
        return {"--catalogs", "RIZOV3,ATLAS,UCAC4"};
    }

    // Those catalogs installed: the plain one file for file, the archives extracted.
    void ExpectCatalogs()
    {
        QStringList rizov3 = zvo::test::FilesUnder(FServerDir.filePath("STARCATS/RIZOV3"));
        rizov3.removeAll("SHA256SUMS");
        EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/RIZOV3")), rizov3);
        EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/ZVOATLAS2")).filter(".rc2").size(), 96);
        EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/UCAC4/u4b")).size(), 900);
        EXPECT_EQ(zvo::test::FilesUnder(FDrive.Host("Cats/UCAC4/u4i")),
                  QStringList({"u4index.asc", "u4index.unf"}));
    }

    void WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(FFolder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void Start(QProcess &process, const QStringList &args)
    {
        process.setProcessEnvironment(FEnv);
        process.setWorkingDirectory(FFolder.path());
        process.start(FFolder.filePath("ZVOV12Installer"), args);
        ASSERT_TRUE(process.waitForStarted());
    }

    TRun Run(const QStringList &args)
    {
        QProcess process;
        Start(process, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Every file on the drive, to see what a run left behind.
    QStringList DriveFiles() const { return zvo::test::FilesUnder(FDrive.HostRoot()); }

    QTemporaryDir FFolder;
    QTemporaryDir FReference;
    QProcessEnvironment FEnv;
};

TEST_F(installer_Unattended, AWholeInstallationLandsAsTheWindowsDoes)
{
    ASSERT_EQ(zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path()), 48);
    Serve();

    const TRun run = Run({"--unattended"});

    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
    // One line per log line on the way, the installation log written as well.
    EXPECT_TRUE(run.Out.contains("INSTALLATION STARTED"));
    EXPECT_TRUE(run.Out.contains("ZVOV10DL programs reviewed and/or processed"));
    const QStringList logs = QDir(FFolder.filePath("LOGS")).entryList({"InstallLog_*.txt"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(run.Out.contains("Log file saved as "));
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("TmpDL")));
}

// The same installation, catalogs included, from the other kinds of source: a web server's
// copy of the tree (with the download server down before it), and a local folder holding the
// tree. Each lands as the FTPS installation does, and where there is a choice the log says
// where each file came from.
TEST_F(installer_Unattended, AWholeInstallationFromAWebServerOrALocalFolderLandsTheSame)
{
    ASSERT_EQ(zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path()), 48);
    test::THttpsTestServer https(FServerDir.path());
    https.Start();
    Serve();
    const QString server = QStringLiteral("ftps://%1:%2").arg(Server().host()).arg(Server().port());
    Server().stop(); // the download server is down: its source is passed over
    const struct {
        const char *name;
        QString sources, from;
        int cameFrom; // lines naming the source: one per file where there is a choice
    } cases[] = {
        {"web server after the download server",
         "Source1=FTPS\r\nSource2=" + https.BaseUrl("/") + "\r\nCAFile="
             + WindowsPath(test::THttpsTestServer::CaFile()) + "\r\n",
         https.BaseUrl("/"), 48 + 6 + 24 + 2 + 16}, // packages, RIZOV3, zones, u4i, u4b
        {"local folder alone", "Source1=" + WindowsPath(FServerDir.path()) + "\r\n",
         WindowsPath(FServerDir.path()) + "\\", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(FDrive.Host("ZVOV12")).removeRecursively();
        QDir(FDrive.Host("Cats")).removeRecursively();
        QDir(FFolder.filePath("LOGS")).removeRecursively();
        AddToSettings("[Server]", c.sources.toUtf8());

        const TRun run = Run(QStringList{"--unattended"} + ChooseCatalogs());

        ASSERT_EQ(run.Code, 0) << run.Err.toStdString() << run.Out.toStdString();
        zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
        ExpectCatalogs();
        EXPECT_TRUE(run.Out.contains("CONNECTED TO " + c.from)) << run.Out.toStdString();
        EXPECT_EQ(run.Out.count(" came from " + c.from), c.cameFrom);
        Serve(); // the settings as they were, for the next case
        Server().stop();
    }
}

// An offline copy: the release tree of the chosen packages and catalogs fetched from a web
// server into a folder, each file checked; a second copy into it fetches nothing again; and
// with every server down the copy installs the packages and catalogs as a server would.
TEST_F(installer_Unattended, ACopyMadeWithDownloadOnlyInstallsWithNoNetwork)
{
    ASSERT_EQ(zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path()), 48);
    test::THttpsTestServer https(FServerDir.path());
    https.Start();
    Serve();
    AddToSettings("[Server]", ("Source1=" + https.BaseUrl("/") + "\r\nCAFile="
                               + WindowsPath(test::THttpsTestServer::CaFile()) + "\r\n")
                                  .toUtf8());
    const QStringList catalogs = ChooseCatalogs();
    const QString copy = FDrive.Host("Release");

    const TRun made = Run(QStringList{"--unattended", "--download-only", copy} + catalogs);

    ASSERT_EQ(made.Code, 0) << made.Err.toStdString() << made.Out.toStdString();
    const QStringList files = zvo::test::FilesUnder(copy);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(IsSideFileName(QFileInfo(file).fileName()));
        EXPECT_EQ(ReadHost(copy + '/' + file), ReadHost(FServerDir.filePath(file)));
    }
    EXPECT_TRUE(files.contains("ZVODL/InstallList.ini"));
    EXPECT_EQ(files.filter(QRegularExpression("^ZVODL/.+\\.zip$")).size(), 48);
    EXPECT_EQ(files.filter(QRegularExpression("^STARCATS/ZVOATLAS2/\\d{3}\\.zip$")).size(), 24);
    EXPECT_EQ(files.filter(QRegularExpression("^STARCATS/UCAC4/u4b/u4b_.+\\.zip$")).size(), 16);
    EXPECT_TRUE(files.contains("STARCATS/UCAC4/u4i/SHA256SUMS"));
    EXPECT_TRUE(files.filter("APASS").isEmpty()); // not chosen
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVOV12")));

    const TRun again = Run(QStringList{"--unattended", "--download-only", copy} + catalogs);
    ASSERT_EQ(again.Code, 0) << again.Err.toStdString();
    EXPECT_EQ(again.Out.count("Downloading:"), 0) << again.Out.toStdString();
    EXPECT_GE(again.Out.count("is in the copy already, checked"), 48 + 24 + 16);

    https.Stop();
    Server().stop();
    const TRun installed = Run(QStringList{"--unattended", "--source", copy} + catalogs);

    ASSERT_EQ(installed.Code, 0) << installed.Err.toStdString() << installed.Out.toStdString();
    zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
    EXPECT_TRUE(installed.Out.contains("CONNECTED TO " + WindowsPath(copy) + "\\"));
    ExpectCatalogs();
}

// After an installation: --verify finds a deleted file and one of another size at once, one
// changed with its size and time kept only with --full, and ends with 7 until a repair
// fetched exactly the packages that hold them.
TEST_F(installer_Unattended, VerifyTellsWhatIsNotAsInstalledAndRepairFetchesOnlyThosePackages)
{
    ASSERT_EQ(zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path()), 48);
    Serve();
    ASSERT_EQ(Run({"--unattended"}).Code, 0);
    const TRun intact = Run({"--verify"});
    EXPECT_EQ(intact.Code, 0) << intact.Err.toStdString();
    const int files = int(zvo::test::FilesUnder(FReference.path()).size());
    EXPECT_TRUE(intact.Out.contains(QString("All %1 files of 48 packages are as installed").arg(files)))
        << intact.Out.toStdString();

    // Three files of three packages, as the manifest has them.
    const QString root = "C:\\ZVOV12\\";
    TInstallManifest manifest(root);
    manifest.Open();
    QStringList damaged;
    for (const TManifestPackage &package : manifest.Packages())
        if (damaged.size() < 3)
            damaged << manifest.FilesOf(package.NodePath).first().Path;
    ASSERT_EQ(damaged.size(), 3);
    const QString deleted = damaged[0], resized = damaged[1], samelook = damaged[2];
    ASSERT_TRUE(QFile::remove(HostPath(deleted)));
    QFile grown(HostPath(resized));
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write("!");
    grown.close();
    QFile same(HostPath(samelook));
    ASSERT_TRUE(same.open(QIODevice::ReadWrite));
    const QDateTime time = same.fileTime(QFileDevice::FileModificationTime);
    QByteArray bytes = same.readAll();
    bytes[0] = char(bytes[0] ^ 1);
    same.seek(0);
    same.write(bytes);
    same.flush(); // before the time is set back: a later write would change it again
    same.setFileTime(time, QFileDevice::FileModificationTime);
    same.close();

    const TRun quick = Run({"--verify"});
    EXPECT_EQ(quick.Code, 7);
    EXPECT_TRUE(quick.Out.contains("   missing: " + deleted)) << quick.Out.toStdString();
    EXPECT_TRUE(quick.Out.contains("   changed: " + resized));
    EXPECT_FALSE(quick.Out.contains(samelook));
    EXPECT_TRUE(quick.Out.contains("2 files of 2 packages are missing or changed"));
    const TRun full = Run({"--verify", "--full"});
    EXPECT_EQ(full.Code, 7);
    EXPECT_TRUE(full.Out.contains("   changed: " + samelook)) << full.Out.toStdString();

    const int fetchedBefore = Server().commandCount("RETR");
    const TRun repair = Run({"--repair", "--full"});
    EXPECT_EQ(repair.Code, 0) << repair.Err.toStdString() << repair.Out.toStdString();
    EXPECT_EQ(Server().commandCount("RETR") - fetchedBefore, 1 + 3) << "the list, and the three";
    EXPECT_EQ(repair.Out.count("Already installed, verified"), 0) << "only the damaged are chosen";
    zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
    EXPECT_EQ(Run({"--verify", "--full"}).Code, 0);
    const TRun nothing = Run({"--repair"});
    EXPECT_EQ(nothing.Code, 0);
    EXPECT_TRUE(nothing.Out.contains("Nothing to repair"));
}

// A catalog's files are in the record as a package's are: one deleted is told under the
// catalog, and a repair copies that catalog again.
TEST_F(installer_Unattended, ACatalogIsVerifiedAndRepairedAsAPackageIs)
{
    Serve();
    ChooseCatalogs();
    ASSERT_EQ(Run({"--unattended", "--components=", "--catalogs", "RIZOV3"}).Code, 0);
    const QString lost = FDrive.Host("Cats/RIZOV3/RIZOV3_01.dat");
    const QByteArray bytes = ReadHost(lost);
    ASSERT_TRUE(QFile::remove(lost));

    const TRun verify = Run({"--verify"});
    EXPECT_EQ(verify.Code, 7);
    EXPECT_TRUE(verify.Out.contains("RIZOV3\\ (/STARCATS/RIZOV3): 1 missing, 0 changed\n"
                                    "   missing: C:\\Cats\\RIZOV3\\RIZOV3_01.dat\n"))
        << verify.Out.toStdString();
    const TRun repair = Run({"--repair"});
    EXPECT_EQ(repair.Code, 0) << repair.Err.toStdString();
    EXPECT_TRUE(repair.Out.contains("RIZOV3 copied"));
    EXPECT_FALSE(repair.Out.contains("PROCESSING:"));
    EXPECT_EQ(ReadHost(lost), bytes);
    EXPECT_EQ(Run({"--verify", "--full"}).Code, 0);
}

TEST_F(installer_Unattended, ListPrintsTheComponentsAndCatalogsWithSizes)
{
    Serve();

    const TRun run = Run({"--list", "--catalogs", "APASS,UCAC4"});

    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split('\n');
    EXPECT_TRUE(lines.contains("[x] Sarvel"));
    EXPECT_TRUE(run.Out.contains(QRegularExpression("\\n    \\[x\\] Sarvel Launcher +0\\.\\d{3} MB\\n")))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QRegularExpression("\\n\\[x\\] APASS +C:\\\\APASS\\\\ +0\\.\\d{3} MB")));
    EXPECT_TRUE(run.Out.contains(QRegularExpression("\\n\\[ \\] RIZOV3 ")));
    EXPECT_TRUE(run.Out.contains(QRegularExpression("\\nChosen: \\d+\\.\\d{3} MB")));
    EXPECT_FALSE(run.Out.contains("FTP connection closed")) << "a listing, not a log";
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("ZVOV12")));
}

// What the wizard's checks refuse ends the run before anything is written; so do bad
// arguments and a component the list does not have.
TEST_F(installer_Unattended, RefusedChoicesEndItBeforeAnythingIsWritten)
{
    Serve();
    FDrive.WriteFile("Filled/keep.txt", "the user's");
    const struct {
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {{"--unattended", "--temp", "C:\\"}, 5, "is a drive's root or holds one"},
        {{"--unattended", "--temp", "C:\\Filled\\"}, 5, "Not emptied without --yes: C:\\Filled\\"},
        {{"--unattended", "--components", "Nothing Like It"}, 2, "No component Nothing Like It"},
        {{"--unattended", "--catalogs", "HIPPARCOS"}, 2, "Unknown catalog HIPPARCOS"},
        {{"--root", "C:\\X\\"}, 2, "Options need --unattended or --list"},
        {{"--unattended", "--temp"}, 2, "--temp needs a value"},
        {{"--list", "--download-only", "C:\\Copy\\"}, 2, "--download-only needs --unattended"},
        {{"--download-only", "C:\\Copy\\"}, 2, "Options need --unattended or --list"},
        {{"--unattended", "--source", "http://mirror.example.org/"}, 2,
         "--source: \"http://mirror.example.org/\" would travel unprotected"},
    };
    const QStringList before = DriveFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRun run = Run(c.args);
        EXPECT_EQ(run.Code, c.code);
        EXPECT_TRUE(run.Err.contains(c.err)) << run.Err.toStdString();
        EXPECT_EQ(DriveFiles(), before);
    }
}

// Ctrl-C during a download is a Stop: the run winds down through its clean-up, nothing
// half-written stands under a real name, and the temporary folder is gone. Run again, it
// fetches only the packages the first did not install.
TEST_F(installer_Unattended, CtrlCStopsTheRunCleanlyAndARunAgainFetchesOnlyTheRest)
{
    ASSERT_EQ(zvo::test::ExtractPackagesForReference(FServerDir.path(), FReference.path()), 48);
    FtpsServerOptions slow;
    slow.slowDataMs = 300;
    Serve(slow);
    QProcess process;
    Start(process, {"-u"});
    QString out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += QString::fromUtf8(process.readAllStandardOutput());
            return out.count("Direct Extract to") >= 2; // two installed, the next coming
        },
        60000))
        << out.toStdString();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    out += QString::fromUtf8(process.readAllStandardOutput());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 4) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("Log file saved as ")) << out.toStdString();
    EXPECT_FALSE(out.contains("ZVOV10DL programs reviewed and/or processed"));
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("TmpDL")));
    // Whatever arrived is whole.
    QMap<QString, QString> references; // lower case -> as extracted
    for (const QString &file : zvo::test::FilesUnder(FReference.path()))
        references.insert(file.toLower(), file);
    const QString root = FDrive.Host("ZVOV12");
    for (const QString &file : zvo::test::FilesUnder(root)) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(IsSideFileName(QFileInfo(file).fileName()));
        if (file.compare("INIFILES/ROOTDIRS.ini", Qt::CaseInsensitive) == 0
            || file.compare("INIFILES/InstallManifest.sdb", Qt::CaseInsensitive) == 0)
            continue;
        ASSERT_TRUE(references.contains(file.toLower()));
        QFile installed(root + '/' + file);
        QFile reference(FReference.filePath(references.value(file.toLower())));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll(), reference.readAll());
    }

    Serve(); // a server at its normal pace
    const TRun again = Run({"-u"});
    ASSERT_EQ(again.Code, 0) << again.Err.toStdString();
    const int installed = int(again.Out.count("Already installed, verified"));
    EXPECT_GE(installed, 2) << "the packages the stopped run installed";
    EXPECT_EQ(Server().commandCount("RETR"), 1 + 48 - installed) << "the list, and the rest";
    zvo::test::ExpectTreeAsPackages(FReference.path(), FDrive.Host("ZVOV12"));
}
