#pragma once
// The installation run: everything after the user confirmed Install, in one fixed order on
// the window's thread. The log, the root-directory file and the family tree, the absolute
// destinations, the connection, the backup, the program categories with the launcher
// shortcuts, the catalogs, and the clean-up that always runs.
#include "PackageInstaller.h"
#include "RunOptions.h"
#include "RunOutcome.h"

#include <QString>

namespace zvo {

class TCatalogDownloads;
struct TCatalogStep;
class TSourceChain;
class TFtpClient;
class TInstallLog;
class TInstallTable;
class TInstallerHost;
struct TInstallerState;

class TInstallationRun {
public:
    // Catalogs may be null: then every selected catalog fails with its failure line.
    TInstallationRun(const TRunOptions &Options, TInstallerState &State, TInstallerHost &Host,
                     TInstallLog &Log, TFtpClient &IdFTPDL, TInstallTable &mtInstall,
                     TCatalogDownloads *Catalogs);

    // How the run ended, after its clean-up. It never moves the wizard: a Stop found at a
    // stop check ends it with TRunEnd::Stopped, and an error it does not handle itself ends
    // it with TRunEnd::Error and the error's message.
    TRunOutcome RunInstallation();

    // A plain catalog folder from the server into DestDir (made with missing parents).
    bool CopyCatalog(const QString &ServerPath, const QString &DestDir);

private:
    // Steps 5 to 14; false when the run ended early. Raises what it does not handle.
    bool RunSteps();
    void MakeRootTree();
    // The record of what the run installs, under the root's INIFILES folder.
    void OpenManifest(const QString &Root);
    bool SetDestinationPaths();
    // The first of the run's sources that can be reached; the download server as always
    // when it is the only one.
    bool ConnectToServer();
    bool ConnectTo(TSourceChain &Sources, int Source);
    bool MakeBackup();
    bool HasDatabaseFiles() const;
    // The backup folder with its sub-folders; Problem is set when it is not usable.
    QString PrepareBackupDir(QString &Problem) const;
    bool InstallPrograms();
    void CheckSSLLibraryFiles();
    void CreateLauncherShortcuts();
    bool CopyCatalogs();
    // The catalog's files as they landed, into the manifest.
    void RecordCatalog(const TCatalogStep &Step);
    // The stop check: true (and the outcome Stopped, logged once) when the user pressed Stop.
    bool Stopped();
    // Ends the outcome with an error the run does not handle itself, and logs it.
    void FailWithError(const QString &Reason);
    // Ends the run's outcome as failed in the current step; false, to return.
    bool Fail(TRunEnd End, const QString &Reason);
    // Step 15: runs after every run, also one that raised.
    void CleanUp();

    TRunOptions FOptions;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    TFtpClient &FClient;
    TInstallTable &FTable;
    TCatalogDownloads *FCatalogs;
    TPackageInstaller FPackages;
    QString FStep;         // the step under way, for the outcome
    TRunOutcome FOutcome;  // set where the run ends early
};

} // namespace zvo
