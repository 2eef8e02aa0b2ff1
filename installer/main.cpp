// ZVOV12Installer, the family's installer.
#include "Appearance.h"
#include "FamilyFormats.h"
#include "ImagesIcons.h"
#include "InstallerWindow.h"
#include "QtDialogs.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    zvo::InitFamilyFormats();
    // Taken before anything is shown: a second start opens no window and leaves the first alone.
    zvo::TSingleInstanceLock instance(zvo::TSingleInstanceLock::ProgramKey());
    if (!instance.IsFirstInstance())
        return 0;

    QApplication app(argc, argv);
    zvo::UseQtDialogs();
    zvo::TAppearance::ApplyStartStyle();
    QApplication::setApplicationName(QStringLiteral("ZVO V12 Installer"));
    zvo::TdmImagesIcons images;
    zvo::TfrmZVOV12Installer frmZVOV12Installer;
    if (!frmZVOV12Installer.StartUp())
        return 1;
    frmZVOV12Installer.show();
    return app.exec();
}
