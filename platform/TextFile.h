#pragma once
// The one reader of text files: byte-order marks (UTF-8, UTF-16 LE and BE) and the three
// line ends (CR LF, LF, CR).
#include "Error.h"

#include <QString>
#include <QStringList>

namespace zvo {

class ETextFileError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

// How a file without a byte-order mark is read.
enum class TTextEncoding { UTF8, ANSI };

// The whole file as text. A byte-order mark selects UTF-8 or UTF-16 (little or big endian);
// without one the file is read in `withoutBOM`. ETextFileError when the file cannot be read
// or is not text in its encoding (a NUL character counts as not text: SQLite would end the
// script there without a word).
QString ReadTextFile(const QString &winPath, TTextEncoding withoutBOM);
// The lines of a text ending with CR LF, LF or CR, each line one entry, blank ones included;
// the break after the last line adds no entry.
QStringList TextLines(const QString &text);

} // namespace zvo
