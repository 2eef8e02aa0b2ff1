// Downloads one file with the download client, for tools/bench_download.sh to time and to
// measure: bench_download HOST PORT USER PASSWORD SERVER_PATH LOCAL_HOST_PATH [--durable]
// [--no-sha256] (--durable: forced to disk before it takes its name, as a file that stays is;
// --no-sha256: without the checksum taken while writing, to measure what it costs)
#include "BenchServerArgs.h"
#include "FileSystem.h"
#include "FtpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList options = args.mid(7);
    const bool durable = options.contains(QLatin1String("--durable"));
    const bool sha256 = !options.contains(QLatin1String("--no-sha256"));
    if (args.size() < 7 || options.size() != int(durable) + int(!sha256)) {
        std::fprintf(stderr, "usage: bench_download HOST PORT USER PASSWORD SERVER_PATH LOCAL_PATH"
                             " [--durable] [--no-sha256]\n");
        return 2;
    }
    zvo::TFtpClient client(zvo::ServerSettingsFromArgs(args));
    try {
        QElapsedTimer timer;
        timer.start();
        client.SetTakeSha256(sha256);
        client.Connect();
        const QString digest =
            client.Get(args.at(5), zvo::WindowsPath(args.at(6)),
                       durable ? zvo::TDurability::Durable : zvo::TDurability::Temporary);
        client.Disconnect();
        std::printf("seconds %.3f\n", timer.elapsed() / 1000.0);
        if (sha256)
            std::printf("sha256 %s\n", qPrintable(digest));
    } catch (const zvo::EFtpError &e) {
        std::fprintf(stderr, "bench_download: %s\n", e.what());
        return 1;
    }
    return 0;
}
