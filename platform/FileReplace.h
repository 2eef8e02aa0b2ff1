#pragma once
// Replacing a small file's whole content, so that the file is either the old one or the whole
// new one at every moment: written beside it, then renamed over it. Not synced to disk: it is
// meant for files rewritten often (the installation log after every line), where a sync per
// write would cost more than the work itself and the old content is never what is wanted back.
#include <QByteArray>
#include <QString>

namespace zvo {

// Writes every byte to a descriptor, going on after interrupted and partial writes; false on
// an error or when nothing more can be written (a full disk).
bool WriteAll(int fd, const char *data, qint64 size);

// False when the file cannot be written (its folder missing, read-only ...); the target is
// then as it was and no temporary file is left.
bool ReplaceFileContents(const QString &winPath, const QByteArray &bytes);

// Writes bytes over an existing file from its start, in place, and cuts what lies beyond.
// Only for content that extends what the file holds (a log that grew): the file then shows
// a complete earlier or the complete new content at every moment. Filesystems flush a file
// renamed over another at once, so in place is what keeps a rewrite per line cheap. False
// when the file does not exist or cannot be written.
bool RewriteFileInPlace(const QString &winPath, const QByteArray &bytes);

} // namespace zvo
