/*
 * Tests the root-folder settings: ROOTDIRS.INI and the global Dir variables it fills. ReadRootDirs
 * finds a settings file (from the given root, by searching upwards from the current folder, or by
 * asking the user), builds the folder tree, saves every entry and then loads the file back into
 * the globals. LoadRootDirs only fills the globals from the file in ZVOIniFilesDir, and
 * SaveRootDirs writes them out. Every test starts and ends with cleared globals, on a fresh
 * temporary drive, with a dialog script that records any box or folder request.
 */
#include "Dialogs.h"
#include "FamilyFormats.h"
#include "Drives.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "RootDirs.h"
#include "TempDrive.h"
#include "DialogScript.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TDialogScript;
using zvo::test::TempDrive;

namespace {

class RootDirs : public ::testing::Test {
protected:
    // Clearing on both ends keeps one test's globals from leaking into the next.
    void SetUp() override { ClearRootDirs(); }
    void TearDown() override { ClearRootDirs(); }

    // The ROOTDIRS.INI keys of a file, in order.
    static QStringList keysOf(const QString &file)
    {
        // ReadSection returns the keys in the order they stand in the file.
        return TIniFile(file).ReadSection("ROOTDIRS");
    }

    TempDrive drive;
    TDialogScript script; // any box that shows up is an unexpected one
};

// The order in which saving writes the keys; a fresh file must hold exactly these, in this order.
const QStringList savedKeys = {
    "ZVORootDir", "ZVOAAVSODir", "ZVOALCDEFDir", "ZVOAnalysisDir", "ZVOSarvelDir",
    "ZVOChartsDir", "ZVOCommonDir", "ZVOTobrinDir", "ZVODataDir", "ZVODatabaseDir",
    "ZVODocsDir", "ZVODownloadsDir", "ZVOSarvelExamplesDir", "ZVOExportsDir", "ZVOImagesDir",
    "ZVOIniFilesDir", "ZVOLogsDir", "ZVOZVODir", "ZVOKelmorDir", "ZVOPlotsDir",
    "ZVOProgramsDir", "ZVOProgramsALCDEFDir", "ZVOProgramsSarvelDir", "ZVOProgramsExportV10Dir",
    "ZVOProgramsExtractDir", "ZVOProgramsExtractFile", "ZVOProgramsImportV10Dir",
    "ZVOProgramsInstallerDir", "ZVOProgramsFendralDir", "ZVOProgramsZVOATLASDLDir",
    "ZVOProgramsKelmorDir", "ZVOProgramsScripterDir", "ZVOProgramsUtilitiesDir",
    "ZVOScriptsDir", "ZVOScopePosDir", "ZVOUDataDir", "ZVOUpdatesDir"};

// Every folder the tree-building read makes, relative to the root.
const QStringList treeFolders = {
    "AAVSO/BatchRef", "AAVSO/Reports", "ALCDEF/Archives", "AnalysisData",
    "Sarvel/Astrometry/AST", "Sarvel/Astrometry/MPC80", "Sarvel/Astrometry/ADES",
    "Sarvel/Astrometry/ImageLists", "Sarvel/Astrometry/EMFChecks", "Charts", "Common",
    "Tobrin/Scripts", "Data", "Docs", "Downloads", "Databases", "Examples/Sarvel",
    "UData/ImportsExports/V12DB", "UData/ImportsExports/V10Imports", "Images", "Logs",
    "ZVOAvg", "Kelmor/ObsData", "Kelmor/Transforms", "Plots", "Programs/ALCDEF",
    "Programs/Sarvel", "Programs/ExportV10", "Programs/Extract", "Programs/ImportV10",
    "Programs/ZVOV12Installer", "Programs/Fendral", "Programs/ZVOATLASDL", "Programs/Kelmor",
    "Programs/Scripter", "Programs/Utilities", "Updates", "INIFILES/Sarvel", "INIFILES/Forms",
    "INIFILES/Components", "INIFILES/Fendral", "INIFILES/Kelmor", "INIFILES/Scripter",
    "INIFILES/MRULists", "INIFILES/Sessions"};

} // namespace

