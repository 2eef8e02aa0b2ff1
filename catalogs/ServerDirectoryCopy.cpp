#include "ServerDirectoryCopy.h"

#include "FileSystem.h"
#include "FormatSettings.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "WinPath.h"

namespace zvo {

namespace {

// The catalog's "MB": 1024 x 1000 bytes, as the progress handler counts them.
constexpr double kBytesPerMB = 1024000.0;

} // namespace

TServerDirectoryCopy::TServerDirectoryCopy(TFtpClient &IdFTPDL, TInstallerState &State,
                                           TInstallerHost &Host)
    : FClient(IdFTPDL), FState(State), FHost(Host)
{
}

QString TServerDirectoryCopy::XferPreStringOf(const QString &FileName, int I, int N,
                                              double SizeMB)
{
    return " " + ExtractFileName(FileName) + " (" + QString::number(I) + "/" + QString::number(N)
           + ")   " + "Size: " + FormatFloat(QStringLiteral("####0.00\" MB\""), SizeMB)
           + "   Copied: ";
}

bool TServerDirectoryCopy::CopyServerDirectory(const QString &ServerDir, const QString &LocalDir)
{
    const QString local = IncludeTrailingBackslash(LocalDir);
    ForceDirectories(local); // a folder that cannot be made shows with the first file
    FClient.ChangeDir(ServerDir);
    FClient.List();
    FState.CurFileSize = 0;
    QList<TFtpListItem> files;
    for (const TFtpListItem &item : FClient.DirectoryListing())
        if (item.ItemType == TFtpItemType::File)
            files << item;
    const int N = int(files.size());
    for (int I = 1; I <= N; ++I) {
        if (FState.Abort)
            return false;
        const TFtpListItem &E = files.at(I - 1);
        FState.CurFileSize = qMax<qint64>(E.Size, 0) / kBytesPerMB;
        FState.XferPreString = XferPreStringOf(E.FileName, I, N, FState.CurFileSize);
        FHost.SetStatusText(" Downloading: " + E.FileName);
        CopyFile(E, ServerDir, local);
    }
    FHost.SetStatusText(QString());
    return true;
}

void TServerDirectoryCopy::CopyFile(const TFtpListItem &Entry, const QString &ServerDir,
                                    const QString &LocalDir)
{
    try {
        Fetch(Entry, ServerDir, LocalDir + Entry.FileName);
    } catch (const EZVOError &e) {
        ShowMessageDlg("Exception getting catalog\r" + e.Message(), {TMsgDlgBtn::mbOK},
                       TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
    }
}

// A catalog file stays where it lands, so it is forced to disk before it takes its name.
void TServerDirectoryCopy::Fetch(const TFtpListItem &Entry, const QString &ServerDir,
                                 const QString &LocalPath)
{
    TFtpPartialDownload partial; // what a dropped transfer received, for the one repeat
    try {
        FClient.Get(Entry, LocalPath, TFtpDurability::Durable, partial);
        return;
    } catch (const EFtpError &e) {
        if (!e.IsNetworkError())
            throw;
    }
    FClient.Connect();
    // A new connection starts in the login folder: the listing's names belong to ServerDir.
    FClient.ChangeDir(ServerDir);
    FClient.Get(Entry, LocalPath, TFtpDurability::Durable, partial);
}

} // namespace zvo
