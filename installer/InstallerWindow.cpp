/*
 * Builds the installer window and carries it from creation to destruction. The constructor makes
 * the log, the download client from the settings file, the pages and the helper objects, with the
 * stored component values switched off; StartUp then loads the install list, asking for a source
 * folder while that fails, sets the start values and restores the settings. The bar's buttons go
 * to TWizardFlow, while checks, selection and settings go to helpers that hold the window by
 * reference. During a run the window is the engine's host and refuses to close until
 * RunInstallation returns; destruction saves unsaved settings, removes the temporary download
 * folder and writes the log.
 */
#include "InstallerWindow.h"

#include "Appearance.h"
#include "BackupPage.h"
#include "CatalogsPage.h"
#include "ComponentsPage.h"
#include "ConfirmPage.h"
#include "DeliveryPage.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "FtpClientEvents.h"
#include "GoodNightPage.h"
#include "Helpers.h"
#include "InstallList.h"
#include "InstallerPages.h"
#include "InstallerSettings.h"
#include "MainProgramMessage.h"
#include "ModlessMsg.h"
#include "OptionChecks.h"
#include "ProgramInfo.h"
#include "RootDirs.h"
#include "RunMeter.h"
#include "RunProgressPanel.h"
#include "SelectionControls.h"
#include "ShellOpen.h"
#include "SourceFolderChoice.h"
#include "VerifyInstallation.h"
#include "WelcomePage.h"
#include "WholeRun.h"
#include "WinPath.h"
#include "WizardBar.h"
#include "WizardFlow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace zvo {

const QString TfrmZVOV12Installer::SettingsFileName = QStringLiteral("ZVOV12InstallSettings.ini");
const QString TfrmZVOV12Installer::MainProgramClass = QStringLiteral("TfrmZVOSarvel");

namespace {

// The client area: fixed width, a height the user may change within these bounds.
constexpr int kClientWidth = 556;
// The height starts at its minimum of 445 and the user may grow it by up to 160, to 605; the width
// never changes.
constexpr int kClientHeight = 445;
constexpr int kMaxClientHeight = 605;

QString FolderOrProgramDir(const QString &folder)
{
    // An empty folder means the program's own folder. Either way the result ends with a backslash,
    // so the constructor can append "LOGS\\" and SettingsFileName directly.
    return IncludeTrailingBackslash(folder.isEmpty() ? ProgramDir() : folder);
}

} // namespace

// Members are built in declaration order, not the order written here: FProgramFolder is declared
// before FLog and FIdFTPDL, so it is ready when their initialisers read it.
TfrmZVOV12Installer::TfrmZVOV12Installer(const QString &ProgramFolder)
    : FProgramFolder(FolderOrProgramDir(ProgramFolder)),
      FLog(std::make_unique<TInstallLog>(FProgramFolder + QStringLiteral("LOGS\\"))),
      FIdFTPDL(TFtpSettings::FromSettingsFile(FProgramFolder + SettingsFileName)),
      FWizard(std::make_unique<TWizardFlow>(*this))
{
    setObjectName(QStringLiteral("frmZVOV12Installer"));
    FAppearance = new TAppearance(this);
    FLog->SetHost(this);
    // The client events take the client, the run state and the log, all of which exist by this
    // point.
    FClientEvents = std::make_unique<TFtpClientEvents>(FIdFTPDL, FState, *this, *FLog);
    // The pages come before the helpers below, since the helpers reach the choices through the
    // pages.
    CreateControls();
    FOptionChecks = std::make_unique<TOptionChecks>(*this);
    FSelection = std::make_unique<TSelectionControls>(*this);
    FVerify = std::make_unique<TVerifyInstallation>(*this);
    FSettings = std::make_unique<TInstallerSettings>(*this, FProgramFolder + SettingsFileName);
    // Until StartUp has loaded the list, the controls hold no choices worth storing.
    FSettings->SetComponentsActive(false);
    FormCreate();
}

TfrmZVOV12Installer::~TfrmZVOV12Installer()
{
    FormDestroy();
}

