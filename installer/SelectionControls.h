#pragma once
// The window's side of the component and catalog choices: the tree's events, the catalog
// group and its boxes, the install size with its estimate in the status panel, and the
// confirmation summary read from the pages. The rules live in the catalogue.
#include "CatalogsPage.h"
#include "Confirmation.h"
#include "Selection.h"

#include <QObject>

namespace zvo {

class TfrmZVOV12Installer;

class TSelectionControls : public QObject {
    Q_OBJECT
public:
    static const QString UpdateError; // "Error updating install records\r"

    // Connects the tree, the catalog group and its boxes, so it comes before the start-up
    // defaults tick any of them.
    explicit TSelectionControls(TfrmZVOV12Installer &w);

    double InstallSize() const { return FInstallSize; }

    bool SetInstallFlag(const QString &Path, bool Value);
    void RefreshSelection();
    // The click handler of the six catalog boxes, also run when code changes a tick.
    void ResetCatalogs(TCatalogsPage::TCatalog Catalog);
    void ShowSpaceEstimate();
    void BuildConfirmation();

    TCatalogTicks CatalogTicks() const;
    TConfirmChoices ConfirmChoices() const;

protected:
    // A click on the background of the components page refreshes the selection.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CascadeEnd();

    TfrmZVOV12Installer &w;
    double FInstallSize = 0;
};

} // namespace zvo
