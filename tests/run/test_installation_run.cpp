// The installation run from start to clean-up: the log lines in order, the root-directory file,
// the installed files, the category and catalog sequences with their failures, the library
// check, the launcher shortcuts and the Stop button.
#include "DialogScript.h"
#include "Drives.h"
#include "IniFile.h"
#include "RunFixture.h"
#include "RunPlan.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvo;
using namespace zvo::test;

namespace {

// Adds two things to the run fixture: shell folders on the temporary drive for the shortcuts, and
// the category lines a program install logs when every category succeeds. Tests compare the log
// against a prefix or a slice of those lines.
class InstallationRun : public RunFixture {
protected:
    // The desktop and start menu of the shell folders, inside the drive.
    void GiveShellFolders()
    {
        FDrive.WriteFile("ZVODrives.ini", "[ShellFolders]\r\n"
                                          "Desktop=C:\\Users\\Ann\\Desktop\r\n"
                                          "Start Menu=C:\\Users\\Ann\\Start Menu\r\n");
        // The drive table reads its desktop and start menu from this file. The file only names the
        // two folders, so they are made on the host next.
        TDriveTable::Instance().SetSourceFile(FDrive.Host("ZVODrives.ini"));
        QDir().mkpath(FDrive.Host("Users/Ann/Desktop"));
        QDir().mkpath(FDrive.Host("Users/Ann/Start Menu"));
    }
    // True when the launcher's shortcut file was written into the desktop folder; the start menu
    // check below works the same way.
    bool DesktopLink() const { return QFile::exists(FDrive.Host("Users/Ann/Desktop/ZVOSarvel.lnk")); }
    bool StartMenuLink() const
    {
        return QFile::exists(FDrive.Host("Users/Ann/Start Menu/ZVOSarvel.lnk"));
    }
    // Returns the first Upto of the 21 lines, in run order. Five categories log three lines each
    // (header, result, divider), so they end at 15; the last three log no divider, which brings
    // the total to 21. QList::mid clamps, so an Upto above 21 gives all of them.
    QStringList CategoryLines(int Upto) const
    {
        const QStringList all = {
            L("CHECKING DOCUMENTATION SETTINGS"),
            L(SP3 + "Documentation reviewed and/or processed"), DividerLine(),
            L("CHECKING COMMON FILES AND PROGRAMS SETTINGS"),
            L(SP3 + "Common files and programs reviewed and/or processed"), DividerLine(),
            L("CHECKING UTILITY APPLICATIONS SETTINGS"),
            L(SP3 + "Utility applications reviewed and/or processed"), DividerLine(),
            L("CHECKING FIXED AND USER DBs SETTINGS"),
            L(SP3 + "Fixed and User DBs reviewed and/or processed"), DividerLine(),
            L("CHECKING EXAMPLE FILES SETTINGS"),
            L(SP3 + "Example files reviewed and/or processed"), DividerLine(),
            L("CHECKING SARVEL CORE PROGRAMS SETTINGS"),
            L(SP3 + "Savrel core programs reviewed and/or processed"),
            L("CHECKING IMPORTV10 SETTINGS"), L(SP3 + "Import10 programs reviewed and/or processed"),
            L("CHECKING ZVOV10DL SETTINGS"), L(SP3 + "ZVOV10DL programs reviewed and/or processed")};
        return all.mid(0, Upto);
    }
};

} // namespace

