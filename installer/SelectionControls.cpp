/*
 * Keeps the install records in mtInstall in step with the component tree and the catalog boxes.
 * Each node whose check changes in the tree sets one record's flag by its path, and the end of a
 * cascade redraws the tree and refreshes. A catalog box sets its own record, while the catalog
 * group and any mouse press on the components page only refresh. Each refresh copies the tree's
 * states and the catalog ticks into the records, recomputes the install size and writes the space
 * estimate to the status panel.
 */
#include "SelectionControls.h"

#include "ComponentTreeView.h"
#include "ComponentsPage.h"
#include "ConfirmPage.h"
#include "Helpers.h"
#include "InstallerWindow.h"
#include "SpaceEstimate.h"
#include "WelcomePage.h"

#include <QMouseEvent>

namespace zvo {

const QString TSelectionControls::UpdateError = QStringLiteral("Error updating install records\r");

namespace {

using TCatalog = TCatalogsPage::TCatalog;

// The record a catalog's box chooses.
QString NodePath(TCatalog catalog)
{
    // Enumerators not listed give an empty path; the ATLAS box's record is named ZVOATLAS2.
    switch (catalog) {
    case TCatalog::DVDISO:
        return QStringLiteral("DVDISO\\");
    case TCatalog::RIZOV3:
        return QStringLiteral("RIZOV3\\");
    case TCatalog::CMC15:
        return QStringLiteral("CMC15\\");
    case TCatalog::APASS:
        return QStringLiteral("APASS\\");
    case TCatalog::UCAC4:
        return QStringLiteral("UCAC4\\");
    case TCatalog::ATLAS:
        return QStringLiteral("ZVOATLAS2\\");
    }
    return QString();
}

// Drawing of a widget held back for a while, and resumed with a repaint however that ends.
class TDrawingSuspended {
public:
    explicit TDrawingSuspended(QAbstractScrollArea *view) : FView(view) { FView->setUpdatesEnabled(false); }
    // Runs on any exit from the scope, so an exception from ShowStates still leaves the view
    // drawing and repainted.
    ~TDrawingSuspended()
    {
        FView->setUpdatesEnabled(true);
        FView->viewport()->update();
    }

private:
    QAbstractScrollArea *FView;
};

} // namespace

TSelectionControls::TSelectionControls(TfrmZVOV12Installer &w) : w(w)
{
    TCheckTree &tree = w.ComponentsPage().Tree().Model();
    tree.OnStateChange = [this, &tree](int node, TCheckState state) {
        SetInstallFlag(tree.NodePath(node), state == TCheckState::Checked);
    };
    tree.OnCascadeEnd = [this](int) { CascadeEnd(); };
    TCatalogsPage *catalogs = &w.CatalogsPage();
    connect(catalogs, &TCatalogsPage::CatalogsToggled, this, [this] { RefreshSelection(); });
    connect(catalogs, &TCatalogsPage::CatalogToggled, this, [this](TCatalog catalog) { ResetCatalogs(catalog); });
    w.ComponentsPage().installEventFilter(this);
}

bool TSelectionControls::SetInstallFlag(const QString &Path, bool Value)
{
    try {
        return zvo::SetInstallFlag(w.mtInstall(), Path, Value);
    } catch (const EZVOError &e) {
        // A failed record update is reported in a dialog and returned as false rather than passed
        // on to the tree's callback.
        ShowErrorDlg(UpdateError + e.Message());
        return false;
    }
}

void TSelectionControls::CascadeEnd()
{
    TComponentTreeView &tree = w.ComponentsPage().Tree();
    const TDrawingSuspended suspended(&tree);
    tree.ShowStates();
    RefreshSelection();
}

void TSelectionControls::RefreshSelection()
{
    SyncInstallFlags(w.mtInstall(), w.ComponentsPage().Tree().Model(), CatalogTicks());
    FInstallSize = CalcInstallSize(w.mtInstall());
    ShowSpaceEstimate();
}

void TSelectionControls::ResetCatalogs(TCatalog Catalog)
{
    SetInstallFlag(NodePath(Catalog), w.CatalogsPage().Ticked(Catalog));
    RefreshSelection();
}

void TSelectionControls::ShowSpaceEstimate()
{
    w.SetStatusText(SpaceEstimate(w.WelcomePage().V12Directory(), FInstallSize));
    w.ProcessMessages();
}

void TSelectionControls::BuildConfirmation()
{
    const QStringList lines = zvo::BuildConfirmation(ConfirmChoices(), w.mtInstall());
    // The log is emptied first, so repeated confirmations do not pile up.
    w.Log().Clear();
    w.Log().AppendLines(lines);
    w.ConfirmPage().MoveToStart();
}

TCatalogTicks TSelectionControls::CatalogTicks() const
{
    return w.Choices().CatalogTicks();
}

TConfirmChoices TSelectionControls::ConfirmChoices() const
{
    return w.Choices().ConfirmChoices();
}

bool TSelectionControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &w.ComponentsPage() && event->type() == QEvent::MouseButtonPress)
        RefreshSelection();
    // The press is not consumed: the base filter returns false and the page still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace zvo
