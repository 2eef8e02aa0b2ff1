#pragma once
// Which page follows which: the Prev and Next buttons, the Install click with its checks and
// question, what follows a run, the reset after a failed one, and the Cancel button.
#include <QString>

#include <optional>

class QObject;

namespace zvo {

class TfrmZVOV12Installer;

class TWizardFlow {
public:
    static const QString RunQuestion;     // "Run the installation?"
    static const QString CancelQuestion;  // asked before a run is stopped
    static const QString CloseNotice;     // Cancel outside a run

    explicit TWizardFlow(TfrmZVOV12Installer &Window) : w(Window) {}

    // The click of btnPrevious or btnNext; no sender shows the first page.
    void Navigate(QObject *Sender);
    void ResetWizard();
    void btnCancelClick();

private:
    void NavigateBeforeConfirm(QObject *Sender, int i);
    void NavigateFromConfirm(QObject *Sender, int i);
    void InstallClick();
    // The run's result; nothing when it raised an error, which has been shown.
    std::optional<bool> RunShowingErrors();
    void RunSucceeded();
    void RunFailed();
    bool InRun() const;

    TfrmZVOV12Installer &w;
};

} // namespace zvo
