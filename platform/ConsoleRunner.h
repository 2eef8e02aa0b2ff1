#pragma once
// The console-command runner: runs one command line at a time without waiting for it, and
// reports the command's output lines, its end and a failure to start. The reports come on
// the thread that started the command, and only while that thread processes pending events
// (its owner's ProcessMessages); never from inside Execute, so a caller can start the command
// and then wait for the report in its own loop.
#include <QProcess>
#include <QString>
#include <functional>

namespace zvo {

class TConsoleRunner {
public:
    TConsoleRunner();
    // A command still running is killed; it reports nothing more.
    ~TConsoleRunner();
    TConsoleRunner(const TConsoleRunner &) = delete;
    TConsoleRunner &operator=(const TConsoleRunner &) = delete;

    // The command line as a console would take it, e.g. "mountiso.bat".
    void SetCommandLine(const QString &CommandLine) { FCommandLine = CommandLine; }
    QString CommandLine() const { return FCommandLine; }
    // Windows path the command runs in; empty for the process's current directory.
    void SetWorkingDir(const QString &Dir) { FWorkingDir = Dir; }
    // The program that runs command lines: cmd.exe (%ComSpec%) on Windows, /bin/sh elsewhere.
    // On POSIX a batch file (".bat", ".cmd") cannot run; the shell script of the same name
    // with ".sh" beside it (its POSIX twin) runs in its place, with the same arguments.
    void SetCommandInterpreter(const QString &Program) { FInterpreter = Program; }
    QString CommandInterpreter() const { return FInterpreter; }

    // Starts the command line. A command that cannot start (another still running, an
    // interpreter that does not exist, a working folder that is gone) reports OnExecuteError.
    void Execute();
    bool Running() const;
    // Kills a running command and waits for it to go; it reports nothing more.
    void Stop();

    // Each line the command writes (standard output and error together), without its line end.
    std::function<void(const QString &Line)> OnNewLine;
    // The command has ended; a command that crashed or was killed gives -1.
    std::function<void(int ExitCode)> OnTerminated;
    std::function<void(const QString &Error)> OnExecuteError;

private:
    void ReadLines(bool AtEnd);
    void ReportStartFailure(const QString &Error);

    QProcess FProcess;
    QString FCommandLine;
    QString FWorkingDir;
    QString FInterpreter;
    QByteArray FPending; // output after the last complete line
    bool FReporting = false; // false once stopped: a killed command reports nothing
};

} // namespace zvo
