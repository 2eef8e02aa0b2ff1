// The component tree model: its designed nodes and paths, and the cascade of a toggle with
// exactly one state-change event per changed node and one cascade end.
#include "CheckTree.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace zvo;

namespace {

constexpr TCheckState On = TCheckState::Checked;
constexpr TCheckState Off = TCheckState::Unchecked;
constexpr TCheckState Part = TCheckState::Partial;
constexpr TCheckState None = TCheckState::NoCheckBox;

// Records the events of one cascade.
struct TEvents {
    QList<QPair<QString, TCheckState>> Changes;
    QList<QString> Ends;

    explicit TEvents(TCheckTree &tree)
    {
        tree.OnStateChange = [this, &tree](int node, TCheckState state) {
            Changes.append({tree.NodePath(node), state});
        };
        tree.OnCascadeEnd = [this, &tree](int node) { Ends.append(tree.NodePath(node)); };
    }
};

int Node(const TCheckTree &tree, const QString &path)
{
    const int node = tree.FindNode(path);
    EXPECT_GE(node, 0) << path.toStdString();
    return node;
}

TCheckState StateOf(const TCheckTree &tree, const QString &path)
{
    return tree.State(Node(tree, path));
}

} // namespace

TEST(CheckTree, HoldsTheDesignedNodesInDisplayOrder)
{
    struct Row {
        const char *path;
        TCheckState state;
        bool enabled;
    };
    const Row rows[] = {
        {"Sarvel\\", On, true},
        {"Sarvel\\Core Files\\", On, true},
        {"Sarvel\\Core Files\\ALCDEFSubmit\\", On, true},
        {"Sarvel\\Core Files\\AAVSO Batch\\", On, true},
        {"Sarvel\\Core Files\\AAVSO Data Management\\", On, true},
        {"Sarvel\\Core Files\\AAVSO Reporting\\", On, true},
        {"Sarvel\\Core Files\\Asteroid LC Analysis\\", On, true},
        {"Sarvel\\Core Files\\Asteroid MI Photometry\\", On, true},
        {"Sarvel\\Core Files\\Sarvel Launcher\\", On, true},
        {"Sarvel\\Core Files\\Data Backup\\", On, true},
        {"Sarvel\\Core Files\\Double Stars\\", On, true},
        {"Sarvel\\Core Files\\Double Stars Report\\", On, true},
        {"Sarvel\\Core Files\\H-G Calculator\\", On, true},
        {"Sarvel\\Core Files\\Import V10\\", On, true},
        {"Sarvel\\Core Files\\MI Astrometry\\", On, true},
        {"Sarvel\\Core Files\\MPC Reporting\\", On, true},
        {"Sarvel\\Core Files\\Kelmor\\", On, true},
        {"Sarvel\\Core Files\\KelmorTransforms\\", On, true},
        {"Sarvel\\Core Files\\Sessions Manager\\", On, true},
        {"Sarvel\\Core Files\\SI Astrometry\\", On, true},
        {"Sarvel\\Core Files\\VarStar LC Analysis\\", On, true},
        {"Sarvel\\Core Files\\VarStar MI Photometry\\", On, true},
        {"Sarvel\\Examples\\", On, true},
        {"Sarvel\\Examples\\Asteroid Lightcurve\\", On, true},
        {"Sarvel\\Examples\\Astrometry\\", On, true},
        {"Sarvel\\Examples\\Data Import\\", On, true},
        {"Sarvel\\Examples\\Dual Period\\", On, true},
        {"Sarvel\\Examples\\Moving Object Search\\", Off, false},
        {"Sarvel\\Examples\\Kelmor AsteroidCI\\", On, true},
        {"Sarvel\\Examples\\Kelmor First Order\\", On, true},
        {"Sarvel\\Examples\\Kelmor Second Order\\", On, true},
        {"Sarvel\\Examples\\Kelmor Transforms\\", On, true},
        {"Sarvel\\Examples\\Variable Star Multi-Use\\", On, true},
        {"Sarvel\\Utilities\\", On, true},
        {"Sarvel\\Utilities\\Asteroid Browser\\", On, true},
        {"Sarvel\\Utilities\\Blinker\\", On, true},
        {"Sarvel\\Utilities\\Catalogs Download\\", On, true},
        {"Sarvel\\Utilities\\Coordinates Converter\\", On, true},
        {"Sarvel\\Utilities\\Epoch Converter\\", On, true},
        {"Sarvel\\Utilities\\Header Editor\\", On, true},
        {"Sarvel\\Utilities\\Image Processing\\", On, true},
        {"Sarvel\\Utilities\\JD Calculator\\", On, true},
        {"Sarvel\\Utilities\\Moving Object Search\\", Off, false},
        {"Sarvel\\Utilities\\MPCORB\\", On, true},
        {"Sarvel\\Utilities\\Variable Star Search\\", On, true},
        {"Sarvel\\Import V10\\", On, true},
        {"Sarvel\\ZVOV10DL\\", On, true},
        {"Common\\", On, true},
        {"Common\\Common Files\\", On, true},
        {"Common\\Extract\\", On, true},
        {"Common\\SSL\\", On, true},
        {"Common\\Lookups\\", On, true},
        {"Databases\\", On, true},
        {"Databases\\Fixed DB\\", On, true},
        {"Databases\\User DB\\", On, true},
        {"Documentation\\", On, true},
        {"Fendral\\", None, false},
        {"Scripter\\", None, false},
    };
    const TCheckTree tree;
    ASSERT_EQ(tree.NodeCount(), int(std::size(rows)));
    for (int n = 0; n < tree.NodeCount(); ++n) {
        SCOPED_TRACE(rows[n].path);
        EXPECT_EQ(tree.NodePath(n), QString::fromLatin1(rows[n].path));
        EXPECT_EQ(tree.State(n), rows[n].state);
        EXPECT_EQ(tree.Enabled(n), rows[n].enabled);
        // Paths are unique and found again without regard to case.
        EXPECT_EQ(tree.FindNode(QString::fromLatin1(rows[n].path).toUpper()), n);
    }
    EXPECT_EQ(tree.FindNode("Sarvel\\Examples"), -1); // a path ends with its backslash
    EXPECT_EQ(tree.FindNode("Examples\\"), -1);
}

