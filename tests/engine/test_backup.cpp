// The backup of an existing installation: the backup tree file by file, the exact log lines,
// the folders with no files, the failures that end it, and input and Stop during big copies.
#include "Backup.h"
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "InstallLog.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RecordingHost.h"
#include "RootDirs.h"
#include "SaveFile.h"
#include "TempDrive.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

// The databases in the order the backup copies and logs them; the failure tests rely on this
// order, e.g. the fourth, doublestars.sdb, is reached after three copies.
const QStringList databases = {"aavso.sdb",      "asteroids.sdb",  "astrometry.sdb",
                               "doublestars.sdb", "photometry.sdb", "settings.sdb"};

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        FLog.SetHost(&FHost);
        FLog.SwitchLogFile(true);
        // The root folders are shared settings; they are cleared here and in TearDown so no test
        // sees another's folders.
        ClearRootDirs();
        const QString p = "C:\\ZVO\\Programs\\";
        ZVODatabaseDir = "C:\\ZVO\\Databases\\";
        ZVOIniFilesDir = "C:\\ZVO\\INIFILES\\";
        ZVOProgramsDir = p;
        ZVOProgramsALCDEFDir = p + "ALCDEF\\";
        ZVOProgramsSarvelDir = p + "Sarvel\\";
        ZVOProgramsExportV10Dir = p + "ExportV10\\";
        ZVOProgramsExtractDir = p + "Extract\\";
        ZVOProgramsImportV10Dir = p + "ImportV10\\";
        ZVOProgramsInstallerDir = p + "ZVOV12Installer\\";
        ZVOProgramsFendralDir = p + "Fendral\\";
        ZVOProgramsZVOATLASDLDir = p + "ZVOATLASDL\\";
        ZVOProgramsKelmorDir = p + "Kelmor\\";
        ZVOProgramsScripterDir = p + "Scripter\\";
        ZVOProgramsUtilitiesDir = p + "Utilities\\";
        // The program folders the tree-building read makes; Kelmor and ZVOV10DL are missing.
        for (const char *f : {"ALCDEF", "Sarvel", "ExportV10", "Extract", "ImportV10",
                                 "ZVOV12Installer", "Fendral", "ZVOATLASDL", "Scripter",
                                 "Utilities"})
            QDir().mkpath(FDrive.Host("ZVO/Programs/" + QString(f)));
        // Each database holds its own name as bytes, which is what DatabaseTree expects in the
        // backup.
        for (const QString &db : databases)
            FDrive.WriteFile("ZVO/Databases/" + db, db.toUtf8());
        FDrive.WriteFile("ZVO/INIFILES/ROOTDIRS.ini", "[ROOTDIRS]\r\n");
        FDrive.WriteFile("ZVO/Programs/ZVOCommon.dll", "common");
        FDrive.WriteFile("ZVO/Programs/Sarvel/ZVOSarvel.exe", "sarvel");
        // A file in a sub-folder, present to show that sub-folders are not copied.
        FDrive.WriteFile("ZVO/Programs/Sarvel/Help/deep.chm", "not backed up");
    }
    void TearDown() override { ClearRootDirs(); }

    // The backup folder must end with a backslash, since the database and program targets are
    // built by appending to it.
    bool Run(const QString &B = "C:\\BK\\")
    {
        return FBackup.BackupInstallation(B, B + "Databases\\", B + "Programs\\");
    }
    // Each expected line is stamped with the fixed FNow, the same time the log's clock returns, so
    // lines compare exactly.
    QString L(const QString &Text) const { return TInstallLog::LogLine(Text, FNow); }
    // One expected copy line per name; Target must end with a delimiter, as the name is appended
    // directly.
    QStringList Copying(const QString &Target, const QStringList &Names) const
    {
        QStringList lines;
        for (const QString &n : Names)
            lines << L(SP6 + "Copying " + n + " => " + Target + n);
        return lines;
    }
    // Every file under the backup folder, by path relative to it, with its bytes.
    QMap<QString, QByteArray> Tree() const
    {
        QMap<QString, QByteArray> files;
        const QDir base(FDrive.Host("BK"));
        // Hidden files are included so files such as .keep are found; relative paths use forward
        // slashes, which the expected keys match.
        QDirIterator it(base.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = base.relativeFilePath(it.next());
            files[rel] = FDrive.ReadFile("BK/" + rel);
        }
        return files;
    }
    QMap<QString, QByteArray> DatabaseTree(const QStringList &Names) const
    {
        QMap<QString, QByteArray> files;
        for (const QString &n : Names)
            files["Databases/" + n] = n.toUtf8();
        return files;
    }

    // Members are built in declaration order, so FState, FHost and FLog exist before FBackup,
    // which takes them by reference, and FNow exists before the log's clock can read it.
    test::TempDrive FDrive;
    test::TRecordingHost FHost;
    QDateTime FNow{QDate(2024, 3, 5), QTime(9, 5, 1)};
    TInstallLog FLog{"C:\\LOGS", [this] { return FNow; }};
    TInstallerState FState;
    TBackup FBackup{FState, FHost, FLog};
};

} // namespace

