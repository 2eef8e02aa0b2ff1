// Times the profile-file reads: the install list read into the install table at growing
// lengths (the time should grow with the length, not its square), and a loop of single
// reads from a small settings file. bench_ini [SECTIONS ...]   (default 1000 2000 ... 16000)
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "InstallListReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds one section of nine keys per package, each line ending in CRLF; the index goes into the
// section, node and zip names, so with sections=2 there are [Package0] and [Package1] and no two
// sections repeat.
QByteArray installList(int sections)
{
    QByteArray text;
    for (int i = 0; i < sections; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "[Package" + n + "]\r\nInstall=1\r\nEnabled=1\r\nCategory=SarvelCoreFiles\r\n"
                "NodePath=Sarvel\\Core Files\\Node" + n + "\\\r\nZipName=Package" + n + ".zip\r\n"
                "ServerPath=/ZVODL/Sarvel/\r\nDestPath=Programs\\Sarvel\\\r\nSizeMB=12.3456\r\n"
                "Updated=2024-03-05 14:30:15\r\n\r\n";
    }
    return text;
}

bool writeFile(const QString &hostPath, const QByteArray &bytes)
{
    QFile f(hostPath);
    // False if the file cannot be opened or fewer bytes were written; the caller then skips that
    // timing without a message.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void timeInstallList(const QTemporaryDir &dir, int sections)
{
    // Every length writes to the same file name in the one temporary folder, replacing the
    // previous list.
    const QString host = dir.filePath("InstallList.ini");
    if (!writeFile(host, installList(sections)))
        return;
    zvo::TInstallTable table;
    QString error;
    QElapsedTimer timer;
    // Started after the file is written, so only the read into the table is timed.
    timer.start();
    const bool ok = zvo::ReadInstallList(zvo::WindowsPath(host), table, error);
    std::printf("install list %6d sections: %8.3f s  (%d records%s)\n", sections,
                timer.nsecsElapsed() / 1e9, table.RecordCount(), ok ? "" : ", FAILED");
}

void timeReadString(const QTemporaryDir &dir)
{
    QByteArray text = "[ROOTDIRS]\r\n";
    for (int i = 0; i < 20; ++i)
        text += "ZVODir" + QByteArray::number(i) + "=C:\\ZVOV12\\Folder" + QByteArray::number(i)
                + "\\\r\n";
    const QString host = dir.filePath("ROOTDIRS.INI");
    if (!writeFile(host, text))
        return;
    const zvo::TIniFile ini(zvo::WindowsPath(host));
    const int calls = 100000;
    qsizetype total = 0;
    QElapsedTimer timer;
    timer.start();
    // i % 20 walks the 20 keys written above, so every lookup finds a value; the lengths are
    // summed and printed so the reads have a visible result.
    for (int i = 0; i < calls; ++i)
        total += ini.ReadString("ROOTDIRS", "ZVODir" + QString::number(i % 20), QString()).size();
    // Per-call time is nanoseconds / 1e3 / calls: 0.5 s over 100000 calls prints 5.00 us.
    std::printf("ReadString on a %lld-byte file: %.2f us per call (%lld characters read)\n",
                static_cast<long long>(text.size()), timer.nsecsElapsed() / 1e3 / calls,
                static_cast<long long>(total));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zvo::InitFamilyFormats();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QList<int> lengths;
    // An argument that is not a number gives 0, timed as an empty list.
    for (const QString &arg : app.arguments().mid(1))
        lengths << arg.toInt();
    if (lengths.isEmpty())
        lengths = {1000, 2000, 4000, 8000, 16000};
    timeReadString(dir);
    for (int sections : lengths)
        timeInstallList(dir, sections);
    return 0;
}
