#pragma once
// The start that the ATLAS2 and UCAC4 archive downloads share: the temporary download folder
// made and emptied, and the folder the archives are kept in.
#include <QString>

namespace zvo {

class TInstallLog;

// Makes the temporary download folder and deletes its files. False, after the error box,
// when it cannot be made.
bool PrepareTempDir(const QString &TmpDLDir);

// The folder the archives are kept in: CatalogDir + "ZIPFILES\" when Save is asked for, else
// empty with NoZIP set. When that folder cannot be made the user is asked whether to go on
// without it: No logs StopLine and gives false; Yes goes on as if Save was not asked for.
bool PrepareSaveDir(const QString &CatalogDir, bool Save, const QString &StopLine,
                    TInstallLog &Log, bool &NoZIP, QString &SaveDir);

} // namespace zvo
