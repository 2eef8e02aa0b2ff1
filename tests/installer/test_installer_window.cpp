// The installer window's start-up: its controls, defaults and caption after the list load,
// the notice to a running main program, and the end when the list cannot be had.
#include "InstallerWindowFixture.h"

#include "FamilyFormats.h"
#include "FormatSettings.h"
#include "MainProgramMessage.h"
#include "ProgramInfo.h"
#include "DirectoryEdit.h"
#include "FileSystem.h"
#include "InstallList.h"
#include "Signature.h"
#include "SourceChain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLocalSocket>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace zvo;
using zvo::test::TDialogScript;

using installer_Window = InstallerWindowTest;

// Checks the installer window from construction to destruction: its controls and defaults after a
// good start, how its log reaches the memo, the one notice to a listening main program, and how a
// failed or unsigned list load ends or falls back to a folder copy of the release. Each test
// builds the window, through the fixture's Start or by hand with StartUp, then reads controls by
// object name, the log and the window's state. A TDialogScript made before the window queues the
// answers to its boxes and folder pickers in the order they come, and records each request for the
// checks.
TEST_F(installer_Window, StartsOnTheWelcomePageWithTheListLoadedAndItsCaption)
{
    // Nothing is queued: a start that loads the list is expected to need no answer.
    TDialogScript noBoxes;
    // German settings are in place before the formats are set up and the window starts, so the
    // caption below would carry German month names if it followed them.
    FormatSettings() = TFormatSettings::Create("de-DE");
    InitFamilyFormats();
    Start();

    // Two records come from the served list; the folder fallback test further down expects the
    // same count.
    EXPECT_EQ(Window().mtInstall().RecordCount(), 2);
    EXPECT_EQ(PageName(), "tsWelcome");
    // Month names are English whatever the user's settings (a German "Dez" or "Mär" is wrong).
    EXPECT_EQ(Window().windowTitle(),
              " ZVO Software Installer   v" + ProgramVersionText() + "  "
                  + QLocale::c().toString(ProgramFileTime(), "yyyy MMM dd  hh:mm"));
    EXPECT_EQ(Window().width(), 556);
    EXPECT_EQ(Window().minimumHeight(), 445);
    EXPECT_EQ(Window().maximumHeight(), 605);
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Control<QWidget>("pnlHeader")->height(), 109);
    EXPECT_EQ(Control<QWidget>("pnlButtons")->height(), 37);
    EXPECT_EQ(Control<QLabel>("pnlStats")->height(), 30);

    // Pages are read in stack order, so the comparison pins the wizard's order as well as its
    // names.
    QStringList pages;
    auto *stack = Control<QStackedWidget>("nbkMain");
    for (int i = 0; i < stack->count(); ++i)
        pages << stack->widget(i)->objectName();
    EXPECT_EQ(pages, QStringList({"tsWelcome", "tsBackup", "tsDelivery", "tsComponents",
                                  "tsCatalogs", "tsConfirm", "tsGoodNight"}));
    // The wait window is gone once the list is in.
    EXPECT_EQ(Window().findChild<QWidget *>("frmModlessMsg"), nullptr);
    // The confirmation log is named; nothing is written before the window goes.
    EXPECT_TRUE(Window().Log().FLogName().contains("ConfirmationLog_"));
}

