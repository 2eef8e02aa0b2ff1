#pragma once
// The ATLAS2 catalog, zone by zone: 24 archives 000.zip to 345.zip fetched one after another
// and extracted into the catalog folder, each zone's old ".rc2" files deleted first; the
// archives optionally kept in the catalog's "ZIPFILES\" folder.
#include <QString>

namespace zvo {

class TInstallLog;
class TPackageInstaller;
struct TInstallerState;

class TATLAS2Download {
public:
    TATLAS2Download(TPackageInstaller &Packages, TInstallerState &State, TInstallLog &Log,
                    bool SaveZIP);

    // True only when all 24 zones were processed; false on Abort, a zone that failed, or a
    // folder that could not be made.
    bool DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir);

    // "000", "015", ... "345" for K = 0 to 23.
    static QString ZoneName(int K);
    static constexpr int ZoneCount = 24;

private:
    bool DownloadZones(const QString &ServerDir, const QString &D, const QString &SaveDir);
    // Deletes the temporary folder's files (and a zone's leftover sub-folder).
    void ClearTemp(const QString &Zone = QString());

    TPackageInstaller &FPackages;
    TInstallerState &FState;
    TInstallLog &FLog;
    bool FSaveZIP;
};

} // namespace zvo