// No option is set, yet the run still builds the tree, connects, writes the root-directory file
// and disconnects.
TEST_F(InstallationRun, NothingSelectedConnectsLogsAndDisconnects)
{
    // An older set whose own entries the run leaves alone.
    FDrive.WriteFile("Inst/ZVO/INIFILES/ROOTDIRS.ini", "[ROOTDIRS]\r\nOwnKey=kept\r\n");
    AddPackages(StandardPackages());
    TDialogScript dialogs;
    // The only box this run shows is the one saying where the log was saved, and the script
    // answers it with OK.
    dialogs.Press("OK");

    ASSERT_TRUE(Run());

    const QStringList tail = {L("BACKUP NOT REQUESTED"), DividerLine(),
                              L("SARVEL FILES NOT SELECTED")};
    // The log must match exactly: the start lines, then the three tail lines, then the disconnect
    // lines, with nothing between them.
    EXPECT_EQ(FLog.Lines(), StartLines() + tail + DisconnectLines());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{LogSavedBox()});
    ExpectCleanedUp();
    EXPECT_EQ(FOutcome.End, TRunEnd::Completed);
    // The summary went to the confirmation log before the log was cleared.
    EXPECT_EQ(FDrive.ReadFile("LOGS/ConfirmationLog_2024-03-05_0905.txt"),
              "CONFIRMATION SUMMARY\r\n");

    // The run adds its own keys to the root-directory file and keeps the key that was already
    // there. The root and ini folders it writes are the option's folder with a trailing backslash.
    const TIniFile ini = TIniFile::FromHostPath(FDrive.Host("Inst/ZVO/INIFILES/ROOTDIRS.ini"));
    EXPECT_EQ(ini.ReadString("ROOTDIRS", "ZVORootDir", ""), "C:\\Inst\\ZVO\\");
    EXPECT_EQ(ini.ReadString("ROOTDIRS", "ZVOIniFilesDir", ""), "C:\\Inst\\ZVO\\INIFILES\\");
    EXPECT_EQ(ini.ReadString("ROOTDIRS", "OwnKey", ""), "kept");
    EXPECT_EQ(ini.ReadSection("ROOTDIRS").size(), 38); // the 37 of the set and the old one
    EXPECT_TRUE(QDir(FDrive.Host("Inst/ZVO/Programs/Sarvel")).exists());
    // The global root read back after the run is in upper case and ends in a backslash, unlike the
    // option it came from.
    EXPECT_EQ(ZVORootDir, "C:\\INST\\ZVO\\");
    // Nothing was installed.
    // Destinations are absolute now, under the root as the set holds it after its reload.
    EXPECT_EQ(FTable.Record(0).DestPath, "C:\\INST\\ZVO\\Docs\\");
    EXPECT_EQ(FTable.Record(3).DestPath, "C:\\INST\\ZVO\\Programs\\Utilities\\");
    EXPECT_FALSE(QFile::exists(FDrive.Host("Inst/ZVO/Docs/Manual.txt")));
}