TEST(CheckTree, TogglesCascadeWithOneEventPerChangedNode)
{
    struct Step {
        const char *toggled;
        QList<QPair<QString, TCheckState>> changes; // in the order they are raised
        QMap<QString, TCheckState> after;
    };
    const QString ex = "Sarvel\\Examples\\";
    const QString ut = "Sarvel\\Utilities\\";
    auto examples = [&](TCheckState s, bool withDisabled) {
        QList<QPair<QString, TCheckState>> c;
        for (const char *leaf : {"Asteroid Lightcurve", "Astrometry", "Data Import", "Dual Period",
                                 "Moving Object Search", "Kelmor AsteroidCI", "Kelmor First Order",
                                 "Kelmor Second Order", "Kelmor Transforms",
                                 "Variable Star Multi-Use"})
            if (withDisabled || QString(leaf) != "Moving Object Search")
                c.append({ex + leaf + "\\", s});
        return c;
    };
    // One tree goes through the steps in turn.
    const Step steps[] = {
        // Unticking Examples: its nine ticked children follow (the disabled one was already
        // unticked and raises nothing), Sarvel becomes partial.
        {"Sarvel\\Examples\\",
         QList<QPair<QString, TCheckState>>{{ex, Off}} + examples(Off, false)
             + QList<QPair<QString, TCheckState>>{{"Sarvel\\", Part}},
         {{ex, Off}, {"Sarvel\\", Part}, {ex + "Moving Object Search\\", Off}}},
        // Ticking it again ticks all ten, the disabled one included; Sarvel is whole again
        // although Utilities still holds its unticked child.
        {"Sarvel\\Examples\\",
         QList<QPair<QString, TCheckState>>{{ex, On}} + examples(On, true)
             + QList<QPair<QString, TCheckState>>{{"Sarvel\\", On}},
         {{ex + "Moving Object Search\\", On}, {"Sarvel\\", On},
          {ut + "Moving Object Search\\", Off}}},
        // A leaf: Utilities is recomputed for the first time and turns partial with Sarvel.
        {"Sarvel\\Utilities\\MPCORB\\",
         {{ut + "MPCORB\\", Off}, {ut, Part}, {"Sarvel\\", Part}},
         {{ut, Part}}},
        // Ticking the leaf again leaves Utilities partial (its disabled child is still
        // unticked), so only the leaf itself changes.
        {"Sarvel\\Utilities\\MPCORB\\", {{ut + "MPCORB\\", On}}, {{ut, Part}, {"Sarvel\\", Part}}},
        // A partial node becomes checked.
        {"Sarvel\\Utilities\\",
         {{ut, On}, {ut + "Moving Object Search\\", On}, {"Sarvel\\", On}},
         {{ut + "MPCORB\\", On}}},
        // The top level: every descendant follows, nothing above it.
        {"Databases\\",
         {{"Databases\\", Off}, {"Databases\\Fixed DB\\", Off}, {"Databases\\User DB\\", Off}},
         {{"Sarvel\\", On}, {"Documentation\\", On}}},
        // One child of a whole parent makes it partial.
        {"Common\\Common Files\\", {{"Common\\Common Files\\", Off}, {"Common\\", Part}}, {}},
    };

    TCheckTree tree;
    TEvents events(tree);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.toggled);
        events.Changes.clear();
        events.Ends.clear();
        EXPECT_TRUE(tree.Toggle(Node(tree, step.toggled)));
        EXPECT_EQ(events.Changes, step.changes);
        EXPECT_EQ(events.Ends, QList<QString>({step.toggled}));
        for (auto it = step.after.begin(); it != step.after.end(); ++it)
            EXPECT_EQ(StateOf(tree, it.key()), it.value()) << it.key().toStdString();
    }

    for (const char *leaf : {"Common\\Extract\\", "Common\\SSL\\"})
        tree.Toggle(Node(tree, leaf));
    EXPECT_EQ(StateOf(tree, "Common\\"), Part);
    events.Changes.clear();
    tree.Toggle(Node(tree, "Common\\Lookups\\"));
    EXPECT_EQ(events.Changes, (QList<QPair<QString, TCheckState>>{
                                  {"Common\\Lookups\\", Off}, {"Common\\", Off}}));
}

