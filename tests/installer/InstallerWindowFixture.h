#pragma once
// The installer window against the FTPS test server: a temporary C: drive holding the
// program's folder with its settings file, whose "Server" section points at the server, and
// a two-section install list on the server. Controls are found by their names.
#include "DialogScript.h"
#include "FtpFixture.h"
#include "ImagesIcons.h"
#include "InstallerWindow.h"

#include <QStringList>
#include <memory>

class InstallerWindowTest : public FtpFixture {
protected:
    static const QString ProgramFolder; // "C:\Installer\"

    void SetUp() override;
    void TearDown() override;

    // From now on the server refuses every login, so the list cannot be loaded from it.
    void RefuseLogins();
    // Creates the window (its FormCreate loads the list) and shows it.
    void Start();
    zvo::TfrmZVOV12Installer &Window() { return *FWindow; }
    // Destroys the window, as the program's end does.
    void Destroy() { FWindow.reset(); }

    template <class T> T *Control(const QString &name) const
    {
        T *found = FWindow->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
        return found;
    }
    QString PageName() const;
    void Click(const QString &buttonName);
    // Walks from the welcome page to the confirmation page with Next.
    void GoToConfirm();
    // Log files of the program's LOGS folder, by name.
    QStringList LogFiles() const;

    std::unique_ptr<zvo::TdmImagesIcons> FImages;
    std::unique_ptr<zvo::TfrmZVOV12Installer> FWindow;
};
