#pragma once
// The catalog downloads' test fixture: the FTPS test server, a temp drive with the temporary
// download folder C:\TMP\, the window's progress handler hooked up, a log under a fixed clock,
// and the downloader as the window builds it.
#include "CatalogDownloader.h"
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "FtpClientEvents.h"
#include "EngineFixture.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "PackageInstaller.h"
#include "RecordingHost.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace cattest {

using namespace zvo;
using zvo::test::HostTree;

class CatalogDownloads : public EngineFixture {
protected:
    // Starts the server, hooks the progress handler up as the window does and connects.
    void Connect(const FtpsServerOptions &options = {})
    {
        FCatalogs.reset(); // a test that connects again: users before what they use
        FPackages.reset();
        FEvents.reset();
        FClient.reset();
        StartClient(options);
        FPackages = std::make_unique<TPackageInstaller>(*FClient, FTable, FState, FHost, FLog);
        FCatalogs = std::make_unique<TCatalogDownloader>(*FClient, *FPackages, FState, FHost, FLog);
        FClient->Connect();
    }

    // The names of the last listing's files, in the server's order.
    QStringList ListedFiles() const
    {
        QStringList names;
        for (const TFtpListItem &item : FClient->DirectoryListing())
            if (item.ItemType == TFtpItemType::File)
                names << item.FileName;
        return names;
    }
    // The files of a server folder in the server's order, as the client lists them.
    QStringList ListServer(const QString &ServerDir)
    {
        FClient->ChangeDir(ServerDir);
        FClient->List();
        return ListedFiles();
    }
    // The status texts that name a file being downloaded.
    QStringList DownloadingTexts() const
    {
        return FHost.StatusTexts.filter(QRegularExpression("^ Downloading: "));
    }

    std::unique_ptr<TPackageInstaller> FPackages;
    std::unique_ptr<TCatalogDownloader> FCatalogs;
};

} // namespace cattest
