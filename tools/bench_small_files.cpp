// Fetches many small files over one connection with the download client, for
// tools/bench_small_files.sh: bench_small_files HOST PORT USER PASSWORD SERVER_DIR LOCAL_DIR
// NAME... Prints one line per file with its milliseconds, then the median, the slowest and
// how many took a second or more.
#include "BenchServerArgs.h"
#include "FileSystem.h"
#include "FtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 8) {
        std::fprintf(stderr, "usage: bench_small_files HOST PORT USER PASSWORD SERVER_DIR "
                             "LOCAL_DIR NAME...\n");
        return 2;
    }
    const QString localDir = zvo::WindowsPath(QDir(args.at(6)).absolutePath()) + '\\';
    zvo::TFtpClient client(zvo::ServerSettingsFromArgs(args));
    std::vector<double> ms;
    try {
        client.Connect();
        client.ChangeDir(args.at(5));
        for (qsizetype i = 7; i < args.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            client.Get(args.at(i), localDir + args.at(i));
            ms.push_back(timer.nsecsElapsed() / 1e6);
            std::printf("file %s %.3f\n", qPrintable(args.at(i)), ms.back());
        }
        client.Disconnect();
    } catch (const zvo::EFtpError &e) {
        std::fprintf(stderr, "bench_small_files: %s\n", e.what());
        return 1;
    }
    const auto slow = std::count_if(ms.begin(), ms.end(), [](double t) { return t >= 1000; });
    std::printf("files %zu median_ms %.3f max_ms %.3f one_second_or_more %td\n", ms.size(),
                median(ms), *std::max_element(ms.begin(), ms.end()), slow);
    return 0;
}
