/*
 * Turns bytes into text and back. A leading byte-order mark chooses UTF-8 or UTF-16; without one,
 * the caller picks UTF-8 or the ANSI code page. ReadTextFile reads with ReadTextBytes and decodes
 * with DecodeText. It throws ETextFileError when the file cannot be opened or read, or is not
 * text, and TextLines then splits the result into lines.
 */
#include "TextFile.h"

#include "CodePage.h"
#include "FileSystem.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace zvo {

namespace {

struct TMark {
    QByteArrayView Bytes;
    TByteOrderMark BOM;
    QStringConverter::Encoding Encoding;
};

// Each mark is tried in turn against the start of the bytes, and EncodeText uses the same table to
// choose the mark it writes.
const TMark kMarks[] = {
    {"\xEF\xBB\xBF", TByteOrderMark::UTF8, QStringConverter::Utf8},
    {"\xFF\xFE", TByteOrderMark::UTF16LE, QStringConverter::Utf16LE},
    {"\xFE\xFF", TByteOrderMark::UTF16BE, QStringConverter::Utf16BE},
};

const TMark *markOf(QByteArrayView bytes)
{
    for (const TMark &m : kMarks)
        if (bytes.startsWith(m.Bytes))
            return &m;
    return nullptr;
}

bool isUtf16(QByteArrayView bytes)
{
    const TMark *m = markOf(bytes);
    return m && m->BOM != TByteOrderMark::UTF8;
}

TDecodedText decodeUnicode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // An odd last byte of UTF-16 is no character: it is dropped, and the file is no text.
    const bool odd = encoding != QStringConverter::Utf8 && bytes.size() % 2 != 0;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    TDecodedText d;
    d.Text = decoder.decode(odd ? bytes.chopped(1) : bytes);
    // The bytes count as text only when there are no decoder errors, no lone surrogates and no NUL
    // character.
    d.IsText = !odd && !decoder.hasError() && QStringView(d.Text).isValidUtf16()
               && !d.Text.contains(QChar(0));
    return d;
}

} // namespace

TDecodedText DecodeText(const QByteArray &bytes, TTextEncoding withoutBOM)
{
    if (const TMark *mark = markOf(bytes)) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(mark->Bytes.size());
        TDecodedText d = decodeUnicode(mark->Encoding, rest);
        d.BOM = mark->BOM;
        return d;
    }
    if (withoutBOM == TTextEncoding::UTF8)
        return decodeUnicode(QStringConverter::Utf8, bytes);
    TDecodedText d;
    d.Text = AnsiToString(bytes);
    // Without a mark, ANSI bytes count as text unless a NUL byte is among them.
    d.IsText = !bytes.contains('\0');
    return d;
}

QByteArray EncodeText(const QString &text, TByteOrderMark bom, TTextEncoding withoutBOM)
{
    for (const TMark &m : kMarks)
        if (m.BOM == bom)
            return m.Bytes.toByteArray() + QStringEncoder(m.Encoding).encode(text);
    // A mark that is not in the table writes no mark at all.
    return withoutBOM == TTextEncoding::ANSI ? StringToAnsi(text) : text.toUtf8();
}

bool ReadTextBytes(QIODevice &file, QByteArray &bytes)
{
    bytes.clear();
    char buffer[65536];
    qint64 n = 0;
    while ((n = file.read(buffer, sizeof buffer)) > 0) {
        const qsizetype from = bytes.size();
        bytes.append(buffer, n);
        // Outside UTF-16, reading stops at the first NUL, searched for only in the new chunk; the
        // NUL is kept so DecodeText refuses the file without the rest being read.
        const qsizetype nul = isUtf16(bytes) ? -1 : bytes.indexOf('\0', from);
        if (nul >= 0) {
            bytes.truncate(nul + 1);
            return true;
        }
    }
    // read returns 0 at the end and -1 on an error, so only a clean end counts as success.
    return n == 0;
}

QString ReadTextFile(const QString &winPath, TTextEncoding withoutBOM)
{
    QFile file(HostPath(winPath));
    if (!file.open(QIODevice::ReadOnly))
        throw ETextFileError("Cannot open file \"" + winPath + "\". " + file.errorString());
    QByteArray bytes;
    if (!ReadTextBytes(file, bytes))
        throw ETextFileError("Cannot read file \"" + winPath + "\". " + file.errorString());
    const TDecodedText decoded = DecodeText(bytes, withoutBOM);
    if (!decoded.IsText)
        throw ETextFileError("The file \"" + winPath + "\" is not a text file");
    return decoded.Text;
}

QStringList TextLines(const QString &text)
{
    QString t = text;
    t.replace("\r\n", "\n").replace('\r', '\n');
    if (t.isEmpty())
        return {};
    // One final line break is dropped: "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty
    // line, and "\n" gives one empty line.
    if (t.endsWith('\n'))
        t.chop(1);
    return t.split('\n');
}

} // namespace zvo
