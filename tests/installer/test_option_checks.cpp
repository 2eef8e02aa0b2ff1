// The folder buttons and the checks behind Install, through the real window: the temporary
// folder that the run empties and the window deletes must never be one that holds the
// user's own files, and each catalog that is ticked needs its folder.
#include "InstallerWindowFixture.h"

#include "DirectoryEdit.h"
#include "Drives.h"
#include "FileSystem.h"
#include "OptionChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QStackedWidget>

using namespace zvo;
using zvo::test::TDialogScript;

using installer_OptionChecks = InstallerWindowTest;

namespace {

// Tests the checks that the folder buttons and the Install step make, through the real window:
// each test starts it, goes to the confirm page, fills the folder fields and presses Next, then
// reads the boxes a TDialogScript recorded, the page it stays on, State().TmpDLDir, and what is
// left on the drive after Destroy. Text formats a message constant with a folder the way it is
// compared, ThroughZ names a host folder through drive Z:, and THomeOnDrive points HOME into the
// test drive for a test's length. Two parameterised suites run the refused and the non-empty
// temporary folders, and one catalog table serves two tests, read by position as well.
QString Text(const QString &message, const QString &folder = QString())
{
    // A message with %1 gets the folder put in; CR becomes LF, the form the recorded box text is
    // compared in.
    QString text = message.contains("%1") ? message.arg(folder) : message;
    return text.replace('\r', '\n');
}

// A host folder named through Z:, which maps the whole host.
QString ThroughZ(const QString &hostFolder)
{
    // The copy lets replace change it: "/tmp/d/ZVOV12" gives "Z:\tmp\d\ZVOV12".
    return "Z:" + QString(hostFolder).replace('/', '\\');
}

// HOME pointed at a folder of the test drive for the test's length.
class THomeOnDrive {
public:
    // The old HOME is kept, the folder made and HOME pointed at it until the destructor puts the
    // old value back.
    explicit THomeOnDrive(const QString &hostFolder) : FOld(qgetenv("HOME"))
    {
        QDir().mkpath(hostFolder);
        qputenv("HOME", hostFolder.toLocal8Bit());
    }
    ~THomeOnDrive() { qputenv("HOME", FOld); }

private:
    QByteArray FOld;
};

// Message points to a TOptionChecks constant so the table can name it without a copy.
struct TRefusal {
    const char *name;
    const char *tempDir;     // the temporary field
    const char *v12Dir;      // the v12 root field
    const char *v10Dir;      // the v10 root field
    const QString *message;  // with %1 for the folder as checked
};

class installer_TempDirRefusals : public InstallerWindowTest,
                                  public ::testing::WithParamInterface<TRefusal> {};

// Each row is refused for its own reason: "c:\zvov12" matches the v12 root despite case and the
// missing backslash; "C:\Outer\" holds drive D:, mapped into it below; "C:\Users\" holds the HOME
// set by the test.
const TRefusal kRefusals[] = {
    {"Empty", "", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirEmptyError},
    {"Blank", "  \t ", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirEmptyError},
    {"DriveRoot", "C:\\", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirDriveRootError},
    {"DriveWithoutBackslash", "C:", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirDriveRootError},
    {"FolderHoldingADrive", "C:\\Outer\\", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirDriveRootError},
    {"V12Root", "c:\\zvov12", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirRootDirError},
    {"HoldsV12Root", "C:\\Astro\\", "C:\\Astro\\ZVOV12\\", "", &TOptionChecks::TmpDirRootDirError},
    {"V10Root", "C:\\ZVOV10\\", "C:\\ZVOV12\\", "C:\\ZVOV10\\", &TOptionChecks::TmpDirRootDirError},
    {"HoldsV10Root", "C:\\Old\\", "C:\\ZVOV12\\", "C:\\Old\\ZVOV10\\", &TOptionChecks::TmpDirRootDirError},
    {"Home", "C:\\Users\\me\\", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirHomeError},
    {"HoldsHome", "C:\\Users\\", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirHomeError},
    {"ProgramFolder", "C:\\Installer\\", "C:\\ZVOV12\\", "", &TOptionChecks::TmpDirProgramError},
};

} // namespace

