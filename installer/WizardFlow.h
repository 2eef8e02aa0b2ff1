#pragma once
// Which page follows which: the Prev and Next buttons, the Install click with its checks and
// question, what follows a run, the reset after a failed one, and the Cancel button.
#include "RunOutcome.h"
#include "WizardPage.h"

#include <QString>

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
    void NavigateBeforeConfirm(QObject *Sender, TWizardPage Page);
    void NavigateFromConfirm(QObject *Sender, TWizardPage Page);
    void InstallClick();
    // The run's outcome; an error it did not handle is shown here, after its clean-up.
    TRunOutcome RunShowingErrors();
    void RunSucceeded();
    void RunFailed();

    TfrmZVOV12Installer &w;
};

} // namespace zvo
