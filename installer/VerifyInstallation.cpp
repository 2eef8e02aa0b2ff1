#include "VerifyInstallation.h"

#include "CatalogsPage.h"
#include "ComponentsPage.h"
#include "Helpers.h"
#include "InstallManifest.h"
#include "InstallerWindow.h"
#include "ManifestCheck.h"
#include "ModlessMsg.h"
#include "WelcomePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zvo {

const QString TVerifyInstallation::WaitMessage = QStringLiteral("Checking the installed files");
const QString TVerifyInstallation::RepairNote =
    QStringLiteral("Repair chooses these packages alone for installing again; go on from there with Next.");
const QString TVerifyInstallation::ReadError =
    QStringLiteral("The record of the installation cannot be read:\r");

namespace {

// How often the window paints and answers while the files are checked.
constexpr qint64 kEventsEveryMs = 100;

QString BoxText(const QStringList &Report)
{
    const int max = TVerifyInstallation::MaxReportLines;
    if (Report.size() <= max)
        return Report.join('\r');
    // The start, the count of what is left out, and the sum, which is the last line.
    QStringList shown = Report.mid(0, max - 2);
    shown << QStringLiteral("   ... %1 more lines").arg(Report.size() - 1 - shown.size())
          << Report.last();
    return shown.join('\r');
}

} // namespace

TVerifyInstallation::TVerifyInstallation(TfrmZVOV12Installer &Window) : FWindow(Window)
{
    connect(&FWindow.WelcomePage(), &TWelcomePage::VerifyClicked, this, [this] { Verify(); });
}

void TVerifyInstallation::Verify()
{
    const QString root = FWindow.WelcomePage().V12Root();
    // Not a new, empty record: the folder may have gone since the button was shown.
    if (root.isEmpty() || !TInstallManifest::ExistsFor(root))
        return;
    QList<TPackageCheck> checks;
    try {
        checks = CheckUnderWaitWindow(root);
    } catch (const EZVOError &e) {
        ShowErrorDlg(ReadError + e.Message());
        return;
    }
    const QString report = BoxText(CheckReport(checks));
    const QStringList damaged = DamagedPackages(checks);
    if (damaged.isEmpty()) {
        ShowMessageDlg(report, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtInformation);
        return;
    }
    const TModalResult answer = ShowCaptionDlg(
        report + QStringLiteral("\r\r") + RepairNote, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbClose},
        TMsgDlgBtn::mbOK, {QStringLiteral("Repair"), QStringLiteral("Close")}, TMsgDlgType::mtWarning);
    if (answer == mrOk)
        ChooseForRepair(damaged);
}

QList<TPackageCheck> TVerifyInstallation::CheckUnderWaitWindow(const QString &Root)
{
    TfrmModlessMsg wait(&FWindow);
    wait.SetMessage(WaitMessage, 14);
    TInstallManifest manifest(Root);
    manifest.Open();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    return CheckInstallation(manifest, TCheckDepth::SizeAndTime, [&sinceEvents](int) {
        if (sinceEvents.elapsed() < kEventsEveryMs)
            return;
        // Painted and answering the system; a click waits for the report, so the check is
        // neither started twice nor left behind by the wizard.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceEvents.restart();
    });
}

void TVerifyInstallation::ChooseForRepair(const QStringList &NodePaths)
{
    // A catalog's record goes by its node; its box on the catalogs page chooses it.
    using TCatalog = TCatalogsPage::TCatalog;
    static const QList<QPair<QString, TCatalog>> catalogs = {
        {"DVDISO\\", TCatalog::DVDISO}, {"RIZOV3\\", TCatalog::RIZOV3},
        {"CMC15\\", TCatalog::CMC15},   {"APASS\\", TCatalog::APASS},
        {"UCAC4\\", TCatalog::UCAC4},   {"ZVOATLAS2\\", TCatalog::ATLAS}};
    QStringList packages = NodePaths;
    TCatalogsPage &page = FWindow.CatalogsPage();
    bool anyCatalog = false;
    for (const auto &[node, catalog] : catalogs) {
        const bool damaged = packages.removeAll(node) > 0;
        page.SetTicked(catalog, damaged);
        anyCatalog = anyCatalog || damaged;
    }
    page.SetCatalogsTicked(anyCatalog);
    FWindow.ComponentsPage().TickOnly(packages);
    if (packages.isEmpty())
        FWindow.ComponentsPage().SetProgramsTicked(false);
    FWindow.RefreshSelection();
    FWindow.MoveWizardTo(TWizardPage::Components);
}

} // namespace zvo
