// The CRC that checks every extracted byte gives zlib's value for every length, alignment
// and split of the data, on the folding path and on the tail zlib finishes.
#include "Crc32.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace zvo;

namespace {

quint32 zlibCrc(const char *data, qsizetype size)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint64 x = 0x9E3779B97F4A7C15ull;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = char(x);
    }
    return bytes;
}

} // namespace

TEST(Crc32, KnownValue)
{
    EXPECT_EQ(UpdateCrc32(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(UpdateCrc32(0, "", 0), 0u);
}

TEST(Crc32, MatchesZlibForEveryLengthAlignmentAndSplit)
{
    const QByteArray data = noise((1 << 20) + 64);
    for (const qsizetype size : {1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4103,
                                 65536, 1 << 20}) {
        for (const qsizetype offset : {0, 1, 3, 8, 15}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset);
            const char *at = data.constData() + offset;
            const quint32 expected = zlibCrc(at, size);
            EXPECT_EQ(UpdateCrc32(0, at, size), expected);
            // As extraction takes it, chunk after chunk: a split anywhere gives the same.
            for (const qsizetype split : {qsizetype(1), size / 3, size - 1}) {
                if (split <= 0 || split >= size)
                    continue;
                EXPECT_EQ(UpdateCrc32(UpdateCrc32(0, at, split), at + split, size - split),
                          expected)
                    << "split " << split;
            }
        }
    }
}
