#pragma once
// The installation run: everything after the user confirmed Install, in one fixed order on
// the window's thread. The log, the root-directory file and the family tree, the absolute
// destinations, the connection, the backup, the program categories with the launcher
// shortcuts, the catalogs, and the clean-up that always runs.
#include "RunOptions.h"

#include <QString>

namespace zvo {

class TCatalogDownloads;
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

    // True when the run reached its end. Errors the run does not handle itself are raised
    // after the clean-up.
    bool RunInstallation();

    // A plain catalog folder from the server into DestDir (made with missing parents).
    bool CopyCatalog(const QString &ServerPath, const QString &DestDir);

private:
    TRunOptions FOptions;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    TFtpClient &FClient;
    TInstallTable &FTable;
    TCatalogDownloads *FCatalogs;
};

} // namespace zvo
