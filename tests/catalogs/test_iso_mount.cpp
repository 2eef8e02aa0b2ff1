// The ISO image helper over real images: bsdtar makes small ISO files on a test drive, the
// console runner runs the batch files' POSIX twins, and a mounted image shows as a new drive.
#include "Drives.h"
#include "DialogScript.h"
#include "FileSystem.h"
#include "ISOMountDismount.h"
#include "RootDirs.h"
#include "TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <functional>
#include <utility>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zvo;
using zvo::test::TDialogScript;
using zvo::test::TempDrive;

namespace {

const QString AtlasImage = "C:\\ZVOv12\\TMP\\ZVOATLAS.ISO";
const QString UcacImage = "C:\\ZVOv12\\TMP\\UCAC4.ISO";
// The error box text is compared whole, line breaks included, so any change to the helper's
// wording must change it here too.
const QString TimeOutText = "Timeout waiting to mount ISO image\nIf you see it available in "
                            "Windows Explorer, mount the ISO image, and then copy the files to "
                            "the intended location";

// The window's side: input through the event loop, and a record of the cursor and the
// message window.
class TTestOwner : public TISOMountOwner {
public:
    // Counting the calls lets a test prove that a mount waited through the owner rather than
    // blocking; the hook runs after the event loop so a test can act like a click in the middle of
    // a wait, as the nested dismount test does.
    void ProcessMessages() override
    {
        ++ProcessCalls;
        QCoreApplication::processEvents();
        if (OnProcessMessages)
            OnProcessMessages();
    }
    // The cursor changes go into the same list as the window calls, so the tests check the order
    // of both together, for example "busy" and "idle" around each dismount under its window title.
    void SetBusyCursor(bool Busy) override { Events << (Busy ? "busy" : "idle"); }
    void ShowMessageWindow(const QString &Title) override { Events << "show: " + Title; }
    void SetMessageTitle(const QString &Title) override { Events << "title: " + Title; }
    void CloseMessageWindow() override { Events << "close"; }

    // Tests compare the whole list, so an extra, missing or reordered owner call fails them.
    QStringList Events;
    int ProcessCalls = 0;
    std::function<void()> OnProcessMessages; // the user's clicks during a wait
};

// Short waits: one tick of 100 ms.
constexpr TISOTimeOut ShortTimeOut{1, 100};

class ISOMountDismount : public ::testing::Test {
protected:
    // ZVORootDir is a global, so its old value is kept and put back in TearDown; otherwise the
    // next test would see this root.
    void SetUp() override
    {
        FOldRoot = ZVORootDir;
        ZVORootDir = "C:\\ZVOv12\\";
        // The TMP folder must exist before MakeIso writes images into it.
        ASSERT_TRUE(ForceDirectories("C:\\ZVOv12\\TMP\\"));
    }
    void TearDown() override { ZVORootDir = FOldRoot; }

    // An ISO image at `relative` on the drive whose root holds the given folders, each with
    // one small file.
    void MakeIso(const QString &relative, const QStringList &folders)
    {
        // Each folder gets a readme.txt holding its own name, so no folder in an image is empty
        // and a test can read a file from any of them.
        const QString stage = Drive.Host("stage");
        for (const QString &folder : folders)
            Drive.WriteFile("stage/" + folder + "/readme.txt", folder.toUtf8());
        // With -C stage and ".", the folders sit at the root of the image, which is where the
        // helper looks for the search folder once the image is mounted.
        ASSERT_EQ(QProcess::execute("bsdtar", {"--format=iso9660", "-cf", Drive.Host(relative),
                                               "-C", stage, "."}),
                  0);
        // Removing the stage keeps one image's folders out of the next: in the ClearMounts test
        // the second MakeIso must give UCAC4.ISO only u4b, not also the 000 of the first call.
        QDir(stage).removeRecursively();
    }
    QStringList Drives() const { return TDriveTable::Instance().LogicalDrives(); }
    // What lies beside the images: no mount folder may be left there.
    QStringList TmpEntries() const
    {
        // Hidden and system entries are listed too, so a hidden mount folder (the ".mount-" names
        // checked below) cannot escape the check.
        return QDir(Drive.Host("ZVOv12/TMP")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                        QDir::NoDotAndDotDot);
    }

    TempDrive Drive;
    TTestOwner Owner;
    TDialogScript Script;

private:
    // The value of ZVORootDir from before SetUp, restored by TearDown.
    QString FOldRoot;
};

} // namespace

