#pragma once
// The run's front-end without a window: log lines on standard output as they come, the
// status and a download's percentage at most a few times a second, the whole run's progress
// at every fifth percent, boxes as text (errors on
// standard error) answered with their safe choice, and Ctrl-C (SIGINT, SIGTERM) taken as
// Stop at the run's next chance for input.
#include "Dialogs.h"
#include "InstallerHost.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace zvo {

class TFtpClient;
class TInstallLog;
struct TInstallerState;

class TConsoleHost : public TInstallerHost, public TDialogResponder {
public:
    TConsoleHost(TInstallLog &Log, TInstallerState &State, TFtpClient &IdFTPDL,
                 std::FILE *Out = stdout, std::FILE *Err = stderr);

    void SetStatusText(const QString &Text) override;
    void Progress(const TRunProgress &P) override;
    void ProcessMessages() override;
    void LogChanged() override;
    void RunStarted() override {}
    void RunEnded() override {}

    // A question's answer is the one that risks nothing: Cancel, else No, else the default.
    TModalResult AnswerMessage(const TMessageRequest &Request) override;
    std::optional<QString> AnswerFolder(const TFolderRequest &) override { return std::nullopt; }
    void AnswerText(const TTextRequest &Request) override;

    // The download client's byte count: the file's percentage, now and then.
    void Work(qint64 Count);
    // A Ctrl-C that came in becomes the Stop request.
    void TakeStop();
    // Off, log lines and progress are not printed (a listing of the components).
    void SetEcho(bool On) { FEcho = On; }

    // One line on standard output or standard error, written out at once.
    static void PrintLine(std::FILE *File, const QString &Text);

    // SIGINT and SIGTERM ask for a Stop from now on instead of ending the program.
    static void CatchStopSignals();
    static bool StopSignalled();

private:
    void PrintProgress(const QString &Text);

    TInstallLog &FLog;
    TInstallerState &FState;
    TFtpClient &FClient;
    std::FILE *FOut;
    std::FILE *FErr;
    bool FEcho = true;
    int FPrintedLines = 0;
    QString FLastProgress;
    int FPrintedPercent = -1;
    QElapsedTimer FSinceProgress;
};

} // namespace zvo
