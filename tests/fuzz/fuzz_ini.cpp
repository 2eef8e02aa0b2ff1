// INI profile files. Whatever a file holds, reading gives each section and key once, values of
// one line and at most 2047 characters, and integers that mean what their text says. A write
// the writer takes reads back exactly as written, from a fresh reader too, and changes no
// other value; a write it refuses leaves the file as it was.
//
// Input: the file's bytes, NUL, section, NUL, key, NUL, value (UTF-8); the first byte picks
// WriteString or WriteInteger.
#include "FuzzSupport.h"
#include "IniFile.h"
#include "WinPath.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

const QString kAbsent = QString(QChar(1)) + "absent";

QString pairKey(const QString &section, const QString &key)
{
    return TrimText(section).toCaseFolded() + QChar(0) + TrimText(key).toCaseFolded();
}

QString where(const QString &section, const QString &key)
{
    return "[" + Shown(section) + "] " + Shown(key);
}

// The integer a value's text plainly denotes, when it has one that fits an int.
bool plainInteger(const QString &text, int &value)
{
    static const QRegularExpression dec(QRegularExpression::anchoredPattern("[+-]?[0-9]{1,9}"));
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern("(0[xX]|\\$)([0-9a-fA-F]{1,7})"));
    const QString t = text.trimmed();
    bool ok = false;
    if (dec.match(t).hasMatch())
        value = t.toInt(&ok, 10);
    else if (const auto m = hex.match(t); m.hasMatch())
        value = m.captured(2).toInt(&ok, 16);
    return ok;
}

void checkInteger(const TIniFile &ini, const QString &section, const QString &key,
                  const QString &text)
{
    const int a = ini.ReadInteger(section, key, 1), b = ini.ReadInteger(section, key, 2);
    const bool refused = a == 1 && b == 2;
    FUZZ_CHECK(refused || a == b, where(section, key) + " reads as two integers");
    int plain = 0;
    if (plainInteger(text, plain))
        FUZZ_CHECK(!refused && a == plain,
                   where(section, key) + " = " + Shown(text) + " reads as " + QString::number(a));
}

// Every value the file holds, by section and key, after checking what reading promises.
QMap<QString, QString> readAll(const TIniFile &ini)
{
    QMap<QString, QString> values;
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        FUZZ_CHECK(ini.SectionExists(section), "listed section missing: " + Shown(section));
        const QStringList keys = ini.ReadSection(section);
        for (const QString &key : keys) {
            FUZZ_CHECK(ini.ValueExists(section, key), "listed key missing: " + where(section, key));
            const QString value = ini.ReadString(section, key, kAbsent);
            FUZZ_CHECK(value != kAbsent, "listed key not read: " + where(section, key));
            FUZZ_CHECK(value.size() <= TIniFile::MaxValueLength,
                       "value longer than 2047: " + where(section, key));
            FUZZ_CHECK(!value.contains('\n') && !value.contains('\r'),
                       "value of more than one line: " + where(section, key));
            checkInteger(ini, section, key, value);
            values.insert(pairKey(section, key), value); // the first of a repeated key counts
        }
    }
    QStringList folded;
    for (const QString &s : sections)
        folded << s.toCaseFolded();
    folded.removeDuplicates();
    FUZZ_CHECK(folded.size() == sections.size(), "a section listed twice");
    return values;
}

QByteArray fileBytes(const QString &hostPath)
{
    QFile f(hostPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\x01missing");
}

int intFrom(const QByteArray &bytes)
{
    quint32 n = 0;
    for (qsizetype i = 0; i < bytes.size() && i < 4; ++i)
        n |= quint32(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
    return static_cast<int>(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const bool asInteger = in.TakeMode(2) == 1;
    const QByteArray file = in.TakeField();
    const QString section = QString::fromUtf8(in.TakeField());
    const QString key = QString::fromUtf8(in.TakeField());
    const QByteArray valueBytes = in.Rest();
    const QString value =
        asInteger ? QString::number(intFrom(valueBytes)) : QString::fromUtf8(valueBytes);

    WriteDriveFile("fuzz.ini", file);
    const QString hostPath = DriveHostRoot() + "/fuzz.ini";
    TIniFile ini = TIniFile::FromHostPath(hostPath);
    const QMap<QString, QString> before = readAll(ini);

    try {
        if (asInteger)
            ini.WriteInteger(section, key, intFrom(valueBytes));
        else
            ini.WriteString(section, key, value);
    } catch (const EIniFileException &) {
        FUZZ_CHECK(fileBytes(hostPath) == file, "a refused write changed the file");
        return 0;
    }
    const TIniFile fresh = TIniFile::FromHostPath(hostPath);
    const QString back = fresh.ReadString(section, key, kAbsent);
    FUZZ_CHECK(back == value, "wrote " + where(section, key) + " = " + Shown(value) + ", read back "
                                  + Shown(back));
    if (asInteger)
        FUZZ_CHECK(fresh.ReadInteger(section, key, 0) == intFrom(valueBytes),
                   "integer read back differs: " + where(section, key));
    const QMap<QString, QString> after = readAll(fresh);
    const QString own = pairKey(section, key);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == own)
            continue;
        FUZZ_CHECK(after.value(it.key(), kAbsent) == it.value(),
                   "writing " + where(section, key) + " changed " + Shown(it.key()) + " from "
                       + Shown(it.value()) + " to " + Shown(after.value(it.key(), kAbsent)));
    }
    return 0;
}