TEST_F(ISOMountDismount, MountsAnImageAsANewDriveAndDismountsIt)
{
    // A second folder lets the test read a file other than the search folder from the mounted
    // drive.
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000", "001"});
    TISOMountDismount ISOMD(Owner);
    QString workDir;
    ASSERT_TRUE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    EXPECT_EQ(workDir, "D:\\");
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "D:\\", "Z:\\"}));
    EXPECT_TRUE(FileExists("D:\\001\\readme.txt"));
    // The mount command goes into a batch file at the root of C:, with CRLF line ends and the
    // image path in quotes.
    EXPECT_EQ(Drive.ReadFile("mountiso.bat"),
              "@echo off\r\npowershell Mount-DiskImage -ImagePath "
              "\"C:\\ZVOv12\\TMP\\ZVOATLAS.ISO\"\r\n");
    // A plain mount only sets the busy cursor and resets it; it opens no message window.
    EXPECT_EQ(Owner.Events, (QStringList{"busy", "idle"}));
    EXPECT_GT(Owner.ProcessCalls, 0);
    // Mounting is cleared again before MountISOImage returns, whether or not the wait succeeded.
    EXPECT_FALSE(ISOMD.Mounting);

    EXPECT_TRUE(ISOMD.DismountISOImage(AtlasImage));
    EXPECT_EQ(Drive.ReadFile("unmountiso.bat"),
              "@echo off\r\npowershell Dismount-DiskImage -ImagePath "
              "\"C:\\ZVOv12\\TMP\\ZVOATLAS.ISO\"\r\n");
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"}));
    // After the dismount only the image lies in TMP: no mount folder is left beside it.
    EXPECT_EQ(TmpEntries(), QStringList{"ZVOATLAS.ISO"});
}

TEST_F(ISOMountDismount, ASearchDirAlreadyOnADriveRunsNoCommand)
{
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000"});
    Drive.WriteFile("000/zone.txt", "already here");
    TISOMountDismount ISOMD(Owner);
    QString workDir;
    EXPECT_TRUE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    EXPECT_EQ(workDir, "C:\\");
    EXPECT_FALSE(FileExists("C:\\mountiso.bat"));
    EXPECT_TRUE(Owner.Events.isEmpty());
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"}));
}

TEST_F(ISOMountDismount, AMountThatShowsNoSearchDirFailsWithoutAMessage)
{
    struct Case {
        const char *name;
        QStringList folders; // empty: no image at all
        QStringList drivesAfter;
    };
    // In the first case the image mounts as D: but has no 000, so the call fails while D: is still
    // there; in the second there is no image at all and no drive appears.
    const Case cases[] = {
        {"image without the folder", {"other"}, {"C:\\", "D:\\", "Z:\\"}},
        {"image missing", {}, {"C:\\", "Z:\\"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The image of the first round is removed, so the second round really has none.
        RemoveFile(AtlasImage);
        if (!c.folders.isEmpty())
            MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", c.folders);
        // A new helper is made for each case; the drive it mounted stays until the helper is
        // destroyed at the end of the round.
        TISOMountDismount ISOMD(Owner);
        QString workDir;
        EXPECT_FALSE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
        EXPECT_EQ(Drives(), c.drivesAfter);
        // The batch file exists in both cases, so the mount command was tried even when it could
        // not succeed.
        EXPECT_TRUE(FileExists("C:\\mountiso.bat"));
    }
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"})); // dropped with the helper
    EXPECT_TRUE(TmpEntries().filter(".mount-").isEmpty());
}

TEST_F(ISOMountDismount, AMountThatDoesNotEndShowsTheTimeOutBox)
{
    // bsdtar waits for ever on a pipe nobody writes to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Drive.Host("ZVOv12/TMP/ZVOATLAS.ISO")).constData(), 0600),
              0);
    // The scripted press answers the error box the time-out opens.
    Script.Press("OK");
    // With ShortTimeOut the wait gives up after one tick of 100 ms.
    TISOMountDismount ISOMD(Owner, ShortTimeOut);
    QElapsedTimer clock;
    clock.start();
    QString workDir;
    EXPECT_FALSE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(Script.MessageTexts(), QStringList{TimeOutText});
    EXPECT_EQ(Script.Messages().at(0).Kind, TMsgDlgType::mtError);
    // The hanging command is stopped after the time-out, not left running.
    EXPECT_FALSE(ISOMD.cmdMount().Running());
    EXPECT_EQ(Owner.Events, (QStringList{"busy", "idle"}));
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"}));
    EXPECT_EQ(TmpEntries(), QStringList{"ZVOATLAS.ISO"});
}

TEST_F(ISOMountDismount, ADismountThatDoesNotEndFailsSilently)
{
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000"});
    // This script runs instead of the shell and never ends within the test, since it sleeps for 30
    // s.
    Drive.WriteFile("hang.sh", "#!/bin/sh\nexec sleep 30\n");
    ASSERT_TRUE(QFile::setPermissions(Drive.Host("hang.sh"), QFile::ReadOwner | QFile::ExeOwner));
    TISOMountDismount ISOMD(Owner, ShortTimeOut);
    QString workDir;
    ASSERT_TRUE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    // The interpreter is swapped only after the mount, so just the dismount hangs.
    ISOMD.cmdMount().SetCommandInterpreter(Drive.Host("hang.sh"));
    // No button is scripted here: the failed dismount opens no box.
    EXPECT_FALSE(ISOMD.DismountISOImage(AtlasImage));
    EXPECT_FALSE(ISOMD.cmdMount().Running());
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "D:\\", "Z:\\"})); // still mounted
}

