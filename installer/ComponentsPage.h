#pragma once
// The wizard's page of program groups: the Programs group with its three group boxes and the
// component tree. The main group's box switches the whole tree; what a tick in the tree
// installs is the selection's business (TSelectionControls).
#include "InstallerPage.h"

class QCheckBox;
class QGroupBox;

namespace zvo {

class TComponentTreeView;

class TComponentsPage : public TInstallerPage {
    Q_OBJECT
public:
    explicit TComponentsPage(QWidget *parent);

    // The Programs group's own tick.
    bool ProgramsTicked() const;
    void SetProgramsTicked(bool ticked);
    // The program groups' boxes; Sarvel's handling runs whenever its tick changes.
    bool Sarvel() const;
    void SetSarvel(bool ticked);
    bool Fendral() const;
    void SetFendral(bool ticked);
    bool Scripter() const;
    void SetScripter(bool ticked);

    TComponentTreeView &Tree() { return *FcktvComponents; }
    // The program group and Sarvel's box ticked and, in the tree, the nodes at these paths
    // alone, each ticked as a click would; a path the tree does not have is passed over.
    void TickOnly(const QStringList &NodePaths);

private:
    void ckbxPgmSarvelClick();

    QGroupBox *FgbxPrograms;
    QCheckBox *FckbxPgmSarvel;
    QCheckBox *FckbxPgmFendral;
    QCheckBox *FckbxPgmScripter;
    TComponentTreeView *FcktvComponents;
};

} // namespace zvo
