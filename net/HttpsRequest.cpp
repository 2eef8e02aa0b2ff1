#include "HttpsRequest.h"

#include "FileSystem.h"

#include <QFile>

namespace zvo {

namespace {

TCurlLimits limitsOf(const THttpsSettings &s)
{
    return {s.KeepAliveMs, s.ReadTimeoutMs, s.MinSpeedBytes, s.MinSpeedWindowMs,
            s.RecvBufferSize};
}

// "HTTP/1.1 206 Partial Content" or "HTTP/2 200": the code, or 0 for a line that is none.
long statusOf(const QByteArray &line)
{
    if (!line.startsWith("HTTP/"))
        return 0;
    const QList<QByteArray> words = line.simplified().split(' ');
    return words.size() >= 2 ? words.at(1).toLong() : 0;
}

// The first byte of "bytes 1000-2999/3000"; -1 for anything else ("bytes */3000").
qint64 rangeFirstOf(const QByteArray &value)
{
    const qsizetype dash = value.indexOf('-');
    if (!value.startsWith("bytes ") || dash < 0)
        return -1;
    bool ok = false;
    const qint64 first = value.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok ? first : -1;
}

} // namespace

QByteArray THttpResponse::Validator() const
{
    // A weak ETag ("W/...") may name a file whose bytes changed; If-Range refuses it.
    if (!ETag.isEmpty() && !ETag.startsWith("W/"))
        return ETag;
    return LastModified;
}

THttpsRequest::THttpsRequest(CURL *easy, const THttpsSettings &s, const QByteArray &url)
    : TCurlRequest(easy, limitsOf(s), url)
{
    CURL *h = Easy();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // With OpenSSL, libcurl puts the certificates of CURLOPT_CAINFO (a PEM file) and of
    // CURLOPT_CAPATH (a folder of hashed names) into one store. Debian's libcurl has both by
    // default: the bundle /etc/ssl/certs/ca-certificates.crt and the folder /etc/ssl/certs,
    // which holds the same authorities. Our file takes the bundle's place and the folder
    // still gives the system's: the file adds to them (THttpsClient refuses a CA file on a
    // build without the folder). OpenSSL finds an issuer by its name in the store first, so
    // an extra authority must not carry the name of a system one.
    if (!s.CaFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(HostPath(s.CaFile)).constData());
    // One request at a time: HTTP/2 would gain nothing, and 1.1 is what the tests serve.
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // No Accept-Encoding: the bytes come as stored, so ranges and checksums are the file's.
    // No redirects: the release tree is where the settings say.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.ReadTimeoutMs));
    // Silence counts from the start: connecting and waiting for the answer's headers too.
    WatchFromStart();
}

THttpsRequest::~THttpsRequest()
{
    curl_slist_free_all(FHeaders);
}

void THttpsRequest::RangeFrom(qint64 from, const QByteArray &validator)
{
    FRange = QByteArray::number(from) + '-';
    curl_easy_setopt(Easy(), CURLOPT_RANGE, FRange.constData());
    if (validator.isEmpty())
        return;
    FHeaders = curl_slist_append(FHeaders, ("If-Range: " + validator).constData());
    curl_easy_setopt(Easy(), CURLOPT_HTTPHEADER, FHeaders);
}

void THttpsRequest::OnHeaders(std::function<bool(const THttpResponse &)> decide)
{
    FDecide = std::move(decide);
}

bool THttpsRequest::HeaderLine(const QByteArray &line)
{
    NoteArrival();
    if (const long status = statusOf(line)) {
        FResponse = THttpResponse(); // a new answer (after a 100 Continue, say)
        FResponse.Status = status;
        return true;
    }
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty()) // the end of the headers
        return FResponse.Status < 200 || !FDecide || FDecide(FResponse);
    const qsizetype colon = trimmed.indexOf(':');
    if (colon <= 0)
        return true;
    const QByteArray name = trimmed.left(colon).trimmed().toLower();
    const QByteArray value = trimmed.mid(colon + 1).trimmed();
    if (name == "etag")
        FResponse.ETag = value;
    else if (name == "last-modified")
        FResponse.LastModified = value;
    else if (name == "location")
        FResponse.Location = value;
    else if (name == "content-range")
        FResponse.RangeFirst = rangeFirstOf(value);
    return true;
}

} // namespace zvo
