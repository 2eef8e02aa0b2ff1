// Shell links as an independent reader sees them: every link is read back with lnkinfo
// (liblnk-utils), which must find each field we wrote.
#include "FileSystem.h"
#include "ShellLink.h"
#include "TempDrive.h"
#include "LnkInfo.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

using zvo::test::LnkinfoProgram;
using zvo::test::ReadWithLnkinfo;
using zvo::test::TLnkInfo;

namespace {

// An empty written value means the field was left out of the link, so lnkinfo must not list it at
// all. Otherwise the listed value must equal what was written. On failure, lnkinfo's whole output
// is printed.
void expectField(const TLnkInfo &info, const char *name, const QString &written)
{
    if (written.isEmpty())
        EXPECT_FALSE(info.Fields.contains(name)) << name << " was not written\n"
                                                 << info.Output.toStdString();
    else
        EXPECT_EQ(info.Fields.value(name), written) << name << "\n" << info.Output.toStdString();
}

// This skips the test, rather than failing it, when lnkinfo cannot be found. It has no trailing
// semicolon, so each use supplies one.
#define REQUIRE_LNKINFO()                                                                      \
    if (LnkinfoProgram().isEmpty())                                                            \
    GTEST_SKIP() << "lnkinfo is not installed (Debian package liblnk-utils; tools/setup.sh "   \
                    "installs it)"

// Going by the rows and the refusals below, a TShellLink is braced as target, arguments,
// description and working folder, in that order.
struct TLinkCase {
    const char *Name;
    QString LinkPath;
    TShellLink Link;
};

// The path is "C:" plus six folders of 45 letters, each with a backslash: 2 + 6 × 46 = 278
// characters. "\Program.exe" then brings the target to 290.
QString longFolder()
{
    QString path = "C:";
    for (int i = 0; i < 6; ++i)
        path += "\\" + QString(45, QChar('a' + i));
    return path; // about 280 characters, past the old 260-character limit
}

} // namespace

TEST(ShellLink, LnkinfoReadsBackEveryFieldWritten)
{
    REQUIRE_LNKINFO();
    TempDrive drive;
    // Only the launcher's target exists on the drive, so links to targets that do not exist must
    // be written as well.
    drive.WriteFile("ZVOV12/PROGRAMS/Sarvel/ZVOSarvel.exe", "MZ program");
    const QList<TLinkCase> cases = {
        {"the launcher",
         "C:\\ZVOSarvel.lnk",
         {"C:\\ZVOV12\\PROGRAMS\\Sarvel\\ZVOSarvel.exe", "", "ZVO Sarvel Launcher",
          "C:\\ZVOV12\\PROGRAMS\\Sarvel\\"}},
        {"names outside ASCII, some outside the ANSI code page",
         "C:\\Café.lnk",
         {"C:\\Café\\Überblick\\程序 Ωmega.exe", "/name=Café /город", "Café – Übersicht ✓",
          "C:\\Café\\"}},
        {"long paths and arguments",
         "C:\\Long.lnk",
         {longFolder() + "\\Program.exe", QString(2000, 'x'), QString(600, 'd'),
          longFolder() + "\\"}},
        {"spaces and quotes",
         "C:\\Run Me.lnk",
         {"C:\\Program Files\\My App\\Run Me.exe", "\"C:\\My Docs\\a b.txt\" --mode  fast",
          "Start my app", "C:\\Program Files\\My App\\"}},
        {"only the target", "C:\\Bare.lnk", {"C:\\Bare.exe", "", "", ""}},
    };
    for (const TLinkCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QString reason;
        ASSERT_TRUE(WriteShellLink(c.LinkPath, c.Link, reason)) << reason.toStdString();
        // On success the reason is left empty.
        EXPECT_TRUE(reason.isEmpty());
        // HostPath turns the drive path into the host file that lnkinfo can open.
        const TLnkInfo info = ReadWithLnkinfo(HostPath(c.LinkPath));
        ASSERT_TRUE(info.Ran) << "lnkinfo could not read " << c.LinkPath.toStdString();
        expectField(info, "Local path", c.Link.Target);
        expectField(info, "Description", c.Link.Description);
        expectField(info, "Working directory", c.Link.WorkingDir);
        expectField(info, "Command line arguments", c.Link.Arguments);
    }
}

