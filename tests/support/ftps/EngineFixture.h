#pragma once
// The fixture of tests that run the engine's downloads without a window: the FTPS test server,
// a temp drive with the temporary download folder C:\TMP\, the run state, an install table, a
// log under a fixed clock, and a client with the window's progress handler hooked up.
#include "FamilyFormats.h"
#include "FtpClient.h"
#include "FtpClientEvents.h"
#include "FtpFixture.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RecordingHost.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

class EngineFixture : public FtpFixture {
protected:
    void SetUp() override
    {
        zvo::InitFamilyFormats();
        FLog.SetHost(&FHost);
        FLog.SwitchLogFile(true);
        FState.TmpDLDir = "C:\\TMP\\";
        // Repeats as the run makes them, with pauses short enough for a test.
        FState.Retry.PausesMs = RetryPausesMs;
        QDir().mkpath(FDrive.Host("TMP"));
    }

    static inline const QList<qint64> RetryPausesMs{10, 20, 40};

    // Starts the server and a client with the progress handler as the window hooks it up; the
    // caller connects.
    void StartClient(const FtpsServerOptions &options)
    {
        StartServer(options);
        // A new server: what the run listed and its connections to the old one are gone.
        FState.Listings.Clear();
        FState.Ahead.reset();
        FState.Sources.reset();
        FEvents.reset(); // it unhooks itself from the old client, so it goes first
        FClient = std::make_unique<zvo::TFtpClient>(Settings());
        FEvents = std::make_unique<zvo::TFtpClientEvents>(*FClient, FState, FHost, FLog);
    }

    // The log's lines without their time stamps; every line must carry the fixed clock's.
    QStringList Texts() const
    {
        const QString stamp = zvo::TInstallLog::LogLine("x", FNow).chopped(1);
        QStringList texts;
        for (const QString &line : FLog.Lines()) {
            EXPECT_TRUE(line.startsWith(stamp)) << line.toStdString();
            texts << line.mid(stamp.size());
        }
        return texts;
    }
    // The same without the lines of the window's handler of a lost connection.
    QStringList TextsWithoutDisconnect() const
    {
        QStringList texts = Texts();
        texts.removeAll(zvo::Divider);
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

    zvo::test::TRecordingHost FHost;
    QDateTime FNow{QDate(2026, 12, 12), QTime(16, 5, 1)};
    zvo::TInstallLog FLog{"C:\\LOGS", [this] { return FNow; }};
    zvo::TInstallerState FState;
    zvo::TInstallTable FTable;
    std::unique_ptr<zvo::TFtpClient> FClient;
    std::unique_ptr<zvo::TFtpClientEvents> FEvents;
};
