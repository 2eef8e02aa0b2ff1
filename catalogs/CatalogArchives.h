#pragma once
// The start that the ATLAS2 and UCAC4 archive downloads share: the temporary download folder
// made and emptied, and the folder the archives are kept in.
#include "ChecksumList.h"

#include <QString>
#include <optional>

namespace zvo {

class TInstallLog;
class TSourceRetry;

// Makes the temporary download folder and deletes its files. False, after the error box,
// when it cannot be made.
bool PrepareTempDir(const QString &TmpDLDir);

// The folder the archives are kept in: CatalogDir + "ZIPFILES\" when Save is asked for, else
// empty with NoZIP set. When that folder cannot be made the user is asked whether to go on
// without it: No logs StopLine and gives false; Yes goes on as if Save was not asked for.
bool PrepareSaveDir(const QString &CatalogDir, bool Save, const QString &StopLine,
                    TInstallLog &Log, bool &NoZIP, QString &SaveDir);

// The checksum list of the archives' server folder, when the install list names one: Sums
// is left empty otherwise. False, after the log lines of a failed download, when the list
// cannot be had or is not the one named; nothing of the folder is fetched then. A lost
// connection is raised, as the archives' own downloads raise it.
bool FetchArchiveChecksums(TSourceRetry &Retry, const TCatalogChecksums &Checksums,
                           const QString &ServerDir, const QString &TmpDLDir, TInstallLog &Log,
                           std::optional<TChecksums> &Sums);

} // namespace zvo
