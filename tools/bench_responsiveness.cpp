// How soon a run takes input during a download, for tools/bench_responsiveness.sh:
// bench_responsiveness HOST PORT USER PASSWORD SERVER_PATH LOCAL_HOST_PATH STOP_AFTER_MS
// [--no-wait-callback]
//
// The download goes through the installer's client events as in a run; a "Stop click" is
// queued STOP_AFTER_MS into it and handled when the run next takes input, as the window's
// Stop button is. Prints the longest gap between two chances for input, the time from the
// click to its handling (where the window asks its question), and the bytes received by then.
// --no-wait-callback: input only where the status panel is updated, as before the waits took
// input on their own.
#include "BenchServerArgs.h"
#include "FileSystem.h"
#include "FtpClient.h"
#include "FtpClientEvents.h"
#include "InstallLog.h"
#include "InstallerHost.h"
#include "InstallerState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

class TGapHost : public zvo::TInstallerHost {
public:
    void SetStatusText(const QString &) override {}
    void Progress(const zvo::TRunProgress &) override {}
    void ProcessMessages() override
    {
        if (FSince.isValid())
            LongestGapMs = qMax(LongestGapMs, FSince.elapsed());
        QCoreApplication::processEvents();
        FSince.start();
    }
    void LogChanged() override {}
    void RunStarted() override {}
    void RunEnded() override {}

    qint64 LongestGapMs = 0;

private:
    QElapsedTimer FSince;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool noWait = args.size() == 9 && args.at(8) == QLatin1String("--no-wait-callback");
    if (args.size() != 8 && !noWait) {
        std::fprintf(stderr, "usage: bench_responsiveness HOST PORT USER PASSWORD SERVER_PATH "
                             "LOCAL_PATH STOP_AFTER_MS [--no-wait-callback]\n");
        return 2;
    }
    zvo::TFtpClient client(zvo::ServerSettingsFromArgs(args));
    zvo::TInstallerState state;
    state.Processing = true;
    TGapHost host;
    QTemporaryDir logs;
    zvo::TInstallLog log(zvo::WindowsPath(logs.path()) + QStringLiteral("\\"));
    log.SwitchLogFile(true);
    zvo::TFtpClientEvents events(client, state, host, log);
    if (noWait)
        client.OnWait = nullptr;

    QElapsedTimer run;
    qint64 received = 0, clickToQuestionMs = -1;
    client.OnWork = [&, work = client.OnWork](qint64 count) {
        received = count;
        work(count);
    };
    const int stopAfterMs = args.at(7).toInt();
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        clickToQuestionMs = run.elapsed() - stopAfterMs;
        state.Abort = true; // the answer Yes to the question
        client.Abort();
    });
    client.Connect();
    run.start();
    // The click is due at STOP_AFTER_MS; the timer fires when input is next taken.
    stop.start(stopAfterMs);
    try {
        client.Get(args.at(5), zvo::WindowsPath(args.at(6)));
        std::printf("finished before the stop\n");
    } catch (const zvo::EFtpError &) {
    }
    // A click the download never took is answered only once it is over.
    if (clickToQuestionMs < 0 && run.elapsed() >= stopAfterMs)
        clickToQuestionMs = run.elapsed() - stopAfterMs;
    std::printf("longest_gap_ms %lld\nclick_to_question_ms %lld\nreceived_bytes %lld\n"
                "seconds %.3f\n",
                (long long)host.LongestGapMs, (long long)clickToQuestionMs,
                (long long)received, run.elapsed() / 1000.0);
    return 0;
}
