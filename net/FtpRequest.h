#pragma once
// One request of the download client on its easy handle, run to its end through the
// session's multi handle (which keeps the control connection between requests): the fixed
// connection settings, what this request needs, the callbacks, and the wait loop. Internal
// to TFtpClient.
#include "FtpSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <curl/curl.h>

#include <exception>
#include <functional>

namespace zvo {

class TFtpRequest {
public:
    TFtpRequest(CURL *easy, const TFtpSettings &settings, const QByteArray &url);
    ~TFtpRequest();
    TFtpRequest(const TFtpRequest &) = delete;
    TFtpRequest &operator=(const TFtpRequest &) = delete;

    void NoBody();
    void PostQuote(const char *command);
    void CustomRequest(const char *command);
    // The size is known already: libcurl neither asks the server for it nor checks it.
    void IgnoreServerSize();
    // Where the data goes; false from the sink fails the request with a write error.
    void WriteTo(std::function<bool(const char *, size_t)> sink);
    // Each piece written is reported to `onWork` with the count so far.
    void ReportWork(std::function<void(qint64)> onWork);
    // `onWait` runs at least every `periodMs` while the request is under way, whether or not
    // anything arrives: connecting, waiting for a reply, transferring.
    void CallWhileWaiting(std::function<void()> onWait, int periodMs);

    // Runs the request through `multi`. `abortRequested` is watched while it runs (it may be
    // set from within `onWork`): the request then ends with CURLE_ABORTED_BY_CALLBACK.
    CURLcode Perform(CURLM *multi, const bool &abortRequested);

    // Raises what a callback raised during the request, if anything did.
    void RethrowCallbackError() const;
    QString ErrorText(CURLcode rc) const;
    long ResponseCode() const;
    // The path of a 257 reply to PWD, as the server's bytes.
    bool HasPwd() const { return FHasPwd; }
    const QByteArray &PwdPath() const { return FPwdPath; }
    // The control connection after the request: CURL_SOCKET_BAD when libcurl closed it.
    curl_socket_t ControlSocket() const { return FControlSocket; }
    long LocalPort() const { return FLocalPort; }

private:
    CURLcode RunToEnd(CURLM *multi);
    int PollTimeoutMs() const;
    bool DataStalled() const;
    void WaitCallbackIfDue();
    bool TooSlow();

    static size_t OnHeader(char *data, size_t size, size_t count, void *self);
    static size_t OnWrite(char *data, size_t size, size_t count, void *self);
    static int OnTransferInfo(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL *FEasy;
    int FReadTimeoutMs;
    int FMinSpeedBytes, FMinSpeedWindowMs;
    QByteArray FUrl, FUser, FPassword;
    char FError[CURL_ERROR_SIZE];
    curl_slist *FPostQuote = nullptr;
    std::function<bool(const char *, size_t)> FSink;
    std::function<void(qint64)> FOnWork;
    std::function<void()> FOnWait;
    int FWaitPeriodMs = 0;
    QElapsedTimer FSinceWait;
    const bool *FAbortRequested = nullptr;
    bool FAborted = false;
    bool FTimedOut = false;
    bool FTooSlow = false;
    QElapsedTimer FSinceData; // runs from the opening of the data transfer, restarts per piece
    QElapsedTimer FWindow;    // the current speed window, from the opening of the transfer
    qint64 FWindowBytes = 0;  // bytes received in it
    qint64 FWork = 0;
    QByteArray FPwdPath;
    bool FHasPwd = false;
    std::exception_ptr FCallbackError;
    curl_socket_t FControlSocket = CURL_SOCKET_BAD;
    long FLocalPort = 0;
};

} // namespace zvo
