// Text files. A file that is read as text holds no NUL and is exactly its bytes: written back
// in the encoding its byte-order mark (or the default) names, it gives the same bytes, so
// nothing was replaced or dropped. TextLines splits at every line end and at nothing else.
//
// Input: a mode byte (even: files without a mark are UTF-8, odd: Windows-1252), then the
// file's bytes.
#include "CodePage.h"
#include "FuzzSupport.h"
#include "TextFile.h"

#include <QStringEncoder>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

QString hexOf(const QByteArray &b)
{
    return QString::fromLatin1(b.left(200).toHex());
}

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

int leadingMarks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == QChar(0xFEFF))
        ++n;
    return n;
}

// The bytes `text` came from, given the mark the file starts with. One more mark right after
// the first may be dropped: it is no content anyone wants.
QByteArray writtenBack(const QByteArray &bytes, const QString &text, TTextEncoding withoutBOM)
{
    const struct {
        const char *mark;
        QStringConverter::Encoding encoding;
    } marks[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8},
                 {"\xFF\xFE", QStringConverter::Utf16LE},
                 {"\xFE\xFF", QStringConverter::Utf16BE}};
    for (const auto &m : marks) {
        const QByteArray mark(m.mark);
        if (!bytes.startsWith(mark))
            continue;
        int inFile = 0;
        while (bytes.mid(mark.size() * (inFile + 1)).startsWith(mark))
            ++inFile;
        const bool dropped = inFile == leadingMarks(text) + 1;
        return mark + (dropped ? mark : QByteArray()) + encoded(m.encoding, text);
    }
    return withoutBOM == TTextEncoding::ANSI ? StringToAnsi(text)
                                             : encoded(QStringConverter::Utf8, text);
}

void checkLines(const QString &text)
{
    const QStringList lines = TextLines(text);
    QString normal = text;
    normal.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'),
                   "a line holds a line end: " + Shown(line));
    if (normal.isEmpty()) {
        FUZZ_CHECK(lines.isEmpty(), "lines in an empty text");
        return;
    }
    const QString joined = lines.join('\n') + (normal.endsWith('\n') ? "\n" : "");
    FUZZ_CHECK(joined == normal, Shown(text) + " split into " + Shown(lines.join("|")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const TTextEncoding withoutBOM =
        in.TakeMode(2) == 1 ? TTextEncoding::ANSI : TTextEncoding::UTF8;
    const QByteArray bytes = in.Rest();
    const QString winPath = WriteDriveFile("text.txt", bytes);
    QString text;
    try {
        text = ReadTextFile(winPath, withoutBOM);
    } catch (const ETextFileError &) {
        return 0;
    }
    FUZZ_CHECK(!text.contains(QChar(0)), "text with a NUL from " + hexOf(bytes));
    FUZZ_CHECK(QStringView(text).isValidUtf16(), "invalid UTF-16 from " + hexOf(bytes));
    const QByteArray back = writtenBack(bytes, text, withoutBOM);
    FUZZ_CHECK(back == bytes,
               "file " + hexOf(bytes) + " read as " + Shown(text) + ", which is " + hexOf(back));
    checkLines(text);
    return 0;
}
