#pragma once
// The user's choices as the settings file's "Components" section holds them (the keys the
// window stores: "<control>.Checked" and "<control>.Text"), over the window's start values,
// for a run without the window.
#include "Confirmation.h"
#include "RunOptions.h"
#include "Selection.h"

#include <QString>

namespace zvo {

struct TComponentChoices {
    QString V12Directory = QStringLiteral("C:\\ZVOV12\\");
    QString V10Directory;
    QString TempDir;
    bool Backup = true;
    QString BackupDir = QStringLiteral("C:\\ZVOV12_BACKUP\\");
    bool Programs = true;    // gbxPrograms
    bool PgmSarvel = true;
    bool PgmFendral = false;
    bool PgmScripter = false;
    bool DesktopIcon = false;   // not stored: the window starts them unticked too
    bool StartMenuIcon = false;
    bool Catalogs = true;    // gbxCatalogs
    TRunCatalog RIZOV3{true, QStringLiteral("C:\\RIZOV3\\")};
    TRunCatalog ATLAS{true, QStringLiteral("C:\\ZVOATLAS2\\")};
    TRunCatalog APASS{true, QStringLiteral("C:\\APASS\\")};
    TRunCatalog CMC15{false, QStringLiteral("C:\\CMC15\\")};
    TRunCatalog UCAC4{false, QStringLiteral("C:\\UCAC4\\")};
    TRunCatalog DVDISO;

    // Every key present and readable replaces its start value; a missing file keeps them all.
    static TComponentChoices FromSettingsFile(const QString &WinPath);

    TRunOptions RunOptions() const;
    TConfirmChoices ConfirmChoices() const;
    TCatalogTicks CatalogTicks() const;
};

} // namespace zvo
