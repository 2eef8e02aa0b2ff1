#pragma once
// The HTTPS download client: files of a release tree below a base address on any static web
// server, over one connection kept for many requests (HTTP/1.1 keep-alive). The server's
// certificate and name are always checked. In the FTP client's terms, so that both can serve
// one caller: every call blocks, progress comes back through OnWork, a Stop through OnWait
// and Abort, and failures raise EFtpError with the same faults (TSourceRetry's policy holds).
#include "FtpError.h"
#include "PartialDownload.h"
#include "HttpsSettings.h"
#include "SaveFile.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zvo {

class THttpsRequest;

class THttpsClient {
public:
    explicit THttpsClient(THttpsSettings settings);
    ~THttpsClient();
    THttpsClient(const THttpsClient &) = delete;
    THttpsClient &operator=(const THttpsClient &) = delete;

    const THttpsSettings &Settings() const { return FSettings; }

    // Downloads BaseUrl + relativePath ("Docs/Docs.zip": "/"-separated names, sent
    // percent-encoded as UTF-8; "..", "." and empty names are refused) into a new file beside
    // localPath, which takes localPath's name only once complete; on failure or abort
    // localPath is untouched. Returns the file's SHA-256 (lower-case hex), taken while it was
    // written. With `expectedSha256` a file whose digest differs is removed and the call
    // raises (Damaged). With `knownSize` >= 0 a shorter file counts as cut off, a longer one
    // as changed.
    //
    // What a failed transfer received stays in `partial`, and the next Get of the same local
    // path with it asks for the rest (a range from a few bytes before the end of the kept
    // part: those must come again unchanged). A file changed on the server since drops the
    // kept bytes and raises Changed, so a repeat starts afresh; a server without ranges sends
    // the whole file again.
    QString Get(const QString &relativePath, const QString &localPath, TDurability durability,
                TPartialDownload &partial, const QString &expectedSha256 = QString(),
                qint64 knownSize = -1);
    // The same for a download not tried again.
    QString Get(const QString &relativePath, const QString &localPath,
                TDurability durability = TDurability::Temporary,
                const QString &expectedSha256 = QString(), qint64 knownSize = -1);

    // Stops the transfer in progress (it then raises); no effect between transfers.
    void Abort();
    // Closes the kept connection; the next Get opens a new one.
    void Disconnect();

    // Bytes of the current download so far (the kept ones included), after each piece.
    std::function<void(qint64 workCount)> OnWork;
    // Called at least every WaitCallbackPeriodMs while a request waits or transfers; Abort may
    // be called from it.
    std::function<void()> OnWait;
    static constexpr int WaitCallbackPeriodMs = 40;

    // Connections opened so far: one for many requests while the server keeps it.
    long ConnectionsMade() const { return FConnectionsMade; }

private:
    QString GetInto(const QString &relativePath, const QString &localPath,
                    TDurability durability, TPartialDownload *partial,
                    const QString &expectedSha256, qint64 knownSize);
    // One request into `file`; raises when it did not bring the whole file.
    void Retrieve(const QByteArray &url, const QString &relativePath, const QString &localPath,
                  TFtpDownloadFile &file, QByteArray &validator);
    QByteArray UrlOf(const QString &relativePath) const;
    // Runs one request with the client marked busy; a CURLcode.
    int Run(THttpsRequest &request);
    void OpenSession();
    void CloseSession();

    THttpsSettings FSettings;
    // CURL* and CURLM*: the multi handle keeps the connection between requests, each of which
    // runs on the easy handle.
    void *FEasy = nullptr;
    void *FMulti = nullptr;
    bool FBusy = false;
    bool FAbortRequested = false;
    long FConnectionsMade = 0;
};

} // namespace zvo
