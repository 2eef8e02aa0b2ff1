#pragma once
// The package installer's test fixture: the FTPS test server, a temp drive with the temporary
// download folder C:\TMP\, the window's progress handler hooked up, a log under a fixed clock
// and helpers that write ZIP archives with libzip (links and stored entries too).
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
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace pkgtest {

using namespace zvo;
using zvo::test::HostTree;

struct TZipItem {
    QByteArray Name;
    QByteArray Content;
    bool Store = false; // no compression, so a byte of the data can be damaged
    bool Link = false;  // a Unix symbolic link whose target is the content
};

inline void writeZip(const QString &host, const QList<TZipItem> &entries)
{
    QDir().mkpath(QFileInfo(host).path());
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(host).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const TZipItem &e : entries) {
        zip_source_t *src =
            zip_source_buffer(za, e.Content.constData(), zip_uint64_t(e.Content.size()), 0);
        const zip_int64_t index = zip_file_add(za, e.Name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(za);
        if (e.Store)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (e.Link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

inline QByteArray readHost(const QString &host)
{
    QFile f(host);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeHost(const QString &host, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(host).path());
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class PackageInstaller : public EngineFixture {
protected:
    // Starts the server, hooks the progress handler up as the window does and connects.
    void Connect(const FtpsServerOptions &options = {})
    {
        StartClient(options);
        FInstaller = std::make_unique<TPackageInstaller>(*FClient, FTable, FState, FHost, FLog);
        FClient->Connect();
    }
    // An installer on a client that was never connected: any use of the server raises.
    void NoServer()
    {
        FClient = std::make_unique<TFtpClient>();
        FInstaller = std::make_unique<TPackageInstaller>(*FClient, FTable, FState, FHost, FLog);
    }

    void AddRecord(const QString &Category, const QString &ZipName, const QString &ServerPath,
                   const QString &DestPath, bool Install = true)
    {
        TInstallRecord r;
        r.Category = Category;
        r.ZipName = ZipName;
        r.ServerPath = ServerPath;
        r.DestPath = DestPath;
        r.Install = Install;
        FTable.Append(r);
    }

    // The log file holds every line, as the log model has them.
    void ExpectLogFileComplete() const
    {
        EXPECT_FALSE(FLog.IsEmpty());
        EXPECT_EQ(readHost(HostPath(FLog.FLogName())), FLog.FileBytes());
        EXPECT_EQ(QString::fromLatin1(FLog.FileBytes()).split("\r\n", Qt::SkipEmptyParts),
                  FLog.Lines());
    }
    QStringList TempTree() const { return HostTree(FDrive.Host("TMP")); }

    // One package of a category "Pkg" whose destination is C:\ZVO\Dest\.
    const QString FDest = "C:\\ZVO\\Dest\\";

    std::unique_ptr<TPackageInstaller> FInstaller;
};

} // namespace pkgtest
