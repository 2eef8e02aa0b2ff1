#include "FtpClient.h"

#include "FileSystem.h"
#include "FtpRequest.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

namespace zvo {

namespace {

// A listing bigger than this is no directory of ours; it is refused rather than read on.
constexpr qsizetype kMaxListingBytes = 64 * 1024 * 1024;
// A resumed download starts this many bytes before the end of what it has.
constexpr qint64 kResumeSeamBytes = 4096;

CURL *easyOf(void *p)
{
    return static_cast<CURL *>(p);
}

CURLM *multiOf(void *p)
{
    return static_cast<CURLM *>(p);
}

bool hasControlCharacters(const QByteArray &s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return true;
    return false;
}

// Host names and addresses only: nothing that could change the meaning of the URL.
bool validHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == '.' || c == '-' || c == ':' || c == '_'))
            return false;
    return true;
}

QByteArray withTrailingSlash(const QByteArray &path)
{
    return path.endsWith('/') ? path : path + '/';
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs one request with the client marked busy (Abort() sets `abortRequested` meanwhile) and
// the caller's wait callback.
CURLcode run(TFtpRequest &request, void *multi, bool &busy, bool &abortRequested,
             const std::function<void()> &onWait)
{
    if (onWait)
        request.CallWhileWaiting(onWait, TFtpClient::WaitCallbackPeriodMs);
    busy = true;
    abortRequested = false;
    const CURLcode rc = request.Perform(multiOf(multi), abortRequested);
    busy = false;
    abortRequested = false;
    return rc;
}

} // namespace

TFtpClient::TFtpClient(TFtpSettings settings) : FSettings(std::move(settings))
{
    initCurlOnce();
}

TFtpClient::~TFtpClient()
{
    OnDisconnected = nullptr; // whoever listened may be gone already
    OnWork = nullptr;
    OnWait = nullptr;
    if (!FBusy)
        Disconnect();
}

QByteArray TFtpClient::UrlOf(const QByteArray &serverPath) const
{
    const QString host = FSettings.Host.contains(':') ? '[' + FSettings.Host + ']' : FSettings.Host;
    QByteArray url = QStringLiteral("ftp://%1:%2/").arg(host).arg(FSettings.Port).toUtf8();
    if (serverPath.isEmpty())
        return url; // log in only, no change of folder
    // "%2F" makes the path absolute rather than relative to the login folder; the path's
    // bytes are escaped one by one, so they reach the server as they are.
    return url + "%2F" + serverPath.mid(1).toPercentEncoding("/");
}

QByteArray TFtpClient::ResolvePath(const QByteArray &path, bool directory) const
{
    if (hasControlCharacters(path))
        throw EFtpError(QStringLiteral("Invalid server path: %1").arg(DecodeServerName(path)));
    const QByteArray full = path.startsWith('/') ? path : FCurrentDir + path;
    return directory ? withTrailingSlash(full) : full;
}

