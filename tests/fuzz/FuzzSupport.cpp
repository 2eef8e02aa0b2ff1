/*
 * Helpers shared by the fuzz targets. Fail prints the broken property and aborts, so the driver's
 * SIGABRT handler or libFuzzer keeps the input. TFuzzInput hands out the input in order (mode
 * byte, NUL-separated fields, then the rest), with FPos only moving forward. WriteDriveFile and
 * DriveHostRoot share one temporary drive, made on first use and kept until the process ends.
 */
#include "FuzzSupport.h"

#include "TempDrive.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace zvo::fuzz {

void Fail(const char *check, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "\n==fuzz== property failed at %s:%d: %s\n==fuzz== %s\n", file, line,
                 check, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// Past the end it gives mode 0; for example, byte 0x07 with count 4 gives 3.
int TFuzzInput::TakeMode(int count)
{
    if (FPos >= FBytes.size())
        return 0;
    return static_cast<unsigned char>(FBytes.at(FPos++)) % count;
}

QByteArray TFuzzInput::TakeField()
{
    if (FPos >= FBytes.size())
        return QByteArray();
    // With no NUL left the field runs to the end, and FPos lands past the size, so AtEnd becomes
    // true.
    qsizetype end = FBytes.indexOf('\0', FPos);
    if (end < 0)
        end = FBytes.size();
    const QByteArray field = FBytes.mid(FPos, end - FPos);
    FPos = end + 1;
    return field;
}

QByteArray TFuzzInput::Rest()
{
    const QByteArray rest = FBytes.mid(FPos);
    FPos = FBytes.size();
    return rest;
}

namespace {

test::TempDrive &drive()
{
    // It is a function-local static, so it is built on the first call and lives until exit.
    static test::TempDrive d('C');
    return d;
}

} // namespace

QString WriteDriveFile(const QString &name, const QByteArray &bytes)
{
    QFile f(drive().Host(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("the input file is written", __FILE__, __LINE__, f.errorString());
    return drive().Root() + name;
}

QString DriveHostRoot()
{
    return drive().HostRoot();
}

QString Shown(const QString &value)
{
    QString out = "\"";
    for (const QChar c : value.left(300)) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c.isSurrogate())
            out += QString("\\u%1").arg(u, 4, 16, QChar('0'));
        else
            out += c;
    }
    return out + (value.size() > 300 ? "\"..." : "\"");
}

} // namespace zvo::fuzz
