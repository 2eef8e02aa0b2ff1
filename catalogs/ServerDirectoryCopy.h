#pragma once
// Copies every file of one server folder into one local folder, one download per file, with
// the file's name, place in the list, size and progress in the status panel. Sub-folders are
// not descended into. A file lost to a dropped connection is fetched once more after a
// reconnection, going on from the bytes already received.
#include <QString>

namespace zvo {

class TFtpClient;
class TInstallerHost;
struct TFtpListItem;
struct TInstallerState;

class TServerDirectoryCopy {
public:
    TServerDirectoryCopy(TFtpClient &IdFTPDL, TInstallerState &State, TInstallerHost &Host);

    // True when every file of the listing was dealt with (a file that fails is shown and
    // passed over); false when Abort stopped the copy. Failures to enter or list ServerDir
    // are raised to the caller.
    bool CopyServerDirectory(const QString &ServerDir, const QString &LocalDir);

    // The status text put before the amount copied: " name (I/N)   Size: 5.00 MB   Copied: ".
    static QString XferPreStringOf(const QString &FileName, int I, int N, double SizeMB);

private:
    // One file; an error it cannot get past is shown in a box.
    void CopyFile(const TFtpListItem &Entry, const QString &ServerDir, const QString &LocalDir);
    void Fetch(const TFtpListItem &Entry, const QString &ServerDir, const QString &LocalPath);

    TFtpClient &FClient;
    TInstallerState &FState;
    TInstallerHost &FHost;
};

} // namespace zvo
