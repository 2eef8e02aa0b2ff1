// The components and catalogs pages over a real install list: the tree's marks and the records
// following them, the program box, the catalog boxes with their Save boxes, the estimate in the
// status panel and the summary in the memo, under a user locale that writes a decimal comma.
#include "InstallerWindowFixture.h"

#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "FamilyFormats.h"
#include "FormatSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTest>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

struct TListRecord {
    const char *Section, *Category, *NodePath, *ZipName, *SizeMB, *Install;
};

// Tree records start not chosen and catalog records chosen, so that following the controls
// shows. Beside them stay the fixture's two records, whose paths are no tree node.
const TListRecord kList[] = {
    {"SarvelLauncher", "SarvelCoreFiles", "Sarvel\\", "Launcher.zip", "100", "0"},
    {"Kelmor", "SarvelCoreFiles", "Sarvel\\Core Files\\Kelmor\\", "Kelmor.zip", "200", "0"},
    {"Examples", "SarvelExamples", "Sarvel\\Examples\\", "Examples.zip", "300", "0"},
    {"AstrometryEx", "SarvelExamples", "Sarvel\\Examples\\Astrometry\\", "AstrometryEx.zip", "400", "0"},
    {"Blinker", "SarvelUtilities", "SARVEL\\UTILITIES\\BLINKER\\", "Blinker.zip", "50", "0"},
    {"UserDB", "Databases", "Databases\\User DB\\", "UserDB.zip", "5", "0"},
    {"DVDISO", "Catalogs", "DVDISO\\", "V10.iso", "4000", "1"},
    {"APASS", "Catalogs", "APASS\\", "APASS", "1000", "1"},
    {"ATLAS", "Catalogs", "ZVOATLAS2\\", "ATLAS", "2000", "1"},
    {"CMC15", "Catalogs", "CMC15\\", "CMC15", "1500", "1"},
    {"RIZOV3", "Catalogs", "RIZOV3\\", "RIZOV3", "500", "1"},
    {"UCAC4", "Catalogs", "UCAC4\\", "UCAC4", "8000", "1"},
};

class SelectionPagesTest : public InstallerWindowTest {
protected:
    void SetUp() override
    {
        // The user's own settings write a decimal comma; the program's start-up fixes its own.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FormatSettings() = TFormatSettings::Create("de-DE");
        InstallerWindowTest::SetUp();
        WriteList(true);
    }
    void TearDown() override
    {
        InstallerWindowTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    void WriteList(bool withDvdIso)
    {
        for (const TListRecord &r : kList) {
            if (!withDvdIso && QString(r.Section) == "DVDISO")
                continue;
            FDist.addSection(r.Section, {{"Install", r.Install}, {"Enabled", "1"}, {"Category", r.Category},
                                         {"NodePath", r.NodePath}, {"ZipName", r.ZipName},
                                         {"ServerPath", "/ZVODL/Any/"}, {"DestPath", "Any\\"},
                                         {"SizeMB", r.SizeMB}, {"Updated", "2026-11-02"}});
        }
        FDist.writeInstallList();
    }

    TComponentTreeView &Tree() { return *Control<TComponentTreeView>("cktvComponents"); }
    int NodeOf(const QString &path) const { return Control<TComponentTreeView>("cktvComponents")->Model().FindNode(path); }
    Qt::CheckState Mark(const QString &path) { return Tree().Item(NodeOf(path))->checkState(0); }
    bool Install(const QString &nodePath)
    {
        const int row = Window().mtInstall().FindNodePath(nodePath);
        EXPECT_GE(row, 0) << nodePath.toStdString();
        return row >= 0 && Window().mtInstall().Record(row).Install;
    }
    // A left click on the node's check mark, as the user makes it.
    void ClickMark(const QString &path)
    {
        Tree().scrollToItem(Tree().Item(NodeOf(path)));
        const QRect mark = Tree().CheckMarkRect(NodeOf(path));
        ASSERT_FALSE(mark.isEmpty()) << path.toStdString();
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
    }
    void CheckCatalogsFollowTheirBoxes(bool withDvdIso);
    QString Status() { return Control<QLabel>("pnlStats")->text(); }
    void ClickBox(const char *name) { QTest::mouseClick(Control<QCheckBox>(name), Qt::LeftButton); }

    // The figures of the temporary C: drive in whole units of 1024000000 bytes.
    QString DriveTotal() const
    {
        return QString::number(QStorageInfo(FDrive.HostRoot()).bytesTotal() / 1024000000) + ".00";
    }
};

} // namespace

