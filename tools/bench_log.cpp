// Log benchmark: adds N lines (10 000 by default) to an installation log in a temporary
// folder, each line written to the log file as it must be, and prints the time taken.
// usage: bench_log [LINES]
#include "Drives.h"
#include "InstallLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    zvo::TDriveTable::Instance().SetDrive('C', dir.path());
    zvo::TInstallLog log("C:\\LOGS\\");
    log.SwitchLogFile(true);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i)
        log.AddToLog(QStringLiteral("      Extracting: C:\\ZVOV12\\Programs\\Sarvel\\file%1.dll").arg(i));
    std::printf("%d lines: %.3f s, log file %lld bytes\n", lines, timer.elapsed() / 1000.0,
                static_cast<long long>(log.FileBytes().size()));
    return 0;
}
