// tools/run.sh's server part (--server-only): it serves the demo distribution over FTPS,
// points the installer's settings at it without losing the rest of that file, the
// installer's own list load works against it, and however the script ends, the server ends
// with it: nothing is left running or listening.
#include "DemoSupport.h"
#include "FamilyFormats.h"
#include "FtpSettings.h"
#include "Drives.h"
#include "IniFile.h"
#include "InstallList.h"
#include "InstallListReader.h"
#include "Signature.h"
#include "TempDrive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace zvo;
using namespace zvo::test;

namespace {

// A process that is gone or only waits to be reaped no longer runs.
bool ProcessEnds(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close >= 0 && text.mid(close + 2, 1) == "Z")
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

bool PortListens(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return socket.waitForConnected(2000);
}

// run.sh with its output merged, read as it comes.
class TRunScript {
public:
    explicit TRunScript(const QStringList &args,
                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        // The test's build folder holds no list builder: this build's writes the demo's list.
        QProcessEnvironment withBuilder = env;
        withBuilder.insert(QStringLiteral("ZVO_MAKE_INSTALL_LIST"),
                           QStringLiteral(ZVO_MAKE_INSTALL_LIST_EXE));
        FProcess.setProcessEnvironment(withBuilder);
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(SourceDir() + QStringLiteral("/tools/run.sh"), args);
    }
    ~TRunScript()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    // Reads until the output holds `text`; false when the script ends or time runs out first.
    bool WaitFor(const QString &text, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!FOutput.contains(text)) {
            if (FProcess.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            FProcess.waitForReadyRead(50);
            FOutput += QString::fromLocal8Bit(FProcess.readAll());
        }
        return true;
    }
    bool Finish(int timeoutMs = 60000)
    {
        const bool done = FProcess.waitForFinished(timeoutMs);
        FOutput += QString::fromLocal8Bit(FProcess.readAll());
        return done;
    }
    // The server's pid and port from the script's announcement, or 0.
    qint64 ServerPid() const { return Announced(1); }
    int Port() const { return int(Announced(2)); }

    QProcess &Process() { return FProcess; }
    QString Output() const { return FOutput; }

private:
    qint64 Announced(int group) const
    {
        static const QRegularExpression re(
            QStringLiteral(R"(FTPS server \(pid (\d+)\) serving .* on 127\.0\.0\.1:(\d+))"));
        const QRegularExpressionMatch m = re.match(FOutput);
        return m.hasMatch() ? m.captured(group).toLongLong() : 0;
    }

    QProcess FProcess;
    QString FOutput;
};

} // namespace

class DemoServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FBuild.isValid());
        InitFamilyFormats();
    }

    QString InstallerFile(const QString &name) const
    {
        return FBuild.path() + QStringLiteral("/installer/") + name;
    }
    QString SettingsFile() const { return Win(InstallerFile("ZVOV12InstallSettings.ini")); }
    QString Win(const QString &hostPath) const
    {
        return TDriveTable::Instance().ToWindows(hostPath);
    }

    QTemporaryDir FBuild;
    TempDrive FDrive;
};