TEST_P(installer_TempDirRefusals, RefusedWithItsMessageAndTheFolderSurvivesTheExit)
{
    const TRefusal &c = GetParam();
    // HOME points at Users/me, so the two home rows meet the folder they name.
    THomeOnDrive home(FDrive.Host("Users/me"));
    // User files sit in every folder a row names, so a deletion at Destroy would show in the
    // checks at the end.
    FDrive.WriteFile("ZVOV12/Databases/photometry.sdb", "user data");
    FDrive.WriteFile("Users/me/notes.txt", "user notes");
    FDrive.WriteFile("Astro/ZVOV12/keep.txt", "keep");
    FDrive.WriteFile("ZVOV10/keep.txt", "keep");
    FDrive.WriteFile("Old/ZVOV10/keep.txt", "keep");
    Start();
    GoToConfirm();
    // Drive D: inside the test drive, so that even a lost check deletes nothing outside it.
    QDir().mkpath(FDrive.Host("Outer/DDrive"));
    // Mapping D: inside Outer is what makes the "FolderHoldingADrive" row a folder that holds a
    // drive.
    TDriveTable::Instance().SetDrive('D', FDrive.Host("Outer/DDrive"));
    const QString tempDir = c.tempDir;
    Control<TDirectoryEdit>("flxTempDir")->setText(tempDir);
    Control<TDirectoryEdit>("flxV12Directory")->setText(c.v12Dir);
    Control<TDirectoryEdit>("flxV10Directory")->setText(c.v10Dir);
    // The drive's top-level entries before Next, compared after Destroy.
    const QString before = QDir(FDrive.HostRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join('|');
    {
        TDialogScript boxes;
        boxes.Press("OK");
        Click("btnNext");
        ASSERT_EQ(boxes.Messages().size(), 1);
        // The folder as checked: trimmed, with a backslash added when missing, so "C:" becomes
        // "C:\".
        const QString shown = tempDir.trimmed() + (tempDir.trimmed().endsWith('\\') ? "" : "\\");
        EXPECT_EQ(boxes.MessageTexts().first(), Text(*c.message, shown));
        EXPECT_EQ(boxes.Messages().first().Kind, TMsgDlgType::mtError);
    }
    // A refusal keeps the user on the confirm page and leaves the temporary folder unset.
    EXPECT_EQ(PageName(), "tsConfirm");
    EXPECT_EQ(Window().State().TmpDLDir, "");
    Destroy();
    // Nothing at the top of the drive was added or removed, and the user files read as before.
    EXPECT_EQ(QDir(FDrive.HostRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join('|'), before);
    EXPECT_EQ(FDrive.ReadFile("ZVOV12/Databases/photometry.sdb"), "user data");
    EXPECT_EQ(FDrive.ReadFile("Users/me/notes.txt"), "user notes");
    EXPECT_TRUE(QFileInfo::exists(FDrive.Host("Installer/ZVOV12InstallSettings.ini")));
}

// Each test is named after its row.
INSTANTIATE_TEST_SUITE_P(Folders, installer_TempDirRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(installer_OptionChecks, TheV12RootReachedThroughAnotherDriveIsRefusedToo)
{
    Start();
    GoToConfirm();
    // The same folder as C:\ZVOV12\ under another name.
    FDrive.WriteFile("ZVOV12/keep.txt", "keep");
    // The v12 root's folder reached through Z:, not C:.
    const QString sameFolder = ThroughZ(FDrive.Host("ZVOV12"));
    Control<TDirectoryEdit>("flxTempDir")->setText(sameFolder);
    TDialogScript boxes;
    boxes.Press("OK");
    Click("btnNext");
    // The message shows the Z: name as typed, with a backslash added.
    EXPECT_EQ(boxes.MessageTexts(), QStringList({Text(TOptionChecks::TmpDirRootDirError, sameFolder + "\\")}));
}

TEST_F(installer_OptionChecks, AMissingTemporaryFolderIsCreatedWithoutAQuestion)
{
    Start();
    GoToConfirm();
    // Spaces around the text are trimmed; "NO!" declines the run question, the only box that
    // comes.
    Control<TDirectoryEdit>("flxTempDir")->setText("  C:\\Downloads\\ZVO\\TmpDL  ");
    TDialogScript boxes;
    boxes.Press("NO!");
    Click("btnNext");
    EXPECT_EQ(boxes.MessageTexts(), QStringList({"Run the installation?"}));
    // Each missing level is made and the state gets the folder with a trailing backslash.
    EXPECT_TRUE(QFileInfo(FDrive.Host("Downloads/ZVO/TmpDL")).isDir());
    EXPECT_EQ(Window().State().TmpDLDir, "C:\\Downloads\\ZVO\\TmpDL\\");
}

TEST_F(installer_OptionChecks, AFolderThatCannotBeCreatedIsReported)
{
    // A file named Blocked stands where the folder's parent would go, so the folder cannot be
    // made.
    FDrive.WriteFile("Blocked", "a file where the folder would go");
    Start();
    GoToConfirm();
    Control<TDirectoryEdit>("flxTempDir")->setText("C:\\Blocked\\TmpDL\\");
    TDialogScript boxes;
    boxes.Press("OK");
    Click("btnNext");
    EXPECT_EQ(boxes.MessageTexts(), QStringList({TOptionChecks::TmpDirCreateError}));
    EXPECT_EQ(boxes.Messages().first().Kind, TMsgDlgType::mtError);
    EXPECT_EQ(PageName(), "tsConfirm");
}

// The question comes for anything in the folder, sub-folders too, since all of it goes.
struct TFilled {
    const char *name;
    const char *entry; // relative to the temporary folder
};

class installer_TempDirFilled : public InstallerWindowTest,
                                public ::testing::WithParamInterface<TFilled> {};

TEST_P(installer_TempDirFilled, CancelKeepsTheUserOnThePageAndTheContentAtExit)
{
    FDrive.WriteFile(QString("Work/") + GetParam().entry, "mine");
    Start();
    GoToConfirm();
    Control<TDirectoryEdit>("flxTempDir")->setText("C:\\Work\\");
    {
        TDialogScript boxes;
        // Cancel answers the question; its default is Cancel, so Enter keeps the folder's content.
        boxes.Press("Cancel");
        Click("btnNext");
        ASSERT_EQ(boxes.Messages().size(), 1);
        const TMessageRequest &question = boxes.Messages().first();
        EXPECT_EQ(question.Text, Text(TOptionChecks::TmpDirNotEmptyQuestion));
        EXPECT_EQ(question.Captions, QStringList({"Continue", "Cancel"}));
        EXPECT_EQ(question.DefaultButton, TMsgDlgBtn::mbCancel);
        EXPECT_EQ(question.Kind, TMsgDlgType::mtConfirmation);
    }
    EXPECT_EQ(PageName(), "tsConfirm");
    Destroy();
    // The entry survives the window's destruction, since TmpDLDir was never set.
    EXPECT_EQ(FDrive.ReadFile(QString("Work/") + GetParam().entry), "mine");
}

TEST_P(installer_TempDirFilled, ContinueGoesOnToTheRunQuestion)
{
    FDrive.WriteFile(QString("Work/") + GetParam().entry, "mine");
    Start();
    GoToConfirm();
    Control<TDirectoryEdit>("flxTempDir")->setText("C:\\Work\\");
    TDialogScript boxes;
    // Continue goes on to the run question, which "NO!" declines.
    boxes.Press("Continue").Press("NO!");
    Click("btnNext");
    EXPECT_EQ(boxes.MessageTexts(),
              QStringList({Text(TOptionChecks::TmpDirNotEmptyQuestion), "Run the installation?"}));
    // The folder is taken as the temporary one, ending in a backslash, though the run was
    // declined.
    EXPECT_EQ(Window().State().TmpDLDir, "C:\\Work\\");
}

// A plain file, a file in a sub-folder and a hidden file each bring the question.
INSTANTIATE_TEST_SUITE_P(Entries, installer_TempDirFilled,
                         ::testing::Values(TFilled{"File", "old.zip"}, TFilled{"SubFolder", "part/a.zip"},
                                           TFilled{"HiddenFile", ".hidden"}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct TCatalogCase {
    const char *box;
    const char *field;
    const char *message;
};

// The catalogs in check order; the tests below read RIZOV3 as entry 0 and APASS as entry 4.
const TCatalogCase kCatalogs[] = {
    {"ckbxRIZOV3", "flxRIZOV3", "Invalid RIZOV3 path. Create it, uncheck box, and/or leave path blank"},
    {"ckbxCMC15", "flxCMC15", "Invalid CMC-15 path. Create it, uncheck box, and/or leave path blank"},
    {"ckbxUCAC4", "flxUCAC4", "Invalid UCAC4 path. Create it, uncheck box, and/or leave path blank"},
    {"ckbxATLAS", "flxATLAS", "Invalid ATLAS path. Create it, uncheck box, and/or leave path blank"},
    {"ckbxAPASS", "flxAPASS", "Invalid APASS path. Create it, uncheck box, and/or leave path blank"},
    {"ckbxDVDISO", "flxDVDISO", "Invalid V10 ISO path. Create it, uncheck box, and/or leave path blank"},
};

} // namespace

TEST_F(installer_OptionChecks, ATickedCatalogWithAnEmptyFolderIsRefusedWithItsMessage)
{
    Start();
    GoToConfirm();
    // Each round unticks every catalog, ticks one and fills its field with spaces, so only that
    // catalog can be refused.
    for (const TCatalogCase &c : kCatalogs) {
        SCOPED_TRACE(c.box);
        for (const TCatalogCase &other : kCatalogs)
            Control<QCheckBox>(other.box)->setChecked(false);
        Control<QCheckBox>(c.box)->setChecked(true);
        Control<TDirectoryEdit>(c.field)->setText("   ");
        TDialogScript boxes;
        boxes.Press("OK");
        Click("btnNext");
        EXPECT_EQ(boxes.MessageTexts(), QStringList({c.message}));
        EXPECT_EQ(boxes.Messages().value(0).Kind, TMsgDlgType::mtError);
        EXPECT_EQ(PageName(), "tsConfirm");
    }
}

TEST_F(installer_OptionChecks, OnlyTheFirstEmptyCatalogIsReportedAndOnlyWithTheGroupTicked)
{
    Start();
    GoToConfirm();
    // RIZOV3 and APASS are both ticked with empty fields; RIZOV3 comes first in check order and
    // alone is reported.
    Control<QCheckBox>("ckbxRIZOV3")->setChecked(true);
    Control<QCheckBox>("ckbxAPASS")->setChecked(true);
    Control<TDirectoryEdit>("flxRIZOV3")->clear();
    Control<TDirectoryEdit>("flxAPASS")->clear();
    // A folder that does not exist passes: only emptiness counts.
    Control<TDirectoryEdit>("flxATLAS")->setText("C:\\Nowhere\\ATLAS\\");
    {
        TDialogScript boxes;
        boxes.Press("OK");
        Click("btnNext");
        EXPECT_EQ(boxes.MessageTexts(), QStringList({kCatalogs[0].message}));
    }
    // With the group unticked, no catalog is checked and Next goes on to the run question.
    Control<QGroupBox>("gbxCatalogs")->setChecked(false);
    TDialogScript boxes;
    boxes.Press("NO!");
    Click("btnNext");
    EXPECT_EQ(boxes.MessageTexts(), QStringList({"Run the installation?"}));
}

TEST_F(installer_OptionChecks, FolderButtonsPickKeepOrCreate)
{
    FDrive.WriteFile("Picked/x.txt", "x");
    FDrive.WriteFile("ZVOV12_BACKUP/x.txt", "x");
    Start();
    TDirectoryEdit *field = Control<TDirectoryEdit>("flxBackupDir");
    {
        TDialogScript boxes;
        boxes.PickFolder("C:\\Picked");
        // The picker opens on the field's text and allows a new folder; the picked folder comes
        // back with a backslash.
        field->Button()->trigger();
        ASSERT_EQ(boxes.FolderRequests().size(), 1);
        EXPECT_EQ(boxes.FolderRequests().first().InitialFolder, "C:\\ZVOV12_BACKUP\\");
        EXPECT_TRUE(boxes.FolderRequests().first().AllowNewFolder);
    }
    EXPECT_EQ(field->text(), "C:\\Picked\\");
    {
        TDialogScript boxes;
        // A cancelled picker leaves the root field's text as it was.
        boxes.CancelFolder();
        field->Button()->trigger();
    }
    EXPECT_EQ(field->text(), "C:\\Picked\\");
    {
        TDialogScript boxes;
        // A folder that does not exist brings a question; No keeps the old text and makes nothing.
        boxes.PickFolder("C:\\New\\Backup").Press("No");
        field->Button()->trigger();
        EXPECT_EQ(boxes.MessageTexts(), QStringList({Text(TOptionChecks::NewFolderQuestion, "C:\\New\\Backup\\")}));
    }
    EXPECT_EQ(field->text(), "C:\\Picked\\");
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("New")));
    {
        TDialogScript boxes;
        // Yes makes the folder and puts it in the field.
        boxes.PickFolder("C:\\New\\Backup").Press("Yes");
        field->Button()->trigger();
    }
    EXPECT_EQ(field->text(), "C:\\New\\Backup\\");
    EXPECT_TRUE(QFileInfo(FDrive.Host("New/Backup")).isDir());
}

// Given a folder not made yet, the picker would open in the installer's own folder: it opens
// in the nearest folder above that exists, for the root fields and the catalog ones alike.
TEST_F(installer_OptionChecks, ThePickerOpensInTheNearestFolderThatExists)
{
    FDrive.WriteFile("Cats/APASS/x", "x");
    Start();
    const struct {
        const char *typed;
        const char *opened;
    } cases[] = {
        {"C:\\Cats\\APASS\\", "C:\\Cats\\APASS\\"},
        {"C:\\Cats\\APASS", "C:\\Cats\\APASS\\"},
        {"C:\\Cats\\APASS\\New\\Deeper\\", "C:\\Cats\\APASS\\"},
        {"  C:\\Cats\\New  ", "C:\\Cats\\"},
        {"C:\\Nowhere\\", "C:\\"},
        {"Q:\\Nowhere\\", "Q:\\Nowhere\\"}, // no such drive: as typed, as before
        {"", ""},
    };
    // The backup root and a catalog field open the picker the same way.
    for (const char *name : {"flxBackupDir", "flxAPASS"})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(name) + " with " + c.typed);
            auto *field = Control<TDirectoryEdit>(name);
            field->setText(c.typed);
            TDialogScript boxes;
            boxes.CancelFolder();
            field->Button()->trigger();
            ASSERT_EQ(boxes.FolderRequests().size(), 1);
            EXPECT_EQ(boxes.FolderRequests().first().InitialFolder, QString(c.opened));
        }
    // Opening the picker made none of the typed folders.
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("Cats/New")));
}

