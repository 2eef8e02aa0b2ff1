#pragma once
// The component tree cktvComponents as a plain model: its fixed nodes in display order, their
// check states, node paths and the cascade a user toggle sets off. A view shows it and feeds
// it clicks; the events tell the selection which records follow.
#include <QList>
#include <QString>

#include <functional>

namespace zvo {

// The values are the tree's check images.
enum class TCheckState { NoCheckBox = 0, Unchecked = 1, Checked = 2, Partial = 3 };

class TCheckTree {
public:
    using TStateChangeEvent = std::function<void(int Node, TCheckState NewState)>;
    using TCascadeEndEvent = std::function<void(int Node)>;

    // The designed tree in its designed states; nothing is recomputed, so Examples and
    // Utilities start checked beside one unchecked child each.
    TCheckTree();

    int NodeCount() const { return int(FNodes.size()); }
    const QString &Text(int Node) const { return FNodes.at(Node).Text; }
    int Parent(int Node) const { return FNodes.at(Node).Parent; } // -1 on the top level
    const QList<int> &Children(int Node) const { return FNodes.at(Node).Children; }
    TCheckState State(int Node) const { return FNodes.at(Node).State; }
    bool Enabled(int Node) const { return FNodes.at(Node).Enabled; } // shown greyed when not
    // The texts from the top level down to the node, each followed by "\".
    QString NodePath(int Node) const;
    // The node with this path, compared without regard to case, or -1.
    int FindNode(const QString &Path) const;

    // A user click on the node's check box or the space key on it: checked becomes
    // unchecked, anything else checked; descendants take the new state and ancestors are
    // recomputed. Nodes without a check box, and disabled nodes, which the user sees greyed,
    // do not toggle: false, and no event. Otherwise OnStateChange runs once per node whose
    // state changed, in the order they changed, after the whole cascade has settled; then
    // OnCascadeEnd runs once for the clicked node.
    bool Toggle(int Node);

    // Every node takes State, nodes without a check box and disabled ones included, and the
    // cascade is recomputed from the first top-level node, without any event: the records
    // follow at the next refresh of the selection.
    void SetAllStates(TCheckState State);

    TStateChangeEvent OnStateChange;
    TCascadeEndEvent OnCascadeEnd;

private:
    struct TNode {
        QString Text;
        int Parent = -1;
        QList<int> Children;
        TCheckState State = TCheckState::Checked;
        bool Enabled = true;
    };

    void SetState(int Node, TCheckState State, QList<int> *Changed);
    void SetDescendants(int Node, TCheckState State, QList<int> *Changed);
    void RecomputeAncestors(int Node, QList<int> *Changed);
    TCheckState StateFromChildren(int Node) const;

    QList<TNode> FNodes;
};

} // namespace zvo
