// The selection: records following the tree through its events and the refresh at the cascade
// end, the catalog boxes with their stop at the first missing path, and the rounded size.
#include "Selection.h"

#include <gtest/gtest.h>

using namespace zvo;

namespace {

TInstallRecord record(const QString &nodePath, double sizeMB, bool install = true)
{
    TInstallRecord r;
    r.NodePath = nodePath;
    r.ZipName = nodePath;
    r.SizeMB = sizeMB;
    r.Install = install;
    return r;
}

bool installOf(const TInstallTable &mtInstall, int row)
{
    return mtInstall.Record(row).Install;
}

} // namespace

TEST(Selection, SetInstallFlagTakesTheFirstRecordOfAPath)
{
    TInstallTable mtInstall;
    mtInstall.Append(record("Databases\\User DB\\", 1));
    mtInstall.Append(record("DATABASES\\USER DB\\", 2));

    EXPECT_TRUE(SetInstallFlag(mtInstall, "databases\\user db\\", false));
    EXPECT_FALSE(installOf(mtInstall, 0));
    EXPECT_TRUE(installOf(mtInstall, 1));
    EXPECT_FALSE(SetInstallFlag(mtInstall, "Databases\\User DB", false)); // no backslash
    EXPECT_FALSE(SetInstallFlag(mtInstall, "Databases\\", false));
    EXPECT_TRUE(installOf(mtInstall, 1));
}

// The tree wired as the page wires it: each changed node marks its record, the cascade end
// refreshes every record from the tree.
TEST(Selection, RecordsFollowTheTreeThroughItsEvents)
{
    TInstallTable mtInstall;
    mtInstall.Append(record("Sarvel\\", 1));                            // 0
    mtInstall.Append(record("Sarvel\\Examples\\", 2));                  // 1
    mtInstall.Append(record("Sarvel\\Examples\\Astrometry\\", 4));      // 2
    mtInstall.Append(record("SARVEL\\UTILITIES\\MPCORB\\", 8, false));  // 3
    mtInstall.Append(record("Sarvel\\Examples\\Moving Object Search\\", 16)); // 4
    mtInstall.Append(record("Not\\In The Tree\\", 32, false));          // 5
    TCheckTree tree;
    TCatalogTicks ticks;
    double InstallSize = -1;
    QList<bool> sarvelOnEvents;
    tree.OnStateChange = [&](int node, TCheckState state) {
        SetInstallFlag(mtInstall, tree.NodePath(node), state == TCheckState::Checked);
        if (node == tree.FindNode("Sarvel\\"))
            sarvelOnEvents.append(installOf(mtInstall, 0));
    };
    tree.OnCascadeEnd = [&](int) {
        SyncInstallFlags(mtInstall, tree, ticks);
        InstallSize = CalcInstallSize(mtInstall);
    };

    tree.Toggle(tree.FindNode("Sarvel\\Examples\\"));
    // Sarvel turned partial: its event marked it not to install, the refresh marked it again.
    EXPECT_EQ(sarvelOnEvents, QList<bool>({false}));
    EXPECT_EQ(QList<bool>({installOf(mtInstall, 0), installOf(mtInstall, 1),
                           installOf(mtInstall, 2), installOf(mtInstall, 3),
                           installOf(mtInstall, 4), installOf(mtInstall, 5)}),
              QList<bool>({true, false, false, true, false, false}));
    EXPECT_EQ(InstallSize, 1 + 8);

    // Unchecking every node by the program group raises nothing: the flags wait for a refresh.
    tree.SetAllStates(TCheckState::Unchecked);
    EXPECT_TRUE(installOf(mtInstall, 0));
    SyncInstallFlags(mtInstall, tree, ticks);
    EXPECT_EQ(CalcInstallSize(mtInstall), 0);
}

TEST(Selection, CatalogBoxesStopAtTheFirstMissingPath)
{
    const QStringList allPaths = {"DVDISO\\", "APASS\\",  "ZVOATLAS2\\",
                                  "CMC15\\",  "RIZOV3\\", "UCAC4\\"};
    TCatalogTicks ticks;
    ticks.Catalogs = true;
    ticks.APASS = ticks.CMC15 = ticks.RIZOV3 = true; // DVDISO, ATLAS and UCAC4 stay unticked
    const QList<bool> tickList = {false, true, false, true, true, false};

    struct Case {
        const char *name;
        QString missing;
        bool group;
        int followers; // how many catalog paths, in order, take their box's tick
    };
    const Case cases[] = {
        {"every path in the list", "", true, 6},
        {"no DVDISO record", "DVDISO\\", true, 0},
        {"no CMC15 record", "CMC15\\", true, 3},
        {"catalog group unticked", "", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TInstallTable mtInstall;
        QList<int> rowOf;
        for (int i = 0; i < allPaths.size(); ++i) {
            rowOf.append(allPaths[i] == c.missing ? -1 : mtInstall.RecordCount());
            if (rowOf.last() >= 0)
                mtInstall.Append(record(allPaths[i].toLower(), 1 << i, !tickList[i]));
        }
        ticks.Catalogs = c.group;
        SyncInstallFlags(mtInstall, TCheckTree(), ticks);
        double expectedSize = 0;
        for (int i = 0; i < allPaths.size(); ++i) {
            if (rowOf[i] < 0)
                continue;
            const bool expected = i < c.followers ? tickList[i] : !tickList[i];
            EXPECT_EQ(installOf(mtInstall, rowOf[i]), expected) << allPaths[i].toStdString();
            expectedSize += expected ? (1 << i) : 0;
        }
        // Catalog records count in the size whether or not their boxes were copied.
        EXPECT_EQ(CalcInstallSize(mtInstall), expectedSize);
    }
}

TEST(Selection, InstallSizeIsRoundedToThreeDecimalsHalfToEven)
{
    struct Case {
        QList<double> selected;
        double expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{0.1, 0.2}, 0.3},
        {{0.0625}, 0.062}, // exact halves in binary
        {{0.1875}, 0.188},
        {{1000.5, 0.0625, 2.25}, 1002.812},
    };
    for (const Case &c : cases) {
        TInstallTable mtInstall;
        for (double size : c.selected)
            mtInstall.Append(record(QString("P%1\\").arg(mtInstall.RecordCount()), size));
        mtInstall.Append(record("Unselected\\", 7.5, false));
        EXPECT_EQ(CalcInstallSize(mtInstall), c.expected);
    }
}
