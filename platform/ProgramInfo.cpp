/*
 * Finds the running program's file through /proc/self/exe and gives its path, modification time
 * and build version.
 */
#include "ProgramInfo.h"

#include <QFileInfo>

namespace zvo {

QString ProgramHostPath()
{
    return QFileInfo("/proc/self/exe").canonicalFilePath();
}

QString ProgramVersionText()
{
    return QStringLiteral(ZVO_VERSION_TEXT);
}

QDateTime ProgramFileTime()
{
    return QFileInfo(ProgramHostPath()).lastModified();
}

} // namespace zvo