// Every option is set. The catalog folders carry stray blanks and mixed trailing backslashes; the
// recorded calls below show the run trims the blanks and keeps any trailing backslash that is
// left.
TEST_F(InstallationRun, EverythingSelectedInstallsEveryCategoryAndTheCatalogs)
{
    GiveShellFolders();
    AddPackages(StandardPackages());
    FOptions.Programs = FOptions.DesktopIcon = FOptions.StartMenuIcon = true;
    FOptions.Catalogs = true;
    FOptions.RIZOV3 = {true, " C:\\Cats\\RIZOV3 ", false};
    // APASS is left unticked, so it gets no call and no COPYING line.
    FOptions.APASS = {false, "C:\\Cats\\APASS", false};
    FOptions.CMC15 = {true, "C:\\Cats\\CMC15\\", false};
    FOptions.ATLAS = {true, "  C:\\Cats\\ATLAS2\\", true};
    FOptions.UCAC4 = {true, "C:\\Cats\\UCAC4\\ ", false};
    FOptions.DVDISO = {true, "C:\\Cats\\ISO", false};
    TRecordingCatalogs catalogs;
    TDialogScript dialogs;
    dialogs.Press("OK");

    ASSERT_TRUE(Run(&catalogs));

    // Each file's bytes are its own name plus "!", which ties it to its package. The file must sit
    // under the root at the destination the list gives.
    for (const TPackageDef &p : StandardPackages())
        for (const QString &e : p.Entries)
            EXPECT_EQ(FDrive.ReadFile("Inst/ZVO/" + QString(p.DestPath).replace('\\', '/') + e),
                      (e + "!").toUtf8())
                << e.toStdString();
    EXPECT_TRUE(DesktopLink());
    EXPECT_TRUE(StartMenuLink());
    // Catalogs are fetched in a fixed order. RIZOV3, CMC15 and the ISO go through the plain folder
    // copy, and ATLAS and UCAC4 through their own routines. The server paths differ in their
    // trailing slash, and the recording catalogs key their failures on these exact strings.
    EXPECT_EQ(catalogs.Calls,
              QStringList({"Copy /STARCATS/RIZOV3 -> C:\\Cats\\RIZOV3",
                           "Copy /STARCATS/CMC15 -> C:\\Cats\\CMC15\\",
                           "ATLAS2 /STARCATS/ZVOATLAS2/ -> C:\\Cats\\ATLAS2\\",
                           "UCAC4 /STARCATS/UCAC4/ -> C:\\Cats\\UCAC4\\",
                           "Copy /ZVODL/V10ISO/ -> C:\\Cats\\ISO"}));
    EXPECT_TRUE(QDir(FDrive.Host("Cats/RIZOV3")).exists()); // made before the copy
    EXPECT_TRUE(QDir(FDrive.Host("Cats/ISO")).exists());

    QStringList lines = StartLines();
    // The icon line falls between the core programs' result line, the 17th category line, and the
    // ImportV10 header.
    lines << L("BACKUP NOT REQUESTED") << DividerLine() << CategoryLines(17)
          << L(SP6 + "Creating icons") << CategoryLines(21).mid(17);
    lines << L("COPYING RIZOV3") << L(SP3 + "RIZOV3 copied") << DividerLine()
          << L("COPYING CMC15") << L(SP3 + "CMC15 copied") << DividerLine()
          << L("COPYING ATLAS") << L(SP3 + "ZVOATLAS2 copied") << DividerLine()
          << L("COPYING UCAC4") << L(SP3 + "UCAC4 copied") << DividerLine()
          << L("COPYING V10 DVD ISO") << L(SP3 + "V10 DVD ISO copied") << DividerLine()
          << DisconnectLines();
    // InOrder lets other lines, such as the per-package ones, lie between the expected lines, so
    // only their order is pinned down here.
    EXPECT_TRUE(InOrder(FLog.Lines(), lines));
    EXPECT_FALSE(FLog.Lines().contains(L("COPYING APASS")));
    EXPECT_TRUE(FLog.Lines().endsWith(DisconnectLines().last()));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{LogSavedBox()});
    ExpectCleanedUp();

    // The whole run's progress: nine packages and five catalogs, without sizes in this list,
    // so counted; from nothing to all, never going back.
    ASSERT_FALSE(FHost.Progresses.isEmpty());
    EXPECT_EQ(FHost.Progresses.first().Done, 0);
    EXPECT_EQ(FHost.Progresses.last().ItemsTotal, 14);
    EXPECT_EQ(FHost.Progresses.last().Percent(), 100);
    // The done count must never go down from one report to the next, including where the packages
    // give way to the catalogs.
    for (int i = 1; i < FHost.Progresses.size(); ++i)
        EXPECT_GE(FHost.Progresses.at(i).Done, FHost.Progresses.at(i - 1).Done) << i;
}

// RunItems lists what the progress counts: the selected packages in list order, then the ticked
// catalogs in catalog order. Each catalog is named by its folder and takes its size from a record
// with that node path, if the list has one.
TEST_F(InstallationRun, ThePlanHoldsTheSelectedPackagesAndCatalogsWithTheirSizes)
{
    AddPackages(StandardPackages());
    FTable.SetInstall(1, false); // Common.zip
    TInstallRecord atlas;
    atlas.NodePath = "ZVOATLAS2\\";
    atlas.SizeMB = 2.5;
    // This record carries only a node path and a size, so it stands for the ATLAS catalog rather
    // than a package.
    FTable.Append(atlas);
    FOptions.Programs = FOptions.Catalogs = true;
    FOptions.ATLAS = {true, "C:\\Cats\\ATLAS2", false};
    FOptions.CMC15 = {true, "C:\\Cats\\CMC15", false}; // the list has no record of it

    const QList<TRunItem> items = RunItems(FOptions, FTable);

    QStringList names;
    for (const TRunItem &item : items)
        names << item.Name;
    EXPECT_EQ(names, QStringList({"Docs.zip", "SSL.zip", "Utilities.zip", "Databases.zip",
                                  "Examples.zip", "Sarvel.zip", "ImportV10.zip", "ZVOV10DL.zip",
                                  "CMC15\\", "ZVOATLAS2\\"}));
    EXPECT_EQ(items.at(8).Bytes, 0);
    // The record's 2.5 MB comes out as 2560000 bytes, that is 1024000 bytes per megabyte, while
    // CMC15 has no record and counts zero bytes.
    EXPECT_EQ(items.at(9).Bytes, 2560000);
    FOptions.Programs = false;
    // Without Programs, only the two ticked catalogs remain.
    EXPECT_EQ(RunItems(FOptions, FTable).size(), 2);
}

