#pragma once
// The bytes of a text in UTF-16, with or without its byte-order mark, for files that tests
// write the way other programs would.
#include <QByteArray>
#include <QString>

namespace zvo::test {

inline QByteArray Utf16(const QString &text, bool bom, bool bigEndian)
{
    QByteArray out;
    if (bom)
        out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray(1, hi) + QByteArray(1, lo)
                         : QByteArray(1, lo) + QByteArray(1, hi);
    }
    return out;
}

inline QByteArray Utf16LE(const QString &text, bool bom = true)
{
    return Utf16(text, bom, false);
}

inline QByteArray Utf16BE(const QString &text, bool bom = true)
{
    return Utf16(text, bom, true);
}

} // namespace zvo::test