TEST_F(Backup, CopiesTheTopLevelOfEveryFolderIntoItsTarget)
{
    FDrive.WriteFile("ZVO/Programs/ZVOV12Installer/ZVOV12Installer.exe", "installer");
    FDrive.WriteFile("ZVO/Programs/ZVOV10DL/ZVOV10DL.exe", "v10dl");
    FDrive.WriteFile("ZVO/Programs/Utilities/.keep", "hidden");

    ASSERT_TRUE(Run());

    QMap<QString, QByteArray> expected = DatabaseTree(databases);
    expected["INIFILES/ROOTDIRS.ini"] = "[ROOTDIRS]\r\n";
    expected["Programs/ZVOCommon.dll"] = "common";
    expected["Programs/Sarvel/ZVOSarvel.exe"] = "sarvel";
    // The ZVOV12Installer folder's files go to an Installer folder in the backup, not one named
    // after the source.
    expected["Programs/Installer/ZVOV12Installer.exe"] = "installer";
    // ZVOV10DL is not among the root folders set in SetUp, yet its files are backed up as well.
    expected["Programs/ZVOV10DL/ZVOV10DL.exe"] = "v10dl";
    expected["Programs/Utilities/.keep"] = "hidden";
    EXPECT_EQ(Tree(), expected); // no Help/deep.chm: sub-folders are not copied

    const QString p = "C:\\BK\\Programs\\", src = "C:\\ZVO\\Programs\\";
    QStringList lines;
    // Expected log: each group has a heading at SP3 and per-file lines at SP6; an empty or missing
    // folder logs "No files found" and the backup goes on, while ZVOV10DL, last, gets its heading
    // at SP6.
    lines << L(SP3 + "Copying Database Files") << Copying("C:\\BK\\Databases\\", databases)
          << L(SP3 + "Copying ROOTDIRS.ini") << Copying("C:\\BK\\INIFILES\\", {"ROOTDIRS.ini"})
          << L(SP3 + "Copying Programs Root Directory") << Copying(p, {"ZVOCommon.dll"})
          << L(SP3 + "Copying Programs\\ALCDEF directory")
          << L(SP6 + "No files found in " + src + "ALCDEF\\")
          << L(SP3 + "Copying Programs\\Sarvel directory")
          << Copying(p + "Sarvel\\", {"ZVOSarvel.exe"})
          << L(SP3 + "Copying Programs\\ExportV10 directory")
          << L(SP6 + "No files found in " + src + "ExportV10\\")
          << L(SP3 + "Copying Programs\\Extract directory")
          << L(SP6 + "No files found in " + src + "Extract\\")
          << L(SP3 + "Copying Programs\\ImportV10 directory")
          << L(SP6 + "No files found in " + src + "ImportV10\\")
          << L(SP3 + "Copying Programs\\Fendral directory")
          << L(SP6 + "No files found in \\ZVO\\Programs\\Fendral")
          << L(SP3 + "Copying Programs\\ZVOATLASDL directory")
          << L(SP6 + "No files found in " + src + "ZVOATLASDL\\")
          << L(SP3 + "Copying Programs\\ZVOV12Installer directory")
          << Copying(p + "Installer\\", {"ZVOV12Installer.exe"})
          << L(SP3 + "Copying Programs\\Kelmor directory") // missing: holds no file
          << L(SP6 + "No files found in " + src + "Kelmor\\")
          << L(SP3 + "Copying Programs\\Scripter directory")
          << L(SP6 + "No files found in \\ZVO\\Programs\\Scripter")
          << L(SP3 + "Copying Programs\\Utilities directory")
          << Copying(p + "Utilities\\", {".keep"})
          << L(SP6 + "Copying Programs\\ZVOV10DL directory")
          << Copying(p + "ZVOV10DL\\", {"ZVOV10DL.exe"});
    EXPECT_EQ(FLog.Lines(), lines);
}

