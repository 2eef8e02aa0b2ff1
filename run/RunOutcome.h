#pragma once
// How an installation run ended. The run only reports it; the window picks its page from it
// and the console front-end its exit code.
#include <QString>

namespace zvo {

enum class TRunEnd {
    Completed,            // every step went through
    Stopped,              // the user confirmed Stop (or the console got Ctrl-C)
    Failed,               // a step failed: its box and log lines have been shown
    BackupFolderRefused,  // a backup was asked for with a blank or unusable folder
    Error,                // an error the run does not handle itself; Reason is its message
};

struct TRunOutcome {
    TRunEnd End = TRunEnd::Failed;
    QString Step;   // the step it ended in ("making the backup"), empty when Completed
    QString Reason; // what went wrong, as the log or box said it

    bool Completed() const { return End == TRunEnd::Completed; }
};

} // namespace zvo
