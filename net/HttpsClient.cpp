#include "HttpsClient.h"

#include "FileSystem.h"
#include "HttpsReceiver.h"
#include "HttpsRequest.h"

#include <QStringList>
#include <QUrl>
#include <curl/curl.h>

namespace zvo {

namespace {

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

// A name of a relative path: nothing that climbs out of the base, stands for the folder
// itself, or that a server on Windows would take as a separator.
bool validName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127 || c == '\\')
            return false;
    return true;
}

EFtpError cannotWrite(const QString &localPath, const QString &error)
{
    return EFtpError(QStringLiteral("Cannot write %1: %2").arg(localPath, error), 0,
                     TFtpFault::LocalFile);
}

EFtpError changed(const QString &name, int curlCode)
{
    return EFtpError(QStringLiteral("%1 changed on the server during the download").arg(name),
                     curlCode, TFtpFault::Changed);
}

// An answer other than the file, in the faults the FTP client raises for the same trouble.
EFtpError statusError(const THttpResponse &response, const QString &name)
{
    const QString code = QStringLiteral("HTTP %1").arg(response.Status);
    const int curlCode = CURLE_HTTP_RETURNED_ERROR;
    switch (response.Status) {
    case 404:
    case 410:
        return EFtpError(QStringLiteral("%1 is not on the server (%2)").arg(name, code), curlCode,
                         TFtpFault::NotFound);
    case 401:
    case 403:
        return EFtpError(QStringLiteral("The server refused %1 (%2)").arg(name, code), curlCode,
                         TFtpFault::Refused);
    case 502:
    case 503:
    case 504:
        // A busy server or a gateway that cannot reach it: worth another try, as a server out
        // of reach is.
        return EFtpError(QStringLiteral("The server cannot serve %1 now (%2)").arg(name, code),
                         curlCode, TFtpFault::Unreachable);
    default:
        break;
    }
    if (response.Status >= 300 && response.Status < 400)
        return EFtpError(QStringLiteral("The server sent %1 elsewhere (%2 to %3)")
                             .arg(name, code, QString::fromUtf8(response.Location)),
                         curlCode);
    return EFtpError(QStringLiteral("The server answered %1 for %2").arg(code, name), curlCode);
}

} // namespace

THttpsClient::THttpsClient(THttpsSettings settings) : FSettings(std::move(settings))
{
    TCurlRequest::InitCurlOnce();
}

THttpsClient::~THttpsClient()
{
    OnWork = nullptr; // whoever listened may be gone already
    OnWait = nullptr;
    if (!FBusy)
        CloseSession();
}

void THttpsClient::OpenSession()
{
    if (FEasy)
        return;
    FEasy = curl_easy_init();
    FMulti = curl_multi_init();
    if (!FEasy || !FMulti) {
        CloseSession();
        throw EFtpError(QStringLiteral("Cannot create the HTTPS session"));
    }
    // The extra authorities are added through the system's folder of them (see
    // THttpsRequest); without that folder they would take the system's place.
    char *systemFolder = nullptr;
    curl_easy_getinfo(easyOf(FEasy), CURLINFO_CAPATH, &systemFolder);
    if (!FSettings.CaFile.isEmpty() && (!systemFolder || !*systemFolder)) {
        CloseSession();
        throw EFtpError(QStringLiteral("Cannot add %1 to the system's certificate authorities: "
                                       "this libcurl has no folder of them")
                            .arg(FSettings.CaFile));
    }
}

void THttpsClient::CloseSession()
{
    if (FMulti)
        curl_multi_cleanup(multiOf(FMulti)); // closes the kept connection
    if (FEasy)
        curl_easy_cleanup(easyOf(FEasy));
    FMulti = nullptr;
    FEasy = nullptr;
}

QByteArray THttpsClient::UrlOf(const QString &relativePath) const
{
    const QUrl base(FSettings.BaseUrl, QUrl::StrictMode);
    if (!base.isValid() || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery()
        || base.hasFragment())
        throw EFtpError(QStringLiteral("Invalid download address: %1").arg(FSettings.BaseUrl));
    QByteArray url = base.toEncoded();
    if (!url.endsWith('/'))
        url += '/';
    QByteArrayList names;
    for (const QString &name : relativePath.split('/')) {
        if (!validName(name))
            throw EFtpError(QStringLiteral("Invalid server path: %1").arg(relativePath));
        names << QUrl::toPercentEncoding(name);
    }
    return url + names.join('/');
}

