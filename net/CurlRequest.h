#pragma once
// One request of a download client on its easy handle, run to its end through the session's
// multi handle (which keeps the connection between requests): the settings every protocol
// shares, the callbacks, the read time-out and speed floor, and the wait loop. TFtpRequest and
// THttpsRequest add what their protocol needs. Internal to the clients.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <curl/curl.h>

#include <exception>
#include <functional>

namespace zvo {

// How long silence and slowness are borne, and how the connection is kept.
struct TCurlLimits {
    int KeepAliveMs = 0;   // first probe after this much idle time, then this often
    int ReadTimeoutMs = 0; // data that does not come for this long fails the request
    // Fewer than MinSpeedBytes in any MinSpeedWindowMs fails the request.
    int MinSpeedBytes = 0;
    int MinSpeedWindowMs = 0;
    int RecvBufferSize = 0;
};

class TCurlRequest {
public:
    TCurlRequest(CURL *easy, const TCurlLimits &limits, const QByteArray &url);
    virtual ~TCurlRequest() = default;
    TCurlRequest(const TCurlRequest &) = delete;
    TCurlRequest &operator=(const TCurlRequest &) = delete;

    // curl_global_init, once per process.
    static void InitCurlOnce();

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
    long LocalPort() const { return FLocalPort; }

protected:
    CURL *Easy() const { return FEasy; }
    // Milliseconds as the whole seconds curl's options take, rounded up; 0 stays 0 (none).
    static long WholeSeconds(int ms)
    {
        return ms <= 0 ? 0L : static_cast<long>((ms + 999) / 1000);
    }
    // Silence is counted from here, and the speed windows start here.
    void StartDataClock();
    // Silence is counted from the start of the request (connecting, waiting for the answer),
    // not only once data flows.
    void WatchFromStart() { FWatchFromStart = true; }
    // Something came: the silence so far ends.
    void NoteArrival();
    // The connection after the request: CURL_SOCKET_BAD when libcurl closed it.
    curl_socket_t Socket() const { return FSocket; }
    // One header line (an FTP reply line) as it came, line end included; false ends the
    // request with a write error.
    virtual bool HeaderLine(const QByteArray &line) = 0;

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
    TCurlLimits FLimits;
    QByteArray FUrl;
    char FError[CURL_ERROR_SIZE];
    std::function<bool(const char *, size_t)> FSink;
    std::function<void(qint64)> FOnWork;
    std::function<void()> FOnWait;
    int FWaitPeriodMs = 0;
    QElapsedTimer FSinceWait;
    const bool *FAbortRequested = nullptr;
    bool FWatchFromStart = false;
    bool FAborted = false;
    bool FTimedOut = false;
    bool FTooSlow = false;
    QElapsedTimer FSinceData; // runs from the opening of the data transfer, restarts per piece
    QElapsedTimer FWindow;    // the current speed window, from the opening of the transfer
    qint64 FWindowBytes = 0;  // bytes received in it
    qint64 FWork = 0;
    std::exception_ptr FCallbackError;
    curl_socket_t FSocket = CURL_SOCKET_BAD;
    long FLocalPort = 0;
};

} // namespace zvo