namespace {

// A category that fails: its failure line, and the run ends unless it was "Common".
struct TCategoryFailure {
    const char *Category;
    int LinesBefore;     // of the category lines, those logged before its failure line
    QString FailureLine;
    bool Divider;        // after the failure line
    bool RunGoesOn;
};

// Runs the same test once per category, each time blocking that category's destination.
class CategoryFailure : public InstallationRun,
                        public ::testing::WithParamInterface<TCategoryFailure> {};

// Lets gtest name each parameter in failure output by its category.
void PrintTo(const TCategoryFailure &c, std::ostream *os) { *os << c.Category; }

// Counts the CHECKING headers, so a test can show that no later category began after a failure
// that ends the run.
int Headers(const QStringList &Lines)
{
    return int(std::count_if(Lines.begin(), Lines.end(),
                             [](const QString &l) { return l.contains("CHECKING"); }));
}

} // namespace

TEST_P(CategoryFailure, IsLoggedAndEndsTheRunUnlessItIsCommon)
{
    const TCategoryFailure c = GetParam();
    QList<TPackageDef> packages = StandardPackages();
    for (TPackageDef &p : packages)
        if (p.Category == c.Category)
            p.DestPath += "Blocked\\"; // a file stands where the folder must go
    AddPackages(packages);
    // A Blocked file is written in every destination folder. Only the chosen category's
    // destinations go through it, so every other category installs as usual.
    for (const char *f : {"Docs", "Programs", "Programs/Utilities", "Databases",
                          "Examples/Sarvel", "Programs/Sarvel", "Programs/ImportV10",
                          "Programs/ZVOV10DL"})
        FDrive.WriteFile("Inst/ZVO/" + QString(f) + "/Blocked", "in the way");
    FOptions.Programs = true;
    TDialogScript dialogs;
    dialogs.Press("OK");

    // Run returns true only when the run completed; of the eight categories, only a Common failure
    // lets the run go on.
    EXPECT_EQ(Run(), c.RunGoesOn);

    QStringList lines = CategoryLines(c.LinesBefore);
    lines << L(c.FailureLine);
    if (c.Divider)
        lines << DividerLine();
    // After a Common failure the run resumes at the utilities header, which is the seventh
    // category line.
    if (c.RunGoesOn)
        lines << CategoryLines(21).mid(6);
    lines << DisconnectLines();
    EXPECT_TRUE(InOrder(FLog.Lines(), lines));
    EXPECT_EQ(Headers(FLog.Lines()), Headers(lines)); // no category after a failure that ends
    if (!c.RunGoesOn) {
        EXPECT_EQ(FOutcome.End, TRunEnd::Failed);
        EXPECT_EQ(FOutcome.Step, "installing the programs");
        // The outcome's reason is the failure line without its leading indent.
        EXPECT_EQ(FOutcome.Reason, c.FailureLine.trimmed());
    }
    ExpectCleanedUp();
}

// LinesBefore counts the category lines up to and including the failing category's header. Each of
// the first five categories adds three lines, so Docs fails after 1 and Examples after 13. The
// core programs come at 16, and ImportV10 and ZVOV10DL at 18 and 20. Those last three log a stop
// line with no divider.
INSTANTIATE_TEST_SUITE_P(
    EachCategory, CategoryFailure,
    ::testing::Values(
        TCategoryFailure{"Docs", 1, SP3 + "Error copying manuals, guides, etc.", true, false},
        TCategoryFailure{"Common", 4, SP3 + "Error copying common files", true, true},
        TCategoryFailure{"SarvelUtilities", 7, SP3 + "Error copying utility applications", true,
                         false},
        TCategoryFailure{"Databases", 10, SP3 + "Error copying Fixed and/or User DBs", true,
                         false},
        TCategoryFailure{"SarvelExamples", 13, SP3 + "Error copying example files", true, false},
        TCategoryFailure{"SarvelCoreFiles", 16, "Error installing programs. Stopping installation",
                         false, false},
        TCategoryFailure{"ImportV10", 18, "Error installing programs. Stopping installation",
                         false, false},
        TCategoryFailure{"ZVOV10DL", 20, "Error installing programs. Stopping installation",
                         false, false}),
    [](const auto &info) { return std::string(info.param.Category); });

