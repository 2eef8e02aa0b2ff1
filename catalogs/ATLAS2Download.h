#pragma once
// The ATLAS2 catalog, zone by zone: 24 archives 000.zip to 345.zip fetched one after another
// and extracted into the catalog folder, each zone's old ".rc2" files deleted first; the
// archives optionally kept in the catalog's "ZIPFILES\" folder.
#include <QMap>
#include <QString>

namespace zvo {

class TCatalogChecksums;
class TFtpClient;
class TInstallLog;
class TPackageInstaller;
struct TInstallerState;

class TATLAS2Download {
public:
    // With a checksum list named for ServerDir every zone archive is checked against it.
    TATLAS2Download(TFtpClient &IdFTPDL, const TCatalogChecksums &Checksums,
                    TPackageInstaller &Packages, TInstallerState &State, TInstallLog &Log,
                    bool SaveZIP);

    // True only when all 24 zones were processed; false on Abort, a zone that failed, or a
    // folder that could not be made.
    bool DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir);

    // "000", "015", ... "345" for K = 0 to 23.
    static QString ZoneName(int K);
    static constexpr int ZoneCount = 24;

private:
    bool DownloadZones(const QString &ServerDir, const QString &D, const QString &SaveDir,
                       const QMap<QString, QString> *Sums);
    // Deletes the temporary folder's files (and a zone's leftover sub-folder).
    void ClearTemp(const QString &Zone = QString());

    TFtpClient &FClient;
    const TCatalogChecksums &FChecksums;
    TPackageInstaller &FPackages;
    TInstallerState &FState;
    TInstallLog &FLog;
    bool FSaveZIP;
};

} // namespace zvo
