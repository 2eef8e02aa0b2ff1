// Extracts one archive with the platform's ZIP reader, for tools/bench_unzip.sh:
// bench_unzip ARCHIVE DEST_DIR (host paths; both reached through Z:). Prints the entries,
// the progress calls and the wall time of the extraction.
#include "Drives.h"
#include "FileSystem.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_unzip ARCHIVE DEST_DIR\n");
        return 2;
    }
    zvo::TDriveTable::Instance().Clear();
    zvo::TDriveTable::Instance().SetDrive('Z', "/");
    try {
        QElapsedTimer clock;
        clock.start();
        zvo::TZipReader reader(zvo::WindowsPath(args[1]));
        qint64 calls = 0;
        reader.ExtractAll(zvo::WindowsPath(args[2]), [&](const QString &, qint64, qint64) {
            ++calls;
            return true;
        });
        std::printf("entries %lld progress_calls %lld seconds %.3f\n",
                    static_cast<long long>(reader.Entries().size()),
                    static_cast<long long>(calls), double(clock.nsecsElapsed()) / 1e9);
    } catch (const zvo::EZVOError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
