#pragma once
// The one reader of text files: byte-order marks (UTF-8, UTF-16 LE and BE) and the three
// line ends (CR LF, LF, CR).
#include "Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace zvo {

class ETextFileError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

// How a file without a byte-order mark is read.
enum class TTextEncoding { UTF8, ANSI };

// The mark a file starts with; a writer that keeps it keeps the file's encoding.
enum class TByteOrderMark { None, UTF8, UTF16LE, UTF16BE };

struct TDecodedText {
    QString Text; // without the mark; bytes that do not decode become U+FFFD
    TByteOrderMark BOM = TByteOrderMark::None;
    // Every byte decoded in its encoding and no NUL character among them: written back in
    // the same encoding, the text gives the same bytes.
    bool IsText = false;
};

// The bytes as text. A byte-order mark selects UTF-8 or UTF-16 (little or big endian);
// without one they are read in `withoutBOM`. Throws nothing.
TDecodedText DecodeText(const QByteArray &bytes, TTextEncoding withoutBOM);
// The text as bytes in the encoding `bom` names, mark first; without a mark in `withoutBOM`.
QByteArray EncodeText(const QString &text, TByteOrderMark bom, TTextEncoding withoutBOM);
// The bytes of an open file, for DecodeText. Unless the file starts with a UTF-16 mark,
// reading stops after the first NUL byte: such a file is no text, and a large binary file is
// not read whole. False when reading fails (the device's errorString() says why).
bool ReadTextBytes(QIODevice &file, QByteArray &bytes);

// The whole file as text (DecodeText). ETextFileError when the file cannot be read or is not
// text in its encoding (a NUL character counts as not text: SQLite would end the script
// there without a word).
QString ReadTextFile(const QString &winPath, TTextEncoding withoutBOM);
// The lines of a text ending with CR LF, LF or CR, each line one entry, blank ones included;
// the break after the last line adds no entry.
QStringList TextLines(const QString &text);

} // namespace zvo
