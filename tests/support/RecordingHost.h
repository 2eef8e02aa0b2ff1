#pragma once
// The installer host of tests that run the engine without a window: it records the status
// texts and counts the log changes; OnProcessMessages stands in for the user's input.
#include "InstallerHost.h"
#include "RunMeter.h"

#include <QStringList>
#include <functional>

namespace zvo::test {

class TRecordingHost : public TInstallerHost {
public:
    void SetStatusText(const QString &Text) override { StatusTexts << Text; }
    void Progress(const TRunProgress &P) override { Progresses << P; }
    void ProcessMessages() override
    {
        ++ProcessCalls;
        if (OnProcessMessages)
            OnProcessMessages(ProcessCalls);
    }
    void LogChanged() override { ++LogChanges; }
    void RunStarted() override { ++RunsStarted; }
    void RunEnded() override { ++RunsEnded; }

    QStringList StatusTexts;
    QList<TRunProgress> Progresses;
    int ProcessCalls = 0;
    int LogChanges = 0;
    int RunsStarted = 0, RunsEnded = 0;
    // Called with the number of the call, from 1: a test can press Stop at the k-th one.
    std::function<void(int call)> OnProcessMessages;
};

} // namespace zvo::test
