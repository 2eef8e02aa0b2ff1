#include "InstallerWindow.h"

#include "Appearance.h"
#include "CatalogDownloader.h"
#include "DirectoryEdit.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "FtpClientEvents.h"
#include "Helpers.h"
#include "ImageList.h"
#include "InstallList.h"
#include "InstallationRun.h"
#include "InstallerPages.h"
#include "InstallerSettings.h"
#include "MainProgramMessage.h"
#include "ModlessMsg.h"
#include "OptionChecks.h"
#include "PackageInstaller.h"
#include "ProgramInfo.h"
#include "RootDirs.h"
#include "SelectionControls.h"
#include "ShellOpen.h"
#include "WinPath.h"
#include "WizardFlow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace zvo {

const QString TfrmZVOV12Installer::SettingsFileName = QStringLiteral("ZVOV12InstallSettings.ini");
const QString TfrmZVOV12Installer::MainProgramClass = QStringLiteral("TfrmZVOSarvel");

namespace {

// The client area: fixed width, a height the user may change within these bounds.
constexpr int kClientWidth = 556;
constexpr int kClientHeight = 445;
constexpr int kMaxClientHeight = 605;

QString FolderOrProgramDir(const QString &folder)
{
    return IncludeTrailingBackslash(folder.isEmpty() ? ProgramDir() : folder);
}

} // namespace

TfrmZVOV12Installer::TfrmZVOV12Installer(const QString &ProgramFolder)
    : FProgramFolder(FolderOrProgramDir(ProgramFolder)),
      FLog(std::make_unique<TInstallLog>(FProgramFolder + QStringLiteral("LOGS\\"))),
      FIdFTPDL(TFtpSettings::FromSettingsFile(FProgramFolder + SettingsFileName)),
      FWizard(std::make_unique<TWizardFlow>(*this))
{
    setObjectName(QStringLiteral("frmZVOV12Installer"));
    FAppearance = new TAppearance(this);
    FLog->SetHost(this);
    FClientEvents = std::make_unique<TFtpClientEvents>(FIdFTPDL, FState, *this, *FLog);
    CreateControls();
    FOptionChecks = std::make_unique<TOptionChecks>(*this);
    FSelection = std::make_unique<TSelectionControls>(*this);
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
    return TWizardPage(nbkMain->currentIndex());
}

