#pragma once
// Where the release tree (the signed install list, the packages, the catalog folders) can be
// had, in the order to try them: the maker's FTPS server, a web server or content network
// over HTTPS serving the same tree, or a local folder holding it (a USB drive, a network
// share, an offline copy). The list is signed and every file has a checksum, so any copy of
// the tree serves as well as the maker's own.
//
// From the "Server" section of the installer's settings file:
//   Source1=https://mirror.example.org/zvo/   a web server's copy (certificates checked)
//   Source2=FTPS                              the server of the Host, Port, User, Password keys
//   Source3=ftps://ftp2.example.org:2121/     another FTPS server, with the same account
//   Source4=E:\ZVORelease\                    a local folder
//   CAFile=C:\certs\extra-ca.pem              an authority trusted beside the system's
// Keys are read from Source1 up to the first number missing. Without any, the FTPS server of
// the Host, Port, User and Password keys is the only source, as it always was.
#include "FtpSettings.h"
#include "HttpsSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zvo {

enum class TSourceKind { Ftps, Https, Folder };

struct TSourceSettings {
    TSourceKind Kind = TSourceKind::Ftps;
    TFtpSettings Ftp;     // Ftps
    THttpsSettings Https; // Https: BaseUrl ends with "/"
    QString Folder;       // Folder: a Windows path with trailing "\"

    // How the log names it: "ftps://host:21", the base URL, or the folder.
    QString Name() const;

    // The FTPS server of these settings; a release tree in this folder (a Windows path).
    static TSourceSettings OfServer(const TFtpSettings &Ftp);
    static TSourceSettings OfFolder(const QString &WinPath);
};

struct TSourceList {
    QList<TSourceSettings> Sources; // never empty from the settings file
    // One line per key that names no usable source ("Source2: http:// is not checked; ...");
    // such a key is left out and the rest are used.
    QStringList Problems;

    static TSourceList FromSettingsFile(const QString &winPath);
    // Value alone (as a SourceN key would give it, from the command line) in place of the
    // file's SourceN keys; the file's account and CAFile still serve it.
    static TSourceList Given(const QString &Value, const QString &winPath);
    // One value of a SourceN key; false with Problem set when it names no usable source.
    static bool Parse(const QString &Value, const TFtpSettings &Ftp, const QString &CaFile,
                      TSourceSettings &Source, QString &Problem);
};

} // namespace zvo
