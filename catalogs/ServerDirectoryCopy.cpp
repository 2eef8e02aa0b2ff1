#include "ServerDirectoryCopy.h"

#include "AheadFetches.h"
#include "FailureWords.h"
#include "FileSystem.h"
#include "FormatSettings.h"
#include "FtpClient.h"
#include "Helpers.h"
#include "InstallerHost.h"
#include "InputPacer.h"
#include "InstallerState.h"
#include "RunRetry.h"
#include "Sha256.h"
#include "WinPath.h"

namespace zvo {

namespace {

// The catalog's "MB": 1024 x 1000 bytes, as the progress handler counts them.
constexpr double kBytesPerMB = 1024000.0;

} // namespace

TServerDirectoryCopy::TServerDirectoryCopy(TFtpClient &IdFTPDL, TInstallerState &State,
                                           TInstallerHost &Host, TInstallLog &Log)
    : FClient(IdFTPDL), FState(State), FHost(Host), FLog(Log)
{
}

TServerDirectoryCopy::~TServerDirectoryCopy() = default;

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
    QList<TFtpListItem> listing;
    TSourceRetry retry = RunSourceRetry(FClient, FState, FHost, FLog);
    const bool listed = retry.List(ServerDir, listing);
    if (listed)
        FState.Listings.Keep(ServerDir, listing); // the early fetches use it too
    FState.CurFileSize = 0;
    std::optional<TChecksums> sums;
    if (!FetchSums(ServerDir, sums))
        return false;
    if (!listed && !sums) {
        ShowMessageDlg("Exception getting catalog\r" + RunSources(FState, FClient).Name(retry.LastSource())
                           + " lists no folders, and the install list names no checksum list "
                             "of the files of "
                           + ServerDir,
                       {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
        return false;
    }
    // A web server lists nothing: the folder's checksum list names its files then.
    if (!listed)
        for (const QString &name : sums->keys())
            listing << TSourceClient::EntryNamed(name);
    QList<TFtpListItem> files;
    for (const TFtpListItem &item : listing)
        if (item.ItemType == TFtpItemType::File && item.FileName != ChecksumListName)
            files << item;
    // The run's: its connections serve every folder the run copies.
    if (FAheadConnections > 0 && !FAhead)
        FAhead = RunAheadFetches(FState, FClient);
    if (FAhead) {
        FAhead->Drop(); // nothing of the folder before is waited for
        QList<TAheadFile> upcoming;
        for (const TFtpListItem &item : files) {
            const QString sha256 = sums ? sums->value(item.FileName) : QString();
            if (sums && sha256.isEmpty())
                continue; // refused in its turn
            upcoming.append({ServerDir, item.FileName, sha256, local + item.FileName,
                             TDurability::Durable});
        }
        FAhead->SetUpcoming(upcoming, FAheadConnections);
    }
    const int N = int(files.size());
    for (int I = 1; I <= N; ++I) {
        if (FState.Abort)
            return false;
        const TFtpListItem &E = files.at(I - 1);
        FState.CurFileSize = qMax<qint64>(E.Size, 0) / kBytesPerMB;
        FState.XferPreString = XferPreStringOf(E.FileName, I, N, FState.CurFileSize);
        FHost.SetStatusText(" Downloading: " + E.FileName);
        CopyFile(E, ServerDir, local, sums ? &*sums : nullptr);
    }
    FHost.SetStatusText(QString());
    return true;
}

bool TServerDirectoryCopy::FetchSums(const QString &ServerDir, std::optional<TChecksums> &Sums)
{
    const QString listSha256 = FChecksums.ListSha256(ServerDir);
    if (listSha256.isEmpty())
        return true;
    try {
        TSourceRetry retry = RunSourceRetry(FClient, FState, FHost, FLog);
        Sums = FetchChecksumList(retry, ServerDir, FState.TmpDLDir, listSha256);
        return true;
    } catch (const EZVOError &e) {
        if (!FState.Abort) // a transfer the user stopped is no error to tell them about
            ShowMessageDlg("Exception getting catalog\r" + FailureText(e, ChecksumListName),
                           {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
        return false;
    }
}

void TServerDirectoryCopy::CopyFile(const TFtpListItem &Entry, const QString &ServerDir,
                                    const QString &LocalDir, const TChecksums *Sums)
{
    try {
        const QString sha256 = Sums ? Sums->value(Entry.FileName) : QString();
        if (Sums && sha256.isEmpty())
            throw EZVOError(QStringLiteral("%1 is not in the folder's checksum list %2")
                                .arg(Entry.FileName, ChecksumListName));
        Fetch(Entry, ServerDir, LocalDir + Entry.FileName, sha256);
    } catch (const EZVOError &e) {
        if (!FState.Abort) // a transfer the user stopped is no error to tell them about
            ShowMessageDlg("Exception getting catalog\r" + FailureText(e, Entry.FileName),
                           {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
    }
}

// A catalog file stays where it lands, so it is forced to disk before it takes its name.
// A file whose checksum differs never takes its name: the one there before stays.
void TServerDirectoryCopy::Fetch(const TFtpListItem &Entry, const QString &ServerDir,
                                 const QString &LocalPath, const QString &Sha256)
{
    if (FAhead) {
        // Fetched ahead straight to its place, checked as here: nothing more to do.
        if (FAhead->Take(ServerDir, Entry.FileName, LocalPath,
                         [this] { return TInputPacer(FHost, FState).Pace(true); })) {
            LogSourceOf(Entry.FileName, *FAhead, FState, FLog);
            // Checked against Sha256 when there is one; an unchecked folder's file is read.
            FState.Written.Add(LocalPath, Sha256.isEmpty() ? FileSha256Hex(LocalPath) : Sha256);
            return;
        }
        if (FState.Abort)
            return;
        FAhead->StartAfter(ServerDir, Entry.FileName);
    }
    TSourceRetry retry = RunSourceRetry(FClient, FState, FHost, FLog);
    const QString digest = retry.Get(ServerDir, Entry, LocalPath, TDurability::Durable, Sha256);
    LogSourceOf(Entry.FileName, retry, FState, FLog);
    FState.Written.Add(LocalPath, digest);
}

} // namespace zvo
