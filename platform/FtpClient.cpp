/*
 * Runs an FTP session through one libcurl easy handle that the client keeps between calls, so each
 * request reuses the same logged-in control connection. Each public request first checks that the
 * client is idle, connected and that the socket still looks open. It then builds a TTransfer,
 * which resets the handle, applies the fixed settings and the request's own options, and performs
 * the request, blocking. Afterwards the socket is inspected again; a lost connection closes the
 * handle and fires OnDisconnected once. The current directory is tracked locally with a trailing
 * slash and turned into absolute URLs, while FBusy, set only inside Perform, refuses overlapping
 * calls and lets Abort take effect.
 */
#include "FtpClient.h"

#include "FileSystem.h"

#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

namespace zvo {

namespace {

// A listing bigger than this is no directory of ours; it is refused rather than held.
constexpr qsizetype kMaxListingBytes = 64 * 1024 * 1024;

CURL *handleOf(void *p)
{
    return static_cast<CURL *>(p);
}

// Rounds up to whole seconds: 1500 ms gives 2 and 1 ms gives 1, while zero or a negative value
// gives 0.
long seconds(int ms)
{
    return ms <= 0 ? 0L : static_cast<long>((ms + 999) / 1000);
}

// The path out of a 257 reply: 257 "/ZVODL" is the current directory ("" is a quote).
bool parsePwdReply(const QString &line, QString &path)
{
    if (!line.startsWith(QLatin1String("257")))
        return false;
    // The path runs from just after the first quote to the next lone quote, and a doubled quote
    // stands for one, so 257 "/a""b" yields /a"b.
    qsizetype i = line.indexOf('"');
    if (i < 0)
        return false;
    QString out;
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
    // Without a closing quote the reply is not taken and path keeps its old value.
    return false;
}

bool hasControlCharacters(const QString &s)
{
    // Characters below 32 and DEL are refused, so no CR, LF or other control byte ever reaches a
    // request URL.
    for (const QChar c : s)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

// Host names and addresses only: nothing that could change the meaning of the URL.
bool validHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    // isLetterOrNumber also accepts non-ASCII letters; ':' lets IPv6 addresses through, and UrlOf
    // then wraps them in brackets.
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == '.' || c == '-' || c == ':' || c == '_'))
            return false;
    return true;
}

