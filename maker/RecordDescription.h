#pragma once
// The maker's description of an install list: one section per record, with the fields the
// maker chooses. Sizes, times and checksums are not described: the builder takes them from
// the files on the server.
#include "Error.h"

#include <QList>
#include <QString>

namespace zvo {

// A refusal of the builder: the message names the record and the problem.
class EMakerError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

struct TRecordDescription {
    QString Section;
    bool Enabled = true;
    bool Install = true;
    QString Category;
    QString NodePath;
    QString ZipName;    // empty: a catalog, whose record stands for its whole server folder
    QString ServerPath; // "/ZVODL/Sarvel/": from the server root, "/" separators
    QString DestPath;

    bool IsCatalog() const { return ZipName.isEmpty(); }
};

// Reads the description (an INI file, Windows-1252, or UTF-8 with its byte-order mark) and
// checks every record's fields as the list will carry them. EMakerError on the first problem.
QList<TRecordDescription> ReadRecordDescriptions(const QString &hostPath);

// Why a record's fields cannot go into a list, or empty.
QString RecordProblem(const TRecordDescription &record);

} // namespace zvo