TEST_F(installer_Window, ControlsCarryTheirCaptionsDefaultsAndStates)
{
    TDialogScript noBoxes;
    Start();
    // One row per control; checked and enabled are read only for the buttons, while the field rows
    // use name and text alone.
    struct Expected {
        const char *name;
        QString text;    // caption, or field text
        bool checked;    // check boxes and group boxes
        bool enabled;
    };
    // QAbstractButton covers push buttons and check boxes alike, so one loop checks both; the two
    // program boxes other than Sarvel start unticked and disabled.
    const Expected buttons[] = {
        {"btnCancel", "Cancel", false, true},
        {"btnPrevious", "< Prev", false, false},
        {"btnNext", "Next >", false, true},
        {"ckbxDesktopIcon", "ZVO Sarvel Launcher:    Desktop Icon", false, true},
        {"ckbxStartMenuIcon", "Start Menu Item", false, true},
        {"ckbxBackup", "Backup files", true, true},
        {"ckbxPgmSarvel", " V12 ZVO Sarvel/Kelmor", true, true},
        {"ckbxPgmFendral", " V12 ZVO Fendral", false, false},
        {"ckbxPgmScripter", " V12 ZVO PellanScripter", false, false},
        {"ckbxRIZOV3", " RIZOV3", true, true},
        {"ckbxATLAS", " ATLAS2", true, true},
        {"ckbxAPASS", " APASS (DR9)", true, true},
        {"ckbxCMC15", " CMC-15", false, true},
        {"ckbxUCAC4", " UCAC4", false, true},
        {"ckbxDVDISO", " v10 DVD ISO", false, true},
        {"ckbxSaveATLAS", "Save", false, true}, // offered by the start-up tick of ckbxATLAS
        {"ckbxSaveUCAC4", "Save", false, false},
        {"ckbxRunMPCORB", "Run MPCORB when done here", false, true},
        {"btnCatalogsInfo", "README!", false, true},
    };
    // SCOPED_TRACE names the control in any failure, and the ASSERT ends the test on a missing
    // control before it would be used.
    for (const Expected &e : buttons) {
        SCOPED_TRACE(e.name);
        auto *button = Control<QAbstractButton>(e.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), e.text);
        EXPECT_EQ(button->isChecked(), e.checked);
        EXPECT_EQ(button->isEnabled(), e.enabled);
    }
    // Default folders end in a backslash; the v10 root, the temporary folder and the DVD ISO start
    // empty.
    const Expected fields[] = {
        {"flxV12Directory", "C:\\ZVOV12\\", false, true}, {"flxV10Directory", "", false, true},
        {"flxTempDir", "", false, true},                  {"flxBackupDir", "C:\\ZVOV12_BACKUP\\", false, true},
        {"flxRIZOV3", "C:\\RIZOV3\\", false, true},       {"flxATLAS", "C:\\ZVOATLAS2\\", false, true},
        {"flxAPASS", "C:\\APASS\\", false, true},         {"flxCMC15", "C:\\CMC15\\", false, true},
        {"flxUCAC4", "C:\\UCAC4\\", false, true},         {"flxDVDISO", "", false, true},
    };
    for (const Expected &e : fields) {
        SCOPED_TRACE(e.name);
        auto *field = Control<QLineEdit>(e.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), e.text);
    }
    // Each root field has a label named after it with "Label1" whose buddy is the field, so the
    // label's mnemonic moves focus to that field.
    for (const auto &[name, label] : {std::pair{"flxV12Directory", "ZVO v12 Root Dir"},
                                      {"flxV10Directory", "ZVO v10 Root Dir"},
                                      {"flxTempDir", "Temporary D/L Dir"},
                                      {"flxBackupDir", "Backup Dir"}}) {
        auto *attached = Control<QLabel>(QString(name) + "Label1");
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(attached->text(), label);
        EXPECT_EQ(attached->buddy(), Control<QLineEdit>(name));
    }
    // Titles are compared with their spaces; both group boxes start ticked, and a checkable group
    // box that is unticked disables its children.
    EXPECT_EQ(Control<QGroupBox>("gbxPrograms")->title(), "  Programs ");
    EXPECT_TRUE(Control<QGroupBox>("gbxPrograms")->isChecked());
    EXPECT_EQ(Control<QGroupBox>("gbxCatalogs")->title(), " Catalogs ");
    EXPECT_TRUE(Control<QGroupBox>("gbxCatalogs")->isChecked());
    EXPECT_EQ(Control<QLabel>("lblIntro")->text(), "Welcome to the ZVO Software v12 Installer!");
    EXPECT_EQ(Control<QLabel>("lblIntro")->font().pointSize(), 18);
    EXPECT_TRUE(Control<QLabel>("lblNewOnly")->font().italic());
    // Long labels are checked by a fragment, so only that part, its line breaks included, is
    // pinned.
    EXPECT_TRUE(Control<QLabel>("lblBackup")->text().contains("\n\nDo not check the box is this"));
    EXPECT_TRUE(Control<QLabel>("lblDelivery")->text().endsWith("Internet connection and data fees."));
    EXPECT_EQ(Control<QLabel>("lblNewInstall")->text(), "New Installation: \nEnabled options MUST be checked ");
    EXPECT_TRUE(Control<QLabel>("lblGoodNight")->text().contains("selecting \"Data Mgmt\", and then clicking the \"MPCORB Update\" button. \n\n\nFor"));
    EXPECT_TRUE(Control<QLabel>("RzURLLabel1")->text().contains(">ZVOSoftware Support<"));
    EXPECT_TRUE(Control<QLabel>("urlYouTube2")->text().contains(">YouTube Channel<"));
    EXPECT_NE(Control<QTreeWidget>("cktvComponents"), nullptr);

    // Reads a control's tooltip by object name.
    const auto hint = [this](const char *name) { return Control<QWidget>(name)->toolTip(); };
    EXPECT_EQ(hint("flxTempDir"), "Directory where TEMPORARY files will be saved. \nClick button for more information.");
    // The backup field carries the same tooltip as the v12 root field.
    EXPECT_EQ(hint("flxBackupDir"), hint("flxV12Directory"));
    EXPECT_EQ(hint("btnTmpDLInfo"), "CLICK ME!");
    EXPECT_EQ(hint("ckbxPgmFendral"), "Check to install elements of the ZVO Fendral program group (not available)");
    EXPECT_EQ(hint("urlYouTube2"), "Additional videos. \nUpdated and new videos are added from time-to-time.");

    auto *memo = Control<QPlainTextEdit>("memConfirm");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->font().pointSize(), 11);
    // The failure tests below expect this combo to be empty when the start is cut short, so its
    // filled state here marks a finished start.
    auto *styles = Control<QComboBox>("cmbxVclStyles");
    EXPECT_EQ(styles->currentText(), "Diamond");
    EXPECT_FALSE(styles->isEditable());
    EXPECT_EQ(Control<QLabel>("pnlStats")->font().pointSize(), 11);
}

