#include "FtpRequest.h"

#include <algorithm>
#include <chrono>
#include <thread>
#ifndef _WIN32
#include <sys/select.h> // fd_set (winsock2.h on Windows, through curl.h)
#endif

namespace zvo {

namespace {

long seconds(int ms)
{
    return ms <= 0 ? 0L : static_cast<long>((ms + 999) / 1000);
}

// The path out of a 257 reply: 257 "/ZVODL" is the current directory ("" is a quote). Bytes
// as the server sent them, so a path in a code page goes back unchanged.
bool parsePwdReply(const QByteArray &line, QByteArray &path)
{
    if (!line.startsWith("257"))
        return false;
    qsizetype i = line.indexOf('"');
    if (i < 0)
        return false;
    QByteArray out;
    for (++i; i < line.size(); ++i) {
        if (line.at(i) != '"') {
            out += line.at(i);
        } else if (i + 1 < line.size() && line.at(i + 1) == '"') {
            out += '"';
            ++i;
        } else {
            path = out;
            return true;
        }
    }
    return false;
}

// 150 or 125: the server opens the data transfer.
bool opensDataTransfer(const QByteArray &line)
{
    return line.startsWith("150") || line.startsWith("125");
}

} // namespace

TFtpRequest::TFtpRequest(CURL *easy, const TFtpSettings &s, const QByteArray &url)
    : FEasy(easy), FReadTimeoutMs(s.ReadTimeoutMs), FMinSpeedBytes(s.MinSpeedBytes),
      FMinSpeedWindowMs(s.MinSpeedWindowMs), FUrl(url), FUser(s.User.toUtf8()),
      FPassword(s.Password.toUtf8())
{
    CURL *h = FEasy;
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, FUrl.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, FUser.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, FPassword.constData());
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    // Explicit TLS on the control connection; data connections stay clear (PROT C).
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_CONTROL));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(h, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_0 | CURL_SSLVERSION_MAX_TLSv1_2));
    // OpenSSL 3 refuses TLS 1.0 and 1.1 at its default security level.
    curl_easy_setopt(h, CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // The connection lives as long as we keep it, not curl's idle default of 118 s.
    curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 365L * 24 * 3600);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, seconds(s.KeepAliveMs));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, seconds(s.KeepAliveMs));
    // Replies to commands; silent data is watched here (DataStalled): curl's low-speed
    // check averages over several seconds and fails that much later.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(s.ReadTimeoutMs));
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(s.RecvBufferSize));
    FError[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FError);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TFtpRequest::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TFtpRequest::OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TFtpRequest::OnTransferInfo);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

TFtpRequest::~TFtpRequest()
{
    curl_slist_free_all(FPostQuote);
}

void TFtpRequest::NoBody()
{
    curl_easy_setopt(FEasy, CURLOPT_NOBODY, 1L);
}

void TFtpRequest::IgnoreServerSize()
{
    curl_easy_setopt(FEasy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
}

void TFtpRequest::PostQuote(const char *command)
{
    FPostQuote = curl_slist_append(FPostQuote, command);
    curl_easy_setopt(FEasy, CURLOPT_POSTQUOTE, FPostQuote);
}

void TFtpRequest::CustomRequest(const char *command)
{
    curl_easy_setopt(FEasy, CURLOPT_CUSTOMREQUEST, command);
}

void TFtpRequest::WriteTo(std::function<bool(const char *, size_t)> sink)
{
    FSink = std::move(sink);
}

void TFtpRequest::ReportWork(std::function<void(qint64)> onWork)
{
    FOnWork = std::move(onWork);
}

void TFtpRequest::CallWhileWaiting(std::function<void()> onWait, int periodMs)
{
    FOnWait = std::move(onWait);
    FWaitPeriodMs = periodMs;
}

void TFtpRequest::WaitCallbackIfDue()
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

CURLcode TFtpRequest::Perform(CURLM *multi, const bool &abortRequested)
{
    FAbortRequested = &abortRequested;
    if (curl_multi_add_handle(multi, FEasy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    const CURLcode rc = RunToEnd(multi);
    // Asked while the handle is still in the multi handle, whose connection it was.
    curl_easy_getinfo(FEasy, CURLINFO_ACTIVESOCKET, &FControlSocket);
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
CURLcode TFtpRequest::RunToEnd(CURLM *multi)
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
int TFtpRequest::PollTimeoutMs() const
{
    // Woken when the wait callback is due, not a whole period after the check.
    const qint64 untilWait = FSinceWait.isValid() ? FWaitPeriodMs - FSinceWait.elapsed() : 0;
    const int longest = FOnWait ? int(std::clamp<qint64>(untilWait, 1, FWaitPeriodMs)) : 1000;
    if (FReadTimeoutMs <= 0 || !FSinceData.isValid())
        return longest;
    const qint64 left = FReadTimeoutMs - FSinceData.elapsed();
    return static_cast<int>(std::clamp<qint64>(left, 1, longest));
}

bool TFtpRequest::DataStalled() const
{
    return FReadTimeoutMs > 0 && FSinceData.isValid() && FSinceData.elapsed() >= FReadTimeoutMs;
}

// Windows one after another from the opening of the transfer; each must bring the floor.
bool TFtpRequest::TooSlow()
{
    if (FMinSpeedBytes <= 0 || FMinSpeedWindowMs <= 0 || !FWindow.isValid()
        || FWindow.elapsed() < FMinSpeedWindowMs)
        return false;
    if (FWindowBytes < FMinSpeedBytes)
        return true;
    FWindow.start();
    FWindowBytes = 0;
    return false;
}

void TFtpRequest::RethrowCallbackError() const
{
    if (FCallbackError)
        std::rethrow_exception(FCallbackError);
}

QString TFtpRequest::ErrorText(CURLcode rc) const
{
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return QStringLiteral("Transfer aborted");
    if (rc == CURLE_OPERATION_TIMEDOUT && FTimedOut)
        return QStringLiteral("Timeout was reached (no data for %1 ms)").arg(FReadTimeoutMs);
    if (rc == CURLE_OPERATION_TIMEDOUT && FTooSlow)
        return QStringLiteral("The server is too slow (less than %1 bytes in %2 ms)")
            .arg(FMinSpeedBytes)
            .arg(FMinSpeedWindowMs);
    const QString general = QString::fromUtf8(curl_easy_strerror(rc));
    const QString detail = QString::fromUtf8(FError).trimmed();
    if (detail.isEmpty() || detail.contains(general))
        return detail.isEmpty() ? general : detail;
    return general + QStringLiteral(" (") + detail + ')';
}

long TFtpRequest::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

size_t TFtpRequest::OnHeader(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<TFtpRequest *>(self);
    const QByteArray line(data, static_cast<qsizetype>(size * count));
    if (parsePwdReply(line, r->FPwdPath))
        r->FHasPwd = true;
    if (opensDataTransfer(line)) {
        r->FSinceData.start();
        r->FWindow.start();
        r->FWindowBytes = 0;
    }
    return size * count;
}

size_t TFtpRequest::OnWrite(char *data, size_t size, size_t count, void *self)
{
    auto *r = static_cast<TFtpRequest *>(self);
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
int TFtpRequest::OnTransferInfo(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *r = static_cast<TFtpRequest *>(self);
    if (*r->FAbortRequested)
        r->FAborted = true;
    else if (r->DataStalled())
        r->FTimedOut = true;
    else if (r->TooSlow())
        r->FTooSlow = true;
    return r->FAborted || r->FTimedOut || r->FTooSlow ? 1 : 0;
}

} // namespace zvo
