#pragma once
// The records' Install flags in step with the component tree and the catalog boxes, and the
// total size of what is chosen.
#include "CheckTree.h"
#include "InstallTable.h"

#include <QString>

namespace zvo {

// The catalog boxes as SyncInstallFlags reads them.
struct TCatalogTicks {
    bool Catalogs = false; // gbxCatalogs ticked
    bool DVDISO = false, APASS = false, ATLAS = false, CMC15 = false, RIZOV3 = false,
         UCAC4 = false;
};

// Sets Install of the first record whose NodePath is Path (without regard to case); false,
// silently, when there is none.
bool SetInstallFlag(TInstallTable &mtInstall, const QString &Path, bool Value);

// Copies the tree into the records (checked and partially checked count as chosen, nodes
// without a record are skipped), then, when the catalog group is ticked, the catalog boxes
// in the order "DVDISO\", "APASS\", "ZVOATLAS2\", "CMC15\", "RIZOV3\", "UCAC4\", stopping at
// the first path the table does not hold.
void SyncInstallFlags(TInstallTable &mtInstall, const TCheckTree &Tree,
                      const TCatalogTicks &Ticks);

// InstallSize: megabytes of every record with Install set, rounded to 3 decimals, halves to
// the even neighbour.
double CalcInstallSize(const TInstallTable &mtInstall);

} // namespace zvo
