#pragma once
// The installer's window: a header band, the seven wizard pages, the bottom bar with the style
// list and the Cancel, Prev and Next buttons, and the status panel. It owns the run state,
// the log, the download client and the install table, and is the engine's host.
#include "FormZVO.h"
#include "FtpClient.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "RunOptions.h"
#include "RunOutcome.h"
#include "WizardPage.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zvo {

class TAppearance;
class TComponentTreeView;
class TDirectoryEdit;
class TFtpClientEvents;
class TInstallerSettings;
class TOptionChecks;
class TSelectionControls;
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
    // values and restores the stored choices. False (and Terminated) when the list could not
    // be loaded: the program is to end without showing the window.
    bool StartUp();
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

    // Operations of the window; the wizard's live in TWizardFlow.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    bool FormCloseQuery();
    void Navigate(QObject *Sender);
    void btnCancelClick();
    bool LoadInstallList();
    bool ValidateOptions();
    void SetDirectory(TDirectoryEdit *Sender);
    void CatalogSelect(TDirectoryEdit *Sender);
    void BuildConfirmation();
    // The component and catalog choices (TSelectionControls). The catalog boxes and
    // ckbxPgmSarvel run their handlers whenever their tick changes, from code too.
    double InstallSize() const;
    bool SetInstallFlag(const QString &Path, bool Value);
    void RefreshSelection();
    void ResetCatalogs(QCheckBox *Sender);
    void ckbxPgmSarvelClick();
    void ShowSpaceEstimate();
    // The installation run over the window's state, log, client and table, after its
    // clean-up; it never moves the wizard.
    TRunOutcome RunInstallation();
    // The controls the run reads, as they are now.
    TRunOptions RunOptions() const;

    // TInstallerHost
    void SetStatusText(const QString &Text) override;
    void ProcessMessages() override;
    void LogChanged() override;
    void RunStarted() override;
    void RunEnded() override;
    void ResetWizard();

    // Controls, named as their objectName.
    QStackedWidget *nbkMain = nullptr;
    QWidget *tsWelcome = nullptr, *tsBackup = nullptr, *tsDelivery = nullptr,
            *tsComponents = nullptr, *tsCatalogs = nullptr, *tsConfirm = nullptr,
            *tsGoodNight = nullptr;
    QLabel *lblIntro = nullptr, *lblNewOnly = nullptr, *lblBackup = nullptr,
           *lblDelivery = nullptr, *lblNewInstall = nullptr, *lblGoodNight = nullptr;
    TDirectoryEdit *flxV12Directory = nullptr, *flxV10Directory = nullptr,
                   *flxTempDir = nullptr, *flxBackupDir = nullptr;
    QToolButton *btnTmpDLInfo = nullptr;
    QCheckBox *ckbxDesktopIcon = nullptr, *ckbxStartMenuIcon = nullptr, *ckbxBackup = nullptr;
    QGroupBox *gbxPrograms = nullptr;
    QCheckBox *ckbxPgmSarvel = nullptr, *ckbxPgmFendral = nullptr, *ckbxPgmScripter = nullptr;
    TComponentTreeView *cktvComponents = nullptr;
    QGroupBox *gbxCatalogs = nullptr;
    QCheckBox *ckbxDVDISO = nullptr, *ckbxRIZOV3 = nullptr, *ckbxCMC15 = nullptr,
              *ckbxAPASS = nullptr, *ckbxUCAC4 = nullptr, *ckbxATLAS = nullptr,
              *ckbxSaveUCAC4 = nullptr, *ckbxSaveATLAS = nullptr;
    TDirectoryEdit *flxDVDISO = nullptr, *flxRIZOV3 = nullptr, *flxCMC15 = nullptr,
                   *flxAPASS = nullptr, *flxUCAC4 = nullptr, *flxATLAS = nullptr;
    QPushButton *btnCatalogsInfo = nullptr;
    QPlainTextEdit *memConfirm = nullptr;
    QCheckBox *ckbxRunMPCORB = nullptr;
    QLabel *RzURLLabel1 = nullptr, *urlYouTube2 = nullptr, *imgSupport = nullptr,
           *imgYouTube2 = nullptr;
    QComboBox *cmbxVclStyles = nullptr;
    QPushButton *btnCancel = nullptr, *btnPrevious = nullptr, *btnNext = nullptr;
    QLabel *pnlStats = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void SetStartDefaults();
    void SetCatalogDefaults();
    void SetCaptionFromProgramFile();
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
    std::unique_ptr<TInstallerSettings> FSettings;
    TAppearance *FAppearance = nullptr;
    TRunInstallation FRunInstallation;
    int FShownLogLines = 0;
    bool FTerminated = false;
    bool FShown = false;
    bool FDestroyed = false;
    bool FRunCursor = false; // the hourglass of RunStarted is up
    bool FRunning = false;   // RunInstallation is on the stack, stopped or not
};

} // namespace zvo