void TfrmZVOV12Installer::ShowPage(TWizardPage Page)
{
    nbkMain->setCurrentIndex(int(Page));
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

    using namespace InstallerPages;
    nbkMain = new QStackedWidget(this);
    nbkMain->setObjectName(QStringLiteral("nbkMain"));
    tsWelcome = BuildWelcomePage(*this);
    tsBackup = BuildBackupPage(*this);
    tsDelivery = BuildDeliveryPage(*this);
    tsComponents = BuildComponentsPage(*this);
    tsCatalogs = BuildCatalogsPage(*this);
    tsConfirm = BuildConfirmPage(*this);
    tsGoodNight = BuildGoodNightPage(*this);
    for (QWidget *page : {tsWelcome, tsBackup, tsDelivery, tsComponents, tsCatalogs, tsConfirm, tsGoodNight})
        nbkMain->addWidget(page);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildHeaderBand(*this));
    column->addWidget(nbkMain, 1);
    column->addWidget(BuildBottomBar(*this));
    column->addWidget(BuildStatusPanel(*this));

    connect(btnPrevious, &QPushButton::clicked, this, [this] { Navigate(btnPrevious); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Navigate(btnNext); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(cmbxVclStyles, qOverload<int>(&QComboBox::activated), this,
            [this] { TAppearance::cmbxVclStylesSelect(*cmbxVclStyles); });
}

void TfrmZVOV12Installer::FormCreate()
{
    FLog->SwitchLogFile(false);
    ShowPage(TWizardPage::Welcome);
    FState.NoZIPATLAS = false;
    FState.NoZIPUCAC4 = false;
    FState.Abort = false;
    FmtInstall.EmptyDataSet();
}

bool TfrmZVOV12Installer::StartUp()
{
    auto *wait = new TfrmModlessMsg(this);
    wait->SetMessage(QStringLiteral("Retrieving install list \rand initializing databases"), 14);
    QCoreApplication::processEvents();
    const bool loaded = LoadInstallList();
    if (loaded) {
        SetStartDefaults();
    } else {
        ShowErrorDlg(QStringLiteral("Application terminating"));
        FTerminated = true;
    }
    delete wait;
    // Without the list the component values would be those of an empty window: keep the
    // stored ones instead.
    FSettings->SetComponentsActive(loaded);
    FSettings->Restore();
    return loaded;
}

void TfrmZVOV12Installer::SetStartDefaults()
{
    flxV12Directory->setText(QStringLiteral("C:\\ZVOV12\\"));
    flxBackupDir->setText(QStringLiteral("C:\\ZVOV12_BACKUP\\"));
    TAppearance::FillStyleList(*cmbxVclStyles);
    ShowPage(TWizardPage::Welcome);
    btnPrevious->setEnabled(false);
    btnNext->setEnabled(true);
    btnNext->setText(QStringLiteral("Next >"));
    SetCaptionFromProgramFile();
    SetCatalogDefaults();
}

void TfrmZVOV12Installer::SetCaptionFromProgramFile()
{
    setWindowTitle(QStringLiteral(" ZVO Software Installer   v") + ProgramVersionText()
                   + QStringLiteral("  ") + FormatDateTime(QStringLiteral("yyyy mmm dd  hh:nn"), ProgramFileTime()));
}

void TfrmZVOV12Installer::SetCatalogDefaults()
{
    ckbxRIZOV3->setChecked(true);
    flxRIZOV3->setText(QStringLiteral("C:\\RIZOV3\\"));
    ckbxATLAS->setChecked(true);
    flxATLAS->setText(QStringLiteral("C:\\ZVOATLAS2\\"));
    ckbxAPASS->setChecked(true);
    flxAPASS->setText(QStringLiteral("C:\\APASS\\"));
    flxCMC15->setText(QStringLiteral("C:\\CMC15\\"));
    flxUCAC4->setText(QStringLiteral("C:\\UCAC4\\"));
}

void TfrmZVOV12Installer::showEvent(QShowEvent *event)
{
    TfrmZVO::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TfrmZVOV12Installer::FormShow()
{
    QCoreApplication::processEvents();
    // The main program may act on it or not; nothing here depends on an answer.
    PostToWindowClass(MainProgramClass, WM_ZVO_INSTALLER_STARTED, 0, 1);
}

void TfrmZVOV12Installer::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (!FSettings->Saved())
        SaveSettings(true);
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
    if (FState.Processing || FRunning) {
        ShowErrorDlg(QStringLiteral("Cannot exit while installing"));
        return false;
    }
    StartUpdaterIfAsked();
    return true;
}

void TfrmZVOV12Installer::StartUpdaterIfAsked()
{
    // An unknown utilities folder would make the name relative to whatever the current folder
    // is: start nothing rather than a stranger's MPCORB.exe.
    if (!ckbxRunMPCORB->isChecked() || ZVOProgramsUtilitiesDir.isEmpty())
        return;
    const QString updater = ZVOProgramsUtilitiesDir + QStringLiteral("MPCORB.exe");
    if (FileExists(updater))
        ShellOpenProgram(updater, ZVOProgramsUtilitiesDir);
}

void TfrmZVOV12Installer::keyPressEvent(QKeyEvent *event)
{
    // Cancel is the window's cancel button: Escape clicks it when it can be clicked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnCancel->isVisible() && btnCancel->isEnabled())
            btnCancel->click();
        return;
    }
    TfrmZVO::keyPressEvent(event);
}

void TfrmZVOV12Installer::Navigate(QObject *Sender)
{
    FWizard->Navigate(Sender);
}

void TfrmZVOV12Installer::btnCancelClick()
{
    FWizard->btnCancelClick();
}

void TfrmZVOV12Installer::ResetWizard()
{
    FWizard->ResetWizard();
}

bool TfrmZVOV12Installer::LoadInstallList()
{
    return zvo::LoadInstallList(FIdFTPDL, FmtInstall, FProgramFolder);
}

bool TfrmZVOV12Installer::ValidateOptions()
{
    return FOptionChecks->ValidateOptions();
}

void TfrmZVOV12Installer::SetDirectory(TDirectoryEdit *Sender)
{
    FOptionChecks->SetDirectory(*Sender);
}

void TfrmZVOV12Installer::CatalogSelect(TDirectoryEdit *Sender)
{
    FOptionChecks->CatalogSelect(*Sender);
}

void TfrmZVOV12Installer::BuildConfirmation()
{
    FSelection->BuildConfirmation();
}