bool TFtpClient::ConnectionAlive() const
{
    if (!FMulti || FControlSocket < 0)
        return false;
    const int s = static_cast<int>(FControlSocket);
    pollfd p{s, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready == 0)
        return true;
    if (ready < 0)
        return errno == EINTR;
    // Between requests the server has nothing to say: end of stream, a reset, or words
    // nobody asked for (a 421 before it hangs up) all mean the connection is over.
    char c;
    const ssize_t n = recv(s, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void TFtpClient::CloseSession(bool dead)
{
    if (dead && FControlSocket >= 0)
        shutdown(static_cast<int>(FControlSocket), SHUT_RDWR); // so QUIT cannot wait on a silent server
    if (FMulti)
        curl_multi_cleanup(multiOf(FMulti)); // closes the kept connection (QUIT)
    if (FEasy)
        curl_easy_cleanup(easyOf(FEasy));
    FMulti = nullptr;
    FEasy = nullptr;
    FControlSocket = -1;
    FControlPort = 0;
}

void TFtpClient::ConnectionLost()
{
    CloseSession(true);
    const bool was = FConnected;
    FConnected = false;
    if (was && OnDisconnected)
        OnDisconnected();
}

void TFtpClient::NoteControlSocket(const TFtpRequest &request)
{
    const curl_socket_t s = request.ControlSocket();
    FControlSocket = s == CURL_SOCKET_BAD ? -1 : static_cast<qintptr>(s);
}

void TFtpClient::CheckConnectionAfter(const TFtpRequest &request, bool failed)
{
    NoteControlSocket(request);
    if (FControlSocket < 0 || (failed && !ConnectionAlive())) {
        ConnectionLost();
        return;
    }
    FControlPort = request.LocalPort();
}

void TFtpClient::RequireIdleConnection()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    if (!FConnected)
        throw EFtpError(QStringLiteral("Not connected"), 0, TFtpFault::ConnectionLost);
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
    CloseSession(true);
    FEasy = curl_easy_init();
    FMulti = curl_multi_init();
    if (!FEasy || !FMulti) {
        CloseSession(true);
        throw EFtpError(QStringLiteral("Cannot create the FTP session"));
    }
    FNoMlsd = false;
    FCurrentDir = "/";
    TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(QByteArray()));
    r.NoBody();
    const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
    NoteControlSocket(r);
    if (rc != CURLE_OK) {
        const QString message = r.ErrorText(rc);
        CloseSession(true);
        throw EFtpError(message, rc);
    }
    FConnected = true;
    FControlPort = r.LocalPort();
    if (r.HasPwd())
        FCurrentDir = withTrailingSlash(r.PwdPath());
}

bool TFtpClient::Connected()
{
    if (FConnected && !FBusy && !ConnectionAlive())
        ConnectionLost();
    return FConnected;
}

void TFtpClient::ChangeDir(const QString &path)
{
    ChangeDirTo(path.toUtf8(), false);
}

void TFtpClient::ChangeDir(const TFtpListItem &entry)
{
    ChangeDirTo(entry.RawName, false);
}

void TFtpClient::ChangeDirTo(const QByteArray &path, bool askPwd)
{
    RequireIdleConnection();
    const QByteArray target = ResolvePath(path, true);
    // Already there: nothing to ask the server (a round trip saved per file of a folder).
    if (!askPwd && withTrailingSlash(target) == FCurrentDir)
        return;
    TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(target));
    r.NoBody();
    if (askPwd)
        r.PostQuote("PWD");
    const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
    CheckConnectionAfter(r, rc != CURLE_OK);
    if (rc != CURLE_OK)
        throw EFtpError(r.ErrorText(rc), rc);
    FPwdReply = r.HasPwd() ? r.PwdPath() : target;
    FCurrentDir = withTrailingSlash(FPwdReply);
}

QString TFtpClient::RetrieveCurrentDir()
{
    ChangeDirTo(FCurrentDir, true);
    return DecodeServerName(FPwdReply);
}

void TFtpClient::List()
{
    RequireIdleConnection();
    if (FNoMlsd || !ListWith("MLSD"))
        ListWith(nullptr); // LIST
    ResolveLinks();
}

bool TFtpClient::ListWith(const char *command)
{
    TListingReader reader(command != nullptr);
    qint64 received = 0;
    TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(FCurrentDir));
    if (command)
        r.CustomRequest(command);
    r.WriteTo([&reader, &received](const char *data, size_t n) {
        received += qint64(n);
        if (received > kMaxListingBytes)
            return false;
        reader.Add(data, qsizetype(n));
        return true;
    });
    const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
    NoteControlSocket(r);
    // 500-504: the server does not know MLSD, and LIST takes over from now on.
    if (command && rc != CURLE_OK && r.ResponseCode() >= 500 && r.ResponseCode() <= 504
        && ConnectionAlive()) {
        FNoMlsd = true;
        return false;
    }
    CheckConnectionAfter(r, rc != CURLE_OK);
    if (rc == CURLE_WRITE_ERROR)
        throw EFtpError(QStringLiteral("Directory listing too large"), rc);
    if (rc != CURLE_OK)
        throw EFtpError(r.ErrorText(rc), rc);
    FListing = reader.Finish();
    return true;
}

