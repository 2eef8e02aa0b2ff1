// The welcome page's Verify button over an installation the real window made: the demo's own
// distribution installed from the FTPS test server, files then deleted or changed on disk, and
// the check, its box and the Repair that follows it, through to the run that installs the
// damaged packages again.
#include "DemoTree.h"
#include "InstallerWindowFixture.h"

#include "../tools/DemoSupport.h"
#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "VerifyInstallation.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

// Two packages of the demo and a file of each, under the root.
const QString DocsNode = "Documentation\\";
const QString DocsFile = "ZVOV12/Docs/ZVOV12Guide.pdf";
const QString KelmorNode = "Sarvel\\Core Files\\Kelmor\\";
const QString KelmorFile = "ZVOV12/Programs/Sarvel/ZVOKelmor.exe";

} // namespace

class installer_Verify : public InstallerWindowTest {
protected:
    void SetUp() override
    {
        InstallerWindowTest::SetUp();
        ASSERT_TRUE(zvo::test::MakeDemoDistribution(FServerDir.path()));
    }

    // A whole program installation into C:\ZVOV12\ through the window, which is then closed.
    void InstallDemo()
    {
        Start();
        Control<TDirectoryEdit>("flxV12Directory")->setText("C:\\ZVOV12\\");
        Control<TDirectoryEdit>("flxTempDir")->setText("C:\\TmpDL\\");
        Control<QCheckBox>("ckbxBackup")->setChecked(false);
        Control<QGroupBox>("gbxCatalogs")->setChecked(false);
        RunInstall();
        Destroy();
    }

    // From the page the wizard is on to the end of a run, its boxes answered.
    void RunInstall()
    {
        TDialogScript boxes;
        while (PageName() != "tsConfirm")
            Click("btnNext");
        boxes.Press("Yes").Press("OK").Press("No"); // run it; log saved; no log view
        Click("btnNext");
        ASSERT_EQ(PageName(), "tsGoodNight");
    }

    QPushButton *Verify() { return Control<QPushButton>("btnVerify"); }

    // The nodes ticked in the tree and the records of the program group the run would
    // install, by node path. The catalog records keep their flags: the group's tick decides.
    QSet<QString> TickedNodes()
    {
        const TCheckTree &tree = Control<TComponentTreeView>("cktvComponents")->Model();
        QSet<QString> ticked;
        for (int node = 0; node < tree.NodeCount(); ++node)
            if (tree.State(node) == TCheckState::Checked)
                ticked << tree.NodePath(node);
        return ticked;
    }
    QSet<QString> RecordsToInstall()
    {
        QSet<QString> chosen;
        for (int row = 0; row < Window().mtInstall().RecordCount(); ++row)
            if (const TInstallRecord &r = Window().mtInstall().Record(row);
                r.Install && r.Category != "Catalogs")
                chosen << r.NodePath;
        return chosen;
    }
};

TEST_F(installer_Verify, TheButtonIsShownWhileTheRootFolderHoldsAnInstallationRecord)
{
    Start();
    EXPECT_FALSE(Verify()->isVisible()) << "nothing installed yet";
    Destroy();
    InstallDemo();
    Start();
    ASSERT_EQ(PageName(), "tsWelcome");
    EXPECT_TRUE(Verify()->isVisible());
    const struct {
        const char *root;
        bool shown;
    } cases[] = {
        {"C:\\Elsewhere\\", false},
        {"  C:\\ZVOV12  ", true}, // as the run takes it: trimmed, backslash added
        {"C:\\ZVOV12\\Programs\\", false},
        {"", false},
        {"c:\\zvov12\\", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.root);
        Control<TDirectoryEdit>("flxV12Directory")->setText(c.root);
        EXPECT_EQ(Verify()->isVisible(), c.shown);
    }
    // A screen reader names it by its caption and reads its hint, as the page's other controls.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Verify());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), "Verify installation");
    EXPECT_EQ(button->text(QAccessible::Description),
              "Check the files installed in the v12 root folder \nagainst the record the installation made.");
}