TEST_F(SelectionPagesTest, AtStartTheRecordsFollowTheTreeAndTheCatalogBoxes)
{
    TDialogScript noBoxes;
    Start();
    for (const char *chosen : {"Sarvel\\", "Sarvel\\Core Files\\Kelmor\\", "Sarvel\\Examples\\",
                               "Sarvel\\Examples\\Astrometry\\", "Sarvel\\Utilities\\Blinker\\",
                               "Databases\\User DB\\", "APASS\\", "ZVOATLAS2\\", "RIZOV3\\"})
        EXPECT_TRUE(Install(chosen)) << chosen;
    for (const char *left : {"DVDISO\\", "CMC15\\", "UCAC4\\"})
        EXPECT_FALSE(Install(left)) << left;
    // 12.5 + 3.25 of the fixture's records, 1055 of the tree's, 3500 of the catalogs.
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 4570.75);
    const QRegularExpression estimate("^Estimated: 4\\.571 GB     Free: \\d+\\.00 GB     Total: (\\d+\\.00) GB$");
    const QRegularExpressionMatch m = estimate.match(Status());
    ASSERT_TRUE(m.hasMatch()) << Status().toStdString();
    EXPECT_EQ(m.captured(1), DriveTotal());

    // The designed states, disabled nodes greyed, nodes without a box shown without one.
    EXPECT_EQ(Tree().topLevelItemCount(), 6);
    EXPECT_EQ(Mark("Sarvel\\Examples\\"), Qt::Checked);
    EXPECT_EQ(Mark("Sarvel\\Examples\\Moving Object Search\\"), Qt::Unchecked);
    EXPECT_FALSE(Tree().Item(NodeOf("Sarvel\\Examples\\Moving Object Search\\"))->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(Tree().Item(NodeOf("Fendral\\"))->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(Tree().CheckMarkRect(NodeOf("Fendral\\")).isEmpty());
    EXPECT_EQ(Tree().toolTip(), "Check the items to be installed.\nThe AsteroidLC and VarStar examples "
                                "(24KB - 146MB ZIP files)are used for tutorials. ");
}

TEST_F(SelectionPagesTest, UntickingExamplesMakesSarvelPartialAndStillChosen)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Components);
    ClickMark("Sarvel\\Examples\\");

    EXPECT_EQ(Mark("Sarvel\\Examples\\"), Qt::Unchecked);
    EXPECT_EQ(Mark("Sarvel\\Examples\\Astrometry\\"), Qt::Unchecked);
    EXPECT_EQ(Mark("Sarvel\\"), Qt::PartiallyChecked);
    EXPECT_EQ(Mark("Sarvel\\Core Files\\"), Qt::Checked);
    EXPECT_FALSE(Install("Sarvel\\Examples\\"));
    EXPECT_FALSE(Install("Sarvel\\Examples\\Astrometry\\"));
    EXPECT_TRUE(Install("Sarvel\\")); // partially checked counts as chosen after the refresh
    EXPECT_TRUE(Install("Sarvel\\Core Files\\Kelmor\\"));
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 3870.75);
    EXPECT_TRUE(Status().startsWith("Estimated: 3.871 GB     Free: ")) << Status().toStdString();
    EXPECT_TRUE(Tree().updatesEnabled());

    // The partial Sarvel goes to checked, not to what the view's own tri-state would choose,
    // and everything under it follows; the space key on the current node does the same.
    ClickMark("Sarvel\\");
    EXPECT_EQ(Mark("Sarvel\\"), Qt::Checked);
    EXPECT_EQ(Mark("Sarvel\\Examples\\Astrometry\\"), Qt::Checked);
    EXPECT_EQ(Mark("Sarvel\\Examples\\Moving Object Search\\"), Qt::Checked);
    EXPECT_TRUE(Install("Sarvel\\Examples\\Astrometry\\"));
    Tree().setCurrentItem(Tree().Item(NodeOf("Sarvel\\Utilities\\Blinker\\")));
    QTest::keyClick(&Tree(), Qt::Key_Space);
    EXPECT_EQ(Mark("Sarvel\\Utilities\\Blinker\\"), Qt::Unchecked);
    EXPECT_EQ(Mark("Sarvel\\Utilities\\"), Qt::PartiallyChecked);
    EXPECT_FALSE(Install("Sarvel\\Utilities\\Blinker\\"));
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 4520.75);

    // A click beside the mark only selects; a disabled node does not toggle.
    Tree().scrollToItem(Tree().Item(NodeOf("Databases\\User DB\\")));
    const QRect text = Tree().visualItemRect(Tree().Item(NodeOf("Databases\\User DB\\")));
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(text.right() - 4, text.center().y()));
    EXPECT_EQ(Mark("Databases\\User DB\\"), Qt::Checked);
    EXPECT_EQ(Tree().currentItem(), Tree().Item(NodeOf("Databases\\User DB\\")));
    EXPECT_FALSE(Tree().Model().Toggle(NodeOf("Sarvel\\Utilities\\Moving Object Search\\")));
}

