// The installer window as a screen reader reads it: every name and state here comes from the
// accessibility tree (QAccessible), walked from the window down, not from the widgets.
#include "InstallerWindowFixture.h"

#include "ComponentTreeView.h"
#include "WizardPage.h"

#include <QAccessible>
#include <QTest>

#include <functional>

using namespace zvo;
using zvo::test::TDialogScript;

namespace {

// The interface and everything shown under it, parents first.
void WalkShown(QAccessibleInterface *iface, const std::function<void(QAccessibleInterface *)> &visit)
{
    if (!iface || iface->state().invisible)
        return;
    visit(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        WalkShown(iface->child(i), visit);
}

// What a user types in, presses, ticks or picks from.
bool IsControl(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::Table:
        return true;
    default:
        return iface->state().editable;
    }
}

// The control for a report: its object's name, or its parent's for a part without one.
QString Described(QAccessibleInterface *iface)
{
    QString name;
    for (QAccessibleInterface *at = iface; at && name.isEmpty(); at = at->parent())
        if (at->object())
            name = at->object()->objectName() + (at == iface ? "" : " (a part)");
    return QStringLiteral("role %1 in %2").arg(int(iface->role())).arg(name);
}

} // namespace

class installer_Accessibility : public InstallerWindowTest {
protected:
    QAccessibleInterface *WindowInterface() { return QAccessible::queryAccessibleInterface(&Window()); }

    // The shown interface of the named control.
    QAccessibleInterface *Shown(const QString &name)
    {
        QAccessibleInterface *found = nullptr;
        WalkShown(WindowInterface(), [&](QAccessibleInterface *iface) {
            if (!found && iface->object() && iface->object()->objectName() == name)
                found = iface;
        });
        EXPECT_NE(found, nullptr) << "nothing shown is " << name.toStdString();
        return found;
    }
};

TEST_F(installer_Accessibility, EveryFieldAndButtonOnEveryPageHasAName)
{
    TDialogScript noBoxes;
    Start();
    QStringList unnamed;
    for (int page = 0; page < WizardPageCount; ++page) {
        Window().ShowPage(TWizardPage(page));
        WalkShown(WindowInterface(), [&](QAccessibleInterface *iface) {
            if (IsControl(iface) && iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << PageName() + ": " + Described(iface);
        });
    }
    EXPECT_TRUE(unnamed.isEmpty()) << "without a name:\n" << unnamed.join('\n').toStdString();
}

// A folder field beside a check box has no label of its own: its name and its browse button's
// must still say which folder, and no two fields may be confused.
TEST_F(installer_Accessibility, FolderFieldsAndTheirButtonsSayWhichFolder)
{
    TDialogScript noBoxes;
    Start();
    const struct {
        TWizardPage page;
        const char *field;
        const char *name;
    } cases[] = {
        {TWizardPage::Welcome, "flxV12Directory", "ZVO v12 Root Dir"},
        {TWizardPage::Welcome, "flxTempDir", "Temporary D/L Dir"},
        {TWizardPage::Backup, "flxBackupDir", "Backup Dir"},
        {TWizardPage::Catalogs, "flxDVDISO", "v10 DVD ISO image folder"},
        {TWizardPage::Catalogs, "flxRIZOV3", "RIZOV3 catalog folder"},
        {TWizardPage::Catalogs, "flxCMC15", "CMC-15 catalog folder"},
        {TWizardPage::Catalogs, "flxAPASS", "APASS (DR9) catalog folder"},
        {TWizardPage::Catalogs, "flxUCAC4", "UCAC4 catalog folder"},
        {TWizardPage::Catalogs, "flxATLAS", "ATLAS2 catalog folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        Window().ShowPage(c.page);
        QAccessibleInterface *field = Shown(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), c.name);
        QStringList buttons;
        for (int i = 0; i < field->childCount(); ++i)
            if (field->child(i)->role() == QAccessible::PushButton)
                buttons << field->child(i)->text(QAccessible::Name);
        EXPECT_EQ(buttons, QStringList{QStringLiteral("Browse for the ") + c.name});
    }
    Window().ShowPage(TWizardPage::Welcome);
    ASSERT_NE(Shown("btnTmpDLInfo"), nullptr);
    EXPECT_EQ(Shown("btnTmpDLInfo")->text(QAccessible::Name), "About the Temporary D/L Dir");
    Window().ShowPage(TWizardPage::Catalogs);
    for (const auto &[box, name] : {std::pair{"ckbxSaveUCAC4", "Save the UCAC4 ZIP files"},
                                    std::pair{"ckbxSaveATLAS", "Save the ATLAS2 ZIP files"}}) {
        ASSERT_NE(Shown(box), nullptr);
        EXPECT_EQ(Shown(box)->text(QAccessible::Name), name);
    }
}

class installer_AccessibleTree : public installer_Accessibility {
protected:
    TComponentTreeView &Tree() { return *Control<TComponentTreeView>("cktvComponents"); }
    int NodeOf(const QString &path) { return Tree().Model().FindNode(path); }

    // The node's item in the tree's interface, known by where its row is drawn.
    QAccessibleInterface *NodeItem(const QString &path)
    {
        QAccessibleInterface *tree = Shown("cktvComponents");
        if (!tree)
            return nullptr;
        const QRect drawn = Tree()
                                .visualItemRect(Tree().Item(NodeOf(path)))
                                .translated(Tree().viewport()->mapToGlobal(QPoint(0, 0)));
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface *item = tree->child(i);
            if (item && item->role() == QAccessible::TreeItem && item->rect() == drawn)
                return item;
        }
        ADD_FAILURE() << "no item drawn where " << path.toStdString() << " is";
        return nullptr;
    }

    void ClickMark(const QString &path)
    {
        Tree().scrollToItem(Tree().Item(NodeOf(path)));
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                          Tree().CheckMarkRect(NodeOf(path)).center());
    }
};

