/*
 * Gives screen readers a tree interface for the component tree view, installed as a factory so Qt
 * asks it for every TComponentTreeView. Child 0 is the header and children 1 onward are the rows
 * currently shown, computed afresh by Rows on each call. Each node's item is made on first
 * request, registered with Qt and kept by id in FItems until the tree interface is destroyed. A
 * node item stores only the view and node number and reads text, rectangle and states from the
 * view every time it is asked.
 */
#include "ComponentTreeAccessible.h"

#include "ComponentTreeView.h"

#include <QHeaderView>
#include <QPointer>

namespace zvo {

namespace {

// A node's row. Its states are read from the row as drawn, so they cannot drift from what
// the user sees; its toggle action is a click on the check mark.
class TNodeAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Stores the node number, not an item pointer; everything else is looked up on demand.
    TNodeAccessible(TComponentTreeView *view, int node) : FView(view), FNode(node) {}

    // False once the view is gone, since the QPointer then reads null, or when the node number is
    // past the model's count.
    bool isValid() const override { return FView && FNode < FView->Model().NodeCount(); }
    // No QObject of its own; Qt knows the item by the id it was registered under.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return isValid() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FView); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is answered, taken from the item's display text.
        return isValid() && t == QAccessible::Name ? Index().data(Qt::DisplayRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect is in viewport coordinates and is moved to global ones; a row that isn't
        // shown gives a null rect, which is returned unmoved.
        QRect r = FView->visualRect(Index());
        if (!r.isNull())
            r.translate(FView->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        const QModelIndex index = Index();
        const Qt::ItemFlags flags = index.flags();
        // Greyed by the node's own flag or with the whole tree (the program box unticked).
        st.disabled = !(flags & Qt::ItemIsEnabled) || !FView->isEnabled();
        // ShowStates clears this role for a node without a check box, so an invalid value means no
        // mark and not checkable.
        const QVariant mark = index.data(Qt::CheckStateRole);
        st.checkable = mark.isValid();
        st.checked = mark.isValid() && mark.toInt() == Qt::Checked;
        st.checkStateMixed = mark.isValid() && mark.toInt() == Qt::PartiallyChecked;
        st.selectable = st.focusable = bool(flags & Qt::ItemIsSelectable);
        st.selected = FView->selectionModel()->isSelected(index);
        st.focused = FView->currentIndex() == index;
        st.expandable = FView->model()->hasChildren(index);
        st.expanded = FView->isExpanded(index);
        st.collapsed = st.expandable && !st.expanded;
        const QRect shown(FView->viewport()->mapToGlobal(QPoint(0, 0)), FView->viewport()->size());
        // A row scrolled out of the viewport, or under a collapsed node with its null rect, does
        // not intersect the viewport's global rect and so counts as invisible.
        st.invisible = !FView->isVisible() || !rect().intersects(shown);
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        const QAccessible::State st = state();
        // The toggle is offered only on a row with a mark that is not greyed.
        return st.checkable && !st.disabled ? QStringList{toggleAction()} : QStringList();
    }
    void doAction(const QString &actionName) override
    {
        // The state is read again here, so a toggle asked for on a row that has since been greyed
        // or lost its mark does nothing.
        if (actionName == toggleAction() && actionNames().contains(actionName))
            FView->Toggle(FNode);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Node to item to model index, through the view's list of items.
    QModelIndex Index() const { return FView->indexFromItem(FView->Item(FNode)); }

    QPointer<TComponentTreeView> FView;
    int FNode;
};

QAccessibleInterface *ForComponentTree(const QString &className, QObject *object)
{
    // Answers only for the exact class name of the view; for any other class it returns null and
    // Qt looks elsewhere.
    if (className == QLatin1String(TComponentTreeView::staticMetaObject.className()))
        if (auto *view = qobject_cast<TComponentTreeView *>(object))
            return new TComponentTreeAccessible(view);
    return nullptr;
}

} // namespace

TComponentTreeAccessible::TComponentTreeAccessible(TComponentTreeView *view)
    : QAccessibleWidget(view, QAccessible::Tree)
{
}

TComponentTreeAccessible::~TComponentTreeAccessible()
{
    // Each registered node interface is deleted through Qt, which holds it from registration on.
    for (const QAccessible::Id id : std::as_const(FItems))
        QAccessible::deleteAccessibleInterface(id);
}

void TComponentTreeAccessible::Install()
{
    // A function-local static is initialised once, so the factory is installed on the first call
    // only.
    static const bool installed = (QAccessible::installFactory(ForComponentTree), true);
    Q_UNUSED(installed);
}

TComponentTreeView *TComponentTreeAccessible::View() const
{
    return static_cast<TComponentTreeView *>(widget());
}

QList<int> TComponentTreeAccessible::Rows() const
{
    const TCheckTree &model = View()->Model();
    QList<int> rows;
    // The model lists its nodes in display order.
    for (int node = 0; node < model.NodeCount(); ++node) {
        // Climbs the ancestors while they are expanded; reaching -1 means every ancestor is open
        // and the row is shown. With a collapsed parent P, up stops at P and the node is skipped.
        int up = model.Parent(node);
        while (up >= 0 && View()->Item(up)->isExpanded())
            up = model.Parent(up);
        if (up < 0)
            rows << node;
    }
    return rows;
}

QAccessibleInterface *TComponentTreeAccessible::NodeItem(int node) const
{
    if (const auto found = FItems.constFind(node); found != FItems.cend())
        return QAccessible::accessibleInterface(*found);
    auto *item = new TNodeAccessible(View(), node);
    FItems.insert(node, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TComponentTreeAccessible::childCount() const
{
    // One for the header, which is counted even though the view hides it, plus one per shown row.
    return 1 + int(Rows().size());
}

QAccessibleInterface *TComponentTreeAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(View()->header());
    // value gives -1 for an index past the shown rows, which yields null.
    const int node = Rows().value(index - 1, -1);
    return node < 0 ? nullptr : NodeItem(node);
}

int TComponentTreeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == View()->header())
        return 0;
    // Only items made through NodeItem can be found; a known node whose row is now hidden under a
    // collapsed node gives -1.
    for (auto at = FItems.cbegin(); at != FItems.cend(); ++at)
        if (QAccessible::accessibleInterface(at.value()) == child) {
            const qsizetype row = Rows().indexOf(at.key());
            return row < 0 ? -1 : int(row) + 1;
        }
    return -1;
}

QAccessibleInterface *TComponentTreeAccessible::childAt(int x, int y) const
{
    const QWidget *viewport = View()->viewport();
    const QPoint at = viewport->mapFromGlobal(QPoint(x, y));
    if (!viewport->rect().contains(at))
        return nullptr;
    // itemAt is null over empty space, and Node gives -1 for it.
    const int node = View()->Node(View()->itemAt(at));
    return node < 0 ? nullptr : NodeItem(node);
}

QAccessibleInterface *TComponentTreeAccessible::focusChild() const
{
    // With no current item Node gives -1 and no child is reported.
    const int node = View()->Node(View()->currentItem());
    return node < 0 ? nullptr : NodeItem(node);
}

} // namespace zvo