TEST_F(installer_Window, LogLinesShowInTheMemoAsTheyCome)
{
    TDialogScript noBoxes;
    Start();
    auto *memo = Control<QPlainTextEdit>("memConfirm");
    // Lines added at once and one at a time both reach the memo; splitting the memo on newlines
    // gives one entry per log line.
    Window().Log().AppendLines({"Summary line 1", "Summary line 2"});
    Window().Log().AddToLog("Installing");
    EXPECT_EQ(memo->toPlainText().split('\n'), Window().Log().Lines());
    // After a clear the memo must drop the earlier lines, not keep them above the new one: a
    // single block proves it.
    Window().Log().Clear();
    Window().Log().AddToLog("After a clear");
    EXPECT_EQ(memo->toPlainText().split('\n'), Window().Log().Lines());
    EXPECT_EQ(memo->blockCount(), 1);
}

TEST_F(installer_Window, RunningMainProgramIsToldOnceThatTheInstallerStarted)
{
    TDialogScript noBoxes;
    // The server's name is the same for every installer on this machine: in a folder of its
    // own, a window of a test running beside this one cannot reach it.
    QTemporaryDir socketDir;
    // The old value is kept so the guard below can put it back on every exit, a failed ASSERT
    // included; an old value that was empty is restored as unset.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", socketDir.path().toLocal8Bit());
    const auto restoreTmp = qScopeGuard([&] {
        oldTmp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTmp);
    });
    const QString name = MainProgramServerName(TfrmZVOV12Installer::MainProgramClass);
    // Clears a socket file left by an earlier run under the same name, which would make listen
    // fail.
    QLocalServer::removeServer(name);
    QLocalServer sarvel;
    ASSERT_TRUE(sarvel.listen(name));
    QList<QLocalSocket *> peers;
    // Every pending connection is kept, so the count below shows how often the window connected.
    QObject::connect(&sarvel, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *peer = sarvel.nextPendingConnection())
            peers << peer;
    });

    Start();
    Window().hide();
    // Hiding and showing again must not send the notice a second time.
    Window().show(); // a second showing is no second start
    QByteArray received;
    // Polls up to 50 times every 10 ms until a newline ends the input, then waits 100 ms more so a
    // late second connection or message would still be caught.
    for (int i = 0; i < 50 && !received.endsWith('\n'); ++i) {
        QTest::qWait(10);
        for (QLocalSocket *peer : peers)
            received += peer->readAll();
    }
    QTest::qWait(100);
    for (QLocalSocket *peer : peers)
        received += peer->readAll();
    // One peer and exactly one message's bytes: a repeated notice would show as a second peer or
    // extra bytes.
    EXPECT_EQ(peers.size(), 1);
    EXPECT_EQ(received, PostedMessageBytes(0x101C, 0, 1));
}

