// Runs one catalog download as the installation run does, for tools/bench_catalogs.sh to time
// and to measure:
//   bench_catalogs folder|atlas2 HOST PORT USER PASSWORD SERVER_DIR DRIVE_FOLDER
// folder: the whole server folder into "C:\RIZOV3\" (CopyServerDirectory);
// atlas2: the 24 zone archives into "C:\ZVOATLAS2\" (DownloadATLAS2).
// C: is DRIVE_FOLDER, which must exist and be empty; the temporary download folder is
// "C:\TMP\" and the log goes to "C:\LOGS\". Nobody answers boxes here: the first one ends
// the program with its text on stderr and exit status 3.
#include "CatalogDownloader.h"
#include "Dialogs.h"
#include "Drives.h"
#include "Error.h"
#include "FamilyFormats.h"
#include "FtpClient.h"
#include "FtpClientEvents.h"
#include "InstallLog.h"
#include "InstallTable.h"
#include "InstallerHost.h"
#include "InstallerState.h"
#include "PackageInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zvo;

// The window's side of the engine, with no window behind it.
class TSilentHost : public TInstallerHost {
public:
    void SetStatusText(const QString &) override {}
    void Progress(const zvo::TRunProgress &) override {}
    void ProcessMessages() override {}
    void LogChanged() override {}
    void RunStarted() override {}
    void RunEnded() override {}
};

// A box in a benchmark means the run went wrong: stop at once rather than time a failure.
class TNoDialogs : public TDialogResponder {
public:
    TNoDialogs() { TDialogs::SetResponder(this); }
    ~TNoDialogs() override { TDialogs::SetResponder(nullptr); }
    TNoDialogs(const TNoDialogs &) = delete;
    TNoDialogs &operator=(const TNoDialogs &) = delete;

    TModalResult AnswerMessage(const TMessageRequest &request) override { Fail(request.Text); }
    std::optional<QString> AnswerFolder(const TFolderRequest &request) override
    {
        Fail(request.Caption);
    }
    void AnswerText(const TTextRequest &request) override { Fail(request.Caption); }

private:
    [[noreturn]] static void Fail(const QString &text)
    {
        std::fprintf(stderr, "bench_catalogs: a box came up: %s\n", qPrintable(text));
        std::fflush(nullptr);
        std::_Exit(3);
    }
};

// The folder becomes C:, whose temporary folder is emptied: only a fresh, empty folder of the
// benchmark's own will do.
QString DriveFolderOrEmpty(const QString &given)
{
    const QFileInfo info(given);
    const QString path = info.canonicalFilePath();
    const QStringList forbidden{QDir::rootPath(), QStringLiteral("/tmp"), QDir::homePath(),
                                QStringLiteral("/work"), QDir(QDir::tempPath()).canonicalPath()};
    if (!info.isAbsolute() || !info.isDir() || path.isEmpty() || forbidden.contains(path))
        return QString();
    if (!QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return QString();
    return path;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_catalogs folder|atlas2 HOST PORT USER PASSWORD SERVER_DIR"
                         " DRIVE_FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8)
        return Usage();
    const QString mode = args.at(1);
    if (mode != QLatin1String("folder") && mode != QLatin1String("atlas2"))
        return Usage();
    const QString drive = DriveFolderOrEmpty(args.at(7));
    if (drive.isEmpty()) {
        std::fprintf(stderr, "bench_catalogs: %s is not an empty folder of the benchmark's own\n",
                     qPrintable(args.at(7)));
        return 2;
    }
    InitFamilyFormats();
    TDriveTable::Instance().Clear();
    TDriveTable::Instance().SetDrive('C', drive);
    TNoDialogs noDialogs;

    TFtpSettings settings;
    settings.Host = args.at(2);
    settings.Port = args.at(3).toInt();
    settings.User = args.at(4);
    settings.Password = args.at(5);

    TSilentHost host;
    TInstallLog log(QStringLiteral("C:\\LOGS"));
    log.SetHost(&host);
    log.SwitchLogFile(true);
    TInstallerState state;
    state.TmpDLDir = QStringLiteral("C:\\TMP\\");
    TInstallTable table;
    TFtpClient client(settings);
    TFtpClientEvents events(client, state, host, log); // the progress handler, as in the window
    TPackageInstaller packages(client, table, state, host, log);
    TCatalogDownloader catalogs(client, packages, state, host, log);
    try {
        QElapsedTimer clock;
        clock.start();
        client.Connect();
        const bool done =
            mode == QLatin1String("folder")
                ? catalogs.CopyServerDirectory(args.at(6), QStringLiteral("C:\\RIZOV3\\"))
                : catalogs.DownloadATLAS2(args.at(6), QStringLiteral("C:\\ZVOATLAS2"));
        client.Disconnect();
        std::printf("%s %s seconds %.3f\n", qPrintable(mode), done ? "done" : "NOT DONE",
                    double(clock.nsecsElapsed()) / 1e9);
        return done ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_catalogs: %s\n", e.what());
        return 1;
    }
}