TEST_F(RootDirs, TreeBuildingReadMakesTheWholeTreeAndSavesAllEntries)
{
    // What the installation run leaves before the read: the root and its two entries.
    ASSERT_TRUE(ForceDirectories("C:\\My Root\\INIFILES\\"));
    // The file is created as .ini and later read as .INI; both names reach the same file.
    TIniFile first("C:\\My Root\\INIFILES\\ROOTDIRS.ini");
    first.WriteString("ROOTDIRS", "ZVORootDir", "C:\\My Root\\");
    first.WriteString("ROOTDIRS", "ZVOIniFilesDir", "C:\\My Root\\INIFILES\\");

    // The root is given with a lower-case drive letter and no trailing backslash. Saved entries
    // keep the "c:" and gain the backslash.
    ASSERT_TRUE(ReadRootDirs("c:\\My Root"));

    for (const QString &f : treeFolders)
        EXPECT_TRUE(QFileInfo(drive.Host("My Root/" + f)).isDir()) << qPrintable(f);
    const QString file = "C:\\My Root\\INIFILES\\ROOTDIRS.INI";
    // Entries already in the file keep their place; the others follow in saving order.
    QStringList expectedKeys = savedKeys;
    // ZVOIniFilesDir was the file's second key before the read, so it stays at index 1; the rest
    // follow in saving order.
    expectedKeys.move(expectedKeys.indexOf("ZVOIniFilesDir"), 1);
    EXPECT_EQ(keysOf(file), expectedKeys);
    const TIniFile saved(file);
    // The saved root is spelled as the argument, not as the file had it.
    EXPECT_EQ(saved.ReadString("ROOTDIRS", "ZVORootDir", ""), "c:\\My Root\\");
    EXPECT_EQ(saved.ReadString("ROOTDIRS", "ZVOExportsDir", ""), "c:\\My Root\\UData\\ImportsExports\\");
    EXPECT_EQ(saved.ReadString("ROOTDIRS", "ZVOProgramsExtractFile", ""),
              "c:\\My Root\\Programs\\Extract\\Extract.exe");
    // Without a file entry, ScopePos is saved as the Scripter programs folder.
    EXPECT_EQ(saved.ReadString("ROOTDIRS", "ZVOScopePosDir", ""), "c:\\My Root\\Programs\\Scripter\\");
    // After the save the set holds the load read's values: the root in upper case.
    EXPECT_EQ(ZVORootDir, "C:\\MY ROOT\\");
    EXPECT_EQ(ZVODatabaseDir, "c:\\My Root\\Databases\\");
    EXPECT_EQ(ZVOIniFilesDir, "C:\\My Root\\INIFILES\\");
    // The given root exists, so no upward search moves the current folder.
    EXPECT_EQ(GetCurrentDir(), "C:\\"); // an existing Dir needs no search
    EXPECT_TRUE(script.Unexpected().isEmpty()) << qPrintable(script.Unexpected().join('|'));
}

TEST_F(RootDirs, EntriesOfTheFileAndTheirDefaults)
{
    // The file holds a root elsewhere, a Tobrin folder on another drive, an empty Charts entry, a
    // custom installer folder, Scripter and UData folders without trailing backslashes, and a key
    // the code does not know.
    drive.WriteFile("R/INIFILES/ROOTDIRS.INI",
                    "[ROOTDIRS]\r\nZVORootDir=C:\\Elsewhere\\\r\nZVOTobrinDir=D:\\X\\\r\n"
                    "ZVOChartsDir=\r\nZVOProgramsInstallerDir=C:\\Custom\\\r\n"
                    "ZVOProgramsScripterDir=C:\\R\\Scr\r\nZVOUDataDir=C:\\R\\U\r\n"
                    "unrelated=kept\r\n");
    ASSERT_TRUE(ReadRootDirs("C:\\R\\"));
    const TIniFile saved("C:\\R\\INIFILES\\ROOTDIRS.INI");
    auto entry = [&](const char *key) { return saved.ReadString("ROOTDIRS", key, "?"); };
    EXPECT_EQ(entry("ZVORootDir"), "C:\\R\\");            // the file's own root is not used
    EXPECT_EQ(entry("ZVOScriptsDir"), "D:\\X\\Scripts\\"); // hangs off the file's Tobrin entry
    EXPECT_EQ(entry("ZVOChartsDir"), "\\");               // present but empty: not the default
    // The file's custom installer entry is not kept; the default under the root replaces it.
    EXPECT_EQ(entry("ZVOProgramsInstallerDir"), "C:\\R\\Programs\\ZVOV12Installer\\");
    // ScopePos follows the file's Scripter entry and gains the trailing backslash.
    EXPECT_EQ(entry("ZVOScopePosDir"), "C:\\R\\Scr\\");
    // Exports hangs off the file's UData entry.
    EXPECT_EQ(entry("ZVOExportsDir"), "C:\\R\\U\\ImportsExports\\");
    EXPECT_EQ(entry("unrelated"), "kept");
    // The tree is built under the file's UData folder, not under the root.
    EXPECT_TRUE(QFileInfo(drive.Host("R/U/ImportsExports/V12DB")).isDir());
}

