#include "SingleInstance.h"

#include "FileSystem.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zvo {

namespace {

// A key may hold characters a file name cannot; keep letters, digits and a few safe marks.
QString FileNameOfKey(const QString &key)
{
    QString name;
    for (const QChar c : key)
        name += (c.isLetterOrNumber() || c == '-' || c == '_' || c == '.') ? c : QChar('_');
    return name + QStringLiteral(".lock");
}

QString DefaultRuntimeDir()
{
    // The session's runtime folder; without one, a folder of this user's own under /tmp.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    return QDir::tempPath() + QStringLiteral("/zvo-runtime-") + QString::number(::getuid());
}

} // namespace

QString DefaultApplicationTitle(const QString &programFileName)
{
    const QString stem = programFileName.section('.', 0, 0);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString TSingleInstanceLock::ProgramKey()
{
    return QStringLiteral("PREVINST:") + DefaultApplicationTitle(ProgramFileName());
}

TSingleInstanceLock::TSingleInstanceLock(const QString &Key, const QString &RuntimeDir)
{
    const QString dir = RuntimeDir.isEmpty() ? DefaultRuntimeDir() : RuntimeDir;
    QDir().mkpath(dir);
    FPath = QDir(dir).filePath(FileNameOfKey(Key));
    const int fd = ::open(QFile::encodeName(FPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    FFd = fd;
}

TSingleInstanceLock::~TSingleInstanceLock()
{
    // The file stays: removing it would let a third instance lock a new file while a second
    // still holds the old one open.
    if (FFd >= 0)
        ::close(FFd);
}

} // namespace zvo
