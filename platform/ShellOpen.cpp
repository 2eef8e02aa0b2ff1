/*
 * Starts a program file or an http or https address as a detached process, with nothing waiting
 * for it.
 */
#include "ShellOpen.h"

#include "FileSystem.h"
#include "WinPath.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zvo {

bool ShellOpenProgram(const QString &FileName, const QString &WorkingDir)
{
    const QString program = HostPath(FileName);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return false;
    // An empty WorkingDir falls back to the program's own folder, taken from the Windows path
    // before it is converted.
    const QString dir = WorkingDir.isEmpty() ? ExtractFilePath(FileName) : WorkingDir;
    return QProcess::startDetached(program, {}, HostPath(dir));
}

bool ShellOpenUrl(const QString &Url)
{
    const QUrl url(Url, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
}

} // namespace zvo