// Qt's own tree items never report a partial mark or a greyed row: a screen reader heard
// a disabled node as one it could tick, and a partly chosen group as not chosen.
TEST_F(installer_AccessibleTree, NodesReportTheStatesTheirRowsAreDrawnWith)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Components);
    ClickMark("Sarvel\\Examples\\");
    const struct {
        const char *path;
        TCheckState state;
        bool enabled;
    } cases[] = {
        {"Sarvel\\", TCheckState::Partial, true},
        {"Sarvel\\Core Files\\", TCheckState::Checked, true},
        {"Sarvel\\Examples\\", TCheckState::Unchecked, true},
        {"Sarvel\\Examples\\Moving Object Search\\", TCheckState::Unchecked, false},
        {"Fendral\\", TCheckState::NoCheckBox, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(Tree().Model().State(NodeOf(c.path)), c.state);
        ASSERT_EQ(Tree().Model().Enabled(NodeOf(c.path)), c.enabled);
        QAccessibleInterface *item = NodeItem(c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), Tree().Model().Text(NodeOf(c.path)));
        const QAccessible::State st = item->state();
        EXPECT_EQ(bool(st.checkable), c.state != TCheckState::NoCheckBox);
        EXPECT_EQ(bool(st.checked), c.state == TCheckState::Checked);
        EXPECT_EQ(bool(st.checkStateMixed), c.state == TCheckState::Partial);
        EXPECT_EQ(bool(st.disabled), !c.enabled);
    }

    // With the program box unticked the whole tree is drawn greyed, every node with a box.
    QTest::mouseClick(Control<QWidget>("ckbxPgmSarvel"), Qt::LeftButton);
    ASSERT_FALSE(Tree().isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        QAccessibleInterface *item = NodeItem(c.path);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->state().disabled);
        EXPECT_TRUE(item->state().checkable);
        EXPECT_FALSE(item->state().checked);
    }
}

// The toggle a screen reader offers is a click on the mark: the cascade follows, and a
// greyed node offers none.
TEST_F(installer_AccessibleTree, ToggleActionIsAClickOnTheMark)
{
    TDialogScript noBoxes;
    Start();
    Window().ShowPage(TWizardPage::Components);
    QAccessibleInterface *examples = NodeItem("Sarvel\\Examples\\");
    ASSERT_NE(examples, nullptr);
    ASSERT_NE(examples->actionInterface(), nullptr);
    examples->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Tree().Model().State(NodeOf("Sarvel\\Examples\\")), TCheckState::Unchecked);
    EXPECT_EQ(Tree().Model().State(NodeOf("Sarvel\\Examples\\Astrometry\\")), TCheckState::Unchecked);
    EXPECT_TRUE(NodeItem("Sarvel\\")->state().checkStateMixed);

    QAccessibleInterface *greyed = NodeItem("Sarvel\\Utilities\\Moving Object Search\\");
    ASSERT_NE(greyed, nullptr);
    EXPECT_TRUE(greyed->actionInterface()->actionNames().isEmpty());
    greyed->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Tree().Model().State(NodeOf("Sarvel\\Utilities\\Moving Object Search\\")), TCheckState::Unchecked);
    EXPECT_TRUE(NodeItem("Sarvel\\Utilities\\")->state().checked);
}
