#pragma once
// The welcome page's Verify button: the files of the installation in the v12 root folder
// checked against its record under the wait window, what the check found in a box, and on
// Repair the damaged packages chosen, alone, on the components page, from where the user goes
// on with Next as for any installation.
#include <QObject>
#include <QStringList>

namespace zvo {

class TfrmZVOV12Installer;
struct TPackageCheck;

class TVerifyInstallation : public QObject {
    Q_OBJECT
public:
    static const QString WaitMessage; // "Checking the installed files"
    static const QString RepairNote;  // below the report of a damaged installation
    static const QString ReadError;   // before the reason the record cannot be read
    // The most lines of the report a box shows: a box taller than the screen hides its
    // buttons. The lines past them are counted, and the sum is always shown.
    static constexpr int MaxReportLines = 30;

    // Connects the welcome page's button.
    explicit TVerifyInstallation(TfrmZVOV12Installer &Window);

    void Verify();

private:
    // ESQLiteError when the record cannot be read.
    QList<TPackageCheck> CheckUnderWaitWindow(const QString &Root);
    void ChooseForRepair(const QStringList &NodePaths);

    TfrmZVOV12Installer &FWindow;
};

} // namespace zvo
