#include "CurlRequest.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#ifndef _WIN32
#include <sys/select.h> // fd_set (winsock2.h on Windows, through curl.h)
#endif

namespace zvo {

TCurlRequest::TCurlRequest(CURL *easy, const TCurlLimits &limits, const QByteArray &url)
    : FEasy(easy), FLimits(limits), FUrl(url)
{
    CURL *h = FEasy;
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, FUrl.constData());
    // Straight to the server: a proxy from the environment is not ours to use.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // The connection lives as long as we keep it, not curl's idle default of 118 s.
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 365L * 24 * 3600);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, WholeSeconds(limits.KeepAliveMs));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, WholeSeconds(limits.KeepAliveMs));
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(limits.RecvBufferSize));
    FError[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FError);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TCurlRequest::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TCurlRequest::OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TCurlRequest::OnTransferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

void TCurlRequest::InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void TCurlRequest::WriteTo(std::function<bool(const char *, size_t)> sink)
{
    FSink = std::move(sink);
}

void TCurlRequest::ReportWork(std::function<void(qint64)> onWork)
{
    FOnWork = std::move(onWork);
}

void TCurlRequest::CallWhileWaiting(std::function<void()> onWait, int periodMs)
{
    FOnWait = std::move(onWait);
    FWaitPeriodMs = periodMs;
}

void TCurlRequest::StartDataClock()
{
    FSinceData.start();
    FWindow.start();
    FWindowBytes = 0;
}

void TCurlRequest::NoteArrival()
{
    if (FSinceData.isValid())
        FSinceData.start();
}

void TCurlRequest::WaitCallbackIfDue()
{
    if (!FOnWait || FCallbackError || (FSinceWait.isValid() && FSinceWait.elapsed() < FWaitPeriodMs))
        return;
    FSinceWait.start();
    try {
        FOnWait();
    } catch (...) {
        // Ends the request at its next round, as an abort; raised afterwards.
        FCallbackError = std::current_exception();
        FAborted = true;
    }
}