void initCurlOnce()
{
    static std::once_flag once;
    // call_once runs curl_global_init a single time for the process, whichever client is
    // constructed first and from whatever thread.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// One request on the client's easy handle: the fixed connection settings, what this request
// needs, and the callbacks. C callbacks must not let exceptions through curl; they are kept
// and raised again after the request.
class TFtpClient::TTransfer {
public:
    TTransfer(TFtpClient &client, const QString &url) : FClient(client)
    {
        CURL *h = handleOf(client.FCurl);
        // Clears every option left by the previous request (NOBODY, CUSTOMREQUEST, POSTQUOTE,
        // callbacks) but keeps the handle's open connection, so each request starts from the fixed
        // settings below.
        curl_easy_reset(h);
        const TFtpSettings &s = client.FSettings;
        FUrl = url.toUtf8();
        FUser = s.User.toUtf8();
        FPassword = s.Password.toUtf8();
        curl_easy_setopt(h, CURLOPT_URL, FUrl.constData());
        // Only the ftp scheme is accepted, so a URL naming any other protocol fails instead of
        // being followed.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USERNAME, FUser.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, FPassword.constData());
        // An empty proxy string stops curl from taking a proxy from environment variables.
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
        // curl sends a single CWD to the whole folder path and then names the file, instead of one
        // CWD per path segment.
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
        // The connection lives as long as we keep it, not curl's idle default of 118 s.
        curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, 365L * 24 * 3600);
        curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, seconds(s.KeepAliveMs));
        curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, seconds(s.KeepAliveMs));
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(s.ReadTimeoutMs));
        // With a limit of 1 byte per second, a data connection that delivers nothing for the read
        // timeout is aborted, just like a silent control connection.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds(s.ReadTimeoutMs));
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(s.RecvBufferSize));
        // Cleared so that ErrorText reports only what this request wrote.
        FError[0] = '\0';
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, FError);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TTransfer::OnWrite);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    }

    // curl reads the post-quote list while the request runs, so the list is freed only here, after
    // Perform has returned.
    ~TTransfer() { curl_slist_free_all(FPostQuote); }

    void NoBody() { curl_easy_setopt(handleOf(FClient.FCurl), CURLOPT_NOBODY, 1L); }

    // Commands sent on the control connection after the request; ChangeDir uses this to ask PWD
    // once curl has changed folder.
    void PostQuote(const char *command)
    {
        FPostQuote = curl_slist_append(FPostQuote, command);
        curl_easy_setopt(handleOf(FClient.FCurl), CURLOPT_POSTQUOTE, FPostQuote);
    }

    void CustomRequest(const char *command)
    {
        curl_easy_setopt(handleOf(FClient.FCurl), CURLOPT_CUSTOMREQUEST, command);
    }

    // Where the data goes; false from the sink fails the request with a write error.
    void WriteTo(std::function<bool(const char *, size_t)> sink) { FSink = std::move(sink); }

    // Each piece written is reported through OnWork; an abort asked for there stops the
    // transfer before the next piece.
    void WithProgress() { FReportWork = true; }

    CURLcode Perform()
    {
        // FBusy makes Abort and the idle checks see a transfer in progress. Clearing
        // FAbortRequested before and after the request means an abort asked for between transfers
        // never stops the next one.
        FClient.FBusy = true;
        FClient.FAbortRequested = false;
        const CURLcode rc = curl_easy_perform(handleOf(FClient.FCurl));
        FClient.FBusy = false;
        FClient.FAbortRequested = false;
        // A zero return from OnWrite makes curl report a write error; this turns the abort case
        // back into CURLE_ABORTED_BY_CALLBACK, so ErrorText says "Transfer aborted".
        return FAborted ? CURLE_ABORTED_BY_CALLBACK : rc;
    }

    // Raises what a callback raised during the request, if anything did.
    void RethrowCallbackError() const
    {
        if (FCallbackError)
            std::rethrow_exception(FCallbackError);
    }

    QString ErrorText(CURLcode rc) const
    {
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return QStringLiteral("Transfer aborted");
        const QString general = QString::fromUtf8(curl_easy_strerror(rc));
        const QString detail = QString::fromUtf8(FError).trimmed();
        // With the general text "Timeout was reached" and a detail that does not contain it, the
        // result is "Timeout was reached (detail)"; a detail that already contains the general
        // text is returned alone.
        if (detail.isEmpty() || detail.contains(general))
            return detail.isEmpty() ? general : detail;
        return general + QStringLiteral(" (") + detail + ')';
    }

    long ResponseCode() const
    {
        long code = 0;
        curl_easy_getinfo(handleOf(FClient.FCurl), CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    const QString &PwdPath() const { return FPwdPath; }
    bool HasPwd() const { return FHasPwd; }

private:
    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TTransfer *>(self);
        // Each call carries one server reply line; returning its full length tells curl that all
        // of it was taken.
        const QString line = QString::fromUtf8(data, static_cast<qsizetype>(size * count));
        if (parsePwdReply(line, t->FPwdPath))
            t->FHasPwd = true;
        return size * count;
    }

    static size_t OnWrite(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TTransfer *>(self);
        const size_t bytes = size * count;
        if (!t->FSink)
            return bytes; // header-like lines of a size probe
        try {
            // Returning 0 makes curl stop the request with CURLE_WRITE_ERROR; ListWith and Get
            // turn that into their own messages.
            if (!t->FSink(data, bytes))
                return 0;
            if (t->FReportWork) {
                t->FWork += static_cast<qint64>(bytes);
                if (t->FClient.OnWork)
                    t->FClient.OnWork(t->FWork);
            }
        } catch (...) {
            // Exceptions from the sink or from OnWork are stored instead of crossing curl's C
            // code; Get raises them after the connection check.
            t->FCallbackError = std::current_exception();
            return 0;
        }
        // The abort flag is checked only after the piece has been written and counted, so the
        // bytes reported through OnWork are all on disk.
        if (t->FClient.FAbortRequested) {
            t->FAborted = true;
            return 0;
        }
        return bytes;
    }

    TFtpClient &FClient;
    QByteArray FUrl, FUser, FPassword;
    char FError[CURL_ERROR_SIZE];
    curl_slist *FPostQuote = nullptr;
    std::function<bool(const char *, size_t)> FSink;
    bool FReportWork = false;
    bool FAborted = false;
    qint64 FWork = 0;
    QString FPwdPath;
    bool FHasPwd = false;
    std::exception_ptr FCallbackError;
};