TEST_F(Backup, TheFixedAndTheSourceNamedNoFilesTexts)
{
    // Fixed texts name "\ZVO\Programs\..." whatever the root; the others name the source.
    ZVOProgramsFendralDir = "D:\\Else\\Fendral\\";
    ZVOProgramsScripterDir = "D:\\Else\\Scripter\\";
    ZVOProgramsKelmorDir = "D:\\Else\\Kelmor\\";
    ASSERT_TRUE(Run());
    const QStringList &lines = FLog.Lines();
    EXPECT_TRUE(lines.contains(L(SP6 + "No files found in \\ZVO\\Programs\\Fendral")));
    EXPECT_TRUE(lines.contains(L(SP6 + "No files found in \\ZVO\\Programs\\Scripter")));
    EXPECT_TRUE(lines.contains(L(SP6 + "No files found in D:\\Else\\Kelmor\\")));
    // ZVOV10DL's text names its source under the programs root, which this test leaves in place.
    EXPECT_TRUE(lines.contains(L(SP6 + "No files found in C:\\ZVO\\Programs\\ZVOV10DL\\")));
}

TEST_F(Backup, AMissingDatabaseEndsTheBackupAfterTheFilesBeforeIt)
{
    QFile::remove(FDrive.Host("ZVO/Databases/doublestars.sdb"));
    // The copy line for the missing file is still logged, then the error and reason at SP9;
    // nothing after it is copied.
    EXPECT_FALSE(Run());
    EXPECT_EQ(Tree(), DatabaseTree({"aavso.sdb", "asteroids.sdb", "astrometry.sdb"}));
    QStringList lines;
    lines << L(SP3 + "Copying Database Files")
          << Copying("C:\\BK\\Databases\\", databases.mid(0, 4))
          << L(SP9 + "Error: doublestars.sdb")
          << L(SP9 + "Reason: The file C:\\ZVO\\Databases\\doublestars.sdb was not found");
    EXPECT_EQ(FLog.Lines(), lines);
}

namespace {

// A failure: the lines that end the log and what the backup holds afterwards.
struct TFailure {
    const char *name;
    std::function<void(test::TempDrive &)> arrange;
    // The last log lines as texts; the test adds the fixed time to each.
    QStringList tail;        // the last log lines, without their time
    // Relative paths in the backup, in the sorted order of Tree().keys().
    QStringList files;       // what the backup holds afterwards
};

// gtest prints a failing parameter as its name, not as its bytes.
void PrintTo(const TFailure &c, std::ostream *os) { *os << c.name; }

class BackupFailure : public Backup, public ::testing::WithParamInterface<TFailure> {};

} // namespace

TEST_P(BackupFailure, EndsTheBackupWithItsLinesAndKeepsEarlierCopies)
{
    const TFailure &c = GetParam();
    c.arrange(FDrive);
    EXPECT_FALSE(Run());
    const QStringList lines = FLog.Lines();
    QStringList tail;
    for (const QString &t : c.tail)
        tail << L(t);
    // The log's last tail.size() lines, e.g. the last 2 when the case gives two.
    EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    EXPECT_EQ(Tree().keys(), c.files);
}

