/*
 * Builds the error the download client raises and turns its libcurl code into the terms callers
 * act on. Fault prefers the fault given when the error was raised and otherwise maps the code.
 * IsNetworkError reads only the code, so the fault passed in never changes its answer.
 */
#include "FtpError.h"

#include <curl/curl.h>

namespace zvo {

EFtpError::EFtpError(const QString &message, int curlCode, TFtpFault fault)
    : EZVOError(message), FCurlCode(curlCode), FFault(fault)
{
}

TFtpFault EFtpError::Fault() const
{
    // A fault given explicitly wins over any code: fault Damaged with CURLE_PARTIAL_FILE gives
    // Damaged, not ConnectionLost.
    if (FFault != TFtpFault::Other)
        return FFault;
    // Code 0, which marks an error of our own, matches no case and falls to default, giving Other.
    switch (FCurlCode) {
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return TFtpFault::ConnectionLost;
    case CURLE_OPERATION_TIMEDOUT:
        return TFtpFault::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
        return TFtpFault::Unreachable;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_USE_SSL_FAILED:
        return TFtpFault::Refused;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return TFtpFault::NotFound;
    case CURLE_WRITE_ERROR:
        return TFtpFault::LocalFile;
    case CURLE_BAD_DOWNLOAD_RESUME: // the file is shorter now than what was kept of it
        return TFtpFault::Changed;
    default:
        return TFtpFault::Other;
    }
}

bool EFtpError::IsNetworkError() const
{
    // True for exactly the codes Fault maps to ConnectionLost, TimedOut or Unreachable. Code 0
    // gives false, whatever fault was given.
    switch (FCurlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    default:
        return false;
    }
}

} // namespace zvo