TFtpClient::TFtpClient(TFtpSettings settings) : FSettings(std::move(settings))
{
    initCurlOnce();
}

TFtpClient::~TFtpClient()
{
    OnDisconnected = nullptr; // whoever listened may be gone already
    OnWork = nullptr;
    // Disconnect raises while a transfer runs, which must not escape a destructor, so in that case
    // the handle is left untouched.
    if (!FBusy)
        Disconnect();
}

QString TFtpClient::UrlOf(const QString &serverPath) const
{
    const QString host = FSettings.Host.contains(':') ? '[' + FSettings.Host + ']' : FSettings.Host;
    QString url = QStringLiteral("ftp://%1:%2/").arg(host).arg(FSettings.Port);
    if (serverPath.isEmpty())
        return url; // log in only, no change of folder
    // "%2F" makes the path absolute rather than relative to the login folder.
    return url + QStringLiteral("%2F")
         + QString::fromLatin1(QUrl::toPercentEncoding(serverPath.mid(1), "/"));
}

QString TFtpClient::ResolvePath(const QString &path, bool directory) const
{
    if (hasControlCharacters(path))
        throw EFtpError(QStringLiteral("Invalid server path: %1").arg(path));
    // Relative names are joined to FCurrentDir, which keeps its trailing slash: "sub" in "/ZVODL/"
    // gives "/ZVODL/sub".
    QString full = path.startsWith('/') ? path : FCurrentDir + path;
    // A trailing "/" makes curl treat the last segment as a folder to enter rather than a file.
    if (directory && !full.endsWith('/'))
        full += '/';
    return full;
}