double TfrmZVOV12Installer::InstallSize() const
{
    return FSelection->InstallSize();
}

bool TfrmZVOV12Installer::SetInstallFlag(const QString &Path, bool Value)
{
    return FSelection->SetInstallFlag(Path, Value);
}

void TfrmZVOV12Installer::RefreshSelection()
{
    FSelection->RefreshSelection();
}

void TfrmZVOV12Installer::ResetCatalogs(QCheckBox *Sender)
{
    FSelection->ResetCatalogs(Sender);
}

void TfrmZVOV12Installer::ckbxPgmSarvelClick()
{
    FSelection->ckbxPgmSarvelClick();
}

void TfrmZVOV12Installer::ShowSpaceEstimate()
{
    FSelection->ShowSpaceEstimate();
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
    TPackageInstaller catalogPackages(FIdFTPDL, FmtInstall, FState, *this, *FLog);
    TCatalogDownloader catalogs(FIdFTPDL, catalogPackages, FState, *this, *FLog);
    const TRunOptions options = RunOptions();
    catalogs.SetSaveATLAS(options.ATLAS.SaveZIP);
    catalogs.SetSaveUCAC4(options.UCAC4.SaveZIP);
    catalogs.SetChecksums(TCatalogChecksums::FromTable(FmtInstall));
    TInstallationRun run(options, FState, *this, *FLog, FIdFTPDL, FmtInstall, &catalogs);
    return run.RunInstallation();
}

TRunOptions TfrmZVOV12Installer::RunOptions() const
{
    const auto catalog = [](const QCheckBox *box, const TDirectoryEdit *dir) {
        TRunCatalog c;
        c.Selected = box->isChecked();
        c.Dir = dir->text();
        return c;
    };
    TRunOptions o;
    o.V12Directory = flxV12Directory->text();
    o.Backup = ckbxBackup->isChecked();
    o.BackupDir = flxBackupDir->text();
    o.Programs = gbxPrograms->isChecked() && ckbxPgmSarvel->isChecked();
    o.DesktopIcon = ckbxDesktopIcon->isChecked();
    o.StartMenuIcon = ckbxStartMenuIcon->isChecked();
    o.Catalogs = gbxCatalogs->isChecked();
    o.RIZOV3 = catalog(ckbxRIZOV3, flxRIZOV3);
    o.APASS = catalog(ckbxAPASS, flxAPASS);
    o.CMC15 = catalog(ckbxCMC15, flxCMC15);
    o.ATLAS = catalog(ckbxATLAS, flxATLAS);
    o.ATLAS.SaveZIP = ckbxSaveATLAS->isChecked();
    o.UCAC4 = catalog(ckbxUCAC4, flxUCAC4);
    o.UCAC4.SaveZIP = ckbxSaveUCAC4->isChecked();
    o.DVDISO = catalog(ckbxDVDISO, flxDVDISO);
    return o;
}

void TfrmZVOV12Installer::SetStatusText(const QString &Text)
{
    pnlStats->setText(Text);
    pnlStats->repaint();
}

void TfrmZVOV12Installer::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TfrmZVOV12Installer::LogChanged()
{
    // The log only grows between clears: append what is new instead of refilling the memo.
    const QStringList &lines = FLog->Lines();
    if (lines.size() < FShownLogLines || FShownLogLines == 0) {
        memConfirm->setPlainText(lines.join('\n'));
    } else {
        for (int i = FShownLogLines; i < lines.size(); ++i)
            memConfirm->appendPlainText(lines.at(i));
    }
    FShownLogLines = lines.size();
}

void TfrmZVOV12Installer::RunStarted()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FRunCursor = true;
    btnCancel->setEnabled(true);
    btnCancel->setText(QStringLiteral("Stop"));
    imgVList().SetButtonImage(btnCancel, QStringLiteral("Stop Sign_48px"));
    btnPrevious->setEnabled(false);
    btnNext->setEnabled(false);
}

void TfrmZVOV12Installer::RunEnded()
{
    // Only the run's own hourglass: a cursor someone else set stays.
    if (std::exchange(FRunCursor, false))
        QApplication::restoreOverrideCursor();
    btnCancel->setEnabled(false);
    btnCancel->setText(QStringLiteral("Cancel"));
    imgVList().SetButtonImage(btnCancel, QStringLiteral("Cancel_48px"));
    btnPrevious->setEnabled(true);
    btnNext->setEnabled(false);
}

} // namespace zvo