TEST(CheckTree, NodesWithoutCheckBoxOrDisabledDoNotToggle)
{
    TCheckTree tree;
    TEvents events(tree);
    for (const char *path : {"Fendral\\", "Scripter\\", "Sarvel\\Examples\\Moving Object Search\\",
                             "Sarvel\\Utilities\\Moving Object Search\\"}) {
        SCOPED_TRACE(path);
        const TCheckState before = StateOf(tree, path);
        EXPECT_FALSE(tree.Toggle(Node(tree, path)));
        EXPECT_EQ(StateOf(tree, path), before);
    }
    EXPECT_TRUE(events.Changes.isEmpty());
    EXPECT_TRUE(events.Ends.isEmpty());
    EXPECT_EQ(StateOf(tree, "Sarvel\\Utilities\\"), On);
}

TEST(CheckTree, SettingAllNodesRaisesNoEvent)
{
    TCheckTree tree;
    TEvents events(tree);
    tree.Toggle(Node(tree, "Sarvel\\Examples\\")); // Sarvel partial
    events.Changes.clear();
    events.Ends.clear();

    for (TCheckState state : {Off, On}) {
        tree.SetAllStates(state);
        for (int n = 0; n < tree.NodeCount(); ++n)
            EXPECT_EQ(tree.State(n), state) << tree.NodePath(n).toStdString();
    }
    EXPECT_TRUE(events.Changes.isEmpty());
    EXPECT_TRUE(events.Ends.isEmpty());

    // Fendral now shows a ticked box but stays disabled, so the user still cannot change it.
    EXPECT_FALSE(tree.Toggle(Node(tree, "Fendral\\")));
    EXPECT_EQ(StateOf(tree, "Fendral\\"), On);
    // Events come back with the next user toggle.
    EXPECT_TRUE(tree.Toggle(Node(tree, "Documentation\\")));
    EXPECT_EQ(events.Changes.size(), 1);
    EXPECT_EQ(events.Ends.size(), 1);
}
