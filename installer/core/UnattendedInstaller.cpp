/*
 * Runs the installer on the console, with no window. It takes the choices from the settings file,
 * lays the command-line options over them, loads the install list from the sources and marks the
 * component tree as the window would. Depending on the mode, it then prints the list, verifies,
 * repairs, copies the release into a folder or installs. TConsoleRun owns the shared installer
 * state, log, FTP client, table and host for one run. Run is called once, and the destructor
 * deletes the temporary download folder that ChecksPass approved.
 */
#include "UnattendedInstaller.h"

#include "CheckTree.h"
#include "ComponentChoices.h"
#include "ConsoleHost.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "FtpClient.h"
#include "FtpClientEvents.h"
#include "InstallList.h"
#include "InstallationCheck.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerState.h"
#include "OfflineCopy.h"
#include "RootDirs.h"
#include "Selection.h"
#include "TempDirCheck.h"
#include "WholeRun.h"
#include "WinPath.h"

#include <cstdio>

namespace zvo {

namespace {

// Used when --settings names no file: it is looked for in the program folder.
const QString SettingsFileName = QStringLiteral("ZVOV12InstallSettings.ini");

void PrintOut(const QString &text)
{
    TConsoleHost::PrintLine(stdout, text);
}

void PrintError(const QString &text)
{
    TConsoleHost::PrintLine(stderr, text);
}

// A folder given on the command line: a Windows path as the program knows it, or a path on
// this machine, which is taken through the drive table.
QString WindowsFolder(const QString &given)
{
    // A leading '/' marks a path on this machine, which WindowsPath maps through the drive table;
    // anything else is kept as a Windows path.
    if (given.startsWith('/'))
        return IncludeTrailingBackslash(WindowsPath(given));
    return IncludeTrailingBackslash(given);
}

QString WindowsFile(const QString &given)
{
    return given.startsWith('/') ? WindowsPath(given) : given;
}


// Catalog names on the command line and the records' node paths, in CatalogNames() order.
const QStringList CatalogNodePaths = {"RIZOV3\\", "APASS\\", "CMC15\\", "ZVOATLAS2\\", "UCAC4\\",
                                      "DVDISO\\"};

// The order must match CatalogNames() and CatalogNodePaths, because ApplyOptions, PrintList and
// ChooseRepairs pair these three lists by index.
QList<TRunCatalog *> CatalogsOf(TComponentChoices &c)
{
    return {&c.RIZOV3, &c.APASS, &c.CMC15, &c.ATLAS, &c.UCAC4, &c.DVDISO};
}

void ApplyOptions(const TConsoleOptions &o, TComponentChoices &c)
{
    // Empty options leave the settings file's value in place, so only what the command line names
    // is changed.
    if (!o.Root.isEmpty())
        c.V12Directory = WindowsFolder(o.Root);
    if (!o.Temp.isEmpty())
        c.TempDir = WindowsFolder(o.Temp);
    if (!o.BackupDir.isEmpty()) {
        c.Backup = true;
        c.BackupDir = WindowsFolder(o.BackupDir);
    }
    // Applied after --backup-dir, so --no-backup wins when both are given.
    if (o.NoBackup)
        c.Backup = false;
    // An empty --components list turns programs off; a non-empty one turns both program flags on
    // and leaves the node choice to ChooseComponents.
    if (o.Components)
        c.Programs = c.PgmSarvel = !o.Components->isEmpty();
    if (o.Catalogs) {
        c.Catalogs = !o.Catalogs->isEmpty();
        const QList<TRunCatalog *> catalogs = CatalogsOf(c);
        for (int i = 0; i < catalogs.size(); ++i)
            catalogs[i]->Selected = o.Catalogs->contains(CatalogNames().at(i));
    }
}

// The nodes a --components item names: a node path, a node's own text, or a category.
QList<int> NodesNamed(const TCheckTree &tree, const TInstallTable &table, const QString &item)
{
    QList<int> nodes;
    // A match on the node path wins alone. For example, "Sarvel" is first tried as the node
    // "Sarvel\"; only if there is no such node are text and category matches gathered.
    const int byPath = tree.FindNode(IncludeTrailingBackslash(item));
    if (byPath >= 0)
        return {byPath};
    for (int n = 0; n < tree.NodeCount(); ++n)
        if (tree.Text(n).compare(item, Qt::CaseInsensitive) == 0)
            nodes << n;
    for (int row = 0; row < table.RecordCount(); ++row) {
        const TInstallRecord &r = table.Record(row);
        if (r.Category.compare(item, Qt::CaseInsensitive) == 0) {
            const int n = tree.FindNode(r.NodePath);
            // A node whose text and category both match the item is added once.
            if (n >= 0 && !nodes.contains(n))
                nodes << n;
        }
    }
    return nodes;
}

// The tree as the window would show it for these choices; false (with the message printed)
// for a component the list does not have.
bool ChooseComponents(const TConsoleOptions &o, const TComponentChoices &c,
                      const TInstallTable &table, TCheckTree &tree)
{
    // With programs turned off, no node stays checked, whatever --components says.
    if (!c.Programs || !c.PgmSarvel) {
        tree.SetAllStates(TCheckState::Unchecked);
        return true;
    }
    // Without --components, the tree keeps the checks it was built with.
    if (!o.Components)
        return true;
    tree.SetAllStates(TCheckState::Unchecked);
    for (const QString &item : *o.Components) {
        const QList<int> nodes = NodesNamed(tree, table, item);
        if (nodes.isEmpty()) {
            PrintError(QStringLiteral("No component ") + item
                       + QStringLiteral(" in the install list (--list shows them)"));
            return false;
        }
        for (const int n : nodes)
            if (tree.State(n) != TCheckState::Checked)
                tree.Toggle(n);
    }
    return true;
}

QString SizeText(const TInstallTable &table, const QString &nodePath)
{
    const int row = table.FindNodePath(nodePath);
    // An empty result makes PrintList print the line with no size column.
    if (row < 0)
        return QString();
    return FormatFloat(QStringLiteral("#,##0.000"), table.Record(row).SizeMB) + QStringLiteral(" MB");
}

void PrintList(const TCheckTree &tree, const TInstallTable &table, const TComponentChoices &c)
{
    PrintOut(QStringLiteral("Components (x chosen, - partly, blank not):"));
    for (int n = 0; n < tree.NodeCount(); ++n) {
        int depth = 0;
        // Depth is counted by walking parents up to the root, which has parent -1; each level
        // indents by two spaces.
        for (int p = tree.Parent(n); p >= 0; p = tree.Parent(p))
            ++depth;
        const TCheckState s = tree.State(n);
        const QString box = s == TCheckState::NoCheckBox ? QStringLiteral("   ")
                          : s == TCheckState::Checked    ? QStringLiteral("[x]")
                          : s == TCheckState::Partial    ? QStringLiteral("[-]")
                                                         : QStringLiteral("[ ]");
        const QString line = QString(2 * depth, ' ') + box + ' ' + tree.Text(n);
        const QString size = SizeText(table, tree.NodePath(n));
        // Lines with a size are padded to 44 columns, and the size is right-aligned in 14.
        PrintOut(size.isEmpty() ? line : line.leftJustified(44) + ' ' + size.rightJustified(14));
    }
    PrintOut(QStringLiteral("Catalogs:"));
    // A copy, because CatalogsOf needs a non-const object and c is const.
    TComponentChoices choices = c;
    const QList<TRunCatalog *> catalogs = CatalogsOf(choices);
    for (int i = 0; i < catalogs.size(); ++i) {
        // A catalog is marked only when catalogs as a whole are on and it is selected itself.
        const bool chosen = c.Catalogs && catalogs[i]->Selected;
        const QString line = QStringLiteral("[") + (chosen ? 'x' : ' ') + QStringLiteral("] ")
                           + CatalogNames().at(i).leftJustified(8) + ' ' + catalogs[i]->Dir;
        const QString size = SizeText(table, CatalogNodePaths.at(i));
        PrintOut(size.isEmpty() ? line : line.leftJustified(44) + ' ' + size.rightJustified(14));
    }
    PrintOut(QStringLiteral("Chosen: ")
             + FormatFloat(QStringLiteral("#,##0.000"), CalcInstallSize(table)) + QStringLiteral(" MB"));
}

// The checks the wizard makes before it asks "Run the installation?"; the questions it would
// ask get the answer that loses nothing, unless --yes says otherwise.
bool ChecksPass(const TConsoleOptions &o, const TComponentChoices &c,
                const QString &programFolder, TInstallerState &state)
{
    const QString text = TrimText(c.TempDir);
    const QString problem =
        TempDirProblem(text, {c.V12Directory, c.V10Directory, ZVORootDir}, programFolder);
    if (!problem.isEmpty()) {
        // The shared texts break lines with '\r', which is turned into '\n' for the console.
        PrintError(QString(problem).replace('\r', '\n'));
        return false;
    }
    const QString dir = IncludeTrailingBackslash(text);
    if (!ForceDirectories(dir)) {
        PrintError(TTempDirTexts::CreateError);
        return false;
    }
    // A temporary folder that already holds files would be emptied, so this is refused unless
    // --yes agrees.
    if (!IsEmptyFolder(dir) && !o.Yes) {
        PrintError(QString(TTempDirTexts::NotEmptyQuestion).replace('\r', '\n')
                   + QStringLiteral("Not emptied without --yes: ") + dir);
        return false;
    }
    const QString catalogs = CatalogPathProblem(c.RunOptions());
    if (!catalogs.isEmpty()) {
        PrintError(catalogs);
        return false;
    }
    const QString backup = IncludeTrailingBackslash(TrimText(c.BackupDir));
    if (c.Backup && !o.Yes && DirectoryExists(backup) && !IsEmptyFolder(backup)) {
        PrintError(QStringLiteral("The backup directory ") + backup
                   + QStringLiteral(" already holds files: not written into without --yes"));
        return false;
    }
    // This is set last, after every check has passed, because the destructor deletes whatever
    // folder this names.
    state.TmpDLDir = dir; // only a folder the checks let go of: it is deleted at the end
    return true;
}

TExitCode ExitCodeOf(const TRunOutcome &outcome)
{
    // Every TRunEnd value is handled; each end other than Completed or Stopped falls through to
    // Failed.
    switch (outcome.End) {
    case TRunEnd::Completed:
        return TExitCode::Success;
    case TRunEnd::Stopped:
        return TExitCode::Stopped;
    case TRunEnd::Failed:
    case TRunEnd::BackupFolderRefused:
    case TRunEnd::Error:
        break;
    }
    return TExitCode::Failed;
}

// Members are built in declaration order, not initializer order. FSettingsFile needs
// FProgramFolder, FClient needs FSettingsFile, and FHost and FEvents need the log, state and
// client, so reordering the fields would use them before they exist.
class TConsoleRun {
public:
    TConsoleRun(const TConsoleOptions &options, const QString &programFolder)
        : FOptions(options), FProgramFolder(IncludeTrailingBackslash(programFolder)),
          FSettingsFile(options.SettingsFile.isEmpty() ? FProgramFolder + SettingsFileName
                                                       : WindowsFile(options.SettingsFile)),
          FLog(FProgramFolder + QStringLiteral("LOGS\\")),
          FClient(TFtpSettings::FromSettingsFile(FSettingsFile)),
          FHost(FLog, FState, FClient), FEvents(FClient, FState, FHost, FLog)
    {
        FLog.SetHost(&FHost);
        TDialogs::SetPresenter(&FHost);
        // Keeps any handler already set, including by the FEvents constructor, and calls the
        // host's progress first, then that handler.
        auto events = FClient.OnWork;
        FClient.OnWork = [this, events](qint64 count) {
            FHost.Work(count);
            events(count);
        };
    }
    ~TConsoleRun()
    {
        // The presenter is cleared before the members it points at are destroyed.
        TDialogs::SetPresenter(nullptr);
        // As the window does when it goes: the temporary folder with all it holds.
        if (!FState.TmpDLDir.isEmpty() && DirectoryExists(FState.TmpDLDir))
            RemoveDirRecursive(FState.TmpDLDir);
    }

