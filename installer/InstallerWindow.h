#pragma once
// The installer's window: a header band, the seven wizard pages, the bottom bar with the style
// list and the Cancel, Prev and Next buttons, and the status panel. It owns the run state,
// the log, the download client and the install table, and is the engine's host. The pages own
// their controls; the window and its helpers reach the choices through the pages.
#include "FormZVO.h"
#include "FtpClient.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "ComponentChoices.h"
#include "RunOptions.h"
#include "RunOutcome.h"
#include "WizardPage.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;

namespace zvo {

class TAppearance;
class TBackupPage;
class TCatalogsPage;
class TComponentsPage;
class TConfirmPage;
class TFtpClientEvents;
class TGoodNightPage;
class TInstallerPage;
class TInstallerSettings;
class TOptionChecks;
class TRunProgressPanel;
class TSelectionControls;
class TVerifyInstallation;
class TWelcomePage;
class TWizardBar;
class TWizardFlow;

class TfrmZVOV12Installer : public TfrmZVO, public TInstallerHost {
    Q_OBJECT
public:
    // A stand-in for the installation run, for tests of the wizard alone.
    using TRunInstallation = std::function<TRunOutcome()>;

    static const QString SettingsFileName; // "ZVOV12InstallSettings.ini"
    static const QString MainProgramClass; // "TfrmZVOSarvel"

    // Creates the controls and runs FormCreate, with no network I/O: the pages can be used
    // before (or without) StartUp. ProgramFolder (a Windows path) holds the logs, the fetched
    // install list and the settings file; the program's own folder unless told otherwise.
    explicit TfrmZVOV12Installer(const QString &ProgramFolder = QString());
    ~TfrmZVOV12Installer() override;

    // The program's start-up: loads the install list under the wait window, sets the start
    // values and restores the stored choices. When the list cannot be loaded, the user may
    // name a folder holding a copy of the release to load it from, as often as it fails.
    // False (and Terminated) when there is no list in the end: the program is to end without
    // showing the window.
    bool StartUp();
    // The release tree from this local folder (a Windows path) alone, in place of the sources
    // the settings file names: for the list and the run both.
    void UseSourceFolder(const QString &WinPath);
    // The same for a source named on the command line (a folder, an https:// or ftps://
    // address); why it cannot be used, or nothing.
    QStringList UseSource(const QString &Value);
    bool Terminated() const { return FTerminated; }

    TInstallerState &State() { return FState; }
    TInstallLog &Log() { return *FLog; }
    TFtpClient &IdFTPDL() { return FIdFTPDL; }
    TInstallTable &mtInstall() { return FmtInstall; }
    TInstallerSettings &Settings() { return *FSettings; }
    const QString &ProgramFolder() const { return FProgramFolder; }
    TWizardPage CurrentPage() const;
    void ShowPage(TWizardPage Page);
    // RunInstallation is on the stack, stopped or not.
    bool Running() const { return FRunning; }

    // Without a stand-in (the program's case) Install starts the real run.
    void SetRunInstallation(TRunInstallation Run) { FRunInstallation = std::move(Run); }

    // The pages, by name and by kind, and the bar below them.
    TInstallerPage &Page(TWizardPage Name) { return *FPages.at(int(Name)); }
    TWelcomePage &WelcomePage() { return *FWelcome; }
    TBackupPage &BackupPage() { return *FBackup; }
    TComponentsPage &ComponentsPage() { return *FComponents; }
    TCatalogsPage &CatalogsPage() { return *FCatalogs; }
    TConfirmPage &ConfirmPage() { return *FConfirm; }
    TGoodNightPage &GoodNightPage() { return *FGoodNight; }
    TWizardBar &Bar() { return *FBar; }
    TRunProgressPanel &RunProgress() { return *FProgress; }

    // Operations of the window; the wizard's live in TWizardFlow.
    void ResetWizard();
    // Straight to a page before the confirmation, as if walked there with Next.
    void MoveWizardTo(TWizardPage Page);
    bool LoadInstallList();
    // The list read into Into instead of the window's table.
    bool LoadInstallList(TInstallTable &Into);
    // The checks before a run (TOptionChecks), which the confirmation page validates with.
    bool ValidateOptions();
    void BuildConfirmation();
    // The component and catalog choices (TSelectionControls).
    double InstallSize() const;
    void RefreshSelection();
    // The installation run over the window's state, log, client and table, after its
    // clean-up; it never moves the wizard.
    TRunOutcome RunInstallation();
    // How the run ended, in the status panel; the progress stays only after a completed run.
    void ShowRunEnd(const TRunOutcome &Outcome);
    // The choices the run reads, as they are now.
    TRunOptions RunOptions() const;
    // Every choice the pages hold, as the console reads them from the settings file.
    TComponentChoices Choices() const;

    // TInstallerHost
    void SetStatusText(const QString &Text) override;
    void Progress(const TRunProgress &P) override;
    void ProcessMessages() override;
    void LogChanged() override;
    void RunStarted() override;
    void RunEnded() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    bool FormCloseQuery();
    void CreateControls();
    // The list from the sources, or else from the folders the user names.
    bool LoadInstallListOrAskForFolder();
    void SetStartDefaults();
    void SetCaptionFromProgramFile();
    // The caption, with the run's percentage in front while the window is minimised.
    void ShowCaption();
    void StartUpdaterIfAsked();
    void SaveSettings(bool AtDestruction);

    QString FProgramFolder;
    TInstallerState FState;
    std::unique_ptr<TInstallLog> FLog;
    TFtpClient FIdFTPDL;
    TInstallTable FmtInstall;
    std::unique_ptr<TFtpClientEvents> FClientEvents;
    std::unique_ptr<TWizardFlow> FWizard;
    std::unique_ptr<TOptionChecks> FOptionChecks;
    std::unique_ptr<TSelectionControls> FSelection;
    std::unique_ptr<TVerifyInstallation> FVerify;
    std::unique_ptr<TInstallerSettings> FSettings;
    TAppearance *FAppearance = nullptr;
    QStackedWidget *FnbkMain = nullptr;
    TWelcomePage *FWelcome = nullptr;
    TBackupPage *FBackup = nullptr;
    TComponentsPage *FComponents = nullptr;
    TCatalogsPage *FCatalogs = nullptr;
    TConfirmPage *FConfirm = nullptr;
    TGoodNightPage *FGoodNight = nullptr;
    std::array<TInstallerPage *, WizardPageCount> FPages{}; // in TWizardPage's order
    TWizardBar *FBar = nullptr;
    QLabel *FpnlStats = nullptr;
    TRunProgressPanel *FProgress = nullptr;
    QString FCaption;
    TRunInstallation FRunInstallation;
    bool FTerminated = false;
    bool FShown = false;
    bool FDestroyed = false;
    bool FRunCursor = false; // the hourglass of RunStarted is up
    bool FRunning = false;   // RunInstallation is on the stack, stopped or not
};

} // namespace zvo