TEST_F(DemoServer, CheckServesTheListPointsTheSettingsAtItAndStopsTheServer)
{
    // Settings the installer saved last time stay; the old server entries are replaced.
    QDir().mkpath(FBuild.path() + "/installer");
    QFile old(InstallerFile("ZVOV12InstallSettings.ini"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[Server]\r\nHost=ftp.elsewhere.example\r\nPort=1\r\n\r\n"
              "[Options]\r\nStyle=Slate Classico\r\n");
    old.close();

    TRunScript run({"--server-only", "--check", "--build-dir", FBuild.path()});
    ASSERT_TRUE(run.Finish()) << run.Output().toStdString();
    EXPECT_EQ(run.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process().exitCode(), 0) << run.Output().toStdString();
    EXPECT_TRUE(run.Output().contains("ok: /ZVODL/InstallList.ini")) << run.Output().toStdString();

    const qint64 pid = run.ServerPid();
    const int port = run.Port();
    ASSERT_GT(pid, 0) << run.Output().toStdString();
    EXPECT_TRUE(ProcessEnds(pid, 5000)) << "the server still runs";
    EXPECT_FALSE(PortListens(port)) << "something still listens on " << port;

    const TFtpSettings s = TFtpSettings::FromSettingsFile(SettingsFile());
    EXPECT_EQ(s.Host, "127.0.0.1");
    EXPECT_EQ(s.Port, port);
    EXPECT_EQ(s.User, TFtpSettings().User);
    EXPECT_EQ(s.Password, TFtpSettings().Password);
    const TIniFile settings(SettingsFile());
    EXPECT_EQ(settings.ReadString("Options", "Style", ""), "Slate Classico");

    const TIniFile drives(Win(InstallerFile("ZVODrives.ini")));
    EXPECT_EQ(drives.ReadString("Drives", "C", ""), FBuild.path() + "/demo/drive_c");
}

// However the script ends, its server ends with it; SIGKILL leaves no trap to run, so there
// the server notices that the script's end of its input pipe closed.
class DemoServerEnd : public DemoServer, public ::testing::WithParamInterface<int> {};

TEST_P(DemoServerEnd, TheInstallersListLoadWorksAndTheServerEndsWithTheScript)
{
    TRunScript run({"--server-only", "--build-dir", FBuild.path()});
    ASSERT_TRUE(run.WaitFor("Press Ctrl-C")) << run.Output().toStdString();
    const qint64 pid = run.ServerPid();
    const int port = run.Port();
    ASSERT_GT(pid, 0) << run.Output().toStdString();

    // The installer's own load, with the settings run.sh wrote and the demo's key: the list
    // is taken only with its signature.
    struct TDemoKey {
        TDemoKey()
        {
            QFile key(TestListKeyFile());
            EXPECT_TRUE(key.open(QIODevice::ReadOnly));
            SetListPublicKey(Ed25519PublicKey(key.readAll()));
        }
        ~TDemoKey() { SetListPublicKey(QByteArray()); }
    } demoKey;
    TFtpClient client(TFtpSettings::FromSettingsFile(SettingsFile()));
    TInstallTable table;
    FDrive.WriteFile("Program/keep.txt", "");
    ASSERT_TRUE(LoadInstallList(client, table, "C:\\Program\\"));
    TInstallTable served;
    QString error;
    ASSERT_TRUE(ReadInstallList(Win(FBuild.path() + "/demo/server/ZVODL/InstallList.ini"),
                                served, error));
    EXPECT_EQ(table.RecordCount(), served.RecordCount());
    EXPECT_GE(table.FindNodePath("ZVOATLAS2\\"), 0);

    ASSERT_EQ(::kill(pid_t(run.Process().processId()), GetParam()), 0);
    ASSERT_TRUE(run.Finish(10000));
    EXPECT_TRUE(ProcessEnds(pid, 5000)) << "the server outlived the script";
    EXPECT_FALSE(PortListens(port)) << "something still listens on " << port;
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoServerEnd, ::testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int> &info) {
                             switch (info.param) {
                             case SIGINT:
                                 return std::string("Interrupt");
                             case SIGTERM:
                                 return std::string("Terminate");
                             default:
                                 return std::string("Kill");
                             }
                         });

// Without a display the installer runs under Xvfb for a moment and the screen is saved. A
// stand-in for the installer notes where and how it ran, then would wait for much longer
// than the script lets it.
TEST_F(DemoServer, HeadlessRunStartsTheInstallerUnderXvfbSavesAScreenshotAndEndsEverything)
{
    QDir().mkpath(FBuild.path() + "/installer");
    const QString marker = FBuild.path() + "/started.txt";
    QFile standIn(InstallerFile("ZVOV12Installer"));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$$\" \"$PWD\" \"$DISPLAY\" > '%1'\n"
                                 "exec sleep 60\n").arg(marker).toUtf8());
    standIn.close();
    standIn.setPermissions(standIn.permissions() | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    TRunScript run({"--no-build", "--seconds", "1", "--build-dir", FBuild.path()}, env);
    ASSERT_TRUE(run.Finish(40000)) << run.Output().toStdString();
    EXPECT_EQ(run.Process().exitCode(), 0) << run.Output().toStdString();

    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << run.Output().toStdString();
    const QStringList seen = QString::fromUtf8(started.readAll()).split('\n');
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[1], FBuild.path() + "/installer") << "the installer starts in its folder";
    EXPECT_FALSE(seen[2].isEmpty()) << "no display for the installer";
    EXPECT_TRUE(ProcessEnds(seen[0].toLongLong(), 5000)) << "the installer still runs";

    const QString shot = FBuild.path() + "/demo/installer.png";
    EXPECT_TRUE(run.Output().contains("Screenshot of the installer window: " + shot))
        << run.Output().toStdString();
    QFile png(shot);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_TRUE(png.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));

    ASSERT_GT(run.ServerPid(), 0);
    EXPECT_TRUE(ProcessEnds(run.ServerPid(), 5000)) << "the server still runs";
    EXPECT_FALSE(PortListens(run.Port()));
}

TEST_F(DemoServer, WithoutAnInstallerTheScriptSaysSoAndStartsNoServer)
{
    TRunScript run({"--no-build", "--build-dir", FBuild.path()});
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Process().exitCode(), 0);
    EXPECT_TRUE(run.Output().contains("The installer window is not built yet"))
        << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains("FTPS server")) << run.Output().toStdString();
}