TWizardPage TfrmZVOV12Installer::CurrentPage() const
{
    // The stack's index is the page's number because CreateControls adds the pages in
    // TWizardPage's order.
    return TWizardPage(FnbkMain->currentIndex());
}

void TfrmZVOV12Installer::ShowPage(TWizardPage Page)
{
    FnbkMain->setCurrentIndex(int(Page));
}

void TfrmZVOV12Installer::CreateControls()
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);
    setFixedWidth(kClientWidth);
    setMinimumHeight(kClientHeight);
    setMaximumHeight(kMaxClientHeight);
    resize(kClientWidth, kClientHeight);

    FnbkMain = new QStackedWidget(this);
    FnbkMain->setObjectName(QStringLiteral("nbkMain"));
    // Created in page order, so that Tab goes through them as the wizard does, and on the
    // window: the page texts that enlarge or slant its font start from the window's font.
    FWelcome = new TWelcomePage(imgVList(), this);
    FBackup = new TBackupPage(this);
    auto *delivery = new TDeliveryPage(this);
    FComponents = new TComponentsPage(this);
    FCatalogs = new TCatalogsPage(this);
    FConfirm = new TConfirmPage([this] { return ValidateOptions(); }, this);
    FGoodNight = new TGoodNightPage(this);
    FPages = {FWelcome, FBackup, delivery, FComponents, FCatalogs, FConfirm, FGoodNight};
    for (TInstallerPage *page : FPages) {
        // In debug builds this stops at the first page whose own TWizardPage does not match its
        // place in the stack, which CurrentPage and ShowPage rely on.
        Q_ASSERT(int(page->Page()) == FnbkMain->count());
        FnbkMain->addWidget(page);
    }

    // Top to bottom: the header band, the page stack taking all spare height (stretch 1), the bar,
    // then the status row, where the status panel stretches and the progress panel keeps its own
    // width.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(InstallerPages::BuildHeaderBand(this));
    column->addWidget(FnbkMain, 1);
    FBar = new TWizardBar(imgVList(), this);
    column->addWidget(FBar);
    FpnlStats = InstallerPages::BuildStatusPanel(this);
    FProgress = new TRunProgressPanel(this);
    auto *status = new QHBoxLayout;
    status->setSpacing(0);
    status->addWidget(FpnlStats, 1);
    status->addWidget(FProgress);
    column->addLayout(status);

    // Prev and Next both go through TWizardFlow::Navigate, which decides what each move does on
    // the current page.
    connect(FBar, &TWizardBar::PreviousClicked, this, [this] { FWizard->Navigate(TWizardFlow::TMove::Previous); });
    connect(FBar, &TWizardBar::NextClicked, this, [this] { FWizard->Navigate(TWizardFlow::TMove::Next); });
    connect(FBar, &TWizardBar::CancelClicked, this, [this] { FWizard->btnCancelClick(); });
}

void TfrmZVOV12Installer::FormCreate()
{
    FLog->SwitchLogFile(false);
    ShowPage(TWizardPage::Welcome);
    // The run flags start cleared and the table empty, before any list is loaded into it.
    FState.NoZIPATLAS = false;
    FState.NoZIPUCAC4 = false;
    FState.Abort = false;
    FmtInstall.EmptyDataSet();
}

bool TfrmZVOV12Installer::StartUp()
{
    auto *wait = new TfrmModlessMsg(this);
    wait->SetMessage(QStringLiteral("Retrieving install list \rand initializing databases"), 14);
    // One pass of the event loop lets the wait window paint before the list load blocks this
    // thread.
    QCoreApplication::processEvents();
    const bool loaded = LoadInstallListOrAskForFolder();
    if (loaded) {
        SetStartDefaults();
    } else {
        ShowErrorDlg(QStringLiteral("Application terminating"));
        FTerminated = true;
    }
    // Deleted on both paths, after the error box on failure, so the wait window stays up while the
    // error is read.
    delete wait;
    // Without the list the component values would be those of an empty window: keep the
    // stored ones instead.
    FSettings->SetComponentsActive(loaded);
    // Restore runs even when loading failed: with csMain off it restores only the window's place.
    FSettings->Restore();
    return loaded;
}

