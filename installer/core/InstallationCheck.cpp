/*
 * Checks the installed files against the manifest under a root folder and maps the outcome to the
 * console's results. Check prints the report, or the reason there is none, and returns nothing
 * when no manifest can be used. Its callers therefore only turn nothing into Failed.
 * VerifyInstallation gives an exit code, while PackagesToRepair hands back the damaged packages
 * for a repair run.
 */
#include "InstallationCheck.h"

#include "ConsoleHost.h"
#include "InstallManifest.h"
#include "ManifestCheck.h"
#include "WinPath.h"

namespace zvo {

namespace {

// The check of Root's installation; nothing, after the error is printed, without a manifest.
std::optional<QList<TPackageCheck>> Check(const QString &Root, TCheckDepth Depth)
{
    // The trailing backslash makes "C:\ZVOV12" and "C:\ZVOV12\" the same root and keeps the
    // "INIFILES\" message path well formed.
    const QString root = IncludeTrailingBackslash(Root);
    if (!TInstallManifest::ExistsFor(root)) {
        TConsoleHost::PrintLine(stderr, QStringLiteral("No installation manifest in ") + root
                                            + QStringLiteral("INIFILES\\: an installation "
                                                             "writes one, and there is none to "
                                                             "check against"));
        return std::nullopt;
    }
    // An EZVOError from opening or checking the manifest becomes a printed message and nothing;
    // other exceptions pass on to the caller.
    try {
        TInstallManifest manifest(root);
        manifest.Open();
        TConsoleHost::PrintLine(stdout, QStringLiteral("Checking ") + root
                                            + (Depth == TCheckDepth::Full
                                                   ? QStringLiteral(" (every file's hash)")
                                                   : QStringLiteral(" (sizes and times)")));
        const QList<TPackageCheck> checks = CheckInstallation(manifest, Depth);
        for (const QString &line : CheckReport(checks))
            TConsoleHost::PrintLine(stdout, line);
        return checks;
    } catch (const EZVOError &e) {
        TConsoleHost::PrintLine(stderr, QStringLiteral("The installation manifest cannot be "
                                                       "read: ")
                                            + e.Message());
        return std::nullopt;
    }
}

} // namespace

TExitCode VerifyInstallation(const QString &Root, bool Full)
{
    const auto checks = Check(Root, Full ? TCheckDepth::Full : TCheckDepth::SizeAndTime);
    if (!checks)
        return TExitCode::Failed;
    // Any damaged package, even one, gives NotAsInstalled.
    return DamagedPackages(*checks).isEmpty() ? TExitCode::Success : TExitCode::NotAsInstalled;
}

// End is written only when nothing is returned; with a list, the caller's End is left as it was.
std::optional<QStringList> PackagesToRepair(const QString &Root, bool Full, TExitCode &End)
{
    const auto checks = Check(Root, Full ? TCheckDepth::Full : TCheckDepth::SizeAndTime);
    if (!checks) {
        End = TExitCode::Failed;
        return std::nullopt;
    }
    const QStringList damaged = DamagedPackages(*checks);
    if (damaged.isEmpty()) {
        TConsoleHost::PrintLine(stdout, QStringLiteral("Nothing to repair"));
        End = TExitCode::Success;
        return std::nullopt;
    }
    return damaged;
}

} // namespace zvo
