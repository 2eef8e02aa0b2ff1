#pragma once
// Which page follows which: the Prev and Next buttons, the Install click with its checks and
// question, what follows a run, the reset after a failed one, and the Cancel button. It moves
// through the window's pages and sets the buttons of its bar.
#include "InstallTable.h"
#include "RunOutcome.h"
#include "WizardPage.h"

#include <QString>
#include <optional>

namespace zvo {

class TfrmZVOV12Installer;

class TWizardFlow {
public:
    static const QString RunQuestion;     // "Run the installation?"
    static const QString CancelQuestion;  // asked before a run is stopped
    static const QString CloseNotice;     // Cancel outside a run

    // Where a navigation goes: back, on, or to the first page.
    enum class TMove { First, Previous, Next };

    explicit TWizardFlow(TfrmZVOV12Installer &Window) : w(Window) {}

    // The click of btnPrevious or btnNext, or the return to the first page.
    void Navigate(TMove Move);
    // Straight to a page before the confirmation, the bar set as if the user had walked
    // there with Next; nothing while a run is under way.
    void MoveTo(TWizardPage Page);
    void ResetWizard();
    void btnCancelClick();
    // What the status panel says once a run is over.
    static QString EndText(const TRunOutcome &Outcome);

private:
    void NavigateBeforeConfirm(TMove Move, TWizardPage Page);
    // The page shown, with the bar set for it, on the way up to the confirmation.
    void Arrive(TWizardPage Page);
    void NavigateFromConfirm(TMove Move, TWizardPage Page);
    void InstallClick();
    // The run's outcome; an error it did not handle is shown here, after its clean-up.
    TRunOutcome RunShowingErrors();
    void RunSucceeded();
    void RunFailed();

    TfrmZVOV12Installer &w;
    // The table as loaded, kept while a run changes its destinations: when the list cannot be
    // read again after the run, the user goes on with it.
    std::optional<TInstallTable> FTableBeforeRun;
};

} // namespace zvo