    TExitCode Run()
    {
        FLog.SwitchLogFile(false);
        // List mode prints only the list, so the host does not echo log output.
        FHost.SetEcho(FOptions.Mode != TConsoleOptions::TMode::List);
        TComponentChoices choices = TComponentChoices::FromSettingsFile(FSettingsFile);
        ApplyOptions(FOptions, choices);
        if (FOptions.Mode == TConsoleOptions::TMode::Verify)
            return VerifyInstallation(choices.V12Directory, FOptions.Full);
        TExitCode end = TExitCode::Success;
        // ChooseRepairs rewrites FOptions and choices. When it returns false, end already holds
        // the exit code.
        if (FOptions.Mode == TConsoleOptions::TMode::Repair && !ChooseRepairs(choices, end))
            return end;
        if (!UseSources())
            return TExitCode::BadArguments;
        // A copy of the release takes the list and its signature where the server has them.
        const bool copying = !FOptions.DownloadOnly.isEmpty();
        const QString copyDir = copying ? WindowsFolder(FOptions.DownloadOnly) : QString();
        const QString listDir = copying ? copyDir + QStringLiteral("ZVODL\\") : FProgramFolder;
        if (copying && !ForceDirectories(listDir)) {
            PrintError(QStringLiteral("Cannot make the folder ") + listDir);
            return TExitCode::ChoicesRefused;
        }
        if (!LoadInstallList(*FState.Sources, FTable, listDir, FState.Retry, copying))
            return TExitCode::ListNotLoaded;
        TCheckTree tree;
        if (!ChooseComponents(FOptions, choices, FTable, tree))
            return TExitCode::BadArguments;
        // The table's install flags follow the tree and the catalog ticks. Both PrintList's total
        // and the run read these flags.
        SyncInstallFlags(FTable, tree, choices.CatalogTicks());
        if (FOptions.Mode == TConsoleOptions::TMode::List) {
            PrintList(tree, FTable, choices);
            return TExitCode::Success;
        }
        // A copy writes nothing into the installation, so the checks on the temp and backup
        // folders are skipped.
        if (!copying && !ChecksPass(FOptions, choices, FProgramFolder, FState))
            return TExitCode::ChoicesRefused;
        // The stop signal is checked once more before the log is cleared and anything is written.
        if (TConsoleHost::StopSignalled())
            return TExitCode::Stopped;
        FLog.Clear();
        if (copying)
            return Ended(QStringLiteral("Copy"),
                         TOfflineCopy(choices.RunOptions(), FState, FHost, FLog, FClient, FTable)
                             .CopyInto(copyDir));
        // The log starts with the same confirmation text the wizard shows before its run.
        FLog.AppendLines(BuildConfirmation(choices.ConfirmChoices(), FTable));
        return Ended(QStringLiteral("Installation"),
                     RunWholeInstallation(choices.RunOptions(), FState, FHost, FLog, FClient,
                                          FTable));
    }

private:
    // The sources of --source, or else of the settings file; false when --source names none.
    bool UseSources()
    {
        const bool given = !FOptions.Source.isEmpty();
        const TSourceList list = given ? TSourceList::Given(CommandLineSource(FOptions.Source), FSettingsFile)
                                       : TSourceList::FromSettingsFile(FSettingsFile);
        for (const QString &problem : list.Problems)
            PrintError((given ? QStringLiteral("--source") : FSettingsFile) + ": " + problem);
        // Problems are printed even when some sources remain; the run goes on with those.
        if (list.Sources.isEmpty())
            return false;
        FState.Sources = TSourceChain::Of(list, FClient);
        return true;
    }

