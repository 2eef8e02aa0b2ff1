#pragma once
// What the fuzz targets share: a failed property stops the run with a message (the driver or
// libFuzzer then keeps the input), the input split into fields, and one temporary drive.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace zvo::fuzz {

[[noreturn]] void Fail(const char *check, const char *file, int line, const QString &detail);

// Stops the run when a property does not hold; `detail` says what was seen.
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::zvo::fuzz::Fail(#cond, __FILE__, __LINE__, (detail));                                \
    } while (0)

// The input as fields separated by NUL bytes; a field past the end is empty.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t *data, size_t size)
        : FBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
    {}
    // The first byte as a choice of `count` modes (0 for an empty input); the rest stays.
    int TakeMode(int count);
    QByteArray TakeField();
    QByteArray Rest();
    bool AtEnd() const { return FPos >= FBytes.size(); }

private:
    QByteArray FBytes;
    qsizetype FPos = 0;
};

// Writes `bytes` to a file of the process's temporary drive (C:, mapped once per process) and
// returns its Windows path.
QString WriteDriveFile(const QString &name, const QByteArray &bytes);
// The host folder of that drive.
QString DriveHostRoot();

// Text for a message: the value in quotes with control characters escaped.
QString Shown(const QString &value);

} // namespace zvo::fuzz