namespace {

const QString bp = "C:\\BK\\Programs\\";
// Already sorted, so it matches Tree().keys() as given.
const QStringList dbs = {"Databases/aavso.sdb",       "Databases/asteroids.sdb",
                         "Databases/astrometry.sdb",  "Databases/doublestars.sdb",
                         "Databases/photometry.sdb",  "Databases/settings.sdb"};

// Failures: the ini file is missing after the databases are copied; the programs root has no
// files, which ends the backup unlike an empty sub-folder; the backup root is read-only, so no
// target is created and nothing is copied; the Sarvel target is read-only, so the copy fails after
// the root program file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupFailure,
    ::testing::Values(
        TFailure{"NoRootDirsIni",
                 [](test::TempDrive &d) { QFile::remove(d.Host("ZVO/INIFILES/ROOTDIRS.ini")); },
                 {SP9 + "Error: ROOTDIRS.ini",
                  SP9 + "Reason: The file C:\\ZVO\\INIFILES\\ROOTDIRS.ini was not found"},
                 dbs},
        TFailure{"EmptyProgramsRoot",
                 [](test::TempDrive &d) { QFile::remove(d.Host("ZVO/Programs/ZVOCommon.dll")); },
                 {SP3 + "Copying Programs Root Directory",
                  SP6 + "No files found in C:\\ZVO\\Programs\\"},
                 dbs + QStringList{"INIFILES/ROOTDIRS.ini"}},
        TFailure{"TargetCannotBeCreated",
                 [](test::TempDrive &d) {
                     QDir().mkpath(d.Host("BK"));
                     d.MakeReadOnly("BK");
                 },
                 {SP6 + "Copying aavso.sdb => C:\\BK\\Databases\\aavso.sdb",
                  SP9 + "Error: aavso.sdb",
                  SP9 + "Reason: The folder C:\\BK\\Databases\\ could not be created"},
                 {}},
        TFailure{"ReadOnlyTargetFolder",
                 [](test::TempDrive &d) {
                     QDir().mkpath(d.Host("BK/Programs/Sarvel"));
                     d.MakeReadOnly("BK/Programs/Sarvel");
                 },
                 {SP6 + "Copying ZVOSarvel.exe => " + bp + "Sarvel\\ZVOSarvel.exe",
                  SP9 + "Error: ZVOSarvel.exe",
                  SP9 + "Reason: The file could not be copied to " + bp + "Sarvel\\ZVOSarvel.exe"},
                 dbs + QStringList{"INIFILES/ROOTDIRS.ini", "Programs/ZVOCommon.dll"}}),
    [](const ::testing::TestParamInfo<TFailure> &info) { return std::string(info.param.name); });

} // namespace

TEST_F(Backup, ABackupFolderThatIsTheFamilyRootIsRefused)
{
    // Each file would be copied onto itself: no backup would exist, yet all would "succeed".
    EXPECT_FALSE(Run("C:\\ZVO\\"));
    const QStringList lines = FLog.Lines();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              QStringList({L(SP9 + "Error: aavso.sdb"),
                           L(SP9 + "Reason: The backup folder C:\\ZVO\\Databases\\ is the "
                                   "folder backed up")}));
    // The refusal leaves the source database with its own bytes.
    EXPECT_EQ(FDrive.ReadFile("ZVO/Databases/aavso.sdb"), "aavso.sdb");
}

TEST_F(Backup, ReplacesEarlierBackupFilesAndDeletesNothing)
{
    FDrive.WriteFile("BK/Programs/ZVOCommon.dll", "old common");
    FDrive.WriteFile("BK/Programs/Gone.dll", "from an earlier backup");
    ASSERT_TRUE(Run());
    EXPECT_EQ(FDrive.ReadFile("BK/Programs/ZVOCommon.dll"), "common");
    // Files from an earlier backup that are not in the installation stay.
    EXPECT_EQ(FDrive.ReadFile("BK/Programs/Gone.dll"), "from an earlier backup");
}

TEST_F(Backup, BackupFilesUsesOnlyTheNamePartOfEachEntry)
{
    EXPECT_TRUE(FBackup.BackupFiles("C:\\ZVO\\Programs\\", "C:\\Out\\New\\",
                                    {"C:\\Elsewhere\\ZVOCommon.dll"}));
    EXPECT_EQ(FDrive.ReadFile("Out/New/ZVOCommon.dll"), "common");
    EXPECT_EQ(FLog.Lines(),
              QStringList({L(SP6 + "Copying ZVOCommon.dll => C:\\Out\\New\\ZVOCommon.dll")}));
}