QString THttpsClient::Get(const QString &relativePath, const QString &localPath,
                          TDurability durability, TPartialDownload &partial,
                          const QString &expectedSha256, qint64 knownSize)
{
    return GetInto(relativePath, localPath, durability, &partial, expectedSha256, knownSize);
}

QString THttpsClient::Get(const QString &relativePath, const QString &localPath,
                          TDurability durability, const QString &expectedSha256,
                          qint64 knownSize)
{
    return GetInto(relativePath, localPath, durability, nullptr, expectedSha256, knownSize);
}

QString THttpsClient::GetInto(const QString &relativePath, const QString &localPath,
                              TDurability durability, TPartialDownload *partial,
                              const QString &expectedSha256, qint64 knownSize)
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    const QByteArray url = UrlOf(relativePath);
    // Without a partial download the side file lives for this call only.
    TPartialDownload once;
    TPartialDownload &kept = partial ? *partial : once;
    TFtpDownloadFile &file = kept.FileFor(localPath);
    OpenSession();
    try {
        Retrieve(url, relativePath, localPath, file, kept.Validator());
        // Short is a transfer cut off (what came is kept), long a file that changed since
        // its size was known.
        if (knownSize >= 0 && file.Size() > knownSize)
            throw changed(relativePath, CURLE_PARTIAL_FILE);
        if (knownSize >= 0 && file.Size() < knownSize)
            throw EFtpError(QStringLiteral("Transferred a partial file (%1 of %2 bytes)")
                                .arg(file.Size())
                                .arg(knownSize),
                            CURLE_PARTIAL_FILE);
    } catch (const EFtpError &e) {
        // Only what arrived whole and matching is worth going on from.
        if (e.Fault() == TFtpFault::Changed || e.Fault() == TFtpFault::LocalFile)
            kept.Drop();
        throw;
    }
    return kept.Finish(relativePath.section('/', -1), localPath, durability, expectedSha256);
}

// One GET into `file`. When the file holds bytes already, it asks for the rest from shortly
// before their end, and the bytes sent again must equal those cut off.
void THttpsClient::Retrieve(const QByteArray &url, const QString &relativePath,
                            const QString &localPath, TFtpDownloadFile &file,
                            QByteArray &validator)
{
    QByteArray seam;
    if (file.Size() > 0 && !file.TakeTail(kResumeSeamBytes, seam))
        throw cannotWrite(localPath, file.ErrorString());
    THttpsReceiver receiver(file, seam, validator);
    THttpsRequest r(easyOf(FEasy), FSettings, url);
    if (receiver.From() > 0)
        r.RangeFrom(receiver.From(), validator);
    r.OnHeaders([&receiver](const THttpResponse &response) { return receiver.Headers(response); });
    r.WriteTo([&receiver](const char *data, size_t n) { return receiver.Write(data, n); });
    r.ReportWork([this, &receiver](qint64 count) {
        if (OnWork && receiver.TakesBody())
            OnWork(receiver.From() + count); // the whole file's count, the bytes kept included
    });
    const auto rc = static_cast<CURLcode>(Run(r));
    r.RethrowCallbackError();
    const long status = r.Response().Status;
    if (receiver.Changed())
        throw changed(relativePath, rc);
    if (receiver.WriteFailed())
        throw cannotWrite(localPath, file.ErrorString());
    if (status >= 200 && status != 200 && status != 206)
        throw statusError(r.Response(), relativePath);
    if (rc == CURLE_PEER_FAILED_VERIFICATION)
        throw EFtpError(QStringLiteral("The certificate of %1 was not trusted: %2")
                            .arg(QUrl(FSettings.BaseUrl).host(), r.ErrorText(rc)),
                        rc, TFtpFault::Refused);
    if (rc != CURLE_OK)
        throw EFtpError(r.ErrorText(rc), rc);
}

int THttpsClient::Run(THttpsRequest &request)
{
    if (OnWait)
        request.CallWhileWaiting(OnWait, WaitCallbackPeriodMs);
    FBusy = true;
    FAbortRequested = false;
    const CURLcode rc = request.Perform(multiOf(FMulti), FAbortRequested);
    FBusy = false;
    FAbortRequested = false;
    long made = 0;
    curl_easy_getinfo(easyOf(FEasy), CURLINFO_NUM_CONNECTS, &made);
    FConnectionsMade += made;
    return rc;
}

void THttpsClient::Abort()
{
    if (FBusy)
        FAbortRequested = true;
}

void THttpsClient::Disconnect()
{
    if (FBusy)
        throw EFtpError(QStringLiteral("The download client is busy with another transfer"));
    CloseSession();
}

} // namespace zvo
