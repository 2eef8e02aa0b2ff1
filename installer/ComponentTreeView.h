#pragma once
// cktvComponents: the component tree model shown as a tree with check marks. A click on a
// check mark or the space key goes to the model's Toggle, never to the view's own check
// handling, and the marks always show the model's states. A screen reader is told the states
// as drawn (TComponentTreeAccessible).
#include "CheckTree.h"

#include <QTreeWidget>

namespace zvo {

class TComponentTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TComponentTreeView(QWidget *parent);

    TCheckTree &Model() { return FModel; }
    const TCheckTree &Model() const { return FModel; }
    QTreeWidgetItem *Item(int Node) const { return FItems.at(Node); }
    int Node(QTreeWidgetItem *Item) const;
    // Where the node's check mark is drawn, in viewport coordinates; empty without a mark.
    QRect CheckMarkRect(int Node) const;

    // What a click on the node's check mark does: the model toggles and the marks follow.
    void Toggle(int Node);
    // Every node takes State without any event (the program-group box).
    void SetAllStates(TCheckState State);
    // Puts the model's states on the marks.
    void ShowStates();

private:
    TCheckTree FModel;
    QList<QTreeWidgetItem *> FItems; // one per node, in node order
};

} // namespace zvo