TEST_F(installer_Window, FailedListLoadEndsWithApplicationTerminatingAndLeavesTheLog)
{
    // Logins are refused, so the list cannot be loaded from the server.
    RefuseLogins();
    {
        TDialogScript boxes;
        // Answers in the order the boxes come: OK to the connection error, No to the folder
        // question, OK to the end notice.
        boxes.Press("OK").Press("No").Press("OK");
        // Built and started by hand so that StartUp's result and Terminated can be read.
        FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
        EXPECT_FALSE(FWindow->StartUp());
        EXPECT_TRUE(FWindow->Terminated());
        ASSERT_EQ(boxes.MessageTexts().size(), 3);
        EXPECT_TRUE(boxes.MessageTexts().at(0).startsWith("Error connecting to FTP server"));
        EXPECT_TRUE(boxes.MessageTexts().at(1).startsWith("Install from a folder"));
        EXPECT_EQ(boxes.MessageTexts().at(2), "Application terminating");
        EXPECT_EQ(boxes.Messages().at(2).Kind, TMsgDlgType::mtError);
        // The later steps did not run.
        EXPECT_EQ(Control<QLineEdit>("flxV12Directory")->text(), "");
        EXPECT_EQ(Control<QComboBox>("cmbxVclStyles")->count(), 0);
        const QString logName = FWindow->Log().FLogName();
        // No log file exists while the window lives; destroying it writes exactly one, whose name
        // ends the window's log path, compared case-insensitively.
        EXPECT_TRUE(LogFiles().isEmpty());
        Destroy();
        ASSERT_EQ(LogFiles().size(), 1);
        EXPECT_TRUE(logName.endsWith(LogFiles().first(), Qt::CaseInsensitive));
        EXPECT_TRUE(LogFiles().first().startsWith("ConfirmationLog_"));
    }
}