TEST_F(SelectionPagesTest, ProgramBoxSwitchesTheWholeTreeWithoutTouchingTheRecords)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Components);
    const QString before = Status();
    const auto allMarks = [this](Qt::CheckState state) {
        for (int node = 0; node < Tree().Model().NodeCount(); ++node)
            if (!Tree().Item(node)->data(0, Qt::CheckStateRole).isValid()
                || Tree().Item(node)->checkState(0) != state)
                return false;
        return true;
    };

    ClickBox("ckbxPgmSarvel");
    EXPECT_TRUE(allMarks(Qt::Unchecked)); // Fendral and Scripter now show a box
    EXPECT_FALSE(Tree().isEnabled());
    EXPECT_TRUE(Install("Sarvel\\"));
    EXPECT_TRUE(Install("Databases\\User DB\\"));
    EXPECT_EQ(Status(), before);

    // Ticked again with no node selected: every node checked.
    ClickBox("ckbxPgmSarvel");
    EXPECT_TRUE(allMarks(Qt::Checked));
    EXPECT_TRUE(Tree().isEnabled());

    // With a node selected the checks stay as they are; the tree only comes back.
    Tree().Item(NodeOf("Common\\SSL\\"))->setSelected(true);
    ClickBox("ckbxPgmSarvel");
    ClickBox("ckbxPgmSarvel");
    EXPECT_TRUE(allMarks(Qt::Unchecked));
    EXPECT_TRUE(Tree().isEnabled());
    EXPECT_TRUE(Install("Sarvel\\"));

    // A click on the page's background brings the records in step.
    QTest::mouseClick(Control<QWidget>("tsComponents"), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(Install("Sarvel\\"));
    EXPECT_FALSE(Install("Databases\\User DB\\"));
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 3515.75);
}

TEST_F(SelectionPagesTest, CatalogBoxesSetTheirRecordsAndTheirSaveBoxes)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Catalogs);
    auto *saveAtlas = Control<QCheckBox>("ckbxSaveATLAS");
    auto *saveUcac4 = Control<QCheckBox>("ckbxSaveUCAC4");
    // The start-up tick of ATLAS2 offers its Save box; UCAC4 stays unticked and so does its box.
    EXPECT_TRUE(saveAtlas->isEnabled());
    EXPECT_FALSE(saveUcac4->isEnabled());
    EXPECT_FALSE(saveAtlas->isChecked());

    ClickBox("ckbxSaveATLAS");
    ClickBox("ckbxATLAS");
    EXPECT_FALSE(Install("ZVOATLAS2\\"));
    EXPECT_FALSE(saveAtlas->isEnabled());
    EXPECT_TRUE(saveAtlas->isChecked()); // a disabled Save box keeps its tick
    ClickBox("ckbxUCAC4");
    EXPECT_TRUE(Install("UCAC4\\"));
    EXPECT_TRUE(saveUcac4->isEnabled());
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 10570.75);
    EXPECT_TRUE(Status().startsWith("Estimated: 10.571 GB")) << Status().toStdString();

    // Unticking the group disables its rows and leaves the catalog records as they are, so the
    // estimate still counts them; ticking it again brings back only what was enabled.
    auto *group = Control<QGroupBox>("gbxCatalogs");
    group->setChecked(false);
    EXPECT_FALSE(Control<QCheckBox>("ckbxAPASS")->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>("flxAPASS")->isEnabled());
    Window().ShowPage(TWizardPage::Components);
    ClickMark("Databases\\");
    EXPECT_TRUE(Install("UCAC4\\"));
    EXPECT_DOUBLE_EQ(Window().InstallSize(), 10565.75);
    group->setChecked(true);
    EXPECT_TRUE(Control<QCheckBox>("ckbxAPASS")->isEnabled());
    EXPECT_TRUE(saveUcac4->isEnabled());
    EXPECT_FALSE(saveAtlas->isEnabled());
}