TEST_F(installer_Verify, AnIntactInstallationIsReportedAsInstalledWithoutRepair)
{
    QTemporaryDir reference;
    zvo::test::ExtractPackagesForReference(FServerDir.path(), reference.path());
    InstallDemo();
    // Touched but not changed: still the file that was installed.
    QFile touched(FDrive.Host(KelmorFile));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    touched.close();
    Start();
    {
        TDialogScript boxes;
        boxes.Press("OK");
        Click("btnVerify");
        ASSERT_EQ(boxes.Messages().size(), 1);
        const TMessageRequest &box = boxes.Messages().first();
        EXPECT_EQ(box.Kind, TMsgDlgType::mtInformation);
        EXPECT_EQ(box.Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        EXPECT_EQ(box.Text, QStringLiteral("All %1 files of 48 packages are as installed")
                                .arg(zvo::test::FilesUnder(reference.path()).size()));
    }
    EXPECT_EQ(PageName(), "tsWelcome");
}

TEST_F(installer_Verify, RepairChoosesTheDamagedPackagesAloneAndTheRunMakesThemWhole)
{
    QTemporaryDir reference;
    zvo::test::ExtractPackagesForReference(FServerDir.path(), reference.path());
    InstallDemo();
    ASSERT_TRUE(QFile::remove(FDrive.Host(DocsFile)));
    FDrive.WriteFile(KelmorFile, "a patched program");
    Start();
    // Choices a repair must not keep: catalogs ticked, the program group not.
    Control<QGroupBox>("gbxCatalogs")->setChecked(true);
    Control<QGroupBox>("gbxPrograms")->setChecked(false);
    {
        TDialogScript boxes;
        boxes.Press("Repair");
        Click("btnVerify");
        ASSERT_EQ(boxes.Messages().size(), 1);
        const TMessageRequest &box = boxes.Messages().first();
        EXPECT_EQ(box.Kind, TMsgDlgType::mtWarning);
        EXPECT_EQ(box.Captions, QStringList({"Repair", "Close"}));
        EXPECT_EQ(box.Text.split('\n'),
                  QStringList({"Documentation\\ (Documentation.zip): 1 missing, 0 changed",
                               "   missing: C:\\ZVOV12\\Docs\\ZVOV12Guide.pdf",
                               "Sarvel\\Core Files\\Kelmor\\ (Kelmor.zip): 0 missing, 1 changed",
                               "   changed: C:\\ZVOV12\\Programs\\Sarvel\\ZVOKelmor.exe",
                               "2 files of 2 packages are missing or changed", "",
                               TVerifyInstallation::RepairNote}));
    }
    EXPECT_EQ(PageName(), "tsComponents");
    EXPECT_TRUE(Control<QPushButton>("btnPrevious")->isEnabled());
    EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "Next >");
    EXPECT_TRUE(Control<QGroupBox>("gbxPrograms")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ckbxPgmSarvel")->isChecked());
    EXPECT_FALSE(Control<QGroupBox>("gbxCatalogs")->isChecked());
    const QSet<QString> damaged{DocsNode, KelmorNode};
    EXPECT_EQ(TickedNodes(), damaged);
    EXPECT_EQ(RecordsToInstall(), damaged);

    // On with Next, as for any installation: the two packages alone go in again.
    Control<TDirectoryEdit>("flxTempDir")->setText("C:\\TmpDL\\");
    RunInstall();
    EXPECT_EQ(Window().Log().Lines().filter("PROCESSING: ").size(), 2);
    EXPECT_TRUE(Window().Log().Lines().filter("COPYING ").isEmpty()) << "no catalog";
    zvo::test::ExpectTreeAsPackages(reference.path(), FDrive.Host("ZVOV12"));
}

// A folder gone takes many packages with it: the box keeps to a height the screen can show,
// and still says how much is damaged and offers the repair.
TEST_F(installer_Verify, ALongReportIsCutShortWithTheSumKept)
{
    InstallDemo();
    ASSERT_TRUE(QDir(FDrive.Host("ZVOV12/Programs")).removeRecursively());
    Start();
    TDialogScript boxes;
    boxes.Press("Close");
    Click("btnVerify");
    ASSERT_EQ(boxes.Messages().size(), 1);
    const QStringList lines = boxes.Messages().first().Text.split('\n');
    ASSERT_EQ(lines.size(), TVerifyInstallation::MaxReportLines + 2); // a blank line, the note
    EXPECT_TRUE(lines.at(lines.size() - 4).contains(" more lines")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.at(lines.size() - 3).endsWith("files of 36 packages are missing or changed"))
        << lines.at(lines.size() - 3).toStdString();
    EXPECT_EQ(lines.last(), TVerifyInstallation::RepairNote);
    EXPECT_EQ(PageName(), "tsWelcome") << "Close leaves the wizard where it was";
}

TEST_F(installer_Verify, ARecordThatCannotBeReadIsAnErrorBoxNotACrash)
{
    FDrive.WriteFile("ZVOV12/INIFILES/InstallManifest.sdb", QByteArray(4096, 'x'));
    Start();
    ASSERT_TRUE(Verify()->isVisible());
    TDialogScript boxes;
    boxes.Press("OK");
    Click("btnVerify");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages().first().Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.MessageTexts().first().startsWith("The record of the installation cannot be read:\n"))
        << boxes.MessageTexts().first().toStdString();
    EXPECT_EQ(PageName(), "tsWelcome");
}
