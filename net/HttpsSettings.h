#pragma once
// Where and how the HTTPS download client fetches: the base address of the release tree and
// an extra certificate authority to trust beside the system's, with the same patience and
// buffer as the FTP client's settings.
#include <QString>

namespace zvo {

struct THttpsSettings {
    // The folder the relative paths of Get are taken from: "https://host[:port]/path/", with
    // its path already in the form the server takes (percent-encoded where it must be).
    QString BaseUrl;
    // A PEM file (Windows path) of certificate authorities trusted in addition to the
    // system's; empty: the system's alone.
    QString CaFile;

    int KeepAliveMs = 10000;   // first probe after this much idle time, then this often
    int ReadTimeoutMs = 60000; // no answer or data for this long fails the request
    // A download that moves fewer than MinSpeedBytes in any MinSpeedWindowMs fails: a byte
    // every few seconds keeps the read time-out from firing.
    int MinSpeedBytes = 1024;
    int MinSpeedWindowMs = 30000;
    int RecvBufferSize = 65536;
};

} // namespace zvo
