#pragma once
// The installer's command line for a run without the window: the switches, the choices that
// override the settings file, and the exit codes the console front-end ends with.
#include <QString>
#include <QStringList>

#include <optional>

namespace zvo {

// What the program ends with; the README lists them.
enum class TExitCode {
    Success = 0,
    Failed = 1,          // a step of the run failed, or an error it did not handle
    BadArguments = 2,
    ListNotLoaded = 3,   // the install list could not be fetched, read or was not signed
    Stopped = 4,         // Ctrl-C (SIGINT or SIGTERM) stopped the run
    ChoicesRefused = 5,  // a folder check refused the choices before anything was installed
    AlreadyRunning = 6,  // another installer holds the single-instance lock
    NotAsInstalled = 7,  // --verify found files missing or changed
};

struct TConsoleOptions {
    // Repair: an installation of the packages whose files are missing or changed.
    enum class TMode { Window, Install, List, Verify, Repair, Help };
    TMode Mode = TMode::Window;
    QString SettingsFile;              // host or Windows path; empty: beside the program
    QString Root, Temp, BackupDir;     // Windows paths ("C:\ZVOV12\") or host paths
    std::optional<QStringList> Components; // node paths or section names
    std::optional<QStringList> Catalogs;   // catalog names, or none
    bool NoBackup = false;
    bool Yes = false;                  // empty a filled temporary folder, write into a backup
    QString Source;                    // the one source instead of the settings file's
    QString DownloadOnly;              // copy the release tree into this folder, install nothing
    bool Full = false;                 // --verify hashes every file
    QString Error;                     // why the arguments were refused
};

// `Args` without the program's name. "--unattended", "-u" and "/unattended" start a run
// without the window; "--list" prints the components; "--verify" checks the installed files
// against the installation's manifest and "--repair" installs again the packages whose files
// are not as installed; options take "--name value" or "--name=value".
TConsoleOptions ParseConsoleOptions(const QStringList &Args);

QString ConsoleUsage();

// A --source value as a source of the settings file names it: an address as it stands, a
// folder on this machine ("/media/usb/zvo") through the drive table.
QString CommandLineSource(const QString &Given);

// The catalog names --catalogs takes, in the run's order.
const QStringList &CatalogNames();

} // namespace zvo