// Built with the maker's key, the installer starts only on a list signed with it: a list
// signed with another key ends the start as any failed load does.
TEST_F(installer_Window, AListWithoutTheMakersSignatureEndsWithApplicationTerminating)
{
    // Two ed25519 keys are made with the openssl tool, read from its output; the tool must be on
    // the path and finish within ten seconds.
    QByteArray keys[2];
    for (QByteArray &key : keys) {
        QProcess openssl;
        openssl.start("openssl", {"genpkey", "-algorithm", "ed25519"});
        ASSERT_TRUE(openssl.waitForFinished(10000) && openssl.exitCode() == 0);
        key = openssl.readAllStandardOutput();
    }
    // The served list's bytes are what each round signs.
    QFile served(FDist.hostPathOf("/ZVODL/", "InstallList.ini"));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QByteArray list = served.readAll();
    // The window is given only the first key's public half, so only the first key's signature is
    // the maker's.
    SetListPublicKey(Ed25519PublicKey(keys[0]));
    // The maker's round runs first, then the other key's; each round replaces the served signature
    // file.
    for (const bool makers : {true, false}) {
        SCOPED_TRACE(makers ? "the maker's signature" : "another key's");
        FDist.addFile("/ZVODL/", "InstallList.ini.sig", SignEd25519(list, keys[makers ? 0 : 1]));
        TDialogScript boxes;
        // Answers are queued only for the refused round, since the signed list raises no box.
        if (!makers)
            boxes.Press("OK").Press("No").Press("OK");
        FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
        // StartUp succeeds exactly when the signature was made with the maker's key.
        EXPECT_EQ(FWindow->StartUp(), makers);
        if (!makers) {
            ASSERT_EQ(boxes.MessageTexts().size(), 3);
            EXPECT_TRUE(boxes.MessageTexts().at(0).startsWith("InstallList.ini is not signed"));
            EXPECT_TRUE(boxes.MessageTexts().at(1).startsWith("Install from a folder"));
            EXPECT_EQ(boxes.MessageTexts().at(2), "Application terminating");
        }
        Destroy();
    }
    // The key set here is replaced so later tests do not run with it.
    SetListPublicKey(QByteArray());
}

// Without the list from the server, a copy of the release in a folder serves instead: the
// list, and the run after it, come from that folder alone.
TEST_F(installer_Window, AFailedListLoadOffersToInstallFromAFolderHoldingTheRelease)
{
    RefuseLogins();
    // A copy whose list breaks off after its first section, then the served tree itself.
    FDrive.WriteFile("Broken/ZVODL/InstallList.ini",
                     "[Docs]\r\nZipName=Docs.zip\r\n[Bad]\r\nSHA256=not a checksum\r\n");
    // The served tree in Windows form, the folder that holds the whole release.
    const QString release = WindowsPath(FServerDir.path());
    TDialogScript boxes;
    // OK to the connection error, Yes to the question, the broken copy picked, OK to its read
    // error; the next line answers the question's second coming by picking the release.
    boxes.Press("OK").Press("Yes").PickFolder("C:\\Broken").Press("OK");
    boxes.Press("Yes").PickFolder(release);
    FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
    ASSERT_TRUE(FWindow->StartUp());
    EXPECT_FALSE(FWindow->Terminated());

    const QString question = "Install from a folder holding a copy of the release instead?\n"
                             "For example a USB drive, a network share, or an offline copy made "
                             "with --download-only.";
    // Four boxes in all: the folder pickers are recorded apart from the messages.
    ASSERT_EQ(boxes.MessageTexts().size(), 4);
    EXPECT_TRUE(boxes.MessageTexts().at(0).startsWith("Error connecting to FTP server"));
    EXPECT_EQ(boxes.MessageTexts().at(1), question);
    // The question offers Yes and No only.
    EXPECT_EQ(boxes.Messages().at(1).Buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(boxes.MessageTexts().at(2), "Error reading Bad");
    EXPECT_EQ(boxes.MessageTexts().at(3), question);
    // Nothing of the broken copy's list is left beside the release's.
    EXPECT_EQ(Window().mtInstall().RecordCount(), 2);
    EXPECT_EQ(Control<QLineEdit>("flxV12Directory")->text(), "C:\\ZVOV12\\");
    // The source chain holds only the picked folder, with a backslash added to its end.
    const TSourceChain &sources = *Window().State().Sources;
    ASSERT_EQ(sources.Count(), 1);
    EXPECT_EQ(sources.Settings(0).Kind, TSourceKind::Folder);
    EXPECT_EQ(sources.Settings(0).Folder, release + "\\");
}

// With no copy of the release to be had, the start ends as before: a folder without one is
// told and the question comes again.
TEST_F(installer_Window, WithoutACopyOfTheReleaseTheStartEndsWithApplicationTerminating)
{
    RefuseLogins();
    // The folder exists and holds a file, but no release.
    FDrive.WriteFile("Empty/readme.txt", "no release here");
    // Each case gives its answers between the first OK and the last, and the start of every box
    // text in order.
    const struct {
        const char *name;
        std::function<void(TDialogScript &)> answer; // after the load's box and the question
        QStringList texts;                           // how the boxes' texts start
    } cases[] = {
        {"a folder without the release, then No",
         [](TDialogScript &s) { s.Press("Yes").PickFolder("C:\\Empty").Press("OK").Press("No"); },
         {"Error connecting to FTP server", "Install from a folder", "Error downloading InstallList.ini",
          "Install from a folder", "Application terminating"}},
        {"the folder picker cancelled",
         [](TDialogScript &s) { s.Press("Yes").CancelFolder(); },
         {"Error connecting to FTP server", "Install from a folder", "Application terminating"}},
    };
    // OK to the load error, then the case's answers, then OK to the end notice.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDialogScript boxes;
        boxes.Press("OK");
        c.answer(boxes);
        boxes.Press("OK");
        FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
        EXPECT_FALSE(FWindow->StartUp());
        EXPECT_TRUE(FWindow->Terminated());
        ASSERT_EQ(boxes.MessageTexts().size(), c.texts.size());
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_TRUE(boxes.MessageTexts().at(i).startsWith(c.texts.at(i))) << boxes.MessageTexts().at(i).toStdString();
        EXPECT_EQ(Control<QComboBox>("cmbxVclStyles")->count(), 0);
        Destroy();
    }
}

