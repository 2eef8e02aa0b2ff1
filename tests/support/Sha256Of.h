#pragma once
// The SHA-256 of some bytes as lower-case hex, for tests that write the checksums a list
// would carry. For tests that link the crypto library.
#include "Sha256.h"

#include <QByteArray>
#include <QString>

namespace zvo::test {

inline QString Sha256Of(const QByteArray &Bytes)
{
    TSha256 hash;
    hash.Add(Bytes);
    return hash.FinalHex();
}

} // namespace zvo::test
