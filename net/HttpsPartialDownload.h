#pragma once
// What a failed HTTPS download left for the next try at the same file: the bytes that
// arrived, under the side name beside the target, and the server's name for the version they
// came from (its ETag, else its Last-Modified date), which the next request sends back
// (If-Range) so that a file changed since is not pieced together from two versions. The side
// file goes with the object. TFtpPartialDownload's counterpart, which has no room for that
// name.
#include "FtpDownloadFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zvo {

class THttpsPartialDownload {
public:
    qint64 Received() const { return FFile ? FFile->Size() : 0; }
    void Drop()
    {
        FFile.reset();
        FValidator.clear();
    }

private:
    friend class THttpsClient;
    std::unique_ptr<TFtpDownloadFile> FFile;
    QString FHostPath;
    QByteArray FValidator;
};

} // namespace zvo