TEST_F(installer_Window, DestroyingTheWindowDeletesTheTemporaryFolderAndSavesTheLog)
{
    TDialogScript noBoxes;
    Start();
    // The file sits in a sub-folder, so the check below shows the whole tree is removed, not only
    // loose files.
    FDrive.WriteFile("TmpDL/part/Sarvel.zip", "zip bytes");
    // The state is pointed at the folder by hand, as a run would after its checks.
    Window().State().TmpDLDir = "C:\\TmpDL\\";
    Window().Log().AddToLog("One line");
    Destroy();
    EXPECT_FALSE(QFileInfo::exists(FDrive.Host("TmpDL")));
    ASSERT_EQ(LogFiles().size(), 1);
    // The saved log ends with the added line and a CRLF.
    EXPECT_TRUE(FDrive.ReadFile("Installer/LOGS/" + LogFiles().first()).endsWith("One line\r\n"));
}

// Building the window talks to no server: its pages and checks can be used before the list
// is loaded (the program's start-up loads it), here with the server never asked.
TEST_F(installer_Window, IsBuiltWithoutAnyNetworkTraffic)
{
    TDialogScript boxes;
    // One OK for the single box the option check raises below.
    boxes.Press("OK");
    // Only constructed: StartUp is never called, so the list is never loaded.
    FWindow = std::make_unique<TfrmZVOV12Installer>(ProgramFolder);
    EXPECT_EQ(Server().commandCount("CONNECT"), 0);
    EXPECT_EQ(PageName(), "tsWelcome");
    // Pages are shown directly, with no list and no Next presses.
    for (const TWizardPage page : {TWizardPage::Backup, TWizardPage::Components, TWizardPage::Confirm}) {
        Window().ShowPage(page);
        EXPECT_EQ(Window().CurrentPage(), page);
    }
    // A folder check on its own: a drive root is never a temporary folder.
    Control<TDirectoryEdit>("flxTempDir")->setText("C:\\");
    // The check fails with one box, and still no connection reached the server.
    EXPECT_FALSE(Window().ValidateOptions());
    ASSERT_EQ(boxes.MessageTexts().size(), 1);
    EXPECT_EQ(Server().commandCount("CONNECT"), 0);
}