    // The packages and catalogs whose files are missing or changed alone, installed through
    // the run as always; false, with End set, when there are none or no record to go by.
    bool ChooseRepairs(TComponentChoices &choices, TExitCode &End)
    {
        const std::optional<QStringList> damaged =
            PackagesToRepair(choices.V12Directory, FOptions.Full, End);
        if (!damaged)
            return false;
        // Empty lists rather than no lists, so ApplyOptions treats both as given and deselects
        // everything not found damaged.
        FOptions.Components = QStringList();
        FOptions.Catalogs = QStringList();
        for (const QString &node : *damaged) {
            // A damaged node whose path is a catalog's is passed on by catalog name; every other
            // node is passed on as a component path, which NodesNamed matches first.
            const qsizetype catalog = CatalogNodePaths.indexOf(node);
            if (catalog >= 0)
                FOptions.Catalogs->append(CatalogNames().at(catalog));
            else
                FOptions.Components->append(node);
        }
        ApplyOptions(FOptions, choices);
        // What the check found, the run finds too: it fetches them again.
        if (FOptions.Full)
            FState.InstalledCheck = TCheckDepth::Full;
        return true;
    }

    TExitCode Ended(const QString &what, const TRunOutcome &outcome)
    {
        // An Error outcome prints its reason here, and again in the step line below when it does
        // not count as completed.
        if (outcome.End == TRunEnd::Error)
            PrintError(outcome.Reason);
        if (!outcome.Completed())
            PrintError(what + QStringLiteral(" ended while ") + outcome.Step
                       + (outcome.Reason.isEmpty() ? QString() : QStringLiteral(": ") + outcome.Reason));
        // The log is saved however the run ended.
        FLog.SaveLog();
        return ExitCodeOf(outcome);
    }

    // Not const: ChooseRepairs replaces the component and catalog lists.
    TConsoleOptions FOptions; // a repair chooses its packages itself
    QString FProgramFolder;
    QString FSettingsFile;
    TInstallerState FState;
    TInstallLog FLog;
    TFtpClient FClient;
    TInstallTable FTable;
    TConsoleHost FHost;
    TFtpClientEvents FEvents;
};

} // namespace

TExitCode RunConsole(const TConsoleOptions &Options, const QString &ProgramFolder)
{
    // A parse error is reported before Help is looked at, so bad arguments never exit with
    // Success.
    if (!Options.Error.isEmpty()) {
        PrintError(Options.Error);
        PrintError(ConsoleUsage());
        return TExitCode::BadArguments;
    }
    if (Options.Mode == TConsoleOptions::TMode::Help) {
        PrintOut(ConsoleUsage());
        return TExitCode::Success;
    }
    // Stop signals are caught before the run is built, so a stop during the list load is seen by
    // StopSignalled.
    TConsoleHost::CatchStopSignals();
    TConsoleRun run(Options, ProgramFolder);
    return run.Run();
}

} // namespace zvo
