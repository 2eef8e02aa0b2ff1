#pragma once
// The catalog downloads the installation run calls: a whole server folder, the ATLAS2 zones
// and UCAC4. The catalogs library provides them; the run only sees this interface.
#include <QString>

namespace zvo {

class TCatalogDownloads {
public:
    virtual ~TCatalogDownloads() = default;
    // Every file of ServerDir into LocalDir; false only when stopped through Abort.
    virtual bool CopyServerDirectory(const QString &ServerDir, const QString &LocalDir) = 0;
    // The 24 zone archives extracted into CatalogDir; true when all were processed.
    virtual bool DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir) = 0;
    // The index and the 16 archives; true when the archives were installed.
    virtual bool DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir) = 0;
};

} // namespace zvo
