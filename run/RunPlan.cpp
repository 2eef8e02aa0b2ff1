/*
 * Builds the ordered list of what a run fetches: package rows in category order, then the selected
 * catalogs, with sizes converted from the list's megabytes.
 */
#include "RunPlan.h"

#include "InstallTable.h"
#include "RunSequences.h"

#include <cmath>

namespace zvo {

namespace {

qint64 BytesOf(double SizeMB)
{
    // Counts a megabyte as 1,024,000 bytes, rounded. For example, 2.5 MB gives 2,560,000 bytes. A
    // size of zero or below gives 0.
    return SizeMB > 0 ? qint64(std::llround(SizeMB * 1024000.0)) : 0;
}

} // namespace

QList<int> RunPackageRows(const TRunOptions &Options, const TInstallTable &mtInstall)
{
    QList<int> rows;
    // The rows follow CategorySequence, and within a category the table's order. Only records
    // marked Install are taken.
    if (Options.Programs)
        for (const TCategoryStep &step : CategorySequence())
            for (int row : mtInstall.CategoryRows(step.Category))
                if (mtInstall.Record(row).Install)
                    rows.append(row);
    return rows;
}

QList<TRunItem> RunItems(const TRunOptions &Options, const TInstallTable &mtInstall)
{
    QList<TRunItem> items;
    for (int row : RunPackageRows(Options, mtInstall)) {
        const TInstallRecord &rec = mtInstall.Record(row);
        items.append({rec.ZipName, BytesOf(rec.SizeMB)});
    }
    if (Options.Catalogs)
        for (const TCatalogStep &step : CatalogSequence()) {
            if (!(Options.*step.Box).Selected)
                continue;
            const int row = mtInstall.FindNodePath(step.NodePath);
            // A catalog with no record in the install list gets size 0.
            items.append({step.NodePath, row >= 0 ? BytesOf(mtInstall.Record(row).SizeMB) : 0});
        }
    return items;
}

} // namespace zvo
