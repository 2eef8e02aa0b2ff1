/*
 * Runs an installation as a fixed sequence of steps that share TInstallerState. RunInstallation
 * resets the state's Abort, Processing, Listings and Meter, then RunSteps calls each step in turn.
 * A step that ends the run sets FOutcome through Fail and returns false, and Stopped checks Abort
 * between steps. FStep names the step under way, so a failure or error outcome records where it
 * happened. CleanUp runs after every run: it drops the lookahead and manifest, disconnects, clears
 * Processing and Abort, and saves the log.
 */
#include "InstallationRun.h"

#include "Backup.h"
#include "CatalogDownloads.h"
#include "DestPathCheck.h"
#include "Error.h"
#include "FileSystem.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "IniFile.h"
#include "InstallLog.h"
#include "InstallManifest.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RootDirs.h"
#include "RunPlan.h"
#include "RunRetry.h"
#include "RunSequences.h"
#include "Shortcuts.h"
#include "WinPath.h"

#include <exception>

namespace zvo {

namespace {

// Used as the description of both the desktop and the Start-menu shortcut.
const QString LauncherDescription = QStringLiteral("ZVO Sarvel Launcher");

// The folders every backup gets, whether or not the backup folder itself could be made.
const QStringList BackupSubDirs = {
    "INIFILES\\",          "Databases\\",           "Programs\\",
    "Programs\\Common",    "Programs\\Sarvel",      "Programs\\ImportV10",
    "Programs\\Extract",   "Programs\\ZVOATLASDL",  "Programs\\Kelmor",
    "Programs\\Scripter",  "Programs\\Fendral",     "Programs\\ZVOV10DL",
    "Programs\\Utilities"};

// An error box with only OK; its answer is ignored.
void ShowError(const QString &Text)
{
    ShowMessageDlg(Text, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
}

} // namespace

TInstallationRun::TInstallationRun(const TRunOptions &Options, TInstallerState &State,
                                   TInstallerHost &Host, TInstallLog &Log, TFtpClient &IdFTPDL,
                                   TInstallTable &mtInstall, TCatalogDownloads *Catalogs)
    : FOptions(Options), FState(State), FHost(Host), FLog(Log), FClient(IdFTPDL),
      FTable(mtInstall), FCatalogs(Catalogs), FPackages(IdFTPDL, mtInstall, State, Host, Log)
{
}

TRunOutcome TInstallationRun::RunInstallation()
{
    FLog.SaveLog(); // the confirmation summary, into the confirmation log
    FLog.SwitchLogFile(true);
    // Abort is cleared before anything checks it, so a Stop left over from before the run does not
    // end it at the first stop check.
    FState.Abort = false;
    FState.Processing = true;
    FState.Listings.Clear(); // what the server holds is asked afresh each run
    FHost.RunStarted();
    FState.Meter.Start(RunItems(FOptions, FTable), &FHost);
    FPackages.SetRunOrder(RunPackageRows(FOptions, FTable));
    // Reset so that Stopped logs its line afresh, and so that a false return from RunSteps reports
    // only a Fail made in this run.
    FOutcome = TRunOutcome();
    try {
        // On false, FOutcome stays as Fail or Stopped set it inside the steps.
        if (RunSteps())
            FOutcome = TRunOutcome{TRunEnd::Completed, QString(), QString()};
    } catch (const std::exception &e) {
        // The run's own error is the one worth telling; the clean-up still has to happen.
        // A request that a Stop broke off is the Stop, not an error; the log says where.
        try {
            if (FState.Abort)
                Stopped();
            else
                FailWithError(ErrorMessage(e));
        } catch (...) {
            // The log file could not take the line: the outcome is set all the same.
        }
        try {
            CleanUp();
        } catch (...) {
        }
        // Returns here so that the clean-up after the try block does not run a second time.
        return FOutcome;
    } catch (...) {
        // Exceptions not derived from std::exception still get the clean-up and then propagate
        // unchanged; a clean-up error is dropped so that the original one is the one raised.
        try {
            CleanUp();
        } catch (...) {
        }
        throw;
    }
    try {
        CleanUp();
    } catch (const std::exception &e) {
        // Only a Completed or Stopped outcome is turned into an Error at "closing the connection";
        // a Failed or BackupFolderRefused outcome keeps its own step and reason.
        if (FOutcome.Completed() || FOutcome.End == TRunEnd::Stopped) {
            FStep = QStringLiteral("closing the connection");
            Fail(TRunEnd::Error, ErrorMessage(e));
        }
    }
    return FOutcome;
}

bool TInstallationRun::RunSteps()
{
    // The summary is saved already, so clearing the log loses nothing.
    FLog.Clear(); // the summary is saved already
    FHost.ProcessMessages();
    FLog.AddToLog(QStringLiteral("INSTALLATION STARTED"), true, true);
    FStep = QStringLiteral("creating the folders");
    // MakeRootTree returns nothing, so its failures reach RunInstallation only as exceptions.
    MakeRootTree();
    FStep = QStringLiteral("setting the destination paths");
    // No stop check follows this step; the first one comes after the connection.
    if (!SetDestinationPaths())
        return false;
    FStep = QStringLiteral("connecting to the server");
    // With ||, a step that returned false has already set its outcome, and Stopped runs only after
    // a step that succeeded.
    if (!ConnectToServer() || Stopped())
        return false;
    FStep = QStringLiteral("making the backup");
    if (!MakeBackup() || Stopped())
        return false;
    FStep = QStringLiteral("installing the programs");
    if (!InstallPrograms() || Stopped())
        return false;
    FStep = QStringLiteral("copying the catalogs");
    // The catalogs' result is the run's: true means the run Completed.
    return CopyCatalogs();
}

bool TInstallationRun::Fail(TRunEnd End, const QString &Reason)
{
    // Overwrites any earlier outcome; it always returns false, so a caller can write return
    // Fail(...).
    FOutcome = TRunOutcome{End, FStep, Reason};
    return false;
}

void TInstallationRun::MakeRootTree()
{
    // R always ends in one backslash, so the names joined to it below need no separator.
    const QString R = IncludeTrailingBackslash(FOptions.V12Directory);
    ZVORootDir = R;
    ForceDirectories(R);
    ZVOIniFilesDir = R + QStringLiteral("INIFILES\\");
    ForceDirectories(ZVOIniFilesDir);
    TIniFile ini(ZVOIniFilesDir + QStringLiteral("ROOTDIRS.ini"));
    ini.WriteString(QStringLiteral("ROOTDIRS"), QStringLiteral("ZVORootDir"), R);
    ini.WriteString(QStringLiteral("ROOTDIRS"), QStringLiteral("ZVOIniFilesDir"),
                    R + QStringLiteral("INIFILES\\"));
    FLog.AddToLog(QStringLiteral("CREATING V12 DIRECTORY TREE: ") + R);
    // Runs after both ROOTDIRS keys are written and the two folders are forced.
    ReadRootDirs(R);
    // Comes last, once the root folder exists, because the manifest is kept under the root.
    OpenManifest(R);
}

void TInstallationRun::OpenManifest(const QString &Root)
{
    // FState.Manifest is replaced only when Open succeeds; otherwise RecordCatalog finds no
    // manifest and records nothing.
    auto manifest = std::make_shared<TInstallManifest>(Root);
    try {
        manifest->Open();
        FState.Manifest = manifest;
    } catch (const std::exception &e) {
        // The installation is worth making without it; only verify and repair need it.
        FLog.AddToLog(SP3 + QStringLiteral("The installation manifest cannot be written: ")
                      + ErrorMessage(e));
    }
}

bool TInstallationRun::SetDestinationPaths()
{
    try {
        // Rows are visited in node-path order. The first trimmed destination with a problem stops
        // the loop, so earlier rows already hold rooted paths and later rows keep their own.
        for (int row : FTable.RowsInOrder(TInstallTable::TOrder::NodePath)) {
            const TInstallRecord &record = FTable.Record(row);
            const QString dest = TrimText(record.DestPath);
            const QString problem = DestPathProblem(dest);
            // For example, The destination "X" of pkg.zip followed by the problem text. Only
            // EInstallTableError is caught here; any other error reaches RunInstallation as an
            // Error.
            if (!problem.isEmpty())
                throw EInstallTableError(QStringLiteral("The destination \"%1\" of %2 %3.")
                                             .arg(dest, record.ZipName, problem));
            FTable.SetDestPath(row, RootedPath(dest));
        }
    } catch (const EInstallTableError &e) {
        ShowError(QStringLiteral("Error setting the destination paths\r") + e.Message());
        return Fail(TRunEnd::Failed, e.Message());
    }
    return true;
}

bool TInstallationRun::ConnectToServer()
{
    TSourceChain &sources = RunSources(FState, FClient);
    sources.TryAllAgain();
    // Each round starts again from the first source still live. GiveUp removes the one that
    // failed, so the next round tries the next source. The loop ends only by returning ConnectTo's
    // result or by rethrowing.
    for (int first = sources.NextLive(-1);; first = sources.NextLive(-1)) {
        try {
            return ConnectTo(sources, first);
        } catch (const EFtpError &e) {
            // Another source may serve what this one cannot: the run goes on with it.
            const int next = sources.NextLive(first);
            // Rethrows when the user pressed Stop or no later live source exists; RunInstallation
            // then ends the run as Stopped or Error. Exceptions other than EFtpError pass straight
            // through.
            if (FState.Abort || next < 0)
                throw;
            FLog.AddToLog(SP3 + TSourceRetry::NextSourceLine(e, sources.Name(next)));
            sources.GiveUp(first);
        }
    }
}

bool TInstallationRun::ConnectTo(TSourceChain &Sources, int Source)
{
    // A source other than the server connects through its own client and reports success at once;
    // a failure there shows only as an exception.
    if (!Sources.IsServer(Source)) {
        Sources.Client(Source).Connect();
        FLog.AddToLog(QStringLiteral("CONNECTED TO ") + Sources.Name(Source));
        return true;
    }
    FClient.Connect();
    // A Connect that returns without throwing but leaves the client disconnected ends the run as
    // Failed. Only an EFtpError moves on to another source.
    if (!FClient.Connected()) {
        FLog.AddToLog(QStringLiteral("Could not connect to FTP server"), false, true);
        return Fail(TRunEnd::Failed, QStringLiteral("Could not connect to FTP server"));
    }
    FClient.ChangeDir(QStringLiteral("/ZVODL/"));
    FLog.AddToLog(QStringLiteral("CONNECTED TO FTP SERVER"));
    FLog.AddToLog(SP3 + QStringLiteral("Current Directory: ") + FClient.RetrieveCurrentDir());
    return true;
}

bool TInstallationRun::MakeBackup()
{
    // Both "no backup requested" and "no .sdb files" count as success, and the run goes on.
    if (!FOptions.Backup) {
        FLog.AddToLog(QStringLiteral("BACKUP NOT REQUESTED"), true);
        return true;
    }
    FLog.AddToLog(QStringLiteral("CREATING BACKUP - THIS MAY TAKE A FEW MINUTES"));
    if (!HasDatabaseFiles()) {
        FLog.AddToLog(SP3 + QStringLiteral("No files to backup. Continuing with installation"),
                      true);
        return true;
    }
    QString problem;
    const QString B = PrepareBackupDir(problem);
    // The problem is checked before B is used, because B is returned even when it cannot serve as
    // a backup folder.
    if (!problem.isEmpty()) {
        FLog.AddToLog(SP3 + problem, true);
        // trimmed drops the problem's trailing CR LF for the outcome, while the log line keeps it.
        return Fail(TRunEnd::BackupFolderRefused, problem.trimmed());
    }
    if (TBackup(FState, FHost, FLog)
            .BackupInstallation(B, B + QStringLiteral("Databases\\"),
                                B + QStringLiteral("Programs\\")))
        return true;
    // BackupInstallation returns false both after a Stop and after its own failure; Stopped tells
    // the two apart.
    if (Stopped()) // the user's Stop, not a problem to ask about
        return false;
    FLog.AddToLog(SP3 + QStringLiteral("Backup Failed"), true);
    // OK and Cancel are shown as Continue and Stop. Cancel is the default, and with the Qt
    // dialogs, closing the box also returns mrCancel.
    const TModalResult answer = ShowCaptionDlg(
        QStringLiteral("Making a backup had problems.\r\r"),
        {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel,
        {QStringLiteral("Continue"), QStringLiteral("Stop")});
    // Continue returns true; any other answer ends the run as Failed.
    return answer == mrOk || Fail(TRunEnd::Failed, QStringLiteral("Backup Failed"));
}

bool TInstallationRun::HasDatabaseFiles() const
{
    // A folder that cannot be listed lists nothing: nothing to back up.
    return !ListFiles(ZVODatabaseDir, QStringLiteral("*.sdb")).isEmpty();
}

QString TInstallationRun::PrepareBackupDir(QString &Problem) const
{
    QString B = TrimText(FOptions.BackupDir);
    // A backup folder that is empty after trimming sets Problem, and no folder is made.
    if (B.isEmpty()) {
        Problem = QStringLiteral("No backup directory given\r\n");
        return B;
    }
    B = IncludeTrailingBackslash(B);
    ForceDirectories(B);
    if (!DirectoryExists(B))
        Problem = QStringLiteral("The backup directory could not be created/found\r\n");
    for (const QString &sub : BackupSubDirs)
        ForceDirectories(B + sub);
    return B;
}

bool TInstallationRun::InstallPrograms()
{
    if (!FOptions.Programs) {
        FLog.AddToLog(QStringLiteral("SARVEL FILES NOT SELECTED"));
        return true;
    }
    // Each category logs its header, then either its failure line or its success line.
    for (const TCategoryStep &step : CategorySequence()) {
        FLog.AddToLog(step.Header);
        if (!FPackages.InstallCategory(step.Category)) {
            FLog.AddToLog(step.FailureLine, step.FailureDivider);
            // When Abort is set, Stopped() is always true, so this always returns false with the
            // outcome Stopped.
            if (FState.Abort)
                return !Stopped();
            // A failure that does not end the run moves on to the next category.
            if (step.FailureEndsRun)
                return Fail(TRunEnd::Failed, TrimText(step.FailureLine));
        } else {
            // The library check comes before the success line, and the shortcuts come after it.
            if (step.After == TAfterCategory::LibraryCheck)
                CheckSSLLibraryFiles();
            FLog.AddToLog(step.SuccessLine, step.SuccessDivider);
            if (step.After == TAfterCategory::Shortcuts)
                CreateLauncherShortcuts();
        }
        // The stop check runs after every category, whether it succeeded or failed.
        if (Stopped())
            return false;
    }
    return true;
}

void TInstallationRun::CheckSSLLibraryFiles()
{
    const QString P = ZVOProgramsDir;
    // Silent when CheckSSL is off or both DLLs are in ZVOProgramsDir. Otherwise it only warns, and
    // the run goes on.
    if (!FState.CheckSSL
        || (FileExists(P + QStringLiteral("libeay32.dll"))
            && FileExists(P + QStringLiteral("ssleay32.dll"))))
        return;
    ShowError(QStringLiteral("The libeay32 and/or ssleay32 DLL files could not be copied to ") + P
              + QStringLiteral("\r\r") + QStringLiteral("They should be manually copied from ")
              + QStringLiteral("the installer directory to ") + P + QStringLiteral("\r")
              + QStringLiteral("AFTER the installation is finished, the Installer closed, ")
              + QStringLiteral("AND ") + QStringLiteral("\r")
              + QStringLiteral("BEFORE using ANY ZVO program"));
}

void TInstallationRun::CreateLauncherShortcuts()
{
    // Shortcuts are made only when the launcher exists and at least one kind of icon was asked
    // for.
    if (!FileExists(ZVOProgramsSarvelDir + QStringLiteral("ZVOSarvel.exe"))
        || !(FOptions.DesktopIcon || FOptions.StartMenuIcon))
        return;
    FLog.AddToLog(SP6 + QStringLiteral("Creating icons"));
    const QString Q = IncludeTrailingBackslash(TrimText(FOptions.V12Directory));
    const QString target = Q + QStringLiteral("PROGRAMS\\Sarvel\\ZVOSarvel.exe");
    const QString workingDir = Q + QStringLiteral("PROGRAMS\\Sarvel\\");
    // A link that cannot be written is passed over: the launcher is installed either way.
    if (FOptions.DesktopIcon)
        CreateShortcut(target, TShortcutLocation::slDesktop, QString(), workingDir, QString(),
                       LauncherDescription);
    if (FOptions.StartMenuIcon)
        CreateShortcut(target, TShortcutLocation::slStartMenu, QString(), workingDir, QString(),
                       LauncherDescription);
}

bool TInstallationRun::CopyCatalogs()
{
    if (!FOptions.Catalogs)
        return true;
    for (const TCatalogStep &step : CatalogSequence()) {
        // step.Box is a pointer to the TRunOptions member that holds this catalog's choice and
        // folder.
        const TRunCatalog &catalog = FOptions.*step.Box;
        if (catalog.Selected) {
            FLog.AddToLog(step.Header);
            FState.Meter.BeginItem(step.NodePath);
            // Cleared for each catalog, so that RecordCatalog sees only the files this catalog
            // wrote.
            FState.Written.Clear();
            const QString dir = TrimText(catalog.Dir);
            bool copied = false;
            switch (step.Routine) {
            case TCatalogRoutine::CopyCatalog:
                copied = CopyCatalog(step.ServerPath, dir);
                break;
            case TCatalogRoutine::DownloadATLAS2:
                // With no catalog downloader, copied stays false and the failure line is logged.
                // Exceptions from the two Download routines are not caught here and end the run
                // through RunInstallation, while CopyCatalog catches its own.
                copied = FCatalogs && FCatalogs->DownloadATLAS2(step.ServerPath, dir);
                break;
            case TCatalogRoutine::DownloadUCAC4:
                copied = FCatalogs && FCatalogs->DownloadUCAC4(step.ServerPath, dir);
                break;
            }
            // EndItem and RecordCatalog run whether or not the copy succeeded, so a partial copy
            // still reaches the manifest.
            FState.Meter.EndItem();
            RecordCatalog(step);
            if (copied)
                FLog.AddToLog(step.SuccessLine, true);
            else
                FLog.AddToLog(step.FailureLine);
        }
        // The stop check runs after each step, whether its catalog was selected or not.
        if (Stopped())
            return false;
    }
    return true;
}

void TInstallationRun::RecordCatalog(const TCatalogStep &Step)
{
    // What landed of it, whether or not all of it did: a check tells what is missing.
    if (!FState.Manifest || FState.Written.Files().isEmpty())
        return;
    const int row = FTable.FindNodePath(Step.NodePath);
    // A node path not in the table gives a default record for the checksum and date.
    const TInstallRecord rec = row >= 0 ? FTable.Record(row) : TInstallRecord();
    try {
        FState.Manifest->Record({Step.NodePath, Step.ServerPath, rec.SHA256SUMS.value(QString()),
                                 rec.Updated.toString(Qt::ISODate),
                                 TrimText((FOptions.*Step.Box).Dir)},
                                FState.Written.Files());
    } catch (const std::exception &e) {
        // A manifest that cannot take the entry is only logged; the run goes on.
        FLog.AddToLog(SP3 + QStringLiteral("The installation manifest could not take ")
                      + Step.NodePath + QStringLiteral(": ") + ErrorMessage(e));
    }
}

bool TInstallationRun::CopyCatalog(const QString &ServerPath, const QString &DestDir)
{
    // After a Stop, or when the folder cannot be made, it returns false without contacting the
    // server.
    if (FState.Abort || !ForceDirectories(DestDir))
        return false;
    try {
        return FCatalogs && FCatalogs->CopyServerDirectory(ServerPath, DestDir);
    } catch (const std::exception &e) {
        // The error is logged and the catalog counts as not copied.
        FLog.AddToLog(SP6 + QStringLiteral("Exception: ") + ErrorMessage(e));
        return false;
    }
}

bool TInstallationRun::Stopped()
{
    if (!FState.Abort)
        return false;
    // The outcome is set and the line logged only the first time; later checks just return true.
    if (FOutcome.End != TRunEnd::Stopped) {
        Fail(TRunEnd::Stopped, StoppedLine);
        // Once, where it stopped: the step that was broken off may have said so already.
        if (FLog.IsEmpty() || !FLog.Lines().last().endsWith(StoppedLine))
            FLog.AddToLog(StoppedLine);
    }
    return true;
}

void TInstallationRun::FailWithError(const QString &Reason)
{
    Fail(TRunEnd::Error, Reason);
    // What went wrong, in the log as in the box: our words first, then the detail.
    FLog.AddToLog(QStringLiteral("INSTALLATION FAILED WHILE ") + FStep.toUpper());
    for (const QString &line : Reason.split('\r', Qt::SkipEmptyParts))
        FLog.AddToLog(SP3 + line);
}

void TInstallationRun::CleanUp()
{
    FState.Meter.Finish();
    FState.Ahead.reset(); // its connections close with the last step that holds them
    FState.Manifest.reset();
    FHost.RunEnded(); // cursor and buttons back
    // Whatever the disconnect raises comes after the rest: Processing must not stay set.
    std::exception_ptr disconnectError;
    try {
        FClient.Disconnect();
    } catch (...) {
        disconnectError = std::current_exception();
    }
    // Cleared after the disconnect attempt, whatever its result, so the next run starts with both
    // flags clear.
    FState.Processing = false;
    FState.Abort = false;
    // Saved before the disconnect error is rethrown, so the log is kept even when the disconnect
    // fails.
    FLog.SaveLogAndTell();
    // In a run that ended normally, RunInstallation turns this into an Error outcome at "closing
    // the connection".
    if (disconnectError)
        std::rethrow_exception(disconnectError);
}

} // namespace zvo
