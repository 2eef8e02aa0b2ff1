#include "HttpsReceiver.h"

#include <cstring>

namespace zvo {

namespace {

// An error page longer than this is not read to its end: the connection goes instead.
constexpr qint64 kMaxDroppedBody = 64 * 1024;

} // namespace

THttpsReceiver::THttpsReceiver(TFtpDownloadFile &file, QByteArray seam, QByteArray &validator)
    : FFile(file), FSeam(std::move(seam)), FValidator(validator), FFrom(file.Size())
{
}

bool THttpsReceiver::Headers(const THttpResponse &response)
{
    switch (response.Status) {
    case 200:
        return TakeWholeFile(response);
    case 206:
        // Only the range asked for fits the kept bytes.
        FChanged = FFrom == 0 || response.RangeFirst != FFrom;
        FTakes = !FChanged;
        return FTakes;
    case 416: // the file is shorter now than the bytes kept
        FChanged = true;
        return false;
    default:
        return true; // an error page, read and dropped
    }
}

// A 200 to a range request: the file changed (If-Range did not hold), or the server does not
// do ranges and sends it all again.
bool THttpsReceiver::TakeWholeFile(const THttpResponse &response)
{
    if (FFrom > 0) {
        if (!FValidator.isEmpty() && response.Validator() != FValidator) {
            FChanged = true;
            return false;
        }
        if (!FFile.Rewind()) {
            FWriteFailed = true;
            return false;
        }
        FFrom = 0;
        FSeam.clear();
    }
    FValidator = response.Validator();
    FTakes = true;
    return true;
}

bool THttpsReceiver::Write(const char *data, size_t size)
{
    const qint64 n = static_cast<qint64>(size);
    if (!FTakes) {
        FDropped += n;
        return FDropped <= kMaxDroppedBody;
    }
    if (FSeamChecked < FSeam.size()) {
        const qint64 k = qMin(n, FSeam.size() - FSeamChecked);
        if (memcmp(data, FSeam.constData() + FSeamChecked, static_cast<size_t>(k)) != 0) {
            FChanged = true;
            return false;
        }
        FSeamChecked += k;
    }
    if (!FFile.Write(data, n)) {
        FWriteFailed = true;
        return false;
    }
    return true;
}

} // namespace zvo
