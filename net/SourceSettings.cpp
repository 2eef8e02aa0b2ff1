#include "SourceSettings.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QRegularExpression>
#include <QUrl>

namespace zvo {

namespace {

const QString kSection = QStringLiteral("Server");

bool IsWindowsFolder(const QString &value)
{
    // "E:\..." or "\\server\share\...": a path that names its drive or share.
    return (value.size() >= 3 && value.at(0).isLetter() && value.at(1) == ':'
            && value.at(2) == '\\')
        || value.startsWith(QStringLiteral("\\\\"));
}

} // namespace

QString TSourceSettings::Name() const
{
    switch (Kind) {
    case TSourceKind::Ftps:
        return QStringLiteral("ftps://%1:%2").arg(Ftp.Host).arg(Ftp.Port);
    case TSourceKind::Https:
        return Https.BaseUrl;
    case TSourceKind::Folder:
        return Folder;
    }
    return QString();
}

// Kind keeps its default, Ftps, so only the account needs setting.
TSourceSettings TSourceSettings::OfServer(const TFtpSettings &Ftp)
{
    TSourceSettings source;
    source.Ftp = Ftp;
    return source;
}

TSourceSettings TSourceSettings::OfFolder(const QString &WinPath)
{
    TSourceSettings source;
    source.Kind = TSourceKind::Folder;
    source.Folder = IncludeTrailingBackslash(WinPath);
    return source;
}

bool TSourceList::Parse(const QString &Value, const TFtpSettings &Ftp, const QString &CaFile,
                        TSourceSettings &Source, QString &Problem)
{
    Source = TSourceSettings::OfServer(Ftp);
    if (Value.compare(QStringLiteral("FTPS"), Qt::CaseInsensitive) == 0)
        return true;
    // Tested before the URL parse, so a drive or share path never meets the URL rules below.
    if (IsWindowsFolder(Value)) {
        Source = TSourceSettings::OfFolder(Value);
        return true;
    }
    const QUrl url(Value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || !url.query().isEmpty()
        || !url.fragment().isEmpty()) {
        Problem = QStringLiteral("\"%1\" is neither an https:// or ftps:// address, FTPS, "
                                 "nor a folder with its drive (E:\\...) or share (\\\\...)")
                      .arg(Value);
        return false;
    }
    if (scheme == QStringLiteral("https")) {
        Source.Kind = TSourceKind::Https;
        QString base = url.toString(QUrl::FullyEncoded);
        if (!base.endsWith('/'))
            base += '/';
        Source.Https.BaseUrl = base;
        Source.Https.CaFile = CaFile;
        return true;
    }
    if (scheme == QStringLiteral("ftps") && url.path(QUrl::FullyEncoded).size() <= 1) {
        Source.Ftp.Host = url.host();
        Source.Ftp.Port = url.port(21);
        if (!url.userName().isEmpty())
            Source.Ftp.User = url.userName();
        if (!url.password().isEmpty())
            Source.Ftp.Password = url.password();
        return true;
    }
    Problem = scheme == QStringLiteral("http") || scheme == QStringLiteral("ftp")
                  ? QStringLiteral("\"%1\" would travel unprotected: use https:// or ftps://")
                        .arg(Value)
                  : QStringLiteral("\"%1\" is not a source: an ftps:// address names only its "
                                   "server (the tree is at its root), and no other kind of "
                                   "address is known")
                        .arg(Value);
    return false;
}

// One value stands in for all SourceN keys; its problem has no key name in front and no fallback
// is added, so a refused value leaves Sources empty.
TSourceList TSourceList::Given(const QString &Value, const QString &winPath)
{
    TSourceList list;
    const TIniFile ini(winPath);
    TSourceSettings source;
    QString problem;
    if (Parse(Value, TFtpSettings::FromSettingsFile(winPath),
              ini.ReadString(kSection, QStringLiteral("CAFile"), QString()), source, problem))
        list.Sources << source;
    else
        list.Problems << problem;
    return list;
}

TSourceList TSourceList::FromSettingsFile(const QString &winPath)
{
    TSourceList list;
    const TFtpSettings ftp = TFtpSettings::FromSettingsFile(winPath);
    const TIniFile ini(winPath);
    const QString caFile = ini.ReadString(kSection, QStringLiteral("CAFile"), QString());
    // Reading stops at the first SourceN that is missing or empty, leaving n at that number.
    int n = 1;
    for (;; ++n) {
        const QString key = QStringLiteral("Source%1").arg(n);
        const QString value = ini.ReadString(kSection, key, QString());
        if (value.isEmpty())
            break;
        TSourceSettings source;
        QString problem;
        if (Parse(value, ftp, caFile, source, problem))
            list.Sources << source;
        else
            list.Problems << key + ": " + problem;
    }
    // A key past a gap would be passed over without a word: say so.
    static const QRegularExpression sourceKey(QStringLiteral("^Source(\\d+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // With Source1, Source2 and Source5 set, the loop above stops at n = 3 and Source5 is reported
    // here because 5 > 3; case is ignored, so "source7" counts too.
    for (const QString &key : ini.ReadSection(kSection)) {
        const QRegularExpressionMatch m = sourceKey.match(key);
        if (m.hasMatch() && m.captured(1).toInt() > n)
            list.Problems << QStringLiteral("%1: not read, as Source%2 is missing: the numbers "
                                            "go on from Source1 without a gap")
                                 .arg(key)
                                 .arg(n);
    }
    // Whether no key was set or every key was refused, the keyed FTPS server is used; this is what
    // keeps Sources non-empty, and the problems are still returned.
    if (list.Sources.isEmpty())
        list.Sources << TSourceSettings::OfServer(ftp);
    return list;
}

} // namespace zvo
