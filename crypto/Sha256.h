#pragma once
// SHA-256 over a stream of bytes, and over a file read in fixed pieces.
#include "Error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zvo {

class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256 &) = delete;
    TSha256 &operator=(const TSha256 &) = delete;

    void Add(const char *data, qint64 size);
    void Add(const QByteArray &data) { Add(data.constData(), data.size()); }
    // The digest as 64 lower-case hex digits; the object starts again afterwards.
    QString FinalHex();

private:
    struct TContext;
    std::unique_ptr<TContext> FContext;
};

// The file's digest (a Windows path) as lower-case hex; EZVOError when it cannot be read.
QString FileSha256Hex(const QString &winPath);
// The same for a path on this machine, for a caller that has it already.
QString HostFileSha256Hex(const QString &hostPath);

// A checksum as a list or a user wrote it: 64 hex digits, either case, blanks around allowed.
// Returns it in lower case, or empty when it is not one.
QString NormalizedSha256Hex(const QString &text);

} // namespace zvo
