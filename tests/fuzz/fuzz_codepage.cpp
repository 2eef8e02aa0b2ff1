// Code pages. Windows-1252 is one character per byte and loses no byte; text of its characters
// comes back unchanged; UTF-7 writes ASCII only, and any valid text comes back unchanged;
// what the UTF-7 reader makes of any bytes is valid text that survives a second round.
//
// Input: a mode byte, then bytes (modes 1 and 2 read them as UTF-16 LE text).
#include "CodePage.h"
#include "FuzzSupport.h"

#include <QSet>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

QString hexOf(const QByteArray &b)
{
    return QString::fromLatin1(b.left(200).toHex());
}

QString utf16Of(const QString &s)
{
    QString out;
    for (const QChar c : s.left(100))
        out += QString("%1 ").arg(c.unicode(), 4, 16, QChar('0'));
    return out;
}

const QSet<QChar> &codePage()
{
    static const QSet<QChar> chars = [] {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString s = AnsiToString(all);
        return QSet<QChar>(s.begin(), s.end());
    }();
    return chars;
}

void checkAnsiBytes(const QByteArray &bytes)
{
    const QString s = AnsiToString(bytes);
    FUZZ_CHECK(s.size() == bytes.size(), "bytes " + hexOf(bytes) + " gave " + utf16Of(s));
    FUZZ_CHECK(StringToAnsi(s) == bytes,
               "bytes " + hexOf(bytes) + " came back as " + hexOf(StringToAnsi(s)));
}

void checkAnsiText(const QString &s)
{
    const QByteArray bytes = StringToAnsi(s);
    FUZZ_CHECK(bytes.size() <= s.size(), "text " + utf16Of(s) + " gave " + hexOf(bytes));
    bool inCodePage = true;
    for (const QChar c : s)
        inCodePage = inCodePage && codePage().contains(c);
    if (inCodePage)
        FUZZ_CHECK(AnsiToString(bytes) == s,
                   "text " + utf16Of(s) + " came back as " + utf16Of(AnsiToString(bytes)));
}

void checkUtf7Text(const QString &s)
{
    const QByteArray bytes = StringToUtf7(s);
    for (const char c : bytes)
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80,
                   "UTF-7 of " + utf16Of(s) + " is " + hexOf(bytes));
    if (QStringView(s).isValidUtf16())
        FUZZ_CHECK(Utf7ToString(bytes) == s,
                   "text " + utf16Of(s) + " came back as " + utf16Of(Utf7ToString(bytes)));
}

void checkUtf7Bytes(const QByteArray &bytes)
{
    const QString s = Utf7ToString(bytes);
    FUZZ_CHECK(QStringView(s).isValidUtf16(), "UTF-7 " + hexOf(bytes) + " read as " + utf16Of(s));
    FUZZ_CHECK(Utf7ToString(StringToUtf7(s)) == s, "UTF-7 " + hexOf(bytes) + " read as "
                                                       + utf16Of(s)
                                                       + " does not survive a second round");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const int mode = in.TakeMode(4);
    const QByteArray bytes = in.Rest();
    const QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    switch (mode) {
    case 0: checkAnsiBytes(bytes); break;
    case 1: checkAnsiText(text); break;
    case 2: checkUtf7Text(text); break;
    default: checkUtf7Bytes(bytes); break;
    }
    return 0;
}