TEST_F(RootDirs, MissingFileFallsBackToTheDefaultRoot)
{
    // The chosen root has a settings folder but no ROOTDIRS.INI.
    ASSERT_TRUE(ForceDirectories("C:\\Chosen\\INIFILES\\"));
    ASSERT_TRUE(ReadRootDirs("C:\\Chosen"));
    // The chosen root's settings file gets the default root, and the tree goes there.
    EXPECT_EQ(drive.ReadFile("Chosen/INIFILES/ROOTDIRS.INI"),
              "[ROOTDIRS]\r\nZVORootDir=C:\\ZVOv12\\\r\n");
    // The tree is built under the default root, not under the chosen one.
    EXPECT_TRUE(QFileInfo(drive.Host("ZVOv12/Programs/Sarvel")).isDir());
    EXPECT_EQ(keysOf("C:\\ZVOv12\\IniFiles\\ROOTDIRS.INI"), savedKeys);
    // The default root is loaded in upper case.
    EXPECT_EQ(ZVORootDir, "C:\\ZVOV12\\");
}

TEST_F(RootDirs, AWriteIntoAMissingSettingsFolderReachesTheCaller)
{
    // The root exists but has no INIFILES folder, so the first write fails.
    ASSERT_TRUE(ForceDirectories("C:\\NoIni\\"));
    EXPECT_THROW(ReadRootDirs("C:\\NoIni"), EIniFileException);
    // The failing read does not create the settings folder.
    EXPECT_FALSE(QFileInfo::exists(drive.Host("NoIni/INIFILES")));
}

TEST_F(RootDirs, SearchUpwardsForTheSettingsFolder)
{
    // The given root is missing, so the search starts from the current folder three levels down
    // and climbs to C:\Fam, where the settings file is.
    drive.WriteFile("Fam/INIFILES/ROOTDIRS.INI", "[ROOTDIRS]\r\n");
    ASSERT_TRUE(ForceDirectories("C:\\Fam\\Sub\\Deeper\\"));
    ASSERT_TRUE(SetCurrentDir("C:\\Fam\\Sub\\Deeper\\"));
    ASSERT_TRUE(ReadRootDirs("C:\\Missing\\"));
    EXPECT_EQ(TIniFile("C:\\Fam\\INIFILES\\ROOTDIRS.INI").ReadString("ROOTDIRS", "ZVOLogsDir", ""),
              "C:\\Fam\\Logs\\");
    // The search leaves the found root as the current folder.
    EXPECT_EQ(GetCurrentDir(), "C:\\Fam\\"); // the search leaves the root current
    // The upward search found the file, so no folder dialog was shown.
    EXPECT_TRUE(script.FolderRequests().isEmpty());
}