bool TFtpClient::ConnectionAlive() const
{
    curl_socket_t s = CURL_SOCKET_BAD;
    if (!FCurl || curl_easy_getinfo(handleOf(FCurl), CURLINFO_ACTIVESOCKET, &s) != CURLE_OK
        || s == CURL_SOCKET_BAD)
        return false;
    pollfd p{s, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    // Nothing readable on the control socket means the connection is still open; an interrupted
    // poll is also read as alive.
    if (ready == 0)
        return true;
    if (ready < 0)
        return errno == EINTR;
    // Between requests the server has nothing to say: end of stream, a reset, or words
    // nobody asked for (a 421 before it hangs up) all mean the connection is over.
    char c;
    const ssize_t n = recv(s, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    // Only "readable but no data yet" counts as alive; end of stream (0), a byte of data or any
    // other error counts as closed.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void TFtpClient::CloseHandle(bool dead)
{
    if (!FCurl)
        return;
    curl_socket_t s = CURL_SOCKET_BAD;
    if (dead && curl_easy_getinfo(handleOf(FCurl), CURLINFO_ACTIVESOCKET, &s) == CURLE_OK
        && s != CURL_SOCKET_BAD)
        shutdown(s, SHUT_RDWR); // so the clean-up's QUIT cannot wait on a silent server
    curl_easy_cleanup(handleOf(FCurl));
    FCurl = nullptr;
    FControlPort = 0;
}

void TFtpClient::ConnectionLost()
{
    CloseHandle(true);
    // OnDisconnected fires only when the connection goes from connected to lost, so repeated
    // losses report once.
    const bool was = FConnected;
    FConnected = false;
    if (was && OnDisconnected)
        OnDisconnected();
}

void TFtpClient::CheckConnectionAfter(bool transferFailed)
{
    curl_socket_t s = CURL_SOCKET_BAD;
    curl_easy_getinfo(handleOf(FCurl), CURLINFO_ACTIVESOCKET, &s);
    // No active socket after a request means curl dropped the connection itself. A failed request
    // also gets a liveness probe, because the server may have closed the connection along with the
    // error.
    if (s == CURL_SOCKET_BAD || (transferFailed && !ConnectionAlive())) {
        ConnectionLost();
        return;
    }
    // Recording the local port after each request lets ControlPort show whether the same
    // connection was reused.
    curl_easy_getinfo(handleOf(FCurl), CURLINFO_LOCAL_PORT, &FControlPort);
}

void TFtpClient::RequireIdleConnection()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    if (!FConnected)
        throw EFtpError(QStringLiteral("Not connected"));
    if (!ConnectionAlive()) {
        ConnectionLost();
        throw EFtpError(QStringLiteral("Connection closed by the server"), CURLE_RECV_ERROR);
    }
}

void TFtpClient::Connect()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    if (Connected())
        return;
    if (!validHost(FSettings.Host))
        throw EFtpError(QStringLiteral("Invalid server name: %1").arg(FSettings.Host));
    // Any handle left from an earlier lost connection is shut down as dead before the new one is
    // created.
    CloseHandle(true);
    FCurl = curl_easy_init();
    if (!FCurl)
        throw EFtpError(QStringLiteral("Cannot create the FTP session"));
    // A new connection tries MLSD again, even if an earlier server refused it.
    FNoMlsd = false;
    FCurrentDir = QStringLiteral("/");
    TTransfer t(*this, UrlOf(QString()));
    t.NoBody();
    const CURLcode rc = t.Perform();
    if (rc != CURLE_OK) {
        const QString message = t.ErrorText(rc);
        CloseHandle(true);
        throw EFtpError(message, rc);
    }
    FConnected = true;
    curl_easy_getinfo(handleOf(FCurl), CURLINFO_LOCAL_PORT, &FControlPort);
    // When the login replies included a 257 answer, its path becomes the current directory;
    // otherwise it stays "/".
    if (t.HasPwd())
        FCurrentDir = t.PwdPath().endsWith('/') ? t.PwdPath() : t.PwdPath() + '/';
}

bool TFtpClient::Connected()
{
    // This check runs only between transfers, because during one the server's replies would make
    // the socket look readable.
    if (FConnected && !FBusy && !ConnectionAlive())
        ConnectionLost();
    return FConnected;
}

void TFtpClient::ChangeDir(const QString &path)
{
    RequireIdleConnection();
    const QString target = ResolvePath(path, true);
    TTransfer t(*this, UrlOf(target));
    t.NoBody();
    t.PostQuote("PWD");
    const CURLcode rc = t.Perform();
    CheckConnectionAfter(rc != CURLE_OK);
    if (rc != CURLE_OK)
        throw EFtpError(t.ErrorText(rc), rc);
    // The server's PWD answer is recorded in place of the requested path; without a 257 reply, the
    // requested path is used.
    FPwdReply = t.HasPwd() ? t.PwdPath() : target;
    FCurrentDir = FPwdReply.endsWith('/') ? FPwdReply : FPwdReply + '/';
}

QString TFtpClient::RetrieveCurrentDir()
{
    // Entering the current directory again confirms it still exists and fetches a fresh PWD
    // answer.
    ChangeDir(FCurrentDir);
    return FPwdReply;
}

void TFtpClient::List()
{
    RequireIdleConnection();
    if (!FNoMlsd && ListWith("MLSD"))
        return;
    ListWith(nullptr); // LIST
}

bool TFtpClient::ListWith(const char *command)
{
    QByteArray raw;
    TTransfer t(*this, UrlOf(FCurrentDir));
    if (command)
        t.CustomRequest(command);
    t.WriteTo([&raw](const char *data, size_t n) {
        // Past kMaxListingBytes the sink refuses the piece, so the request ends with a write error
        // and "Directory listing too large".
        if (raw.size() + static_cast<qsizetype>(n) > kMaxListingBytes)
            return false;
        raw.append(data, static_cast<qsizetype>(n));
        return true;
    });
    const CURLcode rc = t.Perform();
    // 500-504: the server does not know MLSD, and LIST takes over from now on.
    if (command && rc != CURLE_OK && t.ResponseCode() >= 500 && t.ResponseCode() <= 504
        && ConnectionAlive()) {
        FNoMlsd = true;
        return false;
    }
    CheckConnectionAfter(rc != CURLE_OK);
    if (rc == CURLE_WRITE_ERROR)
        throw EFtpError(QStringLiteral("Directory listing too large"), rc);
    if (rc != CURLE_OK)
        throw EFtpError(t.ErrorText(rc), rc);
    FListing = ParseListing(raw, command != nullptr);
    return true;
}

qint64 TFtpClient::Size(const QString &fileName)
{
    RequireIdleConnection();
    TTransfer t(*this, UrlOf(ResolvePath(fileName, false)));
    t.NoBody();
    const CURLcode rc = t.Perform();
    CheckConnectionAfter(rc != CURLE_OK);
    if (rc != CURLE_OK)
        throw EFtpError(t.ErrorText(rc), rc);
    curl_off_t size = -1;
    // With NOBODY on a file URL, curl asks for the size; -1 means the server reported none.
    curl_easy_getinfo(handleOf(FCurl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size < 0)
        throw EFtpError(QStringLiteral("The server did not report the size of %1").arg(fileName));
    return static_cast<qint64>(size);
}

void TFtpClient::Get(const QString &remoteName, const QString &localPath)
{
    RequireIdleConnection();
    const QString url = UrlOf(ResolvePath(remoteName, false));
    const QString host = HostPath(localPath);
    // An empty result from HostPath means localPath cannot be mapped to a host file.
    if (host.isEmpty())
        throw EFtpError(QStringLiteral("Invalid local path: %1").arg(localPath));
    QSaveFile file(host);
    if (!file.open(QIODevice::WriteOnly))
        throw EFtpError(QStringLiteral("Cannot create %1: %2").arg(localPath, file.errorString()));
    TTransfer t(*this, url);
    t.WriteTo([&file](const char *data, size_t n) {
        return file.write(data, static_cast<qint64>(n)) == static_cast<qint64>(n);
    });
    t.WithProgress();
    const CURLcode rc = t.Perform();
    // cancelWriting discards the partial temporary file, so localPath keeps its old content.
    if (rc != CURLE_OK)
        file.cancelWriting();
    CheckConnectionAfter(rc != CURLE_OK);
    // Raised after the connection check so connection state is current. It comes before the
    // write-error check because a callback exception also ends the request with CURLE_WRITE_ERROR.
    t.RethrowCallbackError();
    if (rc == CURLE_WRITE_ERROR)
        throw EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, file.errorString()), rc);
    if (rc != CURLE_OK)
        throw EFtpError(t.ErrorText(rc), rc);
    if (!file.commit())
        throw EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, file.errorString()));
}

void TFtpClient::Abort()
{
    // Only a running transfer is marked; OnWork can call this, and OnWrite honours it after the
    // current piece.
    if (FBusy)
        FAbortRequested = true;
}

void TFtpClient::Disconnect()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    // A live connection is closed normally; a dead one has its socket shut down first, so clean-up
    // does not wait on the server.
    CloseHandle(!ConnectionAlive());
    const bool was = FConnected;
    FConnected = false;
    if (was && OnDisconnected)
        OnDisconnected();
}

} // namespace zvo