TEST_F(ISOMountDismount, ACommandThatCannotStartEndsTheWait)
{
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000"});
    TISOMountDismount ISOMD(Owner);
    // A shell that does not exist makes the command fail to start, which must end the wait at
    // once.
    ISOMD.cmdMount().SetCommandInterpreter("/nonexistent/zvo-shell");
    QElapsedTimer clock;
    clock.start();
    QString workDir;
    EXPECT_FALSE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    // A dismount of an image that never mounted still reports success.
    EXPECT_TRUE(ISOMD.DismountISOImage(AtlasImage));
    EXPECT_LT(clock.elapsed(), 5000); // not the 10 s time-out
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"}));
    EXPECT_EQ(TmpEntries(), QStringList{"ZVOATLAS.ISO"});
}

TEST_F(ISOMountDismount, ACommandAskedForDuringAWaitIsRefused)
{
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000"});
    TISOMountDismount ISOMD(Owner);
    QList<bool> nested;
    bool asked = false;
    // std::exchange lets the hook fire only on the first ProcessMessages call, so exactly one
    // nested dismount is tried while the mount waits.
    Owner.OnProcessMessages = [&] {
        if (!std::exchange(asked, true))
            nested << ISOMD.DismountISOImage(UcacImage);
    };
    QString workDir;
    EXPECT_TRUE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    // The nested call is refused with false and writes no unmountiso.bat, while the outer mount
    // still finishes on D:.
    EXPECT_EQ(nested, QList<bool>{false});
    EXPECT_FALSE(FileExists("C:\\unmountiso.bat"));
    EXPECT_EQ(workDir, "D:\\");
}

TEST_F(ISOMountDismount, ClearMountsWithNothingMountedOnlyShowsItsWindow)
{
    // A drive with neither zone folder at its root.
    Drive.WriteFile("Real/001/readme.txt", "a real drive");
    // G: is mapped to the Real folder, which holds 001 only, so ClearMounts finds no drive to
    // dismount.
    TDriveTable::Instance().SetDrive('G', Drive.Host("Real"));
    TISOMountDismount ISOMD(Owner);
    ISOMD.ClearMounts();
    EXPECT_EQ(Owner.Events,
              (QStringList{"show: Checking for temporary ISO mounts", "close"}));
    EXPECT_FALSE(FileExists("C:\\unmountiso.bat"));
}

TEST_F(ISOMountDismount, ClearMountsDismountsEachDriveOnceFromTheLast)
{
    // E: holds both zone folders: only the ATLAS2 image is dismounted for it, so D: is
    // still there to be dismounted in its turn.
    MakeIso("ZVOv12/TMP/ZVOATLAS.ISO", {"000", "u4b"});
    // UCAC4 is mounted first and gets D:; the ATLAS image then gets E:.
    MakeIso("ZVOv12/TMP/UCAC4.ISO", {"u4b"});
    TISOMountDismount ISOMD(Owner);
    QString workDir;
    ASSERT_TRUE(ISOMD.MountISOImage(UcacImage, "u4b", workDir));
    ASSERT_EQ(workDir, "D:\\");
    ASSERT_TRUE(ISOMD.MountISOImage(AtlasImage, "000", workDir));
    ASSERT_EQ(workDir, "E:\\");
    Owner.Events.clear();

    ISOMD.ClearMounts();
    // Drives are taken from the last: E: before D:, each with its own title and one busy and idle
    // pair.
    EXPECT_EQ(Owner.Events, (QStringList{"show: Checking for temporary ISO mounts",
                                         "title: Dismounting E:\\", "busy", "idle",
                                         "title: Dismounting D:\\", "busy", "idle", "close"}));
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "Z:\\"}));
    EXPECT_EQ(TmpEntries(), (QStringList{"UCAC4.ISO", "ZVOATLAS.ISO"}));
}

TEST_F(ISOMountDismount, ADismountTouchesNoDriveItDidNotMount)
{
    Drive.WriteFile("Real/000/zone.txt", "a real drive");
    // G: holds a 000 folder, so ClearMounts tries to dismount it, yet G: stays and its file is
    // unchanged.
    TDriveTable::Instance().SetDrive('G', Drive.Host("Real"));
    TISOMountDismount ISOMD(Owner);
    ISOMD.ClearMounts();
    EXPECT_EQ(Owner.Events, (QStringList{"show: Checking for temporary ISO mounts",
                                         "title: Dismounting G:\\", "busy", "idle", "close"}));
    EXPECT_EQ(Drives(), (QStringList{"C:\\", "G:\\", "Z:\\"}));
    EXPECT_EQ(Drive.ReadFile("Real/000/zone.txt"), "a real drive");
}
