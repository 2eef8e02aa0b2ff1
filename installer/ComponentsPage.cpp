/*
 * Builds the Components page: a tickable Programs group with three program boxes, of which only
 * Sarvel/Kelmor is enabled, a note, and the component tree. The Sarvel box drives the tree:
 * ticking it checks every node, unless a node is selected, and enables the tree, while unticking
 * it unchecks every node and greys the tree. TickOnly sets the page to a given set of node paths.
 */
#include "ComponentsPage.h"

#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "InstallerPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zvo {

using namespace InstallerPages;

TComponentsPage::TComponentsPage(QWidget *parent)
    : TInstallerPage(TWizardPage::Components, QStringLiteral("tsComponents"), parent)
{
    FgbxPrograms = new QGroupBox(QStringLiteral("  Programs "), this);
    FgbxPrograms->setObjectName(QStringLiteral("gbxPrograms"));
    FgbxPrograms->setCheckable(true);
    FgbxPrograms->setChecked(true);
    FgbxPrograms->setToolTip(HintText("Check to select one or more program groups \rfor installation."));
    FckbxPgmSarvel = CheckBox(QStringLiteral(" V12 ZVO Sarvel/Kelmor"), QStringLiteral("ckbxPgmSarvel"),
                              QString(), FgbxPrograms);
    FckbxPgmSarvel->setChecked(true);
    FckbxPgmFendral = CheckBox(QStringLiteral(" V12 ZVO Fendral"), QStringLiteral("ckbxPgmFendral"),
                               "Check to install elements of the ZVO Fendral program group (not available)",
                               FgbxPrograms);
    // Disabled for the user, yet SetFendral and SetScripter still change the tick.
    FckbxPgmFendral->setEnabled(false);
    FckbxPgmScripter = CheckBox(QStringLiteral(" V12 ZVO PellanScripter"), QStringLiteral("ckbxPgmScripter"),
                                "Check to install the PellanScripter program group. (not available)",
                                FgbxPrograms);
    FckbxPgmScripter->setEnabled(false);
    auto *programs = new QVBoxLayout(FgbxPrograms);
    programs->addWidget(FckbxPgmSarvel);
    programs->addWidget(FckbxPgmFendral);
    programs->addWidget(FckbxPgmScripter);

    auto *newInstall = new QLabel(HintText("New Installation: \rEnabled options MUST be checked "), this);
    newInstall->setObjectName(QStringLiteral("lblNewInstall"));
    newInstall->setWordWrap(true);

    FcktvComponents = new TComponentTreeView(this);
    FcktvComponents->setToolTip(HintText("Check the items to be installed.\rThe AsteroidLC and VarStar examples "
                                         "(24KB - 146MB ZIP files)are used for tutorials. "));
    FcktvComponents->setAccessibleName(QStringLiteral("Items to be installed"));
    // Also when code changes the tick: a restored setting switches the tree as a click does.
    connect(FckbxPgmSarvel, &QCheckBox::toggled, this, [this] { ckbxPgmSarvelClick(); });

    auto *left = new QVBoxLayout;
    left->addWidget(FgbxPrograms);
    left->addWidget(newInstall);
    left->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->addLayout(left);
    // The tree gets all spare width beside the left column.
    row->addWidget(FcktvComponents, 1);
}

bool TComponentsPage::ProgramsTicked() const
{
    return FgbxPrograms->isChecked();
}

void TComponentsPage::SetProgramsTicked(bool ticked)
{
    FgbxPrograms->setChecked(ticked);
}

bool TComponentsPage::Sarvel() const
{
    return FckbxPgmSarvel->isChecked();
}

void TComponentsPage::SetSarvel(bool ticked)
{
    FckbxPgmSarvel->setChecked(ticked);
}

bool TComponentsPage::Fendral() const
{
    return FckbxPgmFendral->isChecked();
}

void TComponentsPage::SetFendral(bool ticked)
{
    FckbxPgmFendral->setChecked(ticked);
}

bool TComponentsPage::Scripter() const
{
    return FckbxPgmScripter->isChecked();
}

void TComponentsPage::SetScripter(bool ticked)
{
    FckbxPgmScripter->setChecked(ticked);
}

void TComponentsPage::TickOnly(const QStringList &NodePaths)
{
    // Ticking Sarvel runs its handler if it was unticked, which enables the tree; the unchecking
    // below then clears whatever that handler set.
    SetProgramsTicked(true);
    SetSarvel(true);
    TComponentTreeView &tree = *FcktvComponents;
    tree.SetAllStates(TCheckState::Unchecked);
    for (const QString &path : NodePaths) {
        const int node = tree.Model().FindNode(path);
        // Unknown paths give -1 and are skipped; a node already checked, perhaps by the cascade
        // from an earlier path, is not toggled again, since that would uncheck it.
        if (node >= 0 && tree.Model().State(node) != TCheckState::Checked)
            tree.Toggle(node);
    }
}

void TComponentsPage::ckbxPgmSarvelClick()
{
    TComponentTreeView &tree = *FcktvComponents;
    if (FckbxPgmSarvel->isChecked()) {
        // A node the user picked out keeps the checks as they are.
        if (tree.selectedItems().isEmpty())
            tree.SetAllStates(TCheckState::Checked);
        tree.setEnabled(true);
    } else {
        // Unticking always clears every node, whatever is selected.
        tree.SetAllStates(TCheckState::Unchecked);
        tree.setEnabled(false);
    }
}

} // namespace zvo