CURLcode TCurlRequest::Perform(CURLM *multi, const bool &abortRequested)
{
    FAbortRequested = &abortRequested;
    if (FWatchFromStart)
        StartDataClock();
    if (curl_multi_add_handle(multi, FEasy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    const CURLcode rc = RunToEnd(multi);
    // Asked while the handle is still in the multi handle, whose connection it was.
    curl_easy_getinfo(FEasy, CURLINFO_ACTIVESOCKET, &FSocket);
    curl_easy_getinfo(FEasy, CURLINFO_LOCAL_PORT, &FLocalPort);
    curl_multi_remove_handle(multi, FEasy);
    if (FTimedOut || FTooSlow)
        return CURLE_OPERATION_TIMEDOUT;
    return FAborted ? CURLE_ABORTED_BY_CALLBACK : rc;
}

// curl_easy_perform would wait in curl's own poll, and libcurl 7.88 has a race there: when
// the reply to EPSV is already in at its first look, it does not start the data connection
// and leaves no socket to wait on, so the poll sleeps its full second. Here a round with
// nothing to wait on is followed at once by another perform, which goes on with it.
CURLcode TCurlRequest::RunToEnd(CURLM *multi)
{
    int running = 1;
    int emptyRounds = 0;
    for (;;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        if (running == 0)
            break;
        WaitCallbackIfDue();
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        int maxFd = -1;
        curl_multi_fdset(multi, &readSet, &writeSet, &errorSet, &maxFd);
        if (maxFd < 0) {
            if (++emptyRounds > 2) // not a busy loop when curl has nothing for a while
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        emptyRounds = 0;
        curl_multi_poll(multi, nullptr, 0, PollTimeoutMs(), nullptr);
    }
    CURLcode rc = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == FEasy)
            rc = msg->data.result;
    return rc;
}

// At most a second, or the wait callback's period (curl shortens it for its own timers),
// and no later than the moment the data would count as stalled.
int TCurlRequest::PollTimeoutMs() const
{
    // Woken when the wait callback is due, not a whole period after the check.
    const qint64 untilWait = FSinceWait.isValid() ? FWaitPeriodMs - FSinceWait.elapsed() : 0;
    const int longest = FOnWait ? int(std::clamp<qint64>(untilWait, 1, FWaitPeriodMs)) : 1000;
    if (FLimits.ReadTimeoutMs <= 0 || !FSinceData.isValid())
        return longest;
    const qint64 left = FLimits.ReadTimeoutMs - FSinceData.elapsed();
    return static_cast<int>(std::clamp<qint64>(left, 1, longest));
}

bool TCurlRequest::DataStalled() const
{
    return FLimits.ReadTimeoutMs > 0 && FSinceData.isValid()
           && FSinceData.elapsed() >= FLimits.ReadTimeoutMs;
}

// Windows one after another from the opening of the transfer; each must bring the floor.
bool TCurlRequest::TooSlow()
{
    if (FLimits.MinSpeedBytes <= 0 || FLimits.MinSpeedWindowMs <= 0 || !FWindow.isValid()
        || FWindow.elapsed() < FLimits.MinSpeedWindowMs)
        return false;
    if (FWindowBytes < FLimits.MinSpeedBytes)
        return true;
    FWindow.start();
    FWindowBytes = 0;
    return false;
}

void TCurlRequest::RethrowCallbackError() const
{
    if (FCallbackError)
        std::rethrow_exception(FCallbackError);
}

QString TCurlRequest::ErrorText(CURLcode rc) const
{
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return QStringLiteral("Transfer aborted");
    if (rc == CURLE_OPERATION_TIMEDOUT && FTimedOut)
        return QStringLiteral("Timeout was reached (no data for %1 ms)").arg(FLimits.ReadTimeoutMs);
    if (rc == CURLE_OPERATION_TIMEDOUT && FTooSlow)
        return QStringLiteral("The server is too slow (less than %1 bytes in %2 ms)")
            .arg(FLimits.MinSpeedBytes)
            .arg(FLimits.MinSpeedWindowMs);
    const QString general = QString::fromUtf8(curl_easy_strerror(rc));
    const QString detail = QString::fromUtf8(FError).trimmed();
    if (detail.isEmpty() || detail.contains(general))
        return detail.isEmpty() ? general : detail;
    return general + QStringLiteral(" (") + detail + ')';
}

long TCurlRequest::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

size_t TCurlRequest::OnHeader(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<TCurlRequest *>(self);
    const size_t bytes = size * count;
    try {
        return r->HeaderLine(QByteArray(data, static_cast<qsizetype>(bytes))) ? bytes : 0;
    } catch (...) {
        r->FCallbackError = std::current_exception();
        return 0;
    }
}

size_t TCurlRequest::OnWrite(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<TCurlRequest *>(self);
    const size_t bytes = size * count;
    if (!r->FSink)
        return bytes; // header-like lines of a size probe
    r->FSinceData.start();
    r->FWindowBytes += static_cast<qint64>(bytes);
    try {
        if (!r->FSink(data, bytes))
            return 0;
        if (r->FOnWork) {
            r->FWork += static_cast<qint64>(bytes);
            r->FOnWork(r->FWork);
        }
    } catch (...) {
        r->FCallbackError = std::current_exception();
        return 0;
    }
    if (*r->FAbortRequested) {
        r->FAborted = true;
        return 0;
    }
    return bytes;
}

// Called on every round of the transfer, also while nothing arrives.
int TCurlRequest::OnTransferInfo(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *r = static_cast<TCurlRequest *>(self);
    if (*r->FAbortRequested)
        r->FAborted = true;
    else if (r->DataStalled())
        r->FTimedOut = true;
    else if (r->TooSlow())
        r->FTooSlow = true;
    return r->FAborted || r->FTimedOut || r->FTooSlow ? 1 : 0;
}

} // namespace zvo
