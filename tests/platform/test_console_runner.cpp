// The console-command runner: a real shell runs each command; the reports arrive only while
// the test processes pending events, as they would in the owner's wait loop.
#include "ConsoleRunner.h"
#include "TempDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TempDrive;

namespace {

// Records every report of one runner.
struct TRunnerReports {
    // Assigns all three callbacks of the runner, so the reports seen are exactly those this object
    // records.
    explicit TRunnerReports(TConsoleRunner &runner)
    {
        runner.OnNewLine = [this](const QString &line) { Lines << line; };
        runner.OnTerminated = [this](int code) { ExitCodes << code; };
        runner.OnExecuteError = [this](const QString &error) { Errors << error; };
    }
    // Zero until the first report arrives, which lets a test check that nothing was reported from
    // inside Execute itself.
    int Count() const { return Lines.size() + ExitCodes.size() + Errors.size(); }
    // A command ends with an exit code or an execute error; lines alone never end it.
    bool Ended() const { return !ExitCodes.isEmpty() || !Errors.isEmpty(); }
    // Processes pending events until the command has ended or failed, or `ms` have passed.
    void WaitForEnd(int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        // Each pass processes events for at most 20 ms, so the end condition and the clock are
        // checked often; the default allows 10 seconds.
        while (!Ended() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QStringList Lines;
    QList<int> ExitCodes;
    QStringList Errors;
};

} // namespace

TEST(ConsoleRunner, ReportsLinesAndEndOnlyWhileEventsAreProcessed)
{
    TempDrive drive;
    TConsoleRunner runner;
    TRunnerReports reports(runner);
    // CRLF and LF endings, a line on standard error and an unterminated last line: each arrives as
    // one line without its ending, the error line in the same stream, and exit code 3 through
    // OnTerminated.
    runner.SetCommandLine("printf 'one\\r\\ntwo\\n'; echo err >&2; printf three; exit 3");
    runner.Execute();
    // Straight after Execute the command runs and nothing has been reported yet.
    EXPECT_TRUE(runner.Running());
    EXPECT_EQ(reports.Count(), 0);
    reports.WaitForEnd();
    EXPECT_EQ(reports.Lines, (QStringList{"one", "two", "err", "three"}));
    EXPECT_EQ(reports.ExitCodes, QList<int>{3});
    EXPECT_TRUE(reports.Errors.isEmpty());
    EXPECT_FALSE(runner.Running());
}

TEST(ConsoleRunner, ABatchFileRunsItsPosixTwinInTheWorkingFolder)
{
    TempDrive drive;
    // The batch file's own text must not run: the runner runs job.sh beside it, which echoes its
    // first argument and the shell's current folder.
    drive.WriteFile("Work/job.bat", "@echo off\r\necho not for this system\r\n");
    drive.WriteFile("Work/job.sh", "echo \"$1|$(pwd)\"\n");
    TConsoleRunner runner;
    TRunnerReports reports(runner);
    // Upper-case WORK still finds the Work folder written above.
    runner.SetWorkingDir("C:\\WORK\\");
    runner.SetCommandLine("JOB.BAT \"two words\"");
    runner.Execute();
    reports.WaitForEnd();
    // The quoted argument arrives as one word, and the folder is the host folder behind C:\WORK\.
    EXPECT_EQ(reports.Lines, QStringList{"two words|" + drive.Host("Work")});
    EXPECT_EQ(reports.ExitCodes, QList<int>{0});
}

TEST(ConsoleRunner, ACommandThatCannotStartReportsAnExecuteErrorAndNoEnd)
{
    struct Case {
        const char *name;
        const char *interpreter;
        const char *workingDir;
    };
    // Three ways a start fails: no such interpreter, a working folder that does not exist, and a
    // drive letter with no folder behind it.
    const Case cases[] = {
        {"missing interpreter", "/nonexistent/zvo-shell", ""},
        {"working folder gone", "/bin/sh", "C:\\Gone\\"},
        {"folder on no drive", "/bin/sh", "Q:\\"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDrive drive;
        TConsoleRunner runner;
        TRunnerReports reports(runner);
        runner.SetCommandInterpreter(c.interpreter);
        runner.SetWorkingDir(c.workingDir);
        runner.SetCommandLine("echo hello");
        runner.Execute();
        // Even a failed start reports only later, through event processing.
        EXPECT_EQ(reports.Count(), 0); // not from inside Execute
        reports.WaitForEnd();
        // Exactly one error and neither an exit code nor any line.
        EXPECT_EQ(reports.Errors.size(), 1);
        EXPECT_TRUE(reports.ExitCodes.isEmpty());
        EXPECT_TRUE(reports.Lines.isEmpty());
    }
}

TEST(ConsoleRunner, OneCommandAtATimeAndAStoppedCommandReportsNothing)
{
    TempDrive drive;
    TConsoleRunner runner;
    TRunnerReports reports(runner);
    // exec makes sleep the shell's own process, so the command keeps running until it is stopped.
    runner.SetCommandLine("echo started; exec sleep 30");
    runner.Execute();
    runner.Execute(); // refused: the first is still running
    reports.WaitForEnd();
    // The refused second Execute reports an error, which also ends WaitForEnd, while the first
    // command keeps running.
    EXPECT_EQ(reports.Errors, QStringList{"A command is already running"});
    EXPECT_TRUE(runner.Running());

    QElapsedTimer clock;
    clock.start();
    // Stop must return with the command ended within 5 seconds, and events processed afterwards
    // must bring no exit code.
    runner.Stop();
    EXPECT_FALSE(runner.Running());
    EXPECT_LT(clock.elapsed(), 5000);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(reports.ExitCodes.isEmpty());
}
