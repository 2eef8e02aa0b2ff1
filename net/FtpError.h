#pragma once
// The error every download client operation raises: the message a person reads and the
// libcurl code behind it, so callers can tell network trouble from a refusal.
#include "Error.h"

namespace zvo {

// What went wrong, in the terms a person is told.
enum class TFtpFault {
    ConnectionLost, // the connection broke while it was in use
    TimedOut,       // the server stopped answering
    Unreachable,    // no connection could be made
    Refused,        // the server turned the account or the request down
    NotFound,       // the server has no such file or folder
    LocalFile,      // the file could not be written here
    Damaged,        // what arrived is not what the list says
    Changed,        // the file changed on the server while it was being fetched
    Other,
};

class EFtpError : public EZVOError {
public:
    // Code 0 marks an error of our own (not connected, a local file that cannot be written).
    explicit EFtpError(const QString &message, int curlCode = 0,
                       TFtpFault fault = TFtpFault::Other);

    int CurlCode() const { return FCurlCode; }
    // Socket-level trouble: no route, refused or reset connection, time-out, lost data.
    bool IsNetworkError() const;
    // The fault given when the error was raised, else the one its libcurl code stands for.
    TFtpFault Fault() const;

private:
    int FCurlCode;
    TFtpFault FFault;
};

} // namespace zvo
