#pragma once
// The builders of the installer window: one per page or group of pages, and the frame around
// them (header band, bottom bar, status panel). Each creates its controls into the window's
// named fields and returns the widget to place.
#include <QString>

class QCheckBox;
class QWidget;

namespace zvo {

class TfrmZVOV12Installer;

namespace InstallerPages {

// The two link targets of the last page.
extern const QString SupportUrl;
extern const QString VideoChannelUrl;

// A check box with its name and hint ("\r" a line break; none when empty), for every page.
QCheckBox *CheckBox(const QString &caption, const QString &name, const QString &hint, QWidget *parent);

QWidget *BuildHeaderBand(TfrmZVOV12Installer &w);
QWidget *BuildBottomBar(TfrmZVOV12Installer &w);
QWidget *BuildStatusPanel(TfrmZVOV12Installer &w);

QWidget *BuildWelcomePage(TfrmZVOV12Installer &w);
QWidget *BuildBackupPage(TfrmZVOV12Installer &w);
QWidget *BuildDeliveryPage(TfrmZVOV12Installer &w);
QWidget *BuildComponentsPage(TfrmZVOV12Installer &w);
QWidget *BuildCatalogsPage(TfrmZVOV12Installer &w);
QWidget *BuildConfirmPage(TfrmZVOV12Installer &w);
QWidget *BuildGoodNightPage(TfrmZVOV12Installer &w);

} // namespace InstallerPages
} // namespace zvo
