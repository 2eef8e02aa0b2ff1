#pragma once
// What the run reads of the window's controls, copied once when Install is confirmed, so the
// engine needs no widget. Texts are as the fields hold them; the run trims them itself.
#include <QString>

namespace zvo {

struct TRunCatalog {
    bool Selected = false;
    QString Dir;          // the catalog's directory field
    bool SaveZIP = false; // ATLAS2 only: keep the zone archives (ckbxSaveATLAS)
};

struct TRunOptions {
    QString V12Directory;          // flxV12Directory
    bool Backup = false;           // ckbxBackup
    QString BackupDir;             // flxBackupDir
    bool Programs = false;         // gbxPrograms ticked and ckbxPgmSarvel
    bool DesktopIcon = false;      // ckbxDesktopIcon
    bool StartMenuIcon = false;    // ckbxStartMenuIcon
    bool Catalogs = false;         // gbxCatalogs ticked
    TRunCatalog RIZOV3, APASS, CMC15, ATLAS, UCAC4, DVDISO;
};

} // namespace zvo
