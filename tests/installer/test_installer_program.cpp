// The installer program itself, started as a process from a folder of its own: the first
// start shows its window (and tells the main program so), a second start opens nothing and
// ends while the first runs on.
#include "FtpFixture.h"
#include "MainProgramMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

using namespace zvo;

class installer_Program : public FtpFixture {
protected:
    void SetUp() override
    {
        FDist.addSection("Docs", {{"Category", "Docs"}, {"NodePath", "Sarvel\\Docs\\"}, {"ZipName", "Docs.zip"}});
        FDist.writeInstallList();
        StartServer();
        ASSERT_TRUE(QFile::copy(ZVO_INSTALLER_EXE, FFolder.filePath("ZVOV12Installer")));
        QFile settings(FFolder.filePath("ZVOV12InstallSettings.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Server]\r\nHost=%1\r\nPort=%2\r\n").arg(Server().host()).arg(Server().port()).toLatin1());
        settings.close();
        // The lock and the main program's socket live in this test's own folders.
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert("QT_QPA_PLATFORM", "offscreen");
        FEnv.insert("TMPDIR", FFolder.path());
        FEnv.insert("XDG_RUNTIME_DIR", FFolder.filePath("run"));
        QDir().mkpath(FFolder.filePath("run"));
        ASSERT_TRUE(FSarvel.listen(FFolder.filePath(MainProgramServerName("TfrmZVOSarvel"))));
        QObject::connect(&FSarvel, &QLocalServer::newConnection, [this] {
            while (QLocalSocket *peer = FSarvel.nextPendingConnection())
                FPeers << peer;
        });
    }

    void StartInstaller(QProcess &process, const QStringList &args = {})
    {
        process.setProcessEnvironment(FEnv);
        process.setWorkingDirectory(FFolder.path());
        process.start(FFolder.filePath("ZVOV12Installer"), args);
        ASSERT_TRUE(process.waitForStarted());
    }

    QTemporaryDir FFolder;
    QProcessEnvironment FEnv;
    QLocalServer FSarvel;
    QList<QLocalSocket *> FPeers;
};

TEST_F(installer_Program, SecondStartOpensNoWindowAndEndsWhileTheFirstRunsOn)
{
    QProcess first;
    StartInstaller(first);
    QElapsedTimer shown;
    shown.start();
    // The main program hears of the first start once its window is shown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FPeers.isEmpty(); }, 20000))
        << first.readAllStandardError().toStdString();

    QProcess second;
    StartInstaller(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    QTest::qWait(200);
    EXPECT_EQ(FPeers.size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    // One list load: the second start did not reach the server.
    EXPECT_EQ(Server().commandCount("RETR"), 1);

    first.kill();
    first.waitForFinished();
}

// --source names where the window takes the release from instead of the settings file's
// server: a folder on this machine holding the tree serves with the server down; a source
// that would travel unprotected is refused before any window.
TEST_F(installer_Program, ASourceOnTheCommandLineTakesThePlaceOfTheSettingsFiles)
{
    Server().stop();
    QProcess refused;
    StartInstaller(refused, {"--source", "http://mirror.example.org/zvo/"});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(refused.readAllStandardError().contains("--source: \"http://mirror.example.org/zvo/\" "
                                                        "would travel unprotected"));
    EXPECT_TRUE(FPeers.isEmpty());

    QProcess fromFolder;
    StartInstaller(fromFolder, {"--source", FServerDir.path()});
    // The window is shown, so the list came from the folder.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !FPeers.isEmpty(); }, 20000))
        << fromFolder.readAllStandardError().toStdString();
    EXPECT_EQ(fromFolder.state(), QProcess::Running);
    fromFolder.kill();
    fromFolder.waitForFinished();
}
