#pragma once
// The catalog downloads' test fixture: the FTPS test server, a temp drive with the temporary
// download folder C:\TMP\, the window's progress handler hooked up, a log under a fixed clock,
// and the downloader as the window builds it.
#include "CatalogDownloader.h"
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "FtpClientEvents.h"
#include "FtpFixture.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "PackageInstaller.h"
#include "RecordingHost.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace cattest {

using namespace zvo;
using zvo::test::HostTree;


class CatalogDownloads : public FtpFixture {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        FLog.SetHost(&FHost);
        FLog.SwitchLogFile(true);
        FState.TmpDLDir = "C:\\TMP\\";
        QDir().mkpath(FDrive.Host("TMP"));
    }

    // Starts the server, hooks the progress handler up as the window does and connects.
    void Connect(const FtpsServerOptions &options = {})
    {
        FCatalogs.reset(); // a test that connects again: users before what they use
        FPackages.reset();
        FEvents.reset();
        FClient.reset();
        StartServer(options);
        FClient = std::make_unique<TFtpClient>(Settings());
        FEvents = std::make_unique<TFtpClientEvents>(*FClient, FState, FHost, FLog);
        FPackages = std::make_unique<TPackageInstaller>(*FClient, FTable, FState, FHost, FLog);
        FCatalogs = std::make_unique<TCatalogDownloader>(*FClient, *FPackages, FState, FHost, FLog);
        FClient->Connect();
    }

    // The log's lines without their time stamps, and without the lines of a closed connection.
    QStringList Texts() const
    {
        const QString stamp = TInstallLog::LogLine("x", FNow).chopped(1);
        QStringList texts;
        for (const QString &line : FLog.Lines()) {
            EXPECT_TRUE(line.startsWith(stamp)) << line.toStdString();
            texts << line.mid(stamp.size());
        }
        texts.removeAll(Divider);
        texts.removeAll("FTP connection closed");
        return texts;
    }
    // Names the server was asked for (RETR), in order.
    QStringList Retrieved() const
    {
        QStringList names;
        for (const QString &line : FServer->commandLog())
            if (line.section(' ', 1, 1) == "RETR")
                names << line.section(' ', 2);
        return names;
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

    test::TRecordingHost FHost;
    QDateTime FNow{QDate(2026, 12, 12), QTime(17, 0, 1)};
    TInstallLog FLog{"C:\\LOGS", [this] { return FNow; }};
    TInstallerState FState;
    TInstallTable FTable;
    std::unique_ptr<TFtpClient> FClient;
    std::unique_ptr<TFtpClientEvents> FEvents;
    std::unique_ptr<TPackageInstaller> FPackages;
    std::unique_ptr<TCatalogDownloader> FCatalogs;
};

} // namespace cattest
