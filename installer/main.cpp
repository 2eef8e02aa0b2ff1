// ZVOV12Installer, the family's installer: the wizard's window, or with --unattended or
// --list the same installation on the console.
#include "Appearance.h"
#include "FamilyFormats.h"
#include "FileSystem.h"
#include "ImagesIcons.h"
#include "InstallerWindow.h"
#include "QtDialogs.h"
#include "SingleInstance.h"
#include "UnattendedInstaller.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

int RunOnConsole(int argc, char **argv, const zvo::TConsoleOptions &options)
{
    using zvo::TConsoleOptions;
    using zvo::TExitCode;
    QCoreApplication app(argc, argv);
    const bool installs = options.Mode == TConsoleOptions::TMode::Install
                       || options.Mode == TConsoleOptions::TMode::Repair;
    if (!installs || !options.Error.isEmpty())
        return int(zvo::RunConsole(options, zvo::ProgramDir()));
    // An installation takes the lock the window takes: never two at once.
    zvo::TSingleInstanceLock instance(zvo::TSingleInstanceLock::ProgramKey());
    if (!instance.IsFirstInstance()) {
        std::fputs("Another installer is running\n", stderr);
        return int(TExitCode::AlreadyRunning);
    }
    return int(zvo::RunConsole(options, zvo::ProgramDir()));
}

} // namespace

int main(int argc, char **argv)
{
    zvo::InitFamilyFormats();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const zvo::TConsoleOptions options = zvo::ParseConsoleOptions(args);
    if (options.Mode != zvo::TConsoleOptions::TMode::Window || !options.Error.isEmpty())
        return RunOnConsole(argc, argv, options);

    // Taken before anything is shown: a second start opens no window and leaves the first alone.
    zvo::TSingleInstanceLock instance(zvo::TSingleInstanceLock::ProgramKey());
    if (!instance.IsFirstInstance())
        return 0;

    QApplication app(argc, argv);
    zvo::UseQtDialogs();
    zvo::TAppearance::ApplyStartStyle();
    QApplication::setApplicationName(QStringLiteral("ZVO V12 Installer"));
    zvo::TdmImagesIcons images;
    zvo::TfrmZVOV12Installer frmZVOV12Installer;
    if (!options.Source.isEmpty()) {
        const QStringList problems =
            frmZVOV12Installer.UseSource(zvo::CommandLineSource(options.Source));
        for (const QString &problem : problems)
            std::fprintf(stderr, "--source: %s\n", qPrintable(problem));
        if (!problems.isEmpty())
            return int(zvo::TExitCode::BadArguments);
    }
    if (!frmZVOV12Installer.StartUp())
        return 1;
    frmZVOV12Installer.show();
    return app.exec();
}