namespace {

// A database of many pieces; sparse, so making it costs no time.
constexpr qint64 BigDatabaseSize = qint64(48) << 20;

class BackupOfABigDatabase : public Backup {
protected:
    void SetUp() override
    {
        Backup::SetUp();
        // Photometry, fifth in the copy order, becomes 48 MiB (50,331,648 bytes), so the copy
        // takes many pieces.
        QFile big(FDrive.Host("ZVO/Databases/photometry.sdb"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(big.resize(BigDatabaseSize));
    }
    // Whether the big database is part way through its copy: the log names it, and its side
    // file in the target folder holds less than the whole.
    bool CopyUnderWay() const
    {
        // The copy is only under way once the log's last line names the big database.
        if (!FLog.Lines().last().endsWith("photometry.sdb"))
            return false;
        // The copy is written to a side file in the target folder; one smaller than the whole
        // shows the copy is part way through. Hidden files are listed too.
        for (const QFileInfo &file : QDir(FDrive.Host("BK/Databases"))
                                         .entryInfoList(QDir::Files | QDir::Hidden))
            if (IsSideFileName(file.fileName()) && file.size() < BigDatabaseSize)
                return true;
        return false;
    }

    // Input at every piece: the calls are the copy's own, not the chance of a timer.
    TBackup FEveryPiece{FState, FHost, FLog, 0};
};

} // namespace

TEST_F(BackupOfABigDatabase, TakesInputAllThroughTheCopy)
{
    QElapsedTimer clock;
    // Gaps between neighbouring entries give the longest time the backup went without taking
    // input.
    QList<qint64> at; // the start, every call, the end
    bool duringCopy = false;
    FHost.OnProcessMessages = [&](int) {
        at << clock.elapsed();
        // Records whether at least one call came while the copy was part way through.
        duringCopy = duringCopy || CopyUnderWay();
    };
    clock.start();
    at << 0;
    ASSERT_TRUE(FEveryPiece.BackupInstallation("C:\\BK\\", "C:\\BK\\Databases\\",
                                               "C:\\BK\\Programs\\"));
    at << clock.elapsed();

    EXPECT_TRUE(duringCopy);
    qint64 longest = 0;
    for (int i = 1; i < at.size(); ++i)
        longest = std::max(longest, at[i] - at[i - 1]);
    EXPECT_LE(longest, 50) << "ms without input";
    // The full size shows the copy finished and its side file took the target's name.
    EXPECT_EQ(QFileInfo(FDrive.Host("BK/Databases/photometry.sdb")).size(), BigDatabaseSize);
}

// Stop in the middle of the copy: the backup ends there, and the target is as it was, an
// earlier backup's file or none, with no side file.
TEST_F(BackupOfABigDatabase, StopsInTheMiddleOfTheCopyWithNoHalfFile)
{
    for (const QByteArray &earlier : {QByteArray(), QByteArray("earlier backup")}) {
        SCOPED_TRACE(earlier.isEmpty() ? "no earlier backup" : "an earlier backup");
        // Each round starts with no backup folder, then in the second round puts in an earlier
        // backup's photometry.sdb.
        QDir(FDrive.Host("BK")).removeRecursively();
        if (!earlier.isEmpty())
            FDrive.WriteFile("BK/Databases/photometry.sdb", earlier);
        // The first round ends with Abort set and log lines written; both are reset so the second
        // round runs from the start.
        FLog.Clear();
        FState.Abort = false;
        int callsDuringCopy = 0;
        FHost.OnProcessMessages = [&](int) {
            // The third call while the copy is part way through stands for the user's Stop.
            if (CopyUnderWay() && ++callsDuringCopy == 3)
                FState.Abort = true; // the user's Stop
        };

        EXPECT_FALSE(FEveryPiece.BackupInstallation("C:\\BK\\", "C:\\BK\\Databases\\",
                                                    "C:\\BK\\Programs\\"));

        // Exactly 3 calls: after Stop no call is made while a copy is part way through.
        EXPECT_EQ(callsDuringCopy, 3); // nothing more is copied, nor input taken in a copy
        QStringList expected = {"aavso.sdb", "asteroids.sdb", "astrometry.sdb",
                                "doublestars.sdb"};
        if (!earlier.isEmpty())
            expected << "photometry.sdb";
        // The folder listing shows no side file is left and photometry.sdb exists only when an
        // earlier backup held it.
        EXPECT_EQ(test::HostTree(FDrive.Host("BK/Databases")), expected);
        if (!earlier.isEmpty()) { // not printed: it could be the whole database
            EXPECT_TRUE(FDrive.ReadFile("BK/Databases/photometry.sdb") == earlier);
        }
        const QStringList lines = FLog.Lines();
        // The backup's last lines are the big database's copy line and the stop.
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  QStringList({L(SP6 + "Copying photometry.sdb => C:\\BK\\Databases\\"
                                       "photometry.sdb"),
                               L(SP9 + "Stopped by the user")}));
    }
}
