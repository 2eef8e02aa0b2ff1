/*
 * Maps the Windows path to a host path, then replaces the whole content either through a TSaveFile
 * committed with the given durability or by overwriting the file in place through a plain
 * descriptor.
 */
#include "FileReplace.h"

#include "FileSystem.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace zvo {

bool ReplaceFileContents(const QString &winPath, const QByteArray &bytes, TDurability durability)
{
    const QString host = HostPath(winPath);
    if (host.isEmpty())
        return false;
    TSaveFile file(host);
    return file.Open() && file.Write(bytes) && file.Commit(durability);
}

bool RewriteFileInPlace(const QString &winPath, const QByteArray &bytes)
{
    const QString host = HostPath(winPath);
    if (host.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(host).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes.constData(), bytes.size())
                      && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    // The descriptor is closed even when writing failed, and a failing close also makes the result
    // false.
    return ::close(fd) == 0 && written;
}

} // namespace zvo
