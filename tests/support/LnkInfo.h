#pragma once
// Shell links as an independent reader sees them: lnkinfo (liblnk-utils) run on a link file.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace zvo::test {

// lnkinfo's "Name : value" lines; a field the link does not hold has no line.
struct TLnkInfo {
    bool Ran = false; // lnkinfo ran and read the link
    QString Output;
    QMap<QString, QString> Fields;
};

inline QString LnkinfoProgram()
{
    return QStandardPaths::findExecutable("lnkinfo");
}

inline TLnkInfo ReadWithLnkinfo(const QString &hostPath)
{
    TLnkInfo info;
    if (LnkinfoProgram().isEmpty())
        return info;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(LnkinfoProgram(), {"-c", "windows-1252", hostPath});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return info;
    info.Ran = true;
    info.Output = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &line : info.Output.split('\n')) {
        const int colon = line.indexOf(QLatin1String(": "));
        if (colon > 0 && line.startsWith('\t'))
            info.Fields.insert(line.left(colon).trimmed(), line.mid(colon + 2));
    }
    return info;
}

} // namespace zvo::test
