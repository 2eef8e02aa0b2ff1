// The installation run's early ends: destinations from the install list that would leave the
// family root, errors that reach the caller after the clean-up, and the backup step's outcomes.
#include "DialogScript.h"
#include "FtpError.h"
#include "RunFixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvo;
using namespace zvo::test;

namespace {

// RunGuards adds nothing to RunFixture; it gives the guard tests one suite name and is the base of
// the three parameterized suites below.
class RunGuards : public RunFixture {};

// A destination as the install list could give it, and why the run refuses it.
struct THostileDest {
    const char *Name;
    // Goes into the install list as it stands; the expected message trims it, so " /Evil/" is
    // shown as "/Evil/".
    QString DestPath;
    // The tail of the error box's text, put after "of Evil.zip".
    QString Why;
};

class HostileDestPath : public RunGuards, public ::testing::WithParamInterface<THostileDest> {};

// Found by argument lookup, this lets googletest print a failing case as its Name rather than as
// the struct's raw bytes.
void PrintTo(const THostileDest &c, std::ostream *os) { *os << c.Name; }

} // namespace

TEST_P(HostileDestPath, EndsTheRunBeforeAnythingIsFetched)
{
    const THostileDest c = GetParam();
    // Climbs stay on the test drive even if they were followed: the root lies two deep.
    AddPackage({"Docs", "Docs.zip", "Docs\\", {"Manual.txt"}});
    // The hostile record comes after a good one, so the run must check the whole list before
    // fetching; the absent Manual.txt below shows Docs.zip was not installed either.
    AddPackage({"Docs", "Evil.zip", c.DestPath, {"Evil.txt"}});
    FOptions.Programs = true;
    // Inst/ZVO exists before the snapshot is taken, so the later comparison changes only if the
    // run writes somewhere outside the three tops.
    QDir().mkpath(FDrive.Host("Inst/ZVO"));
    const QStringList tops = {"Inst/ZVO", "LOGS", "TMPDL"};
    const QSet<QString> before = DriveEntriesOutside(tops);
    TDialogScript dialogs;
    // One OK for the error box and one for the log-saved box, the two texts checked below.
    dialogs.Press("OK").Press("OK");

    EXPECT_FALSE(Run());

    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList({"Error setting the destination paths\nThe destination \""
                               + c.DestPath.trimmed() + "\" of Evil.zip " + c.Why + ".",
                           LogSavedBox()}));
    EXPECT_EQ(dialogs.Messages().first().Kind, TMsgDlgType::mtError);
    // Only the first four start lines are logged, and no CONNECT reaches the server: the run ends
    // before it connects.
    EXPECT_EQ(FLog.Lines(), StartLines().mid(0, 4)); // never connected
    EXPECT_EQ(Server().commandCount("CONNECT"), 0);
    EXPECT_EQ(DriveEntriesOutside(tops), before);
    EXPECT_FALSE(QFile::exists(FDrive.Host("Inst/ZVO/Docs/Manual.txt")));
    ExpectCleanedUp();
}