// When the target exists, its size and drive type are stored. The 1234 bytes written here come
// back from lnkinfo as "1234 bytes", and the drive type as Fixed (3).
TEST(ShellLink, AnExistingTargetGivesItsSizeAndAttributes)
{
    REQUIRE_LNKINFO();
    TempDrive drive;
    drive.WriteFile("App.exe", QByteArray(1234, 'p'));
    QString reason;
    ASSERT_TRUE(WriteShellLink("C:\\App.lnk", {"C:\\App.exe", "", "", ""}, reason));
    const TLnkInfo info = ReadWithLnkinfo(drive.Host("App.lnk"));
    ASSERT_TRUE(info.Ran);
    EXPECT_EQ(info.Fields.value("File size"), "1234 bytes") << info.Output.toStdString();
    EXPECT_EQ(info.Fields.value("Drive type"), "Fixed (3)") << info.Output.toStdString();
}

// The first link is much longer than the second. Writing the second over it must give bytes
// identical to writing it fresh, so no tail of the old file may remain.
TEST(ShellLink, ALinkWrittenOverAnotherReplacesItWhole)
{
    REQUIRE_LNKINFO();
    TempDrive drive;
    QString reason;
    const TShellLink first{"C:\\Old\\Much Longer Program Name.exe", QString(500, 'a'),
                           QString(500, 'b'), "C:\\Old\\"};
    const TShellLink second{"C:\\New.exe", "", "New", ""};
    ASSERT_TRUE(WriteShellLink("C:\\Link.lnk", first, reason));
    ASSERT_TRUE(WriteShellLink("C:\\Link.lnk", second, reason));
    ASSERT_TRUE(WriteShellLink("C:\\Fresh.lnk", second, reason));
    // Nothing of the longer first link is left behind the second.
    EXPECT_EQ(drive.ReadFile("Link.lnk"), drive.ReadFile("Fresh.lnk"));
    const TLnkInfo info = ReadWithLnkinfo(drive.Host("Link.lnk"));
    ASSERT_TRUE(info.Ran);
    expectField(info, "Local path", second.Target);
    expectField(info, "Description", second.Description);
    // An empty expected value here means these fields must be missing from the link entirely.
    expectField(info, "Command line arguments", "");
    expectField(info, "Working directory", "");
    // Hidden files are listed too, so any leftover side file would show up in this list.
    EXPECT_EQ(QDir(drive.HostRoot()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Fresh.lnk", "Link.lnk"}));
}

// Each refusal gives an exact reason. The read-only Kept.lnk keeps its bytes, and no other entry
// appears in the folder. A target without a drive letter, or a UNC path, is refused, and so is a
// description of 70000 characters against the 65535 limit. This test needs no lnkinfo.
TEST(ShellLink, ALinkThatCannotBeWrittenIsRefusedWithItsReason)
{
    TempDrive drive;
    drive.WriteFile("Kept.lnk", "old link");
    drive.MakeReadOnly("Kept.lnk");
    const struct {
        QString LinkPath;
        TShellLink Link;
        QString Reason;
    } cases[] = {
        {"C:\\No Such Folder\\App.lnk", {"C:\\App.exe", "", "", ""},
         "The folder \"C:\\No Such Folder\\\" does not exist"},
        {"C:\\Kept.lnk", {"C:\\App.exe", "", "", ""}, "The file \"C:\\Kept.lnk\" cannot be written"},
        {"C:\\App.lnk", {"App.exe", "", "", ""},
         "The target \"App.exe\" is not a full path on a drive"},
        {"C:\\App.lnk", {"\\\\server\\share\\App.exe", "", "", ""},
         "The target \"\\\\server\\share\\App.exe\" is not a full path on a drive"},
        {"C:\\App.lnk", {"C:\\App.exe", QString("a") + QChar(0) + "b", "", ""},
         "The link's arguments holds a NUL character"},
        {"C:\\App.lnk", {"C:\\App.exe", "", QString(70000, 'd'), ""},
         "The link's description is longer than 65535 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Reason.toStdString());
        QString reason;
        EXPECT_FALSE(WriteShellLink(c.LinkPath, c.Link, reason));
        EXPECT_EQ(reason, c.Reason);
    }
    EXPECT_EQ(drive.ReadFile("Kept.lnk"), "old link");
    EXPECT_EQ(QDir(drive.HostRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Kept.lnk"});
}
