/*
 * Turns the argument list, without the program's name, into TConsoleOptions. Each argument is
 * reduced to a long switch name by SwitchName and takes its value inline or from the next
 * argument. Modes go through SetMode, which refuses a second, different mode. The loop stops at
 * the first error. Arguments that are not ours are only remembered, and become an error outside
 * the window mode. The cross-checks after the loop run only while no error is set yet, so the
 * first message found is the one reported. The file also holds the catalog names, the --source
 * conversion and the usage text.
 */
#include "ConsoleOptions.h"

#include "FileSystem.h"
#include "WinPath.h"

namespace zvo {

namespace {

using TMode = TConsoleOptions::TMode;

// "--name", "-n" and "/name" are one switch; the result is its long name, or empty.
QString SwitchName(const QString &arg)
{
    // Short forms match exactly and case-sensitively, before the long and slash forms are tried.
    static const QList<QPair<QString, QString>> shortNames = {
        {QStringLiteral("-u"), QStringLiteral("unattended")},
        {QStringLiteral("-h"), QStringLiteral("help")},
        {QStringLiteral("/?"), QStringLiteral("help")},
        {QStringLiteral("-y"), QStringLiteral("yes")},
    };
    for (const auto &s : shortNames)
        if (arg == s.first)
            return s.second;
    // "--Root=C:\X" gives "root": the name is lowered and everything from the first '=' is
    // dropped.
    if (arg.startsWith(QLatin1String("--")))
        return arg.mid(2).section('=', 0, 0).toLower();
    // A slash argument counts as a switch only when no further '/' follows, so a host path such as
    // "/media/usb" is passed over while "/unattended" is taken.
    if (arg.startsWith('/') && arg.size() > 1 && !arg.mid(1).contains('/'))
        return arg.mid(1).section('=', 0, 0).toLower();
    return QString();
}

// " a, ,b," gives ["a", "b"]: items are trimmed, and empty or blank ones are dropped.
QStringList SplitList(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(',', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// These switches take no value; the valued ones are listed inside ParseConsoleOptions.
const QStringList KnownSwitches = {"unattended", "list",   "verify", "repair",
                                   "full",       "help",   "yes",    "no-backup"};

bool SetMode(TConsoleOptions &o, TMode mode, const QString &arg)
{
    // Window means no mode given yet. The same mode twice is accepted, while a different one sets
    // Error and leaves the first mode.
    if (o.Mode != TMode::Window && o.Mode != mode) {
        o.Error = arg + QStringLiteral(" cannot be combined with the other mode given");
        return false;
    }
    o.Mode = mode;
    return true;
}

} // namespace

const QStringList &CatalogNames()
{
    // The catalog order here is the run's order; ParseConsoleOptions also uses it to turn a name
    // into its canonical spelling.
    static const QStringList names = {"RIZOV3", "APASS", "CMC15", "ATLAS", "UCAC4", "DVDISO"};
    return names;
}

TConsoleOptions ParseConsoleOptions(const QStringList &Args)
{
    TConsoleOptions o;
    static const QStringList valued = {"settings", "root",    "temp",   "backup",
                                       "components", "catalogs", "source", "download-only"};
    // Only the first foreign argument is kept, for the error message.
    QString unknown; // the first argument that is not ours
    // Errors set inside the loop, including SetMode's, end it through this condition.
    for (int i = 0; i < Args.size() && o.Error.isEmpty(); ++i) {
        const QString arg = Args.at(i);
        const QString name = SwitchName(arg);
        // A name that SwitchName recognises but neither list holds (such as "--platform") counts
        // as foreign, just like a plain word.
        if (name.isEmpty() || !(valued.contains(name) || KnownSwitches.contains(name))) {
            if (unknown.isEmpty())
                unknown = arg;
            continue;
        }
        QString value;
        if (valued.contains(name)) {
            // section from field 1 keeps any later '=': "--root=C:\A=B" gives "C:\A=B".
            if (arg.contains('=')) {
                value = arg.section('=', 1);
            } else if (i + 1 < Args.size()) {
                // The next argument is taken as the value whatever it looks like: "--root --list"
                // sets Root to "--list".
                value = Args.at(++i);
            } else {
                o.Error = arg + QStringLiteral(" needs a value");
                break;
            }
        } else if (arg.contains('=')) {
            o.Error = arg.section('=', 0, 0) + QStringLiteral(" takes no value");
            break;
        }
        if (name == QLatin1String("unattended")) {
            SetMode(o, TMode::Install, arg);
        } else if (name == QLatin1String("list")) {
            SetMode(o, TMode::List, arg);
        } else if (name == QLatin1String("verify")) {
            SetMode(o, TMode::Verify, arg);
        } else if (name == QLatin1String("repair")) {
            SetMode(o, TMode::Repair, arg);
        } else if (name == QLatin1String("full")) {
            o.Full = true;
        } else if (name == QLatin1String("help")) {
            o.Mode = TMode::Help;
        } else if (name == QLatin1String("yes")) {
            o.Yes = true;
        } else if (name == QLatin1String("no-backup")) {
            o.NoBackup = true;
        } else if (name == QLatin1String("settings")) {
            o.SettingsFile = value;
        } else if (name == QLatin1String("root")) {
            o.Root = value;
        } else if (name == QLatin1String("temp")) {
            o.Temp = value;
        } else if (name == QLatin1String("backup")) {
            o.BackupDir = value;
        } else if (name == QLatin1String("source")) {
            o.Source = value;
        } else if (name == QLatin1String("download-only")) {
            o.DownloadOnly = value;
        } else if (name == QLatin1String("components")) {
            o.Components = SplitList(value);
        } else if (name == QLatin1String("catalogs")) {
            QStringList names = SplitList(value);
            // "none" on its own gives an empty list, which means no catalog at all; an absent
            // --catalogs stays nullopt. "none" mixed with other names fails below as an unknown
            // catalog.
            if (names.size() == 1 && names.first().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
                names.clear();
            for (QString &n : names) {
                // Names match case-insensitively, and the next step stores the canonical spelling:
                // "apass" becomes "APASS". The break leaves only this inner loop; the outer loop's
                // condition then stops parsing.
                const int at = int(CatalogNames().indexOf(n.toUpper()));
                if (at < 0) {
                    o.Error = QStringLiteral("Unknown catalog ") + n + QStringLiteral(" (known: ")
                            + CatalogNames().join(QStringLiteral(", ")) + QStringLiteral(", none)");
                    break;
                }
                n = CatalogNames().at(at);
            }
            o.Catalogs = names;
        }
    }
    // Without a mode the window starts, and arguments that are not ours are Qt's own
    // ("-platform offscreen"); ours make no sense there.
    if (o.Mode == TMode::Window) {
        // The window takes its source from the command line too.
        const bool ours = !o.SettingsFile.isEmpty() || !o.Root.isEmpty() || !o.Temp.isEmpty() || !o.BackupDir.isEmpty()
                       || o.Components || o.Catalogs || o.NoBackup || o.Yes
                       || !o.DownloadOnly.isEmpty() || o.Full;
        // Without a mode, foreign arguments are tolerated for Qt, but any of our installer options
        // is an error.
        o.Error = ours ? QStringLiteral("Options need --unattended or --list") : QString();
    } else if (o.Error.isEmpty() && !unknown.isEmpty()) {
        o.Error = QStringLiteral("Unknown argument ") + unknown;
    }
    // The checks below each need a specific mode, and each applies only if no earlier error was
    // found.
    if (!o.DownloadOnly.isEmpty() && o.Mode != TMode::Install && o.Error.isEmpty())
        o.Error = QStringLiteral("--download-only needs --unattended");
    if (o.Full && o.Mode != TMode::Verify && o.Mode != TMode::Repair && o.Error.isEmpty())
        o.Error = QStringLiteral("--full needs --verify or --repair");
    if (!o.BackupDir.isEmpty() && o.NoBackup && o.Error.isEmpty())
        o.Error = QStringLiteral("--backup and --no-backup contradict each other");
    return o;
}

QString CommandLineSource(const QString &Given)
{
    return Given.startsWith('/') ? IncludeTrailingBackslash(WindowsPath(Given)) : Given;
}

QString ConsoleUsage()
{
    // The switches and exit codes listed here follow the parser's lists and TExitCode.
    return QStringLiteral(
        "Usage: ZVOV12Installer [--unattended | --list | --verify | --repair | --help]\n"
        "                       [options]\n"
        "  (no arguments)      the installation wizard's window\n"
        "  --unattended, -u    install without a window, with the choices of the settings\n"
        "                      file's Components section and the options below\n"
        "  --list              print the install list's components and catalogs with sizes\n"
        "  --verify [--full]   check the installed files against the installation's\n"
        "                      manifest (sizes and times, hashes where they changed; every\n"
        "                      hash with --full)\n"
        "  --repair [--full]   install again, without a window, the packages whose files\n"
        "                      are missing or changed\n"
        "Options (Windows paths such as C:\\ZVOV12\\, or paths on this machine):\n"
        "  --settings FILE     the settings file (default: ZVOV12InstallSettings.ini beside\n"
        "                      the program); its Server section names the download server\n"
        "  --root DIR          the v12 root folder\n"
        "  --temp DIR          the temporary download folder (emptied and deleted)\n"
        "  --components LIST   only these components: node paths (Sarvel\\Docs\\) or list\n"
        "                      section names, separated by commas\n"
        "  --catalogs LIST     only these catalogs (RIZOV3, APASS, CMC15, ATLAS, UCAC4,\n"
        "                      DVDISO) or none\n"
        "  --backup DIR        back up into DIR first; --no-backup: no backup\n"
        "  --source SOURCE     fetch from SOURCE alone instead of the settings file's\n"
        "                      sources: a folder holding the release tree, an https://\n"
        "                      address or an ftps:// server (also for the window)\n"
        "  --download-only DIR install nothing: copy the install list, its signature and\n"
        "                      the chosen packages and catalogs into DIR, each checked;\n"
        "                      --source DIR installs from that copy with no network\n"
        "  --yes, -y           empty a temporary folder that is not empty, and back up into\n"
        "                      a folder that already holds a backup\n"
        "Exit codes: 0 installed (or copied, or verified), 1 a step failed, 2 bad\n"
        "arguments, 3 install list not loaded or not signed, 4 stopped (Ctrl-C), 5 choices\n"
        "refused before the run, 6 another installer is running, 7 files missing or\n"
        "changed (--verify).\n");
}

} // namespace zvo