bool TfrmZVOV12Installer::LoadInstallListOrAskForFolder()
{
    if (LoadInstallList())
        return true;
    // Each folder the user names replaces the sources. The loop ends on the first list that loads,
    // or when AskForSourceFolder gives no folder.
    while (const std::optional<QString> folder = AskForSourceFolder()) {
        UseSourceFolder(*folder);
        // A list that failed part-way through its sections leaves the first ones behind.
        FmtInstall.EmptyDataSet();
        if (LoadInstallList())
            return true;
    }
    return false;
}

void TfrmZVOV12Installer::SetStartDefaults()
{
    // Every page initialises itself from the loaded list before the Welcome page is shown, with
    // Prev disabled and Next enabled.
    for (TInstallerPage *page : FPages)
        page->Initialise();
    FBar->FillStyleList();
    ShowPage(TWizardPage::Welcome);
    FBar->SetPreviousEnabled(false);
    FBar->SetNextEnabled(true);
    FBar->SetNextCaption(QStringLiteral("Next >"));
    SetCaptionFromProgramFile();
}

void TfrmZVOV12Installer::SetCaptionFromProgramFile()
{
    // The version text, then two spaces and the program file's time in the "yyyy mmm dd  hh:nn"
    // format.
    FCaption = QStringLiteral(" ZVO Software Installer   v") + ProgramVersionText()
             + QStringLiteral("  ") + FormatDateTime(QStringLiteral("yyyy mmm dd  hh:nn"), ProgramFileTime());
    ShowCaption();
}

void TfrmZVOV12Installer::ShowCaption()
{
    // Only while minimised during a run: at 42 percent the title reads "42% - ZVO Software
    // Installer ...". changeEvent calls this on every window state change, so the prefix comes on
    // minimising and goes on restoring.
    if (isMinimized() && FState.Meter.Running())
        setWindowTitle(QStringLiteral("%1% -").arg(FProgress->Percent()) + FCaption);
    else
        setWindowTitle(FCaption);
}

void TfrmZVOV12Installer::changeEvent(QEvent *event)
{
    TfrmZVO::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ShowCaption();
}

