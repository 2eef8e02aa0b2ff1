/*
 * Shows the TCheckTree model as a one-column QTreeWidget with one item per node, created in node
 * order so a parent's item exists before its children's. Items carry no user-checkable flag, and a
 * delegate takes clicks on the mark and the space key and calls Toggle, which changes the model
 * and then rewrites every mark through ShowStates.
 */
#include "ComponentTreeView.h"

#include "ComponentTreeAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace zvo {

namespace {

// Takes the clicks and keys the standard delegate would turn into a new check state and
// hands them to the view instead, so the model's cascade decides every state.
class TToggleDelegate : public QStyledItemDelegate {
public:
    explicit TToggleDelegate(TComponentTreeView *view) : QStyledItemDelegate(view), FView(view) {}

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Rows without a mark are left to the default handling.
        if (!index.data(Qt::CheckStateRole).isValid())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Taken, so a press on the mark neither selects nor expands the node.
            return OnCheckMark(static_cast<QMouseEvent *>(event), option, index);
        case QEvent::MouseButtonRelease:
            // The toggle happens on the release over the mark; a release elsewhere is passed on.
            if (!OnCheckMark(static_cast<QMouseEvent *>(event), option, index))
                return false;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Space or Select toggle the current row; every other key is passed on.
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        // Index to item to node; a node of -1 leaves the model alone and only redraws the marks.
        FView->Toggle(FView->Node(FView->itemFromIndex(index)));
        return true;
    }

    QRect CheckMark(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        if (!index.data(Qt::CheckStateRole).isValid())
            return QRect();
        QStyleOptionViewItem viewOption(option);
        initStyleOption(&viewOption, index);
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        // The style's check indicator rectangle for this row, with the index's data filled in by
        // initStyleOption; without a widget the application style is used.
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &viewOption, widget);
    }

private:
    bool OnCheckMark(const QMouseEvent *event, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
    {
        // The event position is in viewport coordinates, the same as option.rect, so the two
        // compare directly.
        return event->button() == Qt::LeftButton
               && CheckMark(option, index).contains(event->position().toPoint());
    }

    TComponentTreeView *FView;
};

Qt::CheckState MarkOf(TCheckState State)
{
    switch (State) {
    case TCheckState::Checked:
        return Qt::Checked;
    case TCheckState::Partial:
        return Qt::PartiallyChecked;
    default:
        // Unchecked and any other state end here; ShowStates handles NoCheckBox before calling
        // this.
        return Qt::Unchecked;
    }
}

} // namespace

TComponentTreeView::TComponentTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("cktvComponents"));
    // Installed before any item exists, so every query about this view gets the custom interface.
    TComponentTreeAccessible::Install();
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TToggleDelegate(this));
    for (int node = 0; node < FModel.NodeCount(); ++node) {
        const int parent = FModel.Parent(node);
        // FItems.at(parent) needs the parent's item already made, so the model must list each
        // parent before its children; roots go on the top level.
        auto *item = parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(FItems.at(parent));
        item->setText(0, FModel.Text(node));
        // Not user-checkable: the view's own toggling would bypass the model.
        item->setFlags(FModel.Enabled(node) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags);
        FItems.append(item);
    }
    ShowStates();
    // All rows start expanded, so every node is shown at first.
    expandAll();
}

int TComponentTreeView::Node(QTreeWidgetItem *Item) const
{
    // -1 for a null item or one not in the list.
    return int(FItems.indexOf(Item));
}

QRect TComponentTreeView::CheckMarkRect(int Node) const
{
    const QModelIndex index = indexFromItem(FItems.at(Node));
    QStyleOptionViewItem option;
    // The option is built as for painting, with the row's visual rect, so the result matches the
    // rectangle the delegate hit-tests.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.widget = this;
    return static_cast<const TToggleDelegate *>(itemDelegate())->CheckMark(option, index);
}

void TComponentTreeView::Toggle(int Node)
{
    if (Node >= 0)
        FModel.Toggle(Node);
    ShowStates();
}

void TComponentTreeView::SetAllStates(TCheckState State)
{
    FModel.SetAllStates(State);
    ShowStates();
}

void TComponentTreeView::ShowStates()
{
    for (int node = 0; node < FModel.NodeCount(); ++node) {
        QTreeWidgetItem *item = FItems.at(node);
        // Clearing the role removes the indicator, and the accessible item then reports the row as
        // not checkable.
        if (FModel.State(node) == TCheckState::NoCheckBox)
            item->setData(0, Qt::CheckStateRole, QVariant());
        else
            item->setCheckState(0, MarkOf(FModel.State(node)));
    }
}

} // namespace zvo