// Records set behind the boxes' backs, then a refresh: only a list with the disk image's
// record lets the catalog records follow their boxes again (APASS ticked, CMC-15 not).
void SelectionPagesTest::CheckCatalogsFollowTheirBoxes(bool withDvdIso)
{
    FDist = FixtureDistribution(FServerDir.path());
    WriteList(withDvdIso);
    TDialogScript noBoxes;
    Start();
    TInstallTable &mtInstall = Window().mtInstall();
    QList<bool> flipped;
    for (const char *path : {"APASS\\", "CMC15\\"}) {
        const int row = mtInstall.FindNodePath(path);
        flipped << !mtInstall.Record(row).Install;
        mtInstall.SetInstall(row, flipped.last());
    }
    Window().RefreshSelection();
    EXPECT_EQ(Install("APASS\\"), withDvdIso ? true : flipped.at(0));
    EXPECT_EQ(Install("CMC15\\"), withDvdIso ? false : flipped.at(1));
    // A box's own click still sets its own record.
    Window().ShowPage(TWizardPage::Catalogs);
    ClickBox("ckbxAPASS");
    EXPECT_FALSE(Install("APASS\\"));
}

TEST_F(SelectionPagesTest, CatalogRecordsFollowTheirBoxesAtEachRefresh)
{
    CheckCatalogsFollowTheirBoxes(true);
}

TEST_F(SelectionPagesTest, AListWithoutTheDiskImageRecordStopsTheCatalogsFollowingTheirBoxes)
{
    CheckCatalogsFollowTheirBoxes(false);
}

TEST_F(SelectionPagesTest, EstimateNeedsADriveInTheRootFolder)
{
    TDialogScript noBoxes;
    Start();
    const struct {
        const char *dir;
        QString status;
    } cases[] = {
        {"ZVOV12\\", "Estimated: Undetermined"},
        {"\\\\server\\share\\ZVOV12\\", "Estimated: 4.571 GB     Free: 0.00 GB     Total: 0.00 GB"},
        {"M:\\ZVOV12\\", "Estimated: 4.571 GB     Free: 0.00 GB     Total: 0.00 GB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dir);
        Control<TDirectoryEdit>("flxV12Directory")->setText(c.dir);
        Window().RefreshSelection();
        EXPECT_EQ(Status(), c.status);
    }
    Control<TDirectoryEdit>("flxV12Directory")->setText(" c:\\ZVOV12\\");
    Window().RefreshSelection();
    EXPECT_TRUE(Status().endsWith("     Total: " + DriveTotal() + " GB")) << Status().toStdString();
}

TEST_F(SelectionPagesTest, SummaryOfTheControlsGoesIntoTheMemoThroughTheLog)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Components);
    ClickMark("Sarvel\\Examples\\Astrometry\\");
    ClickBox("ckbxUCAC4");
    Control<TDirectoryEdit>("flxUCAC4")->setText("D:\\UCAC4\\  ");
    Window().Log().AddToLog("An earlier run's line");
    Window().ShowPage(TWizardPage::Welcome);
    GoToConfirm();

    const QStringList expected = {
        "CONFIRM INSTALLATION OPTIONS", "", "ZVO ROOT DIRECTORIES",
        "   ZVO V12: C:\\ZVOV12\\", "   ZVO V10: <N/A>", "",
        "   TEMP D/L: C:\\TmpDL\\", "Backup user DBs: Yes", "", "PROGRAMS",
        "   ZVO Sarvel: YES",
        "      Sarvel Core Files Selected: 3", "         Sarvel.zip", "         Launcher.zip",
        "         Kelmor.zip",
        "      Sarvel Examples Seletced: 1", "         Examples.zip",
        "      Sarvel Utilities Selected: 1", "         Blinker.zip", "",
        "   Docs: YES", "   ImportV10: NO", "   ZVO Fendral: NO", "   ZVO Pellan Scripter: NO", "",
        "CATALOGS",
        "   RIZOV3      C:\\RIZOV3\\", "   ATLAS2      C:\\ZVOATLAS2\\", "   APASS (DR9) C:\\APASS\\",
        "   CMC-15      NOT INSTALLED", "   UCAC4       D:\\UCAC4\\  ", "",
    };
    EXPECT_EQ(Window().Log().Lines(), expected);
    auto *memo = Control<QPlainTextEdit>("memConfirm");
    EXPECT_EQ(memo->toPlainText().split('\n'), expected);
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_FALSE(memo->textCursor().hasSelection());
}
