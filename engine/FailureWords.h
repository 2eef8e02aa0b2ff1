#pragma once
// What went wrong with a file, said in our own words before the library's detail: "The
// connection to the server was lost while downloading X", then "Transferred a partial file".
#include <QString>
#include <exception>

namespace zvo {

// The sentence for an error raised while File was being fetched (or its folder entered).
QString FailureWords(const std::exception &Error, const QString &File);

// The sentence, a blank line, then the error's own message: for a box.
QString FailureText(const std::exception &Error, const QString &File);

// A box's own first line, then the reason below it when there is one.
QString WithReason(const QString &Head, const QString &Reason);

} // namespace zvo