namespace {

// The libraries of the secure transport must be in the programs folder after "Common", but only
// when its package was installed there.
struct TLibraryCase {
    const char *Name;
    QStringList SSLEntries; // empty: no SSL.zip in Common
    bool Box;
};

class LibraryCheck : public InstallationRun, public ::testing::WithParamInterface<TLibraryCase> {};

void PrintTo(const TLibraryCase &c, std::ostream *os) { *os << c.Name; }

} // namespace

// Common.zip alone never brings up the warning. When a secure transport package is present, named
// here in different case from SSL.zip, both of its libraries must reach the programs folder, or an
// error box is shown.
TEST_P(LibraryCheck, WarnsOnlyWhenTheSecureTransportPackageLeftALibraryOut)
{
    const TLibraryCase c = GetParam();
    AddPackage({"Common", "Common.zip", "Programs\\", {"ZVOCommon.dll"}});
    if (!c.SSLEntries.isEmpty())
        AddPackage({"Common", "ssl.ZIP", "Programs\\", c.SSLEntries});
    FOptions.Programs = true;
    TDialogScript dialogs;
    // When the warning is expected, its OK is scripted first, ahead of the box saying where the
    // log was saved.
    if (c.Box)
        dialogs.Press("OK");
    dialogs.Press("OK");

    // A missing library warns but does not fail the run.
    ASSERT_TRUE(Run());

    const QString P = "C:\\Inst\\ZVO\\Programs\\";
    const QString box = "The libeay32 and/or ssleay32 DLL files could not be copied to " + P
                      + "\n\nThey should be manually copied from the installer directory to " + P
                      + "\nAFTER the installation is finished, the Installer closed, AND \n"
                        "BEFORE using ANY ZVO program";
    EXPECT_EQ(dialogs.MessageTexts(),
              c.Box ? QStringList({box, LogSavedBox()}) : QStringList{LogSavedBox()});
    if (c.Box) {
        EXPECT_EQ(dialogs.Messages().first().Kind, TMsgDlgType::mtError);
    }
    // The box comes between the category and its success line; the run goes on.
    EXPECT_TRUE(InOrder(FLog.Lines(), CategoryLines(21)));
    ExpectCleanedUp();
}

// In the middle case, libeay32 is packed with an unrelated file, so ssleay32 is missing and the
// box appears. In the last case there is no such package, so nothing is checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryCheck,
    ::testing::Values(TLibraryCase{"BothLibraries", {"libeay32.dll", "ssleay32.dll"}, false},
                      TLibraryCase{"OneLibraryMissing", {"libeay32.dll", "readme.txt"}, true},
                      TLibraryCase{"NoSecureTransportPackage", {}, false}),
    [](const auto &info) { return std::string(info.param.Name); });

namespace {

// The launcher shortcuts after the core programs: only when the launcher is there, one per box.
struct TShortcutCase {
    const char *Name;
    bool Launcher, Desktop, StartMenu;
    bool IconsLogged;
};

class LauncherShortcuts : public InstallationRun,
                          public ::testing::WithParamInterface<TShortcutCase> {};

void PrintTo(const TShortcutCase &c, std::ostream *os) { *os << c.Name; }

} // namespace

// The core package holds the launcher only in the cases where Launcher is set. Otherwise it holds
// another executable, and no shortcut or icon line may appear even with both boxes ticked.
TEST_P(LauncherShortcuts, AreMadeForTheTickedBoxesWhenTheLauncherExists)
{
    const TShortcutCase c = GetParam();
    GiveShellFolders();
    AddPackage({"SarvelCoreFiles", "Sarvel.zip", "Programs\\Sarvel\\",
                {c.Launcher ? "ZVOSarvel.exe" : "Other.exe"}});
    FOptions.Programs = true;
    FOptions.DesktopIcon = c.Desktop;
    FOptions.StartMenuIcon = c.StartMenu;
    TDialogScript dialogs;
    dialogs.Press("OK");

    ASSERT_TRUE(Run());

    EXPECT_EQ(DesktopLink(), c.Launcher && c.Desktop);
    EXPECT_EQ(StartMenuLink(), c.Launcher && c.StartMenu);
    // When the icon line is logged, it sits between the core programs' result line and the
    // ImportV10 header.
    QStringList lines = {L(SP3 + "Savrel core programs reviewed and/or processed")};
    if (c.IconsLogged)
        lines << L(SP6 + "Creating icons");
    lines << L("CHECKING IMPORTV10 SETTINGS");
    EXPECT_TRUE(InOrder(FLog.Lines(), lines));
    EXPECT_EQ(FLog.Lines().contains(L(SP6 + "Creating icons")), c.IconsLogged);
    ExpectCleanedUp();
}

