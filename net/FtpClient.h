#pragma once
// The download client: FTP with explicit TLS on the control connection (passive, binary,
// clear data connections), one control connection kept for many transfers. Every call
// blocks; progress and the end of the connection come back through OnWork and
// OnDisconnected. Failures raise EFtpError.
//
// Names and paths given as text go to the server as UTF-8. An entry of a listing goes back
// as the bytes the server listed it with (TFtpListItem::RawName), whatever its code page:
// pass the entry itself to ChangeDir, Size and Get.
#include "FtpDownloadFile.h"
#include "FtpError.h"
#include "FtpListing.h"
#include "FtpSettings.h"
#include "PartialDownload.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace zvo {

class TFtpRequest;

class TFtpClient {
public:
    explicit TFtpClient(TFtpSettings settings = TFtpSettings());
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    const TFtpSettings &Settings() const { return FSettings; }
    // Takes effect at the next Connect.
    void SetSettings(const TFtpSettings &settings) { FSettings = settings; }

    // Connects, secures the control connection and logs in; raises when any of it fails.
    void Connect();
    // True while the control connection is open. Looks at the connection itself, so a
    // connection the server has closed reads false (and OnDisconnected fires then).
    bool Connected();
    // Absolute ("/ZVODL/") or relative to the current directory; raises when refused.
    void ChangeDir(const QString &path);
    // Into a folder of the last listing.
    void ChangeDir(const TFtpListItem &entry);
    // The server's own answer to PWD, e.g. "/ZVODL".
    QString RetrieveCurrentDir();
    // Lists the current directory into DirectoryListing(). A symbolic link is listed as
    // what it leads to, a file with the size SIZE reports or a folder; a link that leads
    // nowhere stays Other.
    void List();
    const QList<TFtpListItem> &DirectoryListing() const { return FListing.Items; }
    // Entries of the last listing left out for unsafe names ("../x", "a/b").
    const QStringList &RefusedNames() const { return FListing.RefusedNames; }
    // The file's size in bytes as the server reports it (SIZE).
    qint64 Size(const QString &fileName);
    qint64 Size(const TFtpListItem &entry);
    // Downloads into a new file beside localPath and puts it in place of localPath only
    // once the transfer is complete; on failure or abort localPath is untouched. See
    // TDurability for when the file is forced to disk first. Returns the file's SHA-256
    // (lower-case hex), taken while it was written. With `expectedSha256` (hex, either case)
    // a file whose digest differs is removed before it takes its name, and the call raises
    // an error that names the checksum.
    QString Get(const QString &remoteName, const QString &localPath,
                TDurability durability = TDurability::Temporary);
    QString Get(const TFtpListItem &entry, const QString &localPath,
                TDurability durability = TDurability::Temporary,
                const QString &expectedSha256 = QString());
    // The same, for a download that may be tried again: what a failed transfer received
    // stays in `partial`, and the next Get of the same local path with it asks the server
    // to go on from there (REST). The last bytes received are fetched again and must match,
    // or the file on the server has changed and the partial file is dropped. A server that
    // cannot resume sends the whole file again. The file takes its name only when complete.
    // A wrong checksum drops the partial file too: those bytes are not worth going on from.
    QString Get(const TFtpListItem &entry, const QString &localPath, TDurability durability,
                TPartialDownload &partial, const QString &expectedSha256 = QString());
    // Whether Get takes the SHA-256 of what it writes (on by default). Off only to measure
    // what it costs: Get then returns an empty digest unless it is given one to check.
    void SetTakeSha256(bool on) { FTakeSha256 = on; }

    // Stops the transfer in progress (it then raises); no effect between transfers. The
    // stopped transfer takes the connection with it: Connected() is false afterwards and
    // every call but Connect raises "Not connected", so whoever goes on connects first.
    void Abort();
    // Closes the connection (QUIT); OnDisconnected fires when one was open.
    void Disconnect();

    // Bytes of the current download so far, after each piece that arrived.
    std::function<void(qint64 workCount)> OnWork;
    // The control connection is gone: closed by us, by the server, or by a failure.
    std::function<void()> OnDisconnected;
    // Called at least every WaitCallbackPeriodMs while any request waits or transfers, so a
    // caller can take input (a Stop) however slow the server is; Abort may be called from it.
    std::function<void()> OnWait;
    static constexpr int WaitCallbackPeriodMs = 40;

    // Local port of the control connection, 0 when not connected.
    long ControlPort() const { return FControlPort; }

private:
    QByteArray UrlOf(const QByteArray &serverPath) const;
    QByteArray ResolvePath(const QByteArray &path, bool directory) const;
    // With askPwd the server's own name of the folder is asked for too (PWD).
    void ChangeDirTo(const QByteArray &path, bool askPwd);
    qint64 SizeOf(const QByteArray &path);
    // `knownSize` (bytes, -1 unknown): the listing's size, checked here instead of asking
    // the server for it before the transfer.
    QString GetFrom(const QByteArray &path, const QString &localPath, TDurability durability,
                    TPartialDownload *partial = nullptr,
                    const QString &expectedSha256 = QString(), qint64 knownSize = -1);
    // A CURLcode.
    int Retrieve(const QByteArray &path, TFtpDownloadFile &file, bool &seamDiffers,
                 QString &error, qint64 knownSize);
    // One listing request; false when the server does not know `command` (MLSD).
    bool ListWith(const char *command);
    void ResolveLinks();
    void RequireIdleConnection();
    bool ConnectionAlive() const;
    void NoteControlSocket(const TFtpRequest &request);
    void CheckConnectionAfter(const TFtpRequest &request, bool failed);
    void ConnectionLost();
    void ReconnectInPlace();
    void CloseSession(bool dead);

    TFtpSettings FSettings;
    // CURL* and CURLM*: the multi handle keeps the control connection between requests,
    // each of which runs on the easy handle.
    void *FEasy = nullptr;
    void *FMulti = nullptr;
    qintptr FControlSocket = -1; // of the control connection, -1 when there is none
    bool FConnected = false;
    bool FBusy = false;
    bool FAbortRequested = false;
    bool FNoMlsd = false;
    bool FTakeSha256 = true;
    long FControlPort = 0;
    QByteArray FCurrentDir = "/"; // the server's bytes, with trailing "/"
    QByteArray FPwdReply;
    TFtpListing FListing;
};

} // namespace zvo
