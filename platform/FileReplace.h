#pragma once
// Replacing a small file's whole content, so that the file is either the old one or the whole
// new one at every moment (through TSaveFile). Not synced to disk unless asked: the usual
// callers rewrite a file often (the installation log after every line), where a sync per write
// would cost more than the work itself and the old content is never what is wanted back.
#include "SaveFile.h"

#include <QByteArray>
#include <QString>

namespace zvo {

// False when the file cannot be written (its folder missing, read-only ...); the target is
// then as it was and no temporary file is left.
bool ReplaceFileContents(const QString &winPath, const QByteArray &bytes,
                         TDurability durability = TDurability::Temporary);

// Writes bytes over an existing file from its start, in place, and cuts what lies beyond.
// Only for content that extends what the file holds (a log that grew): the file then shows
// a complete earlier or the complete new content at every moment. Filesystems flush a file
// renamed over another at once, so in place is what keeps a rewrite per line cheap. False
// when the file does not exist or cannot be written.
bool RewriteFileInPlace(const QString &winPath, const QByteArray &bytes);

} // namespace zvo