// The name lambda names each instance after its Name, e.g.
// Forms/HostileDestPath.EndsTheRunBeforeAnythingIsFetched/Unc; a colon anywhere, as in Stream's
// "x:y", is expected to be reported as naming a drive.
INSTANTIATE_TEST_SUITE_P(
    Forms, HostileDestPath,
    ::testing::Values(
        THostileDest{"DriveAbsolute", "C:\\Evil\\", "names a drive"},
        THostileDest{"DriveRelative", "C:Evil\\", "names a drive"},
        THostileDest{"OtherDrive", "D:\\Evil\\", "names a drive"},
        THostileDest{"Stream", "Docs\\x:y\\", "names a drive"},
        THostileDest{"RootedBackslash", "\\Evil\\", "is an absolute path"},
        THostileDest{"RootedSlash", " /Evil/", "is an absolute path"},
        THostileDest{"Unc", "\\\\server\\share\\", "is an absolute path"},
        THostileDest{"LeadingDots", "..\\..\\Evil\\", "leads out of the installation folder"},
        THostileDest{"DotsInside", "Docs\\..\\..\\..\\Evil\\",
                     "leads out of the installation folder"},
        THostileDest{"SlashDots", "Docs/../../Evil/", "leads out of the installation folder"},
        THostileDest{"TrailingDots", "Docs\\..\\.. \\", "leads out of the installation folder"},
        THostileDest{"ThreeDots", "...\\Evil\\", "leads out of the installation folder"},
        THostileDest{"DotsLast", "Docs\\..\\..", "leads out of the installation folder"},
        THostileDest{"Device", "Docs\\con.txt\\",
                     "holds \"con.txt\", which is a device name on Windows"},
        THostileDest{"TrailingDot", "Docs.\\",
                     "holds \"Docs.\", which ends with a dot or blank, which Windows drops"},
        THostileDest{"Control", "Docs\\a\tb\\",
                     "holds \"a\tb\", which holds a control character"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RunGuards, ADestinationThatStaysInsideTheRootIsUsed)
{
    // Resolved step by step: Docs, then "." stays there, ".." climbs back to the root, then
    // Programs\Help, so the path ends inside the root and is accepted.
    AddPackage({"Docs", "Docs.zip", "Docs\\.\\..\\Programs\\Help\\", {"Manual.txt"}});
    FOptions.Programs = true;
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_TRUE(Run());

    // The record keeps the unresolved text with the root put in front; only the file's place shows
    // that the path was resolved.
    EXPECT_EQ(FTable.Record(0).DestPath, "C:\\INST\\ZVO\\Docs\\.\\..\\Programs\\Help\\");
    EXPECT_EQ(FDrive.ReadFile("Inst/ZVO/Programs/Help/Manual.txt"), "Manual.txt!");
    ExpectCleanedUp();
}

TEST_F(RunGuards, ADestinationTooLongForTheTableShowsTheTablesMessage)
{
    // 91 characters alone, but 103 once the 12-character root "C:\INST\ZVO\" is put in front,
    // which is over the table's 100.
    AddPackage({"Docs", "Docs.zip", QString(90, 'd') + "\\", {"Manual.txt"}});
    TDialogScript dialogs;
    dialogs.Press("OK").Press("OK");

    EXPECT_FALSE(Run());

    // left(100) keeps the 12-character root and 88 of the d's; the message puts "..." after them.
    const QString rooted = "C:\\INST\\ZVO\\" + QString(90, 'd') + "\\";
    EXPECT_EQ(dialogs.MessageTexts(),
              QStringList({"Error setting the destination paths\nDestPath is longer than 100 "
                           "characters: " + rooted.left(100) + "...",
                           LogSavedBox()}));
    // A failed rooting leaves the record's DestPath unchanged rather than partly rewritten.
    EXPECT_EQ(FTable.Record(0).DestPath, QString(90, 'd') + "\\"); // left as it was
    EXPECT_EQ(Server().commandCount("CONNECT"), 0);
    ExpectCleanedUp();
}

namespace {

// Errors the run does not handle reach the caller, but only after the clean-up.
struct TRaisedError {
    const char *Name;
    bool RefuseLogin;
    // When false, the folder is removed from the served tree before the run.
    bool ServerFolder; // "/ZVODL/" exists
};

class RaisedError : public RunGuards, public ::testing::WithParamInterface<TRaisedError> {};

void PrintTo(const TRaisedError &c, std::ostream *os) { *os << c.Name; }

} // namespace

TEST_P(RaisedError, EndsTheRunWithItsMessageAfterTheCleanUp)
{
    const TRaisedError c = GetParam();
    if (!c.ServerFolder) {
        // Asserted, so the NoDownloadFolder case cannot pass while the folder is still there.
        ASSERT_TRUE(QDir(FDist.hostPathOf("/ZVODL/")).removeRecursively());
    }
    FtpsServerOptions options;
    options.refuseLogin = c.RefuseLogin;
    Restart(options);
    FOptions.Programs = true;
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(Run());

    EXPECT_EQ(FOutcome.End, TRunEnd::Error);
    // Both cases end in the connecting step, so a missing download folder is also found while
    // connecting.
    EXPECT_EQ(FOutcome.Step, "connecting to the server");
    EXPECT_FALSE(FOutcome.Reason.isEmpty());

    // Only the log-saved box: an error that reaches the caller shows no error box of the run's
    // own.
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{LogSavedBox()});
    EXPECT_FALSE(FLog.Lines().contains(L("CONNECTED TO FTP SERVER")));
    // Neither the connected line nor the run's own connect-failure line is logged, so the error
    // went past the run's handling.
    EXPECT_FALSE(FLog.Lines().contains(L("Could not connect to FTP server")));
    // InOrder, not equality: the start lines must come in order, but other lines may follow them.
    EXPECT_TRUE(InOrder(FLog.Lines(), StartLines().mid(0, 4)));
    ExpectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, RaisedError,
                         ::testing::Values(TRaisedError{"LoginRefused", true, true},
                                           TRaisedError{"NoDownloadFolder", false, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

namespace {

// The backup step: what is logged, whether the run goes on, whether the backup page is shown.
struct TBackupCase {
    const char *Name;
    bool Databases;        // the old installation has *.sdb files
    bool ProgramFile;      // and a file in its programs root (else the backup fails)
    // Given as typed, blanks included: BlankFolder's "  " counts as no folder, and BackupMade's "
    // C:\Backup " still finds its copies under Backup.
    QString BackupDir;
    QString Answer;        // to "Making a backup had problems.", empty when not asked
    // "*" stands for the divider line; SP3 is the indent the run puts before each line.
    QStringList Lines;     // after "CREATING BACKUP - THIS MAY TAKE A FEW MINUTES"
    bool Result;
    // Whether the run ends with BackupFolderRefused; only BlankFolder and UnusableFolder expect
    // it.
    bool BackupPage;
};

class BackupStep : public RunGuards, public ::testing::WithParamInterface<TBackupCase> {};

void PrintTo(const TBackupCase &c, std::ostream *os) { *os << c.Name; }

} // namespace

TEST_P(BackupStep, LogsItsOutcomeAndGoesOnOrEnds)
{
    const TBackupCase c = GetParam();
    if (c.Databases) {
        for (const char *db : {"aavso.sdb", "asteroids.sdb", "astrometry.sdb", "doublestars.sdb",
                               "photometry.sdb", "settings.sdb"})
            FDrive.WriteFile("Inst/ZVO/Databases/" + QString(db), db);
    }
    // This file is there in every case, so only *.sdb files count: in NoDatabaseFiles the folder
    // is not empty, yet nothing is backed up.
    FDrive.WriteFile("Inst/ZVO/Databases/notes.txt", "not a database");
    if (c.ProgramFile)
        FDrive.WriteFile("Inst/ZVO/Programs/ZVOCommon.dll", "common");
    // A plain file at C:\BlockedFile, so UnusableFolder names a path that cannot become a folder.
    FDrive.WriteFile("BlockedFile", "a file where the backup folder should be");
    FOptions.Backup = true;
    FOptions.BackupDir = c.BackupDir;
    TDialogScript dialogs;
    // The answer to the backup question comes before the OK of the log-saved box, the order in
    // which they are asked.
    if (!c.Answer.isEmpty())
        dialogs.Press(c.Answer);
    dialogs.Press("OK");

    EXPECT_EQ(Run(), c.Result);

    QStringList expected;
    for (const QString &line : c.Lines)
        expected << (line == "*" ? DividerLine() : L(line));
    const QStringList lines = FLog.Lines();
    const int start = int(lines.indexOf(L("CREATING BACKUP - THIS MAY TAKE A FEW MINUTES")));
    // The backup's first line must come right after the start lines.
    ASSERT_EQ(start, StartLines().size()) << lines.join('\n').toStdString();
    // A backup that copies logs its own lines between the expected ones, so only their order is
    // checked; otherwise the lines after the start are compared exactly.
    if (c.Lines.first() == SP3 + "Copying Database Files") // the backup's own lines lie between
        EXPECT_TRUE(InOrder(lines.mid(start + 1), expected + DisconnectLines()));
    else
        EXPECT_EQ(lines.mid(start + 1), expected + DisconnectLines());
    // FailedAndStop also returns false but must not end as BackupFolderRefused, so this compares
    // the end kind, not the result.
    EXPECT_EQ(FOutcome.End == TRunEnd::BackupFolderRefused, c.BackupPage);
    if (!c.Answer.isEmpty()) {
        const TMessageRequest &q = dialogs.Messages().first();
        EXPECT_EQ(q.Text, "Making a backup had problems.\n\n");
        EXPECT_EQ(q.Captions, QStringList({"Continue", "Stop"}));
        // With the captions Continue then Stop, the default is Stop.
        EXPECT_EQ(q.DefaultButton, q.Buttons.last());
    }
    // Only a run that made its backup and went on has copies to read back; each .sdb file holds
    // its own name, as written above.
    if (c.Result && c.Databases && c.ProgramFile) {
        EXPECT_EQ(FDrive.ReadFile("Backup/Databases/settings.sdb"), "settings.sdb");
    }
    ExpectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupStep,
    ::testing::Values(
        TBackupCase{"NoDatabaseFiles", false, true, "", "",
                    {SP3 + "No files to backup. Continuing with installation", "*",
                     "SARVEL FILES NOT SELECTED"},
                    true, false},
        TBackupCase{"BlankFolder", true, true, "  ", "",
                    {SP3 + "No backup directory given", "*"}, false, true},
        TBackupCase{"UnusableFolder", true, true, "C:\\BlockedFile", "",
                    {SP3 + "The backup directory could not be created/found", "*"}, false, true},
        TBackupCase{"BackupMade", true, true, " C:\\Backup ", "",
                    {SP3 + "Copying Database Files", "SARVEL FILES NOT SELECTED"}, true, false},
        TBackupCase{"FailedAndStop", true, false, "C:\\Backup", "Stop",
                    {SP3 + "Copying Database Files", SP3 + "Backup Failed", "*"}, false, false},
        TBackupCase{"FailedAndContinue", true, false, "C:\\Backup", "Continue",
                    {SP3 + "Copying Database Files", SP3 + "Backup Failed", "*",
                     "SARVEL FILES NOT SELECTED"},
                    true, false}),
    [](const auto &info) { return std::string(info.param.Name); });

// A Stop during the backup's copies is the user's Stop, not a problem with the backup: no
// question about going on, the run ends as stopped there, and no half file is left.
TEST_F(RunGuards, AStopDuringTheBackupEndsTheRunAsStopped)
{
    for (const char *db : {"aavso.sdb", "asteroids.sdb", "astrometry.sdb", "doublestars.sdb",
                           "photometry.sdb", "settings.sdb"})
        FDrive.WriteFile("Inst/ZVO/Databases/" + QString(db), db);
    FDrive.WriteFile("Inst/ZVO/Programs/ZVOCommon.dll", "common");
    AddPackages(StandardPackages());
    FOptions.Backup = FOptions.Programs = true;
    FOptions.BackupDir = "C:\\Backup";
    // The line logged just before aavso.sdb, the first of the files, is copied.
    const QString copying = SP6 + "Copying aavso.sdb => C:\\Backup\\Databases\\aavso.sdb";
    // Runs on each ProcessMessages call; once that copy line is the last logged, it sets Abort as
    // Stop would, so the stop falls inside the backup's first copy.
    FHost.OnProcessMessages = [&](int) {
        // Checked first because last() on an empty list is undefined.
        if (!FLog.IsEmpty() && FLog.Lines().last() == L(copying))
            FState.Abort = true;
    };
    TDialogScript dialogs;
    dialogs.Press("OK");

    EXPECT_FALSE(Run());

    EXPECT_EQ(FOutcome.End, TRunEnd::Stopped);
    EXPECT_EQ(FOutcome.Step, "making the backup");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{LogSavedBox()});
    const QStringList lines = FLog.Lines();
    const int at = int(lines.indexOf(L(copying)));
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    // Only the stopped line and the disconnect lines follow the copy line: no "Backup Failed" and
    // no question about going on.
    EXPECT_EQ(lines.mid(at + 1), QStringList{L(SP9 + "Stopped by the user")} + DisconnectLines());
    // An empty listing, which an absent folder also gives, shows the half-copied aavso.sdb was not
    // kept.
    EXPECT_EQ(HostTree(FDrive.Host("Backup/Databases")), QStringList());
    ExpectCleanedUp();
}