TEST_F(RootDirs, AtTheDriveRootTheUserIsAsked)
{
    // Climbing from C:\Lost reaches the drive root without finding a settings file, so each read
    // asks for a folder.
    drive.WriteFile("Picked/INIFILES/ROOTDIRS.ini", "[ROOTDIRS]\r\n");
    ASSERT_TRUE(ForceDirectories("C:\\Lost\\"));

    struct Case { bool pick; QString folder; bool found; };
    // Cancelling gives false. Picking C:\Lost also gives false because it has no ROOTDIRS.ini, and
    // the read does not ask again within the same call.
    const Case cases[] = {{false, {}, false},
                         {true, "C:\\Lost", false},     // no ROOTDIRS.ini under it
                         {true, "C:\\Picked", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.folder));
        ASSERT_TRUE(SetCurrentDir("C:\\Lost\\"));
        // The answer is queued before the call that will show the folder dialog.
        c.pick ? script.PickFolder(c.folder) : script.CancelFolder();
        // A failed read must leave the picked settings file untouched, so its bytes are taken
        // first.
        const QByteArray before = drive.ReadFile("Picked/INIFILES/ROOTDIRS.ini");
        EXPECT_EQ(ReadRootDirs("C:\\Missing\\"), c.found);
        EXPECT_EQ(script.FolderRequests().last().Caption, "ZVO v12 Root Directory");
        EXPECT_FALSE(script.FolderRequests().last().AllowNewFolder);
        if (!c.found) {
            EXPECT_EQ(drive.ReadFile("Picked/INIFILES/ROOTDIRS.ini"), before);
        }
    }
    // Only the successful pick filled the file, with every key in saving order.
    EXPECT_EQ(keysOf("C:\\Picked\\INIFILES\\ROOTDIRS.INI"), savedKeys);
}

TEST_F(RootDirs, LoadReadCopesWithBadFiles)
{
    struct Case { const char *name; QByteArray bytes; };
    // The explicit length keeps the NULs in the garbage bytes. The blank root case also uses
    // lower-case section and key names.
    const Case cases[] = {{"empty", ""},
                          {"garbage", QByteArray("\x00\xFF[[=\x01\r\n=\n[ROOTDIRS\n", 17)},
                          {"blank root", "[rootdirs]\r\nzvorootdir=   \r\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearRootDirs();
        drive.WriteFile("Set/ROOTDIRS.INI", c.bytes);
        // LoadRootDirs reads the ROOTDIRS.INI in this folder.
        ZVOIniFilesDir = "C:\\Set\\";
        // A bad file still loads: each case ends on the default root.
        EXPECT_TRUE(LoadRootDirs());
        EXPECT_EQ(ZVORootDir, "C:\\ZVOV12\\");
        // The expected IniFIles spelling is what the load produces. Here ScopePos defaults to the
        // root, unlike the tree-building read.
        EXPECT_EQ(ZVOIniFilesDir, "C:\\ZVOV12\\IniFIles\\");
        EXPECT_EQ(ZVOProgramsScripterDir, "C:\\ZVOV12\\Programs\\Scripter\\");
        EXPECT_EQ(ZVOScopePosDir, "C:\\ZVOV12\\");
        EXPECT_EQ(ZVOUDataDir, "C:\\ZVOV12\\UData\\");
    }
    // The load read also makes folders under the default root.
    EXPECT_TRUE(QFileInfo(drive.Host("ZVOV12/IniFIles/Scripter")).isDir());
    EXPECT_TRUE(QFileInfo(drive.Host("ZVOV12/Downloads")).isDir());
}

TEST_F(RootDirs, LoadReadOfAReadOnlyFile)
{
    drive.WriteFile("Ro/INIFILES/ROOTDIRS.INI",
                    "[ROOTDIRS]\r\nZVORootDir=c:\\ro\\\r\nZVODatabaseDir=C:\\Ro\\DB\\\r\n");
    // The file can be read but not written.
    drive.MakeReadOnly("Ro/INIFILES/ROOTDIRS.INI");
    ZVOIniFilesDir = "C:\\Ro\\INIFILES\\";
    EXPECT_TRUE(LoadRootDirs());
    // The root is upper-cased; the other entries keep the file's spelling.
    EXPECT_EQ(ZVORootDir, "C:\\RO\\");
    EXPECT_EQ(ZVODatabaseDir, "C:\\Ro\\DB\\");
    // Saving over the read-only file throws EIniFileException instead of returning.
    EXPECT_THROW(SaveRootDirs(), EIniFileException);
}

TEST(RootedPath, TrimsTheRelativePath)
{
    ZVORootDir = "D:\\R\\";
    // Spaces around the relative path are dropped before it is joined to the root.
    EXPECT_EQ(RootedPath("  Programs\\Sarvel\\ "), "D:\\R\\Programs\\Sarvel\\");
    // The global root is cleared because this test has no fixture to do it.
    ZVORootDir.clear();
}
