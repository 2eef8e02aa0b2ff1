#pragma once
// What a screen reader is told of the component tree (cktvComponents): a tree item per row,
// with the states the row is drawn with (a check box or none, checked, partly checked,
// greyed). Qt's own items of a tree report neither a partial mark nor a greyed row, so the
// view answers with this interface instead of Qt's.
#include <QAccessibleWidget>
#include <QHash>

namespace zvo {

class TComponentTreeView;

class TComponentTreeAccessible : public QAccessibleWidget {
public:
    explicit TComponentTreeAccessible(TComponentTreeView *view);
    ~TComponentTreeAccessible() override;

    // Makes every TComponentTreeView answer with this interface; more calls change nothing.
    static void Install();

    // The children are numbered as Qt numbers those of a tree, the header first and then the
    // rows shown: the view's own focus and selection events name their child that way.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    TComponentTreeView *View() const;
    // The nodes of the rows the view shows, top down: those under a collapsed node are not.
    QList<int> Rows() const;
    // The node's item, made once and kept while the tree is.
    QAccessibleInterface *NodeItem(int node) const;

    mutable QHash<int, QAccessible::Id> FItems; // by node
};

} // namespace zvo
