#pragma once
// A whole installation run without a window: the FTPS test server with a small distribution
// (one or two packages per category), a temporary C: drive, the recording host, the log under
// a fixed clock and the client's real event handlers. The catalog downloads are a recording
// stand-in: their real side comes with the catalogs library.
#include "CatalogDownloads.h"
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "FtpClient.h"
#include "FtpClientEvents.h"
#include "FtpFixture.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallationRun.h"
#include "InstallerState.h"
#include "LogStrings.h"
#include "RecordingHost.h"
#include "RootDirs.h"

#include <QDirIterator>
#include <QSet>
#include <functional>

namespace zvo::test {

// Records every catalog call as "<routine> <server path> -> <folder>"; a server path in
// Failing gives false, one in Throwing raises.
class TRecordingCatalogs : public TCatalogDownloads {
public:
    bool CopyServerDirectory(const QString &ServerDir, const QString &LocalDir) override
    {
        return Answer("Copy", ServerDir, LocalDir);
    }
    bool DownloadATLAS2(const QString &ServerDir, const QString &CatalogDir) override
    {
        return Answer("ATLAS2", ServerDir, CatalogDir);
    }
    bool DownloadUCAC4(const QString &ServerDir, const QString &CatalogDir) override
    {
        return Answer("UCAC4", ServerDir, CatalogDir);
    }

    QStringList Calls;
    QSet<QString> Failing, Throwing;
    std::function<void()> OnCall;

private:
    bool Answer(const QString &Routine, const QString &Server, const QString &Local)
    {
        Calls << Routine + ' ' + Server + " -> " + Local;
        if (OnCall)
            OnCall();
        if (Throwing.contains(Server))
            throw EZVOError("Server folder went away");
        return !Failing.contains(Server);
    }
};

// One package of the distribution: its category, file, destination and entries.
struct TPackageDef {
    QString Category;
    QString ZipName;
    QString DestPath;     // as the install list gives it
    QStringList Entries;  // each holds its own name plus "!"
};

inline QList<TPackageDef> StandardPackages()
{
    return {{"Docs", "Docs.zip", "Docs\\", {"Manual.txt"}},
            {"Common", "Common.zip", "Programs\\", {"ZVOCommon.dll"}},
            {"Common", "SSL.zip", "Programs\\", {"libeay32.dll", "ssleay32.dll"}},
            {"SarvelUtilities", "Utilities.zip", "Programs\\Utilities\\", {"Tool.exe"}},
            {"Databases", "Databases.zip", "Databases\\", {"stars.sdb"}},
            {"SarvelExamples", "Examples.zip", "Examples\\Sarvel\\", {"Example1.txt"}},
            {"SarvelCoreFiles", "Sarvel.zip", "Programs\\Sarvel\\", {"ZVOSarvel.exe"}},
            {"ImportV10", "ImportV10.zip", "Programs\\ImportV10\\", {"ImportV10.exe"}},
            {"ZVOV10DL", "ZVOV10DL.zip", "Programs\\ZVOV10DL\\", {"ZVOV10DL.exe"}}};
}

class RunFixture : public FtpFixture {
protected:
    void SetUp() override
    {
        InitFamilyFormats();
        ClearRootDirs();
        FDist.addFolder("/ZVODL/");
        Restart();
        FState.TmpDLDir = "C:\\TMPDL\\";
        FState.Retry.PausesMs = {10, 20, 40}; // repeats as a run makes them, sooner
        ForceDirectories(FState.TmpDLDir);
        FLog.SetHost(&FHost);
        FLog.SwitchLogFile(false); // as the window does when it is made
        FLog.AppendLines({"CONFIRMATION SUMMARY"});
        FOptions.V12Directory = "C:\\Inst\\ZVO";
    }
    void TearDown() override { ClearRootDirs(); }

    void Restart(const FtpsServerOptions &Options = {})
    {
        StartServer(Options);
        FClient.SetSettings(Settings());
    }

