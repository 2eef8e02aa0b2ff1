#include "FtpRequest.h"

namespace zvo {

namespace {

TCurlLimits limitsOf(const TFtpSettings &s)
{
    return {s.KeepAliveMs, s.ReadTimeoutMs, s.MinSpeedBytes, s.MinSpeedWindowMs,
            s.RecvBufferSize};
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
    : TCurlRequest(easy, limitsOf(s), url), FUser(s.User.toUtf8()), FPassword(s.Password.toUtf8())
{
    CURL *h = Easy();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, FUser.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, FPassword.constData());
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
    // Replies to commands; silent data is watched by the request (from the opening of the
    // data transfer): curl's low-speed check averages over several seconds and fails that
    // much later.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, WholeSeconds(s.ReadTimeoutMs));
}

TFtpRequest::~TFtpRequest()
{
    curl_slist_free_all(FPostQuote);
}

void TFtpRequest::NoBody()
{
    curl_easy_setopt(Easy(), CURLOPT_NOBODY, 1L);
}

void TFtpRequest::IgnoreServerSize()
{
    curl_easy_setopt(Easy(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
}

void TFtpRequest::PostQuote(const char *command)
{
    FPostQuote = curl_slist_append(FPostQuote, command);
    curl_easy_setopt(Easy(), CURLOPT_POSTQUOTE, FPostQuote);
}

void TFtpRequest::CustomRequest(const char *command)
{
    curl_easy_setopt(Easy(), CURLOPT_CUSTOMREQUEST, command);
}

bool TFtpRequest::HeaderLine(const QByteArray &line)
{
    if (parsePwdReply(line, FPwdPath))
        FHasPwd = true;
    if (opensDataTransfer(line))
        StartDataClock();
    return true;
}

} // namespace zvo
