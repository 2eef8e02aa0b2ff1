#pragma once
// The confirmation summary: the lines memConfirm shows before the run, built from the user's
// choices and the install table.
#include "InstallTable.h"

#include <QString>
#include <QStringList>

namespace zvo {

struct TConfirmCatalog {
    bool Selected = false; // the catalog's check box
    QString Dir;           // its folder field, exactly as typed
};

// The controls the summary reads; texts as the fields hold them.
struct TConfirmChoices {
    QString V12Directory;     // flxV12Directory
    QString V10Directory;     // flxV10Directory
    QString TempDir;          // flxTempDir
    bool Backup = false;      // ckbxBackup
    bool Programs = false;    // gbxPrograms ticked
    bool PgmSarvel = false;   // ckbxPgmSarvel
    bool PgmFendral = false;  // ckbxPgmFendral
    bool PgmScripter = false; // ckbxPgmScripter
    bool Catalogs = false;    // gbxCatalogs ticked
    TConfirmCatalog RIZOV3, ATLAS2, APASS, CMC15, UCAC4;
};

// The summary's lines in order; an empty string is an empty line. Packages are listed by the
// records' Install flags, so the selection should be refreshed first.
QStringList BuildConfirmation(const TConfirmChoices &Choices, const TInstallTable &mtInstall);

} // namespace zvo
