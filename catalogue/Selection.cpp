#include "Selection.h"

#include <cmath>

namespace zvo {

bool SetInstallFlag(TInstallTable &mtInstall, const QString &Path, bool Value)
{
    // Setting the flag cannot fail in the in-memory table, so there is no store error here.
    const int row = mtInstall.FindNodePath(Path);
    if (row < 0)
        return false;
    mtInstall.SetInstall(row, Value);
    return true;
}

void SyncInstallFlags(TInstallTable &mtInstall, const TCheckTree &Tree,
                      const TCatalogTicks &Ticks)
{
    for (int node = 0; node < Tree.NodeCount(); ++node) {
        const TCheckState state = Tree.State(node);
        SetInstallFlag(mtInstall, Tree.NodePath(node),
                       state == TCheckState::Checked || state == TCheckState::Partial);
    }
    if (!Ticks.Catalogs)
        return;
    const struct {
        const char *Path;
        bool Ticked;
    } catalogs[] = {
        {"DVDISO\\", Ticks.DVDISO}, {"APASS\\", Ticks.APASS},   {"ZVOATLAS2\\", Ticks.ATLAS},
        {"CMC15\\", Ticks.CMC15},   {"RIZOV3\\", Ticks.RIZOV3}, {"UCAC4\\", Ticks.UCAC4},
    };
    for (const auto &catalog : catalogs)
        if (!SetInstallFlag(mtInstall, QString::fromLatin1(catalog.Path), catalog.Ticked))
            return;
}

double CalcInstallSize(const TInstallTable &mtInstall)
{
    // Summed in NodePath order, the order the selection leaves the table in.
    double sum = 0;
    for (int row : mtInstall.RowsInOrder(TInstallTable::TOrder::NodePath))
        if (mtInstall.Record(row).Install)
            sum += mtInstall.Record(row).SizeMB;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(sum * 1000) / 1000;
}

} // namespace zvo