// IconsLogged is true only when the launcher exists and at least one box is ticked.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherShortcuts,
    ::testing::Values(TShortcutCase{"DesktopOnly", true, true, false, true},
                      TShortcutCase{"StartMenuOnly", true, false, true, true},
                      TShortcutCase{"Both", true, true, true, true},
                      TShortcutCase{"NeitherBox", true, false, false, false},
                      TShortcutCase{"NoLauncher", false, true, true, false}),
    [](const auto &info) { return std::string(info.param.Name); });

// Two catalogs report failure and one raises. All six are still attempted and the run completes;
// the exception's text gets its own indented line before the error line.
TEST_F(InstallationRun, AFailedCatalogIsLoggedAndTheNextIsStillAttempted)
{
    FOptions.Catalogs = true;
    FOptions.RIZOV3 = {true, "C:\\Cats\\RIZOV3", false};
    FOptions.APASS = {true, "C:\\Cats\\APASS", false};
    FOptions.CMC15 = {true, "C:\\Cats\\CMC15", false};
    FOptions.ATLAS = {true, "C:\\Cats\\ATLAS2", false};
    FOptions.UCAC4 = {true, "C:\\Cats\\UCAC4", false};
    FOptions.DVDISO = {true, "C:\\Cats\\ISO", false};
    TRecordingCatalogs catalogs;
    // Failing and Throwing match the exact server path each routine receives, trailing slash
    // included.
    catalogs.Failing = {"/STARCATS/RIZOV3", "/STARCATS/ZVOATLAS2/"};
    catalogs.Throwing = {"/STARCATS/APASS"};
    TDialogScript dialogs;
    dialogs.Press("OK");

    ASSERT_TRUE(Run(&catalogs));

    EXPECT_EQ(catalogs.Calls.size(), 6);
    // Skipping StartLines plus three passes over the backup line, its divider and the
    // files-not-selected line, which leaves only the catalog lines. A failed catalog gets no
    // divider after it, and a copied one does.
    EXPECT_EQ(FLog.Lines().mid(StartLines().size() + 3),
              QStringList({L("COPYING RIZOV3"), L(SP3 + "Error copying RIZOV3"),
                           L("COPYING APASS"), L(SP6 + "Exception: Server folder went away"),
                           L(SP3 + "Error copying APASS"),
                           L("COPYING CMC15"), L(SP3 + "CMC15 copied"), DividerLine(),
                           L("COPYING ATLAS"), L(SP3 + "Error copying ZVOATLAS2"),
                           L("COPYING UCAC4"), L(SP3 + "UCAC4 copied"), DividerLine(),
                           L("COPYING V10 DVD ISO"), L(SP3 + "V10 DVD ISO copied"), DividerLine()})
                  + DisconnectLines());
    ExpectCleanedUp();
}

// With no catalog object passed in, each ticked catalog is logged as an error, yet the run still
// completes.
TEST_F(InstallationRun, WithoutCatalogDownloadsEverySelectedCatalogFails)
{
    FOptions.Catalogs = true;
    FOptions.CMC15 = {true, "C:\\Cats\\CMC15", false};
    FOptions.UCAC4 = {true, "C:\\Cats\\UCAC4", false};
    TDialogScript dialogs;
    dialogs.Press("OK");

    ASSERT_TRUE(Run(nullptr));

    EXPECT_EQ(FLog.Lines().mid(StartLines().size() + 3),
              QStringList({L("COPYING CMC15"), L(SP3 + "Error copying CMC15"), L("COPYING UCAC4"),
                           L(SP3 + "Error copying UCAC4")})
                  + DisconnectLines());
    ExpectCleanedUp();
}