// The server serves a link as what it points to: a file when SIZE knows it, a folder when
// it can be entered. A refusal of both leaves the entry Other; a lost connection raises.
void TFtpClient::ResolveLinks()
{
    for (TFtpListItem &item : FListing.Items) {
        if (!item.SymbolicLink)
            continue;
        const QByteArray path = FCurrentDir + item.RawName;
        try {
            item.Size = SizeOf(path);
            item.ItemType = TFtpItemType::File;
            continue;
        } catch (const EFtpError &) {
            if (!FConnected)
                throw;
        }
        TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(withTrailingSlash(path)));
        r.NoBody();
        const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
        CheckConnectionAfter(r, rc != CURLE_OK);
        if (!FConnected)
            throw EFtpError(r.ErrorText(rc), rc);
        if (rc == CURLE_OK)
            item.ItemType = TFtpItemType::Directory;
    }
}

qint64 TFtpClient::Size(const QString &fileName)
{
    RequireIdleConnection();
    return SizeOf(ResolvePath(fileName.toUtf8(), false));
}

qint64 TFtpClient::Size(const TFtpListItem &entry)
{
    RequireIdleConnection();
    return SizeOf(ResolvePath(entry.RawName, false));
}

qint64 TFtpClient::SizeOf(const QByteArray &path)
{
    TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(path));
    r.NoBody();
    const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
    CheckConnectionAfter(r, rc != CURLE_OK);
    if (rc != CURLE_OK)
        throw EFtpError(r.ErrorText(rc), rc);
    curl_off_t size = -1;
    curl_easy_getinfo(easyOf(FEasy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size < 0)
        throw EFtpError(QStringLiteral("The server did not report the size of %1")
                            .arg(DecodeServerName(path)));
    return static_cast<qint64>(size);
}

QString TFtpClient::Get(const QString &remoteName, const QString &localPath,
                        TDurability durability)
{
    RequireIdleConnection();
    return GetFrom(ResolvePath(remoteName.toUtf8(), false), localPath, durability);
}

QString TFtpClient::Get(const TFtpListItem &entry, const QString &localPath,
                        TDurability durability, const QString &expectedSha256)
{
    RequireIdleConnection();
    return GetFrom(ResolvePath(entry.RawName, false), localPath, durability, nullptr,
                   expectedSha256, entry.Size);
}

QString TFtpClient::Get(const TFtpListItem &entry, const QString &localPath,
                        TDurability durability, TPartialDownload &partial,
                        const QString &expectedSha256)
{
    RequireIdleConnection();
    return GetFrom(ResolvePath(entry.RawName, false), localPath, durability, &partial,
                   expectedSha256, entry.Size);
}

