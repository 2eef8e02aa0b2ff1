#include "SelectionControls.h"

#include "ComponentTreeView.h"
#include "DirectoryEdit.h"
#include "Helpers.h"
#include "InstallerWindow.h"
#include "SpaceEstimate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace zvo {

const QString TSelectionControls::UpdateError = QStringLiteral("Error updating install records\r");

namespace {

// Each catalog box with the record it chooses and the Save box it governs.
struct TCatalogBox {
    QCheckBox *Box;
    const char *NodePath;
    QCheckBox *Save;
};

QList<TCatalogBox> CatalogBoxes(const TfrmZVOV12Installer &w)
{
    return {{w.ckbxDVDISO, "DVDISO\\", nullptr},      {w.ckbxRIZOV3, "RIZOV3\\", nullptr},
            {w.ckbxCMC15, "CMC15\\", nullptr},        {w.ckbxAPASS, "APASS\\", nullptr},
            {w.ckbxUCAC4, "UCAC4\\", w.ckbxSaveUCAC4}, {w.ckbxATLAS, "ZVOATLAS2\\", w.ckbxSaveATLAS}};
}

// Drawing of a widget held back for a while, and resumed with a repaint however that ends.
class TDrawingSuspended {
public:
    explicit TDrawingSuspended(QAbstractScrollArea *view) : FView(view) { FView->setUpdatesEnabled(false); }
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
    TCheckTree &tree = w.cktvComponents->Model();
    tree.OnStateChange = [this](int node, TCheckState state) {
        SetInstallFlag(this->w.cktvComponents->Model().NodePath(node), state == TCheckState::Checked);
    };
    tree.OnCascadeEnd = [this](int) { CascadeEnd(); };
    connect(w.ckbxPgmSarvel, &QCheckBox::toggled, this, [this] { ckbxPgmSarvelClick(); });
    connect(w.gbxCatalogs, &QGroupBox::toggled, this, [this] { RefreshSelection(); });
    for (const TCatalogBox &catalog : CatalogBoxes(w)) {
        QCheckBox *box = catalog.Box;
        connect(box, &QCheckBox::toggled, this, [this, box] { ResetCatalogs(box); });
    }
    w.tsComponents->installEventFilter(this);
}

bool TSelectionControls::SetInstallFlag(const QString &Path, bool Value)
{
    try {
        return zvo::SetInstallFlag(w.mtInstall(), Path, Value);
    } catch (const EZVOError &e) {
        ShowErrorDlg(UpdateError + e.Message());
        return false;
    }
}

void TSelectionControls::CascadeEnd()
{
    const TDrawingSuspended suspended(w.cktvComponents);
    w.cktvComponents->ShowStates();
    RefreshSelection();
}

void TSelectionControls::RefreshSelection()
{
    SyncInstallFlags(w.mtInstall(), w.cktvComponents->Model(), CatalogTicks());
    FInstallSize = CalcInstallSize(w.mtInstall());
    ShowSpaceEstimate();
}

void TSelectionControls::ResetCatalogs(QCheckBox *Box)
{
    for (const TCatalogBox &catalog : CatalogBoxes(w)) {
        if (catalog.Box != Box)
            continue;
        SetInstallFlag(QString::fromLatin1(catalog.NodePath), Box->isChecked());
        // A Save box that goes disabled keeps its tick.
        if (catalog.Save)
            catalog.Save->setEnabled(Box->isChecked());
    }
    RefreshSelection();
}

void TSelectionControls::ckbxPgmSarvelClick()
{
    TComponentTreeView &tree = *w.cktvComponents;
    if (w.ckbxPgmSarvel->isChecked()) {
        // A node the user picked out keeps the checks as they are.
        if (tree.selectedItems().isEmpty())
            tree.SetAllStates(TCheckState::Checked);
        tree.setEnabled(true);
    } else {
        tree.SetAllStates(TCheckState::Unchecked);
        tree.setEnabled(false);
    }
}

void TSelectionControls::ShowSpaceEstimate()
{
    w.SetStatusText(SpaceEstimate(w.flxV12Directory->text(), FInstallSize));
    w.ProcessMessages();
}

void TSelectionControls::BuildConfirmation()
{
    const QStringList lines = zvo::BuildConfirmation(ConfirmChoices(), w.mtInstall());
    w.Log().Clear();
    w.Log().AppendLines(lines);
    w.memConfirm->moveCursor(QTextCursor::Start);
}

TCatalogTicks TSelectionControls::CatalogTicks() const
{
    TCatalogTicks t;
    t.Catalogs = w.gbxCatalogs->isChecked();
    t.DVDISO = w.ckbxDVDISO->isChecked();
    t.APASS = w.ckbxAPASS->isChecked();
    t.ATLAS = w.ckbxATLAS->isChecked();
    t.CMC15 = w.ckbxCMC15->isChecked();
    t.RIZOV3 = w.ckbxRIZOV3->isChecked();
    t.UCAC4 = w.ckbxUCAC4->isChecked();
    return t;
}

TConfirmChoices TSelectionControls::ConfirmChoices() const
{
    const auto catalog = [](const QCheckBox *box, const TDirectoryEdit *field) {
        return TConfirmCatalog{box->isChecked(), field->text()};
    };
    TConfirmChoices c;
    c.V12Directory = w.flxV12Directory->text();
    c.V10Directory = w.flxV10Directory->text();
    c.TempDir = w.flxTempDir->text();
    c.Backup = w.ckbxBackup->isChecked();
    c.Programs = w.gbxPrograms->isChecked();
    c.PgmSarvel = w.ckbxPgmSarvel->isChecked();
    c.PgmFendral = w.ckbxPgmFendral->isChecked();
    c.PgmScripter = w.ckbxPgmScripter->isChecked();
    c.Catalogs = w.gbxCatalogs->isChecked();
    c.RIZOV3 = catalog(w.ckbxRIZOV3, w.flxRIZOV3);
    c.ATLAS2 = catalog(w.ckbxATLAS, w.flxATLAS);
    c.APASS = catalog(w.ckbxAPASS, w.flxAPASS);
    c.CMC15 = catalog(w.ckbxCMC15, w.flxCMC15);
    c.UCAC4 = catalog(w.ckbxUCAC4, w.flxUCAC4);
    return c;
}

bool TSelectionControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == w.tsComponents && event->type() == QEvent::MouseButtonPress)
        RefreshSelection();
    return QObject::eventFilter(watched, event);
}

} // namespace zvo
