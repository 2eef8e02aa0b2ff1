/*
 * Builds the component tree from a fixed table of depth, text, state and enabled rows into a flat
 * list in which each node holds its parent's index and its children's indices, so a node's index
 * is its row in the table. Toggle drives the cascade: it sets the clicked node, pushes the new
 * state down through its descendants, then recomputes each ancestor from its children. Toggle
 * records every node that changed and fires the events only after the whole cascade has settled.
 * SetAllStates runs the same descent and ascent from node 0 without recording anything.
 */
#include "CheckTree.h"

namespace zvo {

namespace {

// Depth 0 is the top level; a row may be at most one level deeper than the row before it, because
// the constructor hangs it under the last node still open one level up.
struct TNodeDesign {
    int Depth;
    const char *Text;
    TCheckState State;
    bool Enabled;
};

constexpr TCheckState On = TCheckState::Checked;
constexpr TCheckState Off = TCheckState::Unchecked;
constexpr TCheckState None = TCheckState::NoCheckBox;

// The tree as the page shows it, in display order.
const TNodeDesign Design[] = {
    {0, "Sarvel", On, true},
    {1, "Core Files", On, true},
    {2, "ALCDEFSubmit", On, true},
    {2, "AAVSO Batch", On, true},
    {2, "AAVSO Data Management", On, true},
    {2, "AAVSO Reporting", On, true},
    {2, "Asteroid LC Analysis", On, true},
    {2, "Asteroid MI Photometry", On, true},
    {2, "Sarvel Launcher", On, true},
    {2, "Data Backup", On, true},
    {2, "Double Stars", On, true},
    {2, "Double Stars Report", On, true},
    {2, "H-G Calculator", On, true},
    {2, "Import V10", On, true},
    {2, "MI Astrometry", On, true},
    {2, "MPC Reporting", On, true},
    {2, "Kelmor", On, true},
    {2, "KelmorTransforms", On, true},
    {2, "Sessions Manager", On, true},
    {2, "SI Astrometry", On, true},
    {2, "VarStar LC Analysis", On, true},
    {2, "VarStar MI Photometry", On, true},
    {1, "Examples", On, true},
    {2, "Asteroid Lightcurve", On, true},
    {2, "Astrometry", On, true},
    {2, "Data Import", On, true},
    {2, "Dual Period", On, true},
    {2, "Moving Object Search", Off, false},
    {2, "Kelmor AsteroidCI", On, true},
    {2, "Kelmor First Order", On, true},
    {2, "Kelmor Second Order", On, true},
    {2, "Kelmor Transforms", On, true},
    {2, "Variable Star Multi-Use", On, true},
    {1, "Utilities", On, true},
    {2, "Asteroid Browser", On, true},
    {2, "Blinker", On, true},
    {2, "Catalogs Download", On, true},
    {2, "Coordinates Converter", On, true},
    {2, "Epoch Converter", On, true},
    {2, "Header Editor", On, true},
    {2, "Image Processing", On, true},
    {2, "JD Calculator", On, true},
    {2, "Moving Object Search", Off, false},
    {2, "MPCORB", On, true},
    {2, "Variable Star Search", On, true},
    {1, "Import V10", On, true},
    {1, "ZVOV10DL", On, true},
    {0, "Common", On, true},
    {1, "Common Files", On, true},
    {1, "Extract", On, true},
    {1, "SSL", On, true},
    {1, "Lookups", On, true},
    {0, "Databases", On, true},
    {1, "Fixed DB", On, true},
    {1, "User DB", On, true},
    {0, "Documentation", On, true},
    {0, "Fendral", None, false},
    {0, "Scripter", None, false},
};

} // namespace

TCheckTree::TCheckTree()
{
    QList<int> openAtDepth; // the last node seen on each level above the current one
    for (const TNodeDesign &d : Design) {
        TNode node;
        node.Text = QString::fromLatin1(d.Text);
        node.State = d.State;
        node.Enabled = d.Enabled;
        // Cutting the list to Depth entries leaves the nearest node one level up last. For
        // example, "Examples" (depth 1) meets [0,1,21]; this becomes [0], so its parent is Sarvel,
        // and the list then becomes [0,22].
        openAtDepth.resize(d.Depth);
        node.Parent = openAtDepth.isEmpty() ? -1 : openAtDepth.last();
        // The index is taken before the append, so the parent's child list gets the slot this node
        // is about to fill; a parent always comes earlier in the table, so FNodes[Parent] already
        // exists.
        const int index = int(FNodes.size());
        if (node.Parent >= 0)
            FNodes[node.Parent].Children.append(index);
        FNodes.append(node);
        openAtDepth.append(index);
    }
}

QString TCheckTree::NodePath(int Node) const
{
    QString path;
    // Climbs until Parent gives -1, prepending each text; "Blinker" gives
    // "Sarvel\Utilities\Blinker\". The table's repeated texts sit under different parents, so
    // their paths differ.
    for (int n = Node; n >= 0; n = Parent(n))
        path.prepend(Text(n) + QLatin1Char('\\'));
    return path;
}

int TCheckTree::FindNode(const QString &Path) const
{
    // Builds every node's path in display order and returns the first match.
    for (int n = 0; n < NodeCount(); ++n)
        if (NodePath(n).compare(Path, Qt::CaseInsensitive) == 0)
            return n;
    return -1;
}

bool TCheckTree::Toggle(int Node)
{
    const TNode &node = FNodes.at(Node);
    // Only Checked turns Unchecked, so a Partial node becomes Checked.
    if (node.State == TCheckState::NoCheckBox || !node.Enabled)
        return false;
    const TCheckState next =
        node.State == TCheckState::Checked ? TCheckState::Unchecked : TCheckState::Checked;
    QList<int> changed;
    // Descendants are set before ancestors are recomputed, so each ancestor reads its children's
    // new states.
    SetState(Node, next, &changed);
    SetDescendants(Node, next, &changed);
    RecomputeAncestors(Node, &changed);
    if (OnStateChange)
        for (int n : changed)
            OnStateChange(n, State(n));
    if (OnCascadeEnd)
        OnCascadeEnd(Node);
    return true;
}

void TCheckTree::SetAllStates(TCheckState State)
{
    // Every node already holds State after this loop, so the cascade below finds nothing left to
    // change; node 0 has no parent, so RecomputeAncestors climbs no further.
    for (TNode &node : FNodes)
        node.State = State;
    if (FNodes.isEmpty() || State == TCheckState::NoCheckBox)
        return;
    SetDescendants(0, State, nullptr);
    RecomputeAncestors(0, nullptr);
}

void TCheckTree::SetState(int Node, TCheckState State, QList<int> *Changed)
{
    TNode &node = FNodes[Node];
    // An unchanged node is not recorded, so OnStateChange is raised only for real changes.
    if (node.State == State)
        return;
    node.State = State;
    if (Changed)
        Changed->append(Node);
}

void TCheckTree::SetDescendants(int Node, TCheckState State, QList<int> *Changed)
{
    // Depth-first in display order; a child without a check box is still descended into, so its
    // own children follow the parent.
    for (int child : Children(Node)) {
        // A node without a check box does not gain one from its parent.
        if (this->State(child) != TCheckState::NoCheckBox)
            SetState(child, State, Changed);
        SetDescendants(child, State, Changed);
    }
}

void TCheckTree::RecomputeAncestors(int Node, QList<int> *Changed)
{
    // Climbs to the top, passing over ancestors without a check box but going on to theirs.
    for (int n = Parent(Node); n >= 0; n = Parent(n))
        if (State(n) != TCheckState::NoCheckBox)
            SetState(n, StateFromChildren(n), Changed);
}

TCheckState TCheckTree::StateFromChildren(int Node) const
{
    bool anyChecked = false, anyUnchecked = false;
    // One Partial child decides at once. Checked and Unchecked children together give Partial; a
    // node with no children, or only children without a check box, comes out Unchecked.
    for (int child : Children(Node)) {
        switch (State(child)) {
        case TCheckState::Partial:
            return TCheckState::Partial;
        case TCheckState::Checked:
            anyChecked = true;
            break;
        case TCheckState::Unchecked:
            anyUnchecked = true;
            break;
        case TCheckState::NoCheckBox:
            break; // counts as neither
        }
    }
    if (anyChecked && anyUnchecked)
        return TCheckState::Partial;
    return anyChecked ? TCheckState::Checked : TCheckState::Unchecked;
}

} // namespace zvo
