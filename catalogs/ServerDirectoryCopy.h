#pragma once
// Copies every file of one server folder into one local folder, one download per file, with
// the file's name, place in the list, size and progress in the status panel. Sub-folders are
// not descended into. A file lost to a dropped connection is fetched once more after a
// reconnection, going on from the bytes already received. A folder the install list names a
// checksum list for is checked file by file against it; the list itself is never copied.
#include "ChecksumList.h"

#include <QString>
#include <memory>
#include <optional>

namespace zvo {

class TFtpClient;
class TAheadFetches;
class TInstallLog;
class TInstallerHost;
struct TFtpListItem;
struct TInstallerState;

class TServerDirectoryCopy {
public:
    TServerDirectoryCopy(TFtpClient &IdFTPDL, TInstallerState &State, TInstallerHost &Host,
                         TInstallLog &Log);
    ~TServerDirectoryCopy();

    // True when every file of the listing was dealt with (a file that fails is shown and
    // passed over); false when Abort stopped the copy, or when the folder's checksum list
    // could not be had or is not the one the install list names (shown; nothing copied).
    // Failures to enter or list ServerDir are raised to the caller.
    bool CopyServerDirectory(const QString &ServerDir, const QString &LocalDir);

    // The files after the one in its turn are fetched over up to Connections more
    // connections (0, the default: none), each straight to its place.
    void FetchAheadOver(int Connections) { FAheadConnections = Connections; }

    // The checksum lists of the install list; none until set (every folder unchecked).
    void SetChecksums(const TCatalogChecksums &Checksums) { FChecksums = Checksums; }
    const TCatalogChecksums &Checksums() const { return FChecksums; }

    // The status text put before the amount copied: " name (I/N)   Size: 5.00 MB   Copied: ".
    static QString XferPreStringOf(const QString &FileName, int I, int N, double SizeMB);

private:
    // One file; an error it cannot get past is shown in a box.
    void CopyFile(const TFtpListItem &Entry, const QString &ServerDir, const QString &LocalDir,
                  const TChecksums *Sums);
    void Fetch(const TFtpListItem &Entry, const QString &ServerDir, const QString &LocalPath,
               const QString &Sha256);
    // The folder's checksum list when the install list names one; false after the box when
    // it cannot be had or is not that one.
    bool FetchSums(const QString &ServerDir, std::optional<TChecksums> &Sums);

    TFtpClient &FClient;
    TInstallerState &FState;
    TInstallerHost &FHost;
    TInstallLog &FLog;
    TCatalogChecksums FChecksums;
    int FAheadConnections = 0;
    std::shared_ptr<TAheadFetches> FAhead; // the run's
};

} // namespace zvo
