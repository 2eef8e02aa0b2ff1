#pragma once
// The installer's running log as a model: its lines, their bytes as the file holds them, and
// the file. Every line is time-stamped and the whole log is written to the current log file
// after it; the window's memo only shows the lines (the host is told of every change). Also
// the choice of confirmation and installation log names and the offer to view the log.
#include "Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace zvo {

class TInstallerHost;

// Writing the log file failed; nothing here catches it.
class ELogFileError : public EZVOError {
public:
    using EZVOError::EZVOError;
};

class TInstallLog {
public:
    using TClock = std::function<QDateTime()>;

    // Creates LogDir with all missing parents (silently: later saves report the failure).
    explicit TInstallLog(const QString &LogDir, TClock Clock = &QDateTime::currentDateTime);

    // Told after every change of the lines; none by default.
    void SetHost(TInstallerHost *Host) { FHost = Host; }

    // The program's folder plus "LOGS\".
    static QString DefaultLogDir();

    const QString &FLogDir() const { return FLogDirValue; }
    const QString &FLogName() const { return FLogNameValue; }
    const QStringList &Lines() const { return FLines; }
    bool IsEmpty() const { return FLines.isEmpty(); }

    void AddToLog(const QString &Text, bool AddDivider = false, bool AddBlankLine = false);
    // Lines as they stand (the confirmation summary), not saved until the next save.
    void AppendLines(const QStringList &Lines);
    void Clear();
    void SaveLog();
    // As a run ends: saved, and where told in a box.
    void SaveLogAndTell();
    void SwitchLogFile(bool Install);
    void OfferLogView();

    // The line AddToLog makes of Text at the given time.
    static QString LogLine(const QString &Text, const QDateTime &time);
    // The log as the file holds it: Windows-1252, CR LF after every line, no BOM.
    const QByteArray &FileBytes() const { return FBytes; }

private:
    void Append(const QString &line);
    void Changed();
    // The lines only grew since the last save of this same file, which is still as saved.
    bool Grown() const;

    QString FLogDirValue;
    QString FLogNameValue;
    TClock FClock;
    TInstallerHost *FHost = nullptr;
    QStringList FLines;
    QByteArray FBytes; // grows with each line: a long log is not encoded again per line
    // What the last save left on disk: while the log only grows, the next save of the same
    // file can write it in place.
    QString FSavedName;
    qint64 FSavedSize = -1;
};

} // namespace zvo
