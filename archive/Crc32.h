#pragma once
// CRC-32 as ZIP and zlib compute it (the reflected polynomial 0x04C11DB7). Every extracted
// byte goes through it, and zlib's table-driven crc32() costs a sixth of the extraction of an
// archive of stored entries; with carry-less multiplication (x86-64 processors since 2010) it
// costs a fraction of that. Without it, zlib's crc32() does the work.
#include <QtGlobal>

namespace zvo {

// The CRC of `size` more bytes after `crc` (0 to start): the value of zlib's crc32().
quint32 UpdateCrc32(quint32 crc, const char *data, qsizetype size);

} // namespace zvo