TEST_F(InstallationRun, StopDuringTheCoreProgramsEndsAfterTheirFailureLine)
{
    AddPackages(StandardPackages());
    FOptions.Programs = FOptions.Catalogs = true;
    FOptions.CMC15 = {true, "C:\\Cats\\CMC15", false};
    TRecordingCatalogs catalogs;
    // The user presses Stop while the launcher package is being processed.
    FHost.OnProcessMessages = [this](int) {
        // The hook runs whenever the run lets input through. It sets Abort once the last log line
        // shows the launcher package being processed.
        if (!FLog.IsEmpty() && FLog.Lines().last().endsWith("PROCESSING: SARVEL.ZIP"))
            FState.Abort = true;
    };
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(Run(&catalogs));

    const QStringList lines = FLog.Lines();
    const int failure = int(lines.indexOf(L("Error installing programs. Stopping installation")));
    ASSERT_GE(failure, 0) << lines.join('\n').toStdString();
    // After the programs' failure line come only the stop line and the disconnect. No catalog is
    // tried, although CMC15 is ticked.
    EXPECT_EQ(lines.mid(failure + 1), QStringList{L("Stopped by the user")} + DisconnectLines());
    EXPECT_TRUE(InOrder(lines, CategoryLines(16)));
    EXPECT_FALSE(QFile::exists(FDrive.Host("Inst/ZVO/Programs/Sarvel/ZVOSarvel.exe")));
    EXPECT_TRUE(catalogs.Calls.isEmpty());
    ExpectCleanedUp(); // Abort cleared again, the log file holds every line
    // The progress ends short of 100 percent because the remaining items were never done.
    EXPECT_LT(FHost.Progresses.last().Percent(), 100);
}

TEST_F(InstallationRun, AStopWhileConnectingEndsTheRunAsStopped)
{
    AddPackages(StandardPackages());
    FOptions.Programs = true;
    // The hook's argument is the number of the call.
    FHost.OnProcessMessages = [this](int call) {
        if (call == 1) // the first chance for input, before the connection
            FState.Abort = true;
    };
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(Run());

    // The Stop is taken while the connection is being made, which it breaks off.
    EXPECT_EQ(FLog.Lines(), StartLines().mid(0, 4) + QStringList{L("Stopped by the user")});
    // The outcome is Stopped, not Failed, and names the connection as the step.
    EXPECT_EQ(FOutcome.End, TRunEnd::Stopped);
    EXPECT_EQ(FOutcome.Step, "connecting to the server");
    ExpectCleanedUp();
}

// The server goes away between two packages: the package is tried again as every download
// is, then the run ends with an error, and the log says which package could not be fetched
// and why, in our words before the library's.
TEST_F(InstallationRun, AServerGoneBetweenTwoPackagesIsTriedAgainThenLoggedWithThePackageAndWhy)
{
    AddPackages(StandardPackages());
    FOptions.Programs = true;
    // Utilities.zip came early over the second connection; Databases.zip is fetched in its
    // own turn, which finds the server gone.
    FHost.OnProcessMessages = [this](int) {
        if (!FLog.IsEmpty() && FLog.Lines().last().endsWith("PROCESSING: DATABASES.ZIP"))
            Server().stop();
    };
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(Run());

    const QString words = "The server could not be reached to download Databases.zip";
    EXPECT_EQ(FOutcome.End, TRunEnd::Error);
    EXPECT_EQ(FOutcome.Step, "installing the programs");
    // The reason puts the run's own sentence first, then two carriage returns, then the library's
    // text.
    EXPECT_TRUE(FOutcome.Reason.startsWith(words + "\r\r")) << FOutcome.Reason.toStdString();
    const QStringList lines = FLog.Lines();
    // The connection is closed before the package error is logged. The failure heading then names
    // the step, and the reason is repeated below it.
    EXPECT_TRUE(InOrder(lines, {L("PROCESSING: DATABASES.ZIP"), L("FTP connection closed"),
                                L(SP6 + "Error processing: Databases.zip"), L(SP6 + words),
                                L("INSTALLATION FAILED WHILE INSTALLING THE PROGRAMS"),
                                L(SP3 + words)}))
        << lines.join('\n').toStdString();
    // Three retries are logged, the same count as the pauses the fixture sets.
    EXPECT_EQ(lines.filter("trying again").size(), 3);
    EXPECT_FALSE(lines.contains(L("Stopped by the user")));
    ExpectCleanedUp();
}
