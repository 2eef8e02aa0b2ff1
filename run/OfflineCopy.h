#pragma once
// The release tree of the chosen packages and catalogs fetched into a folder, for an
// installation later on a machine with no network: every file where it lies on the server,
// each checked as it comes (a package against the list's checksum, a catalog's files against
// their folder's checksum list, which is kept beside them). The list and its signature are
// put there by the list's load. A file already there that matches its checksum is not fetched
// again, so a copy that broke off goes on where it stopped.
#include "ChecksumList.h"
#include "FtpListing.h"
#include "RunOptions.h"
#include "RunOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zvo {

class TFtpClient;
class TInstallLog;
class TInstallTable;
class TInstallerHost;
struct TCatalogStep;
struct TInstallerState;

class TOfflineCopy {
public:
    TOfflineCopy(const TRunOptions &Options, TInstallerState &State, TInstallerHost &Host,
                 TInstallLog &Log, TFtpClient &IdFTPDL, const TInstallTable &mtInstall);

    // Dir: a Windows path. Completed when every file is there and checked; Failed, after
    // the others were fetched, when one could not be had (each named in the log).
    TRunOutcome CopyInto(const QString &Dir);

private:
    void CopyPackages();
    void CopyCatalogs();
    bool CopyCatalog(const TCatalogStep &Step);
    // The files of ServerDir (Names, or all it holds), with its checksum list when the
    // install list names one; false when one could not be had.
    bool CopyFolder(const QString &ServerDir, const std::optional<QStringList> &Names = {});
    // Name of ServerDir into the copy, checked against Sha256 (empty: unchecked); false,
    // logged, when it cannot be had.
    bool CopyFile(const QString &ServerDir, const QString &Name, const QString &Sha256);
    // ServerDir's listing, once per copy; false when the first source left lists no folders.
    bool ListOf(const QString &ServerDir, QList<TFtpListItem> &Items);
    // The listing's entry of Name (its own spelling and size), or one by name alone.
    TFtpListItem EntryOf(const QString &ServerDir, const QString &Name);
    // The copy's folder for ServerDir; raises for a name the outside-name rule refuses.
    QString LocalDir(const QString &ServerDir) const;
    void Failed(const QString &What, const QString &Why);
    TRunOutcome Outcome();
    void CleanUp();

    TRunOptions FOptions;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    TFtpClient &FClient;
    const TInstallTable &FTable;
    TCatalogChecksums FChecksums;
    QString FDir;
    int FFiles = 0;       // files in the copy, fetched or found there
    QStringList FMissing; // what could not be had
};

} // namespace zvo