void TfrmZVOV12Installer::showEvent(QShowEvent *event)
{
    TfrmZVO::showEvent(event);
    // showEvent comes each time the window is shown; FShown keeps FormShow to the first time.
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TfrmZVOV12Installer::FormShow()
{
    // The window gets to paint itself before the main program is told it has started.
    QCoreApplication::processEvents();
    // The main program may act on it or not; nothing here depends on an answer.
    PostToWindowClass(MainProgramClass, WM_ZVO_INSTALLER_STARTED, 0, 1);
}

void TfrmZVOV12Installer::FormDestroy()
{
    // A second call does nothing, so settings are saved, and the folder removed, at most once.
    if (FDestroyed)
        return;
    FDestroyed = true;
    // An accepted close has saved already. Otherwise save now; SaveSettings(true) sends a write
    // error to qWarning rather than to a dialog.
    if (!FSettings->Saved())
        SaveSettings(true);
    // TmpDLDir is set only by ValidateOptions, for a folder the user accepted, and is removed with
    // all it holds.
    if (!FState.TmpDLDir.isEmpty() && DirectoryExists(FState.TmpDLDir))
        RemoveDirRecursive(FState.TmpDLDir);
    FmtInstall.EmptyDataSet();
    try {
        FLog->SaveLog();
    } catch (const EZVOError &e) {
        // The window is going away; there is no one left to tell.
        qWarning("%s", qPrintable(e.Message()));
    }
}

void TfrmZVOV12Installer::closeEvent(QCloseEvent *event)
{
    // A refused close keeps the window open and saves nothing; an accepted one saves first and
    // shows any write error in a box.
    if (FormCloseQuery()) {
        SaveSettings(false);
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmZVOV12Installer::SaveSettings(bool AtDestruction)
{
    try {
        FSettings->Save();
    } catch (const EZVOError &e) {
        if (AtDestruction)
            qWarning("%s", qPrintable(e.Message()));
        else
            ShowErrorDlg(e.Message());
    }
}

bool TfrmZVOV12Installer::FormCloseQuery()
{
    // Processing alone is not enough: after Stop clears it the run is still winding down, which
    // FRunning covers.
    if (FState.Processing || FRunning) {
        ShowErrorDlg(QStringLiteral("Cannot exit while installing"));
        return false;
    }
    // The updater is started only on an accepted close.
    StartUpdaterIfAsked();
    return true;
}

void TfrmZVOV12Installer::StartUpdaterIfAsked()
{
    // An unknown utilities folder would make the name relative to whatever the current folder
    // is: start nothing rather than a stranger's MPCORB.exe.
    if (!FGoodNight->RunMPCORB() || ZVOProgramsUtilitiesDir.isEmpty())
        return;
    const QString updater = ZVOProgramsUtilitiesDir + QStringLiteral("MPCORB.exe");
    if (FileExists(updater))
        ShellOpenProgram(updater, ZVOProgramsUtilitiesDir);
}

void TfrmZVOV12Installer::keyPressEvent(QKeyEvent *event)
{
    // Cancel is the window's cancel button: Escape clicks it when it can be clicked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FBar->ClickCancel();
        return;
    }
    TfrmZVO::keyPressEvent(event);
}

void TfrmZVOV12Installer::ResetWizard()
{
    FWizard->ResetWizard();
}

void TfrmZVOV12Installer::MoveWizardTo(TWizardPage Page)
{
    FWizard->MoveTo(Page);
}

bool TfrmZVOV12Installer::LoadInstallList()
{
    return LoadInstallList(FmtInstall);
}

bool TfrmZVOV12Installer::LoadInstallList(TInstallTable &Into)
{
    // Sources is empty only before the first load; UseSourceFolder and UseSource fill it, and then
    // the settings file is not read for them again.
    if (!FState.Sources) {
        // Read once: the sources stay as they were when the window came up, unless a folder
        // was named in their place (UseSourceFolder).
        QStringList problems;
        FState.Sources = TSourceChain::FromSettingsFile(FProgramFolder + SettingsFileName,
                                                        FIdFTPDL, problems);
        // Sources that cannot be used are reported as a warning, and loading goes on with the
        // others.
        if (!problems.isEmpty())
            ShowMessageDlg(SettingsFileName + QStringLiteral(" names sources that cannot be "
                                                             "used; the others are:\r")
                               + problems.join('\r'),
                           {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtWarning);
    }
    return zvo::LoadInstallList(*FState.Sources, Into, FProgramFolder, FState.Retry);
}

void TfrmZVOV12Installer::UseSourceFolder(const QString &WinPath)
{
    // The folder's copies report their progress to the run through the download client's
    // listeners, as every source of the chain does.
    FState.Sources = TSourceChain::Of({{TSourceSettings::OfFolder(WinPath)}, {}}, FIdFTPDL);
}

QStringList TfrmZVOV12Installer::UseSource(const QString &Value)
{
    const TSourceList list = TSourceList::Given(Value, FProgramFolder + SettingsFileName);
    // A value with no usable source leaves the current sources in place; its problems are returned
    // either way.
    if (!list.Sources.isEmpty())
        FState.Sources = TSourceChain::Of(list, FIdFTPDL);
    return list.Problems;
}

bool TfrmZVOV12Installer::ValidateOptions()
{
    return FOptionChecks->ValidateOptions();
}

void TfrmZVOV12Installer::BuildConfirmation()
{
    FSelection->BuildConfirmation();
}

double TfrmZVOV12Installer::InstallSize() const
{
    return FSelection->InstallSize();
}

void TfrmZVOV12Installer::RefreshSelection()
{
    FSelection->RefreshSelection();
}

TRunOutcome TfrmZVOV12Installer::RunInstallation()
{
    // Stop clears Processing at once, but the run still winds down on this stack: closing
    // the window under it is refused until it returns.
    const QScopedValueRollback<bool> running(FRunning, true);
    if (FRunInstallation)
        return FRunInstallation();
    // The install flags and the size estimate must match what the window shows now.
    RefreshSelection();
    return RunWholeInstallation(RunOptions(), FState, *this, *FLog, FIdFTPDL, FmtInstall);
}

TComponentChoices TfrmZVOV12Installer::Choices() const
{
    using TCatalog = TCatalogsPage::TCatalog;
    const TCatalogsPage &catalogs = *FCatalogs;
    // One catalog's tick, folder and SaveZIP choice, as the run takes them.
    const auto catalog = [&catalogs](TCatalog which) {
        return TRunCatalog{catalogs.Ticked(which), catalogs.Folder(which), catalogs.SaveZIP(which)};
    };
    TComponentChoices c;
    c.V12Directory = FWelcome->V12Directory();
    c.V10Directory = FWelcome->V10Directory();
    c.TempDir = FWelcome->TempDir();
    c.Backup = FBackup->Backup();
    c.BackupDir = FBackup->BackupDir();
    c.Programs = FComponents->ProgramsTicked();
    c.PgmSarvel = FComponents->Sarvel();
    c.PgmFendral = FComponents->Fendral();
    c.PgmScripter = FComponents->Scripter();
    c.DesktopIcon = FWelcome->DesktopIcon();
    c.StartMenuIcon = FWelcome->StartMenuIcon();
    c.Catalogs = catalogs.CatalogsTicked();
    c.RIZOV3 = catalog(TCatalog::RIZOV3);
    c.ATLAS = catalog(TCatalog::ATLAS);
    c.APASS = catalog(TCatalog::APASS);
    c.CMC15 = catalog(TCatalog::CMC15);
    c.UCAC4 = catalog(TCatalog::UCAC4);
    c.DVDISO = catalog(TCatalog::DVDISO);
    return c;
}

TRunOptions TfrmZVOV12Installer::RunOptions() const
{
    // Built from Choices, so the run reads the same page values that Choices reports.
    return Choices().RunOptions();
}

void TfrmZVOV12Installer::SetStatusText(const QString &Text)
{
    FpnlStats->setText(Text);
    // repaint, not update: the status is drawn at once, while the run holds this thread.
    FpnlStats->repaint();
}

void TfrmZVOV12Installer::Progress(const TRunProgress &P)
{
    const int before = FProgress->Percent();
    FProgress->ShowProgress(P);
    // The caption is redone only when the shown percentage changes, and only while minimised,
    // where it carries that percentage.
    if (FProgress->Percent() != before && isMinimized())
        ShowCaption();
}

void TfrmZVOV12Installer::ShowRunEnd(const TRunOutcome &Outcome)
{
    // A stopped or failed run leaves no stale progress behind.
    if (!Outcome.Completed())
        FProgress->Clear();
    ShowCaption();
    SetStatusText(TWizardFlow::EndText(Outcome));
}

void TfrmZVOV12Installer::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TfrmZVOV12Installer::LogChanged()
{
    FConfirm->ShowLog(FLog->Lines());
}

void TfrmZVOV12Installer::RunStarted()
{
    // FRunCursor records that this hourglass was pushed, so RunEnded pops exactly one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FRunCursor = true;
    FBar->SetCancelEnabled(true);
    FBar->ShowCancelAsStop(true);
    // During the run only Cancel, shown as Stop, can be clicked, and the style list is locked.
    FBar->SetPreviousEnabled(false);
    FBar->SetNextEnabled(false);
    FBar->SetStyleListEnabled(false);
}

void TfrmZVOV12Installer::RunEnded()
{
    // Only the run's own hourglass: a cursor someone else set stays.
    if (std::exchange(FRunCursor, false))
        QApplication::restoreOverrideCursor();
    FBar->SetCancelEnabled(false);
    FBar->ShowCancelAsStop(false);
    // Afterwards Prev is on and Next stays off; the run does not move the wizard.
    FBar->SetPreviousEnabled(true);
    FBar->SetNextEnabled(false);
    FBar->SetStyleListEnabled(true);
}

} // namespace zvo
