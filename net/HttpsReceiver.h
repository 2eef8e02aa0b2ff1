#pragma once
// Where the body of one HTTPS answer goes. The file itself (200) or the rest of it that was
// asked for (206) goes into the download file, the seam of a resumed download checked first;
// an error answer's body is read and dropped, so the connection stays usable. Once the
// headers are in it decides whether the answer can go on at all: a file that changed since
// the kept bytes came cannot be pieced together. Internal to THttpsClient.
#include "FtpDownloadFile.h"
#include "HttpsRequest.h"

#include <QByteArray>

namespace zvo {

class THttpsReceiver {
public:
    // `file` holds the bytes kept so far, `seam` the ones cut off its end to be sent again,
    // `validator` the server's name for the version they came from (updated by a new one).
    THttpsReceiver(TFtpDownloadFile &file, QByteArray seam, QByteArray &validator);

    // The first byte to ask for: what the file holds (0 for a fresh start).
    qint64 From() const { return FFrom; }
    // The headers of the final answer; false ends the request.
    bool Headers(const THttpResponse &response);
    // A piece of the body; false ends the request.
    bool Write(const char *data, size_t size);

    // The body is the file's, from From() on.
    bool TakesBody() const { return FTakes; }
    // The file on the server is no longer the one the kept bytes came from.
    bool Changed() const { return FChanged; }
    // The download file could not be written (its ErrorString says why).
    bool WriteFailed() const { return FWriteFailed; }

private:
    bool TakeWholeFile(const THttpResponse &response);

    TFtpDownloadFile &FFile;
    QByteArray FSeam;
    QByteArray &FValidator;
    qint64 FFrom;
    qint64 FSeamChecked = 0;
    qint64 FDropped = 0;
    bool FTakes = false;
    bool FChanged = false;
    bool FWriteFailed = false;
};

} // namespace zvo
