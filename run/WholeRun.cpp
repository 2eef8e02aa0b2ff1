/*
 * Builds the catalog downloader over its own package installer, with both fetching ahead over
 * three extra connections. It then runs the installation with them and returns its outcome.
 */
#include "WholeRun.h"

#include "CatalogDownloader.h"
#include "ChecksumList.h"
#include "InstallationRun.h"
#include "PackageInstaller.h"

namespace zvo {

TRunOutcome RunWholeInstallation(const TRunOptions &Options, TInstallerState &State,
                                 TInstallerHost &Host, TInstallLog &Log, TFtpClient &IdFTPDL,
                                 TInstallTable &mtInstall)
{
    TPackageInstaller catalogPackages(IdFTPDL, mtInstall, State, Host, Log);
    catalogPackages.FetchAheadOver(3); // zones and archives over four connections at once
    TCatalogDownloader catalogs(IdFTPDL, catalogPackages, State, Host, Log);
    catalogs.SetSaveATLAS(Options.ATLAS.SaveZIP);
    catalogs.SetSaveUCAC4(Options.UCAC4.SaveZIP);
    // The checksums are read from the same table the run installs from.
    catalogs.SetChecksums(TCatalogChecksums::FromTable(mtInstall));
    catalogs.FetchAheadOver(3);
    // The catalogs are passed by pointer; both objects are locals here, so they outlive run.
    TInstallationRun run(Options, State, Host, Log, IdFTPDL, mtInstall, &catalogs);
    return run.RunInstallation();
}

} // namespace zvo