TEST_F(installer_OptionChecks, EveryRootFieldKeepsItsTextOnCancel)
{
    Start();
    for (const char *name : {"flxV12Directory", "flxV10Directory", "flxTempDir", "flxBackupDir"}) {
        SCOPED_TRACE(name);
        auto *field = Control<TDirectoryEdit>(name);
        field->setText("C:\\Kept\\");
        TDialogScript boxes;
        boxes.CancelFolder();
        field->Button()->trigger();
        EXPECT_EQ(field->text(), "C:\\Kept\\");
    }
}

TEST_F(installer_OptionChecks, CancellingACatalogPickerEmptiesTheFieldAndInstallIsRefused)
{
    FDrive.WriteFile("Cats/APASS/x", "x");
    Start();
    for (const TCatalogCase &c : kCatalogs) {
        SCOPED_TRACE(c.field);
        auto *field = Control<TDirectoryEdit>(c.field);
        TDialogScript boxes;
        // The first press picks a folder; the second, cancelled, empties the catalog field, unlike
        // the root fields.
        boxes.PickFolder("C:\\Cats\\APASS").CancelFolder();
        field->Button()->trigger();
        EXPECT_EQ(field->text(), "C:\\Cats\\APASS\\");
        field->Button()->trigger();
        EXPECT_EQ(field->text(), "");
    }
    // RIZOV3 and ATLAS get folders again; CMC-15, UCAC4 and the DVD ISO start unticked, so APASS,
    // ticked by default and now empty, is the first one refused.
    Control<TDirectoryEdit>("flxRIZOV3")->setText("C:\\RIZOV3\\");
    Control<TDirectoryEdit>("flxATLAS")->setText("C:\\ZVOATLAS2\\");
    GoToConfirm();
    TDialogScript boxes;
    boxes.Press("OK");
    Click("btnNext");
    EXPECT_EQ(boxes.MessageTexts(), QStringList({kCatalogs[4].message}));
}