QString TFtpClient::GetFrom(const QByteArray &path, const QString &localPath,
                            TDurability durability, TPartialDownload *partial,
                            const QString &expectedSha256, qint64 knownSize)
{
    // Without a partial download the side file lives for this call only.
    TPartialDownload once;
    TPartialDownload &kept = partial ? *partial : once;
    TFtpDownloadFile &file =
        kept.FileFor(localPath, FTakeSha256 || !expectedSha256.trimmed().isEmpty());
    for (bool restRefused = false;;) {
        bool seamDiffers = false;
        QString error;
        auto rc = static_cast<CURLcode>(Retrieve(path, file, seamDiffers, error, knownSize));
        // Without the server's own size the length is checked here: short is a transfer cut
        // off (what came is kept), long is a file that changed since it was listed.
        if (rc == CURLE_OK && knownSize >= 0 && file.Size() != knownSize) {
            seamDiffers = file.Size() > knownSize;
            rc = CURLE_PARTIAL_FILE;
            error = QStringLiteral("Transferred a partial file (%1 of %2 bytes)")
                        .arg(file.Size())
                        .arg(knownSize);
        }
        // Only what arrived whole and matching is worth keeping for another try.
        const bool keep = partial && !seamDiffers && rc != CURLE_WRITE_ERROR
                          && rc != CURLE_BAD_DOWNLOAD_RESUME;
        if (rc == CURLE_OK)
            break;
        if (!keep)
            kept.Drop(); // `file` is gone from here on
        if (rc == CURLE_FTP_COULDNT_USE_REST && keep && !restRefused) {
            restRefused = true; // no resuming here: the whole file once more
            if (!file.Rewind()) {
                error = file.ErrorString();
                kept.Drop();
                throw EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, error), 0,
                            TFtpFault::LocalFile);
            }
            ReconnectInPlace(); // the refusal ended the connection
            continue;
        }
        if (seamDiffers)
            throw EFtpError(QStringLiteral("%1 changed on the server during the download")
                                .arg(DecodeServerName(path)), rc, TFtpFault::Changed);
        if (rc == CURLE_WRITE_ERROR)
            throw EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, error), rc);
        throw EFtpError(error, rc);
    }
    return kept.Finish(DecodeServerName(path).section('/', -1), localPath, durability,
                       expectedSha256);
}

// One RETR into `file`. When the file holds bytes already, the request goes on from shortly
// before its end (REST) and the bytes sent again must equal those cut off; `error` is the
// text of a failure (the file's own for a write error).
int TFtpClient::Retrieve(const QByteArray &path, TFtpDownloadFile &file, bool &seamDiffers,
                         QString &error, qint64 knownSize)
{
    QByteArray seam;
    if (file.Size() > 0 && !file.TakeTail(kResumeSeamBytes, seam)) {
        error = file.ErrorString();
        return CURLE_WRITE_ERROR;
    }
    const qint64 from = file.Size();
    qint64 seamChecked = 0;
    TFtpRequest r(easyOf(FEasy), FSettings, UrlOf(path));
    // No SIZE before RETR: one round trip less per file. libcurl resumes (REST) only after
    // asking for the size, so a resumed transfer still asks.
    if (knownSize >= 0 && from == 0)
        r.IgnoreServerSize();
    if (from > 0)
        curl_easy_setopt(easyOf(FEasy), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(from));
    r.WriteTo([&](const char *data, size_t n) {
        const qint64 size = static_cast<qint64>(n);
        if (seamChecked < seam.size()) {
            const qint64 k = qMin(size, seam.size() - seamChecked);
            if (memcmp(data, seam.constData() + seamChecked, static_cast<size_t>(k)) != 0) {
                seamDiffers = true;
                return false;
            }
            seamChecked += k;
        }
        return file.Write(data, size);
    });
    r.ReportWork([this, from](qint64 count) {
        if (OnWork)
            OnWork(from + count); // the whole file's count, the bytes kept included
    });
    const CURLcode rc = run(r, FMulti, FBusy, FAbortRequested, OnWait);
    CheckConnectionAfter(r, rc != CURLE_OK);
    r.RethrowCallbackError();
    error = rc == CURLE_WRITE_ERROR ? file.ErrorString() : r.ErrorText(rc);
    return rc;
}

// Connects again after a connection lost inside one call, keeping the current directory
// the caller set: the paths of this client's requests are absolute.
void TFtpClient::ReconnectInPlace()
{
    if (FConnected)
        return;
    const QByteArray dir = FCurrentDir, pwd = FPwdReply;
    Connect();
    FCurrentDir = dir;
    FPwdReply = pwd;
}

void TFtpClient::Abort()
{
    if (FBusy)
        FAbortRequested = true;
}

void TFtpClient::Disconnect()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    CloseSession(!ConnectionAlive());
    const bool was = FConnected;
    FConnected = false;
    if (was && OnDisconnected)
        OnDisconnected();
}

} // namespace zvo
