// The desktop services the installer needs from the platform: the single-instance lock, the
// message to a running main program and the shell's open action.
#include "DialogScript.h"
#include "FileSystem.h"
#include "MainProgramMessage.h"
#include "ShellOpen.h"
#include "SingleInstance.h"
#include "TempDrive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zvo;

// As the cases show, the title is the name up to its first dot, with the first character kept as
// it is and the rest lowered; an empty name gives an empty title.
TEST(platform_SingleInstance, DefaultTitleIsTheFileNameUpToItsFirstStopCapitalisedOnce)
{
    EXPECT_EQ(DefaultApplicationTitle("AbcDef.exe"), "Abcdef");
    EXPECT_EQ(DefaultApplicationTitle("ZVOV12Installer"), "Zvov12installer");
    EXPECT_EQ(DefaultApplicationTitle("zvo.v12.exe"), "zvo");
    EXPECT_EQ(DefaultApplicationTitle(""), "");
}

// Locks are keyed by string within one runtime folder: a second lock of a key is refused while the
// first lives, another key is unaffected, and the key is free again once the first lock is
// destroyed.
TEST(platform_SingleInstance, SecondLockOfTheSameKeyIsRefusedUntilTheFirstIsGone)
{
    QTemporaryDir runtime;
    // Held through a unique_ptr so reset can end it part way through the test.
    auto first = std::make_unique<TSingleInstanceLock>("PREVINST:Zvov12installer", runtime.path());
    EXPECT_TRUE(first->IsFirstInstance());
    {
        TSingleInstanceLock second("PREVINST:Zvov12installer", runtime.path());
        EXPECT_FALSE(second.IsFirstInstance());
        // Another program name is another key: both run.
        TSingleInstanceLock other("PREVINST:Copyofinstaller", runtime.path());
        EXPECT_TRUE(other.IsFirstInstance());
    }
    first.reset();
    TSingleInstanceLock third("PREVINST:Zvov12installer", runtime.path());
    EXPECT_TRUE(third.IsFirstInstance());
}

TEST(platform_SingleInstance, LockHeldByAnotherProcessIsSeenAndReleasedWhenItEnds)
{
    QTemporaryDir runtime;
    // A lock object made only for its LockFilePath; it is destroyed at the end of the statement,
    // before the child process takes that file.
    const QString path = TSingleInstanceLock("PREVINST:Held", runtime.path()).LockFilePath();
    // One process of its own holds the same kind of lock: the shell takes it on descriptor 9
    // with flock(1) and becomes sleep, which keeps the descriptor; ending it frees the lock and
    // leaves nothing running.
    QProcess holder;
    // The path is passed as $0, the script's first argument after -c.
    holder.start("sh", {"-c", "exec 9>\"$0\" && flock 9 && exec sleep 30", path});
    ASSERT_TRUE(holder.waitForStarted());
    QDeadlineTimer deadline(5000);
    bool refused = false;
    // The child takes the lock some time after starting, so fresh locks are tried for up to 5
    // seconds; each is destroyed at once, holding nothing between tries.
    while (!deadline.hasExpired() && !refused) {
        refused = !TSingleInstanceLock("PREVINST:Held", runtime.path()).IsFirstInstance();
        if (!refused)
            QThread::msleep(20);
    }
    EXPECT_TRUE(refused);
    // waitForFinished makes sure the holder has ended before the last check expects the key to be
    // free.
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(TSingleInstanceLock("PREVINST:Held", runtime.path()).IsFirstInstance());
}

// The message to a window class goes to a local server named after that class; the line received
// holds the message and its two parameters, separated by blanks and ended by a newline.
TEST(platform_MainProgramMessage, ListeningWindowClassReceivesTheMessageOnce)
{
    QLocalServer server;
    const QString name = MainProgramServerName("TfrmZVOSarvelTest");
    // Clears any server file left under that name so listen can succeed.
    QLocalServer::removeServer(name);
    ASSERT_TRUE(server.listen(name));
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *peer = server.nextPendingConnection()) {
            // Data may arrive in several reads, so it is appended until the newline arrives or 3
            // seconds pass.
            QObject::connect(peer, &QLocalSocket::readyRead, [&received, peer] {
                received += peer->readAll();
            });
        }
    });

    EXPECT_TRUE(PostToWindowClass("TfrmZVOSarvelTest", WM_ZVO_INSTALLER_STARTED, 0, 1));
    QDeadlineTimer deadline(3000);
    while (!received.endsWith('\n') && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, QByteArray("4124 0 1\n"));
}

TEST(platform_MainProgramMessage, NoListeningWindowClassIsNotAnError)
{
    QLocalServer::removeServer(MainProgramServerName("TfrmNobodyHome"));
    // With nothing listening the post returns false and throws nothing.
    EXPECT_FALSE(PostToWindowClass("TfrmNobodyHome", WM_ZVO_INSTALLER_STARTED, 0, 1));
}

TEST(platform_ShellOpen, ProgramStartsDetachedInItsWorkingFolder)
{
    zvo::test::TempDrive drive;
    // The marker is renamed into place once written: seen at all, it is seen whole.
    drive.WriteFile("Utilities/tool.sh",
                    "#!/bin/sh\npwd > started.tmp && mv started.tmp started.txt\n");
    QFile::setPermissions(drive.Host("Utilities/tool.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ForceDirectories("C:\\Work\\"));

    // The program path is matched without regard to case, and the call returns once the program is
    // started, so the marker is polled for up to 5 seconds.
    EXPECT_TRUE(ShellOpenProgram("C:\\UTILITIES\\tool.sh", "C:\\Work\\"));
    const QString marker = drive.Host("Work/started.txt");
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    // pwd's output is compared with the canonical host path of C:\Work\.
    EXPECT_EQ(drive.ReadFile("Work/started.txt").trimmed(),
              QFile::encodeName(QDir(drive.Host("Work")).canonicalPath()));
}

TEST(platform_ShellOpen, MissingProgramOrUnsafeAddressStartsNothing)
{
    zvo::test::TempDrive drive;
    // A program that does not exist, a file address and text that is no address all return false.
    EXPECT_FALSE(ShellOpenProgram("C:\\Utilities\\MPCORB.exe", "C:\\Utilities\\"));
    EXPECT_FALSE(ShellOpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(ShellOpenUrl("not a url"));
}