    // Puts the package on the server and its record into the install table.
    void AddPackage(const TPackageDef &P)
    {
        FixturePackage package{P.ZipName, "/ZVODL/" + P.Category + "/", {}};
        for (const QString &e : P.Entries)
            package.entries << FixtureEntry{e, (e + "!").toUtf8()};
        FDist.addPackage(package);
        TInstallRecord r;
        r.Category = P.Category;
        r.NodePath = "Sarvel\\" + P.Category + "\\" + P.ZipName + "\\";
        r.ZipName = P.ZipName;
        r.ServerPath = package.serverPath;
        r.DestPath = P.DestPath;
        FTable.Append(r);
    }
    void AddPackages(const QList<TPackageDef> &Packages)
    {
        for (const TPackageDef &p : Packages)
            AddPackage(p);
    }

    // True when the run completed; FOutcome holds how it ended.
    bool Run(TCatalogDownloads *Catalogs = nullptr)
    {
        TInstallationRun run(FOptions, FState, FHost, FLog, FClient, FTable, Catalogs);
        FOutcome = run.RunInstallation();
        return FOutcome.Completed();
    }

    QString L(const QString &Text) const { return TInstallLog::LogLine(Text, FNow); }
    QString DividerLine() const { return SP3 + Divider; }
    QString LogFile() const { return "C:\\LOGS\\InstallLog_2024-03-05_0905.txt"; }
    QString LogSavedBox() const { return "Log file saved as " + LogFile(); }

    QStringList StartLines() const
    {
        return {L("INSTALLATION STARTED"), DividerLine(), "",
                L("CREATING V12 DIRECTORY TREE: C:\\Inst\\ZVO\\"),
                L("CONNECTED TO FTP SERVER"), L(SP3 + "Current Directory: /ZVODL")};
    }
    QStringList DisconnectLines() const { return {L(Divider), L("FTP connection closed")}; }

    // The run's end as every run must leave it: buttons back, disconnected, state cleared,
    // and the log file on disk holding every line of the log.
    void ExpectCleanedUp() const
    {
        EXPECT_EQ(FHost.RunsStarted, 1);
        EXPECT_EQ(FHost.RunsEnded, 1);
        EXPECT_FALSE(FState.Processing);
        EXPECT_FALSE(FState.Abort);
        EXPECT_FALSE(const_cast<TFtpClient &>(FClient).Connected());
        EXPECT_EQ(FLog.FLogName(), LogFile());
        QByteArray all;
        for (const QString &line : FLog.Lines())
            all += line.toLatin1() + "\r\n";
        EXPECT_EQ(FDrive.ReadFile("LOGS/InstallLog_2024-03-05_0905.txt"), all);
    }

    // Every file and folder of the drive outside the given top folders, host-relative.
    QSet<QString> DriveEntriesOutside(const QStringList &Tops) const
    {
        QSet<QString> entries;
        const QDir base(FDrive.HostRoot());
        QDirIterator it(base.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = base.relativeFilePath(it.next());
            bool inside = false;
            for (const QString &top : Tops)
                inside = inside || rel == top || rel.startsWith(top + '/');
            if (!inside)
                entries << rel;
        }
        return entries;
    }

    QDateTime FNow{QDate(2024, 3, 5), QTime(9, 5, 1)};
    TRecordingHost FHost;
    TRunOutcome FOutcome;
    TInstallLog FLog{"C:\\LOGS", [this] { return FNow; }};
    TInstallerState FState;
    TFtpClient FClient;
    TFtpClientEvents FEvents{FClient, FState, FHost, FLog};
    TInstallTable FTable;
    TRunOptions FOptions;
};

// The lines of Expected appear in Actual in this order; others may lie between them.
inline ::testing::AssertionResult InOrder(const QStringList &Actual, const QStringList &Expected)
{
    int at = 0;
    for (const QString &line : Expected) {
        while (at < Actual.size() && Actual.at(at) != line)
            ++at;
        if (at == Actual.size())
            return ::testing::AssertionFailure()
                   << "missing or out of order: \"" << line.toStdString() << "\" in\n"
                   << Actual.join('\n').toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace zvo::test
