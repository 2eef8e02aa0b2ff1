#pragma once
// The status panel's space estimate: the size of what is chosen against the free and total
// space of the drive that will hold the version-12 root folder.
#include <QString>

namespace zvo {

// Bytes in one of the estimate's gigabytes; megabytes are counted by thousands.
constexpr qint64 EstimateGBBytes = 1024000000;

// "Estimated: x.xxx GB     Free: y.00 GB     Total: z.00 GB" for InstallSize megabytes and the
// drive's bytes; a drive figure below zero (not measurable) shows as 0.00. Numbers use the
// process-wide format settings.
QString SpaceEstimateText(double InstallSize, qint64 FreeBytes, qint64 TotalBytes);

// The estimate for a root folder typed as V12Directory: "Estimated: Undetermined" when the
// trimmed text has no drive part, else the figures of its drive in the drive table.
QString SpaceEstimate(const QString &V12Directory, double InstallSize);

} // namespace zvo
