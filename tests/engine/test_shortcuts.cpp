// Launcher shortcuts in the user's shell folders, each link read back with lnkinfo
// (liblnk-utils) as an independent reader.
#include "Drives.h"
#include "Error.h"
#include "FileSystem.h"
#include "Shortcuts.h"
#include "TempDrive.h"
#include "LnkInfo.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

namespace {

// The links' target; giveShellFolders puts a file at this path on the temporary drive, and every
// written link must report it as its "Local path".
const QString Launcher = "C:\\ZVOV12\\PROGRAMS\\Sarvel\\ZVOSarvel.exe";

// lnkinfo's fields of a link; empty when lnkinfo could not read it.
QMap<QString, QString> readWithLnkinfo(const QString &winPath)
{
    // HostPath turns the Windows-style path into its place on the temporary drive, so lnkinfo
    // reads the very file CreateShortcut wrote.
    return zvo::test::ReadWithLnkinfo(HostPath(winPath)).Fields;
}

// Desktop, start menu and send-to known, quick launch not; the desktop has a Tools folder.
void giveShellFolders(TempDrive &drive)
{
    // The Desktop entry ends in a backslash and the Start Menu entry does not, yet the cases
    // expect the same single-separator link path for both. No quick-launch key is written, so
    // slQuickLaunch has no folder.
    drive.WriteFile("ZVODrives.ini", "[ShellFolders]\r\n"
                                     "Desktop=C:\\Users\\Ann\\Desktop\\\r\n"
                                     "Start Menu=C:\\Users\\Ann\\Start Menu\r\n"
                                     "SendTo=C:\\Users\\Ann\\SendTo\r\n");
    // Folder lookups read their shell folders from this file from here on.
    TDriveTable::Instance().SetSourceFile(drive.Host("ZVODrives.ini"));
    // Tools exists under the desktop but Games does not, for the two sub-folder cases; Links
    // serves the slOtherFolder cases.
    for (const char *dir : {"Users/Ann/Desktop/Tools", "Users/Ann/Start Menu",
                            "Users/Ann/SendTo", "Links"})
        QDir().mkpath(drive.Host(dir));
    drive.WriteFile("ZVOV12/PROGRAMS/Sarvel/ZVOSarvel.exe", "MZ launcher");
}

// One row of the table. Result is empty when no folder is known for the location, and
// LinkWorkingDir is only checked when Written is true.
struct TShortcutCase {
    const char *Name;
    TShortcutLocation Location;
    QString SubFolder;
    QString WorkingDir;
    QString Parameters;
    QString Result;        // what CreateShortcut returns
    bool Written;          // whether the link is there afterwards
    QString LinkWorkingDir; // the start-in folder the link holds
};

} // namespace

