#include "SpaceEstimate.h"

#include "Drives.h"
#include "FormatSettings.h"
#include "WinPath.h"

namespace zvo {

namespace {

// Whole estimate gigabytes, the fraction dropped; an unmeasured drive counts as none.
qint64 WholeGB(qint64 bytes)
{
    return bytes < 0 ? 0 : bytes / EstimateGBBytes;
}

// The drive part of a path: "C:" of "C:\x" or "C:x", the "\\server..." of a network path,
// or nothing for a path without a drive.
QString DrivePart(const QString &path)
{
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return path.left(2);
    if (path.startsWith(QLatin1String("\\\\")))
        return path;
    return QString();
}

} // namespace

QString SpaceEstimateText(double InstallSize, qint64 FreeBytes, qint64 TotalBytes)
{
    const QString gap = QStringLiteral(" GB     ");
    return QStringLiteral("Estimated: ") + FormatFloat(QStringLiteral("###0.000"), InstallSize / 1000)
           + gap + QStringLiteral("Free: ")
           + FormatFloat(QStringLiteral("####0.00"), double(WholeGB(FreeBytes))) + gap
           + QStringLiteral("Total: ")
           + FormatFloat(QStringLiteral("####0.00"), double(WholeGB(TotalBytes)))
           + QStringLiteral(" GB");
}

QString SpaceEstimate(const QString &V12Directory, double InstallSize)
{
    const QString drive = DrivePart(TrimText(V12Directory));
    if (drive.isEmpty())
        return QStringLiteral("Estimated: Undetermined");
    // A network path's first character is no letter: the table knows no such drive.
    const QChar letter = drive.at(0).toUpper();
    const TDriveTable &drives = TDriveTable::Instance();
    return SpaceEstimateText(InstallSize, drives.DiskFree(letter), drives.DiskSize(letter));
}

} // namespace zvo
