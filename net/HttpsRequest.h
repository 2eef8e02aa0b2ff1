#pragma once
// One HTTPS request of the download client: the server's certificate and name always
// checked (against the system's authorities and the settings' extra ones), HTTP/1.1, the
// body as stored (no compression), an optional byte range that holds only while the file is
// the one named, and what the answer's headers say. The wait loop and callbacks are
// TCurlRequest's. Internal to THttpsClient.
#include "CurlRequest.h"
#include "HttpsSettings.h"

#include <functional>

namespace zvo {

// What the headers of the final answer say.
struct THttpResponse {
    long Status = 0;
    QByteArray ETag, LastModified, Location;
    qint64 RangeFirst = -1; // first byte of a 206's Content-Range, -1 without one

    // The server's name for this version of the file, for If-Range: a strong ETag, else the
    // Last-Modified date; empty when it sent neither.
    QByteArray Validator() const;
};

class THttpsRequest : public TCurlRequest {
public:
    THttpsRequest(CURL *easy, const THttpsSettings &settings, const QByteArray &url);
    ~THttpsRequest() override;

    // Asks for the file from byte `from` on. With a validator the range holds only while the
    // file is still that version (If-Range); otherwise the server sends all of it (200).
    void RangeFrom(qint64 from, const QByteArray &validator);
    // Called once the final answer's headers are in, before its body; false ends the
    // request (a write error).
    void OnHeaders(std::function<bool(const THttpResponse &)> decide);
    const THttpResponse &Response() const { return FResponse; }

private:
    bool HeaderLine(const QByteArray &line) override;

    QByteArray FRange;
    curl_slist *FHeaders = nullptr;
    THttpResponse FResponse;
    std::function<bool(const THttpResponse &)> FDecide;
};

} // namespace zvo