TEST(Shortcuts, EachLocationWritesItsLinkOrSaysWhereItWouldBe)
{
    // Every written link is checked through lnkinfo, so without it the test cannot judge anything.
    if (zvo::test::LnkinfoProgram().isEmpty())
        GTEST_SKIP() << "lnkinfo is not installed (Debian package liblnk-utils)";
    TempDrive drive;
    giveShellFolders(drive);
    // With its trailing backslash, this is also what the last case expects when no working folder
    // is given: the launcher's own folder.
    const QString sarvelDir = "C:\\ZVOV12\\PROGRAMS\\Sarvel\\";
    const QList<TShortcutCase> cases = {
        {"the launcher on the desktop", TShortcutLocation::slDesktop, "", sarvelDir, "",
         "C:\\Users\\Ann\\Desktop\\ZVOSarvel.lnk", true, sarvelDir},
        {"the launcher in the start menu's top level", TShortcutLocation::slStartMenu, "",
         sarvelDir, "", "C:\\Users\\Ann\\Start Menu\\ZVOSarvel.lnk", true, sarvelDir},
        {"send-to, with arguments", TShortcutLocation::slSendTo, "", sarvelDir, "/open %1",
         "C:\\Users\\Ann\\SendTo\\ZVOSarvel.lnk", true, sarvelDir},
        {"another folder is used as it is, not appended again",
         TShortcutLocation::slOtherFolder, "C:\\Links", sarvelDir, "",
         "C:\\Links\\ZVOSarvel.lnk", true, sarvelDir},
        {"an existing sub-folder of the desktop", TShortcutLocation::slDesktop, "Tools",
         sarvelDir, "", "C:\\Users\\Ann\\Desktop\\Tools\\ZVOSarvel.lnk", true, sarvelDir},
        {"a missing sub-folder is not made, its path still returned",
         TShortcutLocation::slDesktop, "Games", sarvelDir, "",
         "C:\\Users\\Ann\\Desktop\\Games\\ZVOSarvel.lnk", false, ""},
        {"no quick-launch folder known: nothing", TShortcutLocation::slQuickLaunch, "",
         sarvelDir, "", "", false, ""},
        {"no working folder: the program's own", TShortcutLocation::slOtherFolder, "C:\\Links\\",
         "", "", "C:\\Links\\ZVOSarvel.lnk", true, sarvelDir},
    };
    for (const TShortcutCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Both slOtherFolder cases write the same link, so it is removed first; otherwise a link
        // left by the earlier case could pass the later one.
        RemoveFile("C:\\Links\\ZVOSarvel.lnk");
        // The arguments are the target, location, sub-folder, working folder, parameters and
        // description.
        const QString result = CreateShortcut(Launcher, c.Location, c.SubFolder, c.WorkingDir,
                                              c.Parameters, "ZVO Sarvel Launcher");
        EXPECT_EQ(result, c.Result);
        if (!c.Written) {
            // A case that writes nothing either has no folder (empty result) or names a folder
            // that was never made (Games).
            EXPECT_TRUE(result.isEmpty() || !FileExists(result));
            continue;
        }
        const QMap<QString, QString> fields = readWithLnkinfo(result);
        // An ASSERT inside the loop ends the whole test, not just this case.
        ASSERT_FALSE(fields.isEmpty()) << "lnkinfo could not read " << result.toStdString();
        EXPECT_EQ(fields.value("Local path"), Launcher);
        EXPECT_EQ(fields.value("Description"), "ZVO Sarvel Launcher");
        EXPECT_EQ(fields.value("Working directory"), c.LinkWorkingDir);
        // QMap::value gives an empty string for a missing key, so a link without arguments passes
        // here whether lnkinfo omits the field or prints it empty.
        EXPECT_EQ(fields.value("Command line arguments"), c.Parameters);
    }
    // Nothing beyond the links asked for: the quick-launch case left no stray file.
    EXPECT_EQ(QDir(drive.HostRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Links", "Users", "ZVODrives.ini", "ZVOV12"}));
}

TEST(Shortcuts, ASecondCallReplacesTheFirstLink)
{
    if (zvo::test::LnkinfoProgram().isEmpty())
        GTEST_SKIP() << "lnkinfo is not installed (Debian package liblnk-utils)";
    TempDrive drive;
    giveShellFolders(drive);
    const QString link = "C:\\Users\\Ann\\Desktop\\ZVOSarvel.lnk";
    // The first link carries its own working folder and 300 characters of arguments, so the
    // second, plain call must clear both.
    ASSERT_EQ(CreateShortcut(Launcher, TShortcutLocation::slDesktop, "", "C:\\Old Start\\",
                             QString(300, 'a'), "First"),
              link);
    ASSERT_EQ(CreateShortcut(Launcher, TShortcutLocation::slDesktop, "", "", "", "Second"), link);
    const QMap<QString, QString> fields = readWithLnkinfo(link);
    EXPECT_EQ(fields.value("Description"), "Second");
    EXPECT_EQ(fields.value("Working directory"), "C:\\ZVOV12\\PROGRAMS\\Sarvel\\");
    // Here the arguments field must be absent, which is stricter than the loop's value comparison.
    EXPECT_FALSE(fields.contains("Command line arguments"));
    // The second link replaced the first rather than sitting beside it.
    EXPECT_EQ(ListFiles("C:\\Users\\Ann\\Desktop\\").size(), 1);
}

// No lnkinfo check is needed here because no link is ever read.
TEST(Shortcuts, ANameAPathCannotHoldIsRefusedBeforeAnyFolderIsLookedUp)
{
    TempDrive drive;
    giveShellFolders(drive);
    // Each name holds a character a Windows path cannot: angle brackets, a quote, a bar, a
    // question mark, a star, a tab, or NUL. The NUL is appended as a QChar because a string
    // literal would end there.
    for (const QString &bad : {QString("C:\\Sarvel\\Run<1>.exe"), QString("C:\\\"Sarvel\".exe"),
                               QString("C:\\Sarvel|More.exe"), QString("C:\\Sar?vel.exe"),
                               QString("C:\\Sar*.exe"), QString("C:\\Sar\tvel.exe"),
                               QString("C:\\Sar") + QChar(0) + "vel.exe"}) {
        SCOPED_TRACE(bad.toStdString());
        // Quick launch has no folder: a lookup first would have returned "" without a word.
        for (TShortcutLocation where :
             {TShortcutLocation::slQuickLaunch, TShortcutLocation::slDesktop})
            EXPECT_THROW(CreateShortcut(bad, where, "", "", "", "x"), EZVOError);
    }
    // The desktop attempts wrote nothing either.
    EXPECT_TRUE(ListFiles("C:\\Users\\Ann\\Desktop\\").isEmpty());
}
