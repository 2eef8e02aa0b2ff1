#include "FileReplace.h"

#include "FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zvo {

bool WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ReplaceFileContents(const QString &winPath, const QByteArray &bytes)
{
    const QString host = HostPath(winPath);
    if (host.isEmpty())
        return false;
    const QFileInfo target(host);
    if (target.isDir() || (target.exists() && !target.isWritable()))
        return false; // a read-only file is not replaced, as on Windows
    const QByteArray final = QFile::encodeName(host);
    const QByteArray temp = QFile::encodeName(target.absolutePath() + QStringLiteral("/.")
                                              + target.fileName() + QStringLiteral(".zvonew"));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.constData(), bytes.size());
    if (::close(fd) != 0 || !written || std::rename(temp.constData(), final.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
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
    return ::close(fd) == 0 && written;
}

} // namespace zvo
