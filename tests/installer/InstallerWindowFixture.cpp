/*
 * Prepares each installer window test: it serves a two-package distribution from an FTPS server
 * and writes the installer's settings file so that it points at that server. Tests call Start to
 * build and show the window, then drive it through PageName, Click and GoToConfirm by object name.
 * RefuseLogins swaps in a server that rejects logins. The window is released before the images
 * object, and the root-directory record is cleared both at SetUp and at TearDown so that no test
 * sees another's roots.
 */
#include "InstallerWindowFixture.h"

#include "DirectoryEdit.h"
#include "FamilyFormats.h"
#include "RootDirs.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace zvo;

const QString InstallerWindowTest::ProgramFolder = QStringLiteral("C:\\Installer\\");

void InstallerWindowTest::SetUp()
{
    InitFamilyFormats();
    ClearRootDirs();
    FDist.addSection("SarvelProgram", {{"Install", "1"}, {"Enabled", "1"}, {"Category", "SarvelCoreFiles"},
                                       {"NodePath", "Sarvel\\Programs\\"}, {"ZipName", "Sarvel.zip"},
                                       {"ServerPath", "/ZVODL/Sarvel/"}, {"DestPath", "Programs\\Sarvel\\"},
                                       {"SizeMB", "12.5"}, {"Updated", "2026-11-02"}});
    FDist.addSection("Docs", {{"Install", "1"}, {"Enabled", "1"}, {"Category", "Docs"},
                              {"NodePath", "Sarvel\\Docs\\"}, {"ZipName", "Docs.zip"},
                              {"ServerPath", "/ZVODL/Docs/"}, {"DestPath", "Docs\\"},
                              {"SizeMB", "3.25"}, {"Updated", "2026-11-02"}});
    // The list is written only after both sections are added, and before the server starts.
    FDist.writeInstallList();
    StartServer();
    // The settings can only be written once StartServer has run, because they carry that server's
    // actual host, port and credentials.
    FDrive.WriteFile("Installer/" + TfrmZVOV12Installer::SettingsFileName,
                     QStringLiteral("[Server]\r\nHost=%1\r\nPort=%2\r\nUser=%3\r\nPassword=%4\r\n")
                         .arg(Server().host())
                         .arg(Server().port())
                         .arg(Server().user(), Server().password())
                         .toLatin1());
    FImages = std::make_unique<TdmImagesIcons>();
}

void InstallerWindowTest::TearDown()
{
    FWindow.reset();
    FImages.reset();
    ClearRootDirs();
}

void InstallerWindowTest::RefuseLogins()
{
    Server().stop();
    FServer = nullptr;
    // The replacement settings name only host and port, with no user or password.
    FtpsServerOptions refusing;
    refusing.refuseLogin = true;
    StartServer(refusing);
    // The settings file still names the first server's port; point it at the new one.
    FDrive.WriteFile("Installer/" + TfrmZVOV12Installer::SettingsFileName,
                     QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\n").arg(Server().port()).toLatin1());
}

void InstallerWindowTest::Start()
{
    FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
    // Inside a void function, ASSERT_TRUE only returns from Start, so the test itself goes on
    // unless it checks for the failure.
    ASSERT_TRUE(FWindow->StartUp());
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
}

QString InstallerWindowTest::PageName() const
{
    // The object name of nbkMain's current page, such as "tsConfirm".
    return Control<QStackedWidget>("nbkMain")->currentWidget()->objectName();
}

void InstallerWindowTest::Click(const QString &buttonName)
{
    auto *button = Control<QPushButton>(buttonName);
    // A missing button fails the test, and Click returns before clicking.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void InstallerWindowTest::GoToConfirm()
{
    // The checks before a run refuse an empty temporary folder; a fresh one passes silently.
    auto *tempDir = Control<TDirectoryEdit>("flxTempDir");
    if (tempDir->text().isEmpty())
        tempDir->setText(QStringLiteral("C:\\TmpDL\\"));
    // With this setup, five clicks on Next lead from the first page to tsConfirm.
    for (int i = 0; i < 5; ++i)
        Click("btnNext");
    ASSERT_EQ(PageName(), "tsConfirm");
}

QStringList InstallerWindowTest::LogFiles() const
{
    // Only file names, sorted by name, from the host folder of Installer/LOGS on the test drive.
    return QDir(FDrive.Host("Installer/LOGS")).entryList(QDir::Files, QDir::Name);
}
