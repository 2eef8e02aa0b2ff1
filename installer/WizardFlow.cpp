#include "WizardFlow.h"

#include "Error.h"
#include "Helpers.h"
#include "InstallerPage.h"
#include "InstallerWindow.h"
#include "SourceChain.h"
#include "WizardBar.h"

namespace zvo {

const QString TWizardFlow::RunQuestion = QStringLiteral("Run the installation?");
const QString TWizardFlow::CancelQuestion =
    QStringLiteral("Canceling will result in an incomplete installation\r\rDo you want to cancel?");
const QString TWizardFlow::CloseNotice =
    QStringLiteral("The installation program will close. Try again later.");

namespace {
const QString kNextArrow = QStringLiteral("Next >");
}

void TWizardFlow::Navigate(TMove Move)
{
    if (w.State().Processing)
        return;
    const TWizardPage page = w.CurrentPage();
    if (page < TWizardPage::Confirm)
        NavigateBeforeConfirm(Move, page);
    else
        NavigateFromConfirm(Move, page);
}

void TWizardFlow::NavigateBeforeConfirm(TMove Move, TWizardPage Page)
{
    if (Move == TMove::Next && !w.Page(Page).Validate())
        return;
    if (Move == TMove::Previous)
        Page = PreviousPage(Page);
    else if (Move == TMove::Next)
        Page = NextPage(Page);
    else
        Page = TWizardPage::Welcome;
    Arrive(Page);
}

void TWizardFlow::MoveTo(TWizardPage Page)
{
    if (!w.State().Processing && Page < TWizardPage::Confirm)
        Arrive(Page);
}

void TWizardFlow::Arrive(TWizardPage Page)
{
    w.ShowPage(Page);
    TWizardBar &bar = w.Bar();
    bar.SetPreviousEnabled(Page > TWizardPage::Welcome);
    if (Page < TWizardPage::Confirm) {
        bar.SetNextCaption(kNextArrow);
    } else {
        bar.SetNextCaption(QStringLiteral("Install"));
        w.BuildConfirmation();
    }
}

void TWizardFlow::NavigateFromConfirm(TMove Move, TWizardPage Page)
{
    if (Move == TMove::Next && Page == TWizardPage::Confirm) {
        InstallClick();
    } else if (Move == TMove::Next) {
        w.close();
    } else if (Move == TMove::Previous) {
        w.Bar().SetNextEnabled(true);
        w.Bar().SetNextCaption(QStringLiteral("Next"));
        w.ShowPage(PreviousPage(Page));
    }
}

void TWizardFlow::InstallClick()
{
    // The confirmation page lets Install go on only when the checks before a run pass.
    if (!w.Page(TWizardPage::Confirm).Validate())
        return;
    const TModalResult answer =
        ShowCaptionDlg(RunQuestion, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
                       {QStringLiteral("Yes"), QStringLiteral("NO!")});
    if (answer == mrNo)
        return;
    // The run reports; what follows it is decided here, once.
    FTableBeforeRun = w.mtInstall();
    const TRunOutcome outcome = RunShowingErrors();
    w.State().Abort = false; // a Stop was meant for that run, not for reading the list again
    // An error the run ended with is shown; the user stays on this page.
    if (outcome.Completed())
        RunSucceeded();
    else if (outcome.End != TRunEnd::Error)
        RunFailed();
    FTableBeforeRun.reset();
    // Last, so that neither the last file's progress nor the list read again stays shown.
    w.ShowRunEnd(outcome);
}

QString TWizardFlow::EndText(const TRunOutcome &Outcome)
{
    switch (Outcome.End) {
    case TRunEnd::Completed:
        return QStringLiteral("Installation complete");
    case TRunEnd::Stopped:
        return QStringLiteral("Installation stopped");
    case TRunEnd::Failed:
    case TRunEnd::BackupFolderRefused:
    case TRunEnd::Error:
        break;
    }
    return QStringLiteral("Installation failed");
}

TRunOutcome TWizardFlow::RunShowingErrors()
{
    const TRunOutcome outcome = w.RunInstallation();
    if (outcome.End == TRunEnd::Error)
        ShowMessageDlg(outcome.Reason, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
    return outcome;
}

void TWizardFlow::RunSucceeded()
{
    w.ShowPage(TWizardPage::GoodNight);
    w.Bar().HideCancelAndPrevious();
    w.Bar().SetNextCaption(QStringLiteral("Finish"));
    w.Bar().SetNextEnabled(true);
    w.Log().OfferLogView();
}

void TWizardFlow::RunFailed()
{
    w.Log().SaveLog();
    w.Log().OfferLogView();
    w.Log().SwitchLogFile(false);
    ResetWizard();
}

void TWizardFlow::ResetWizard()
{
    w.State().Processing = false;
    w.Bar().SetCancelEnabled(false);
    w.Bar().SetPreviousEnabled(false);
    w.Bar().SetNextEnabled(true);
    // Read afresh into an empty table: the lookups take the first record of a node path, so
    // a second copy of every section would hide nothing but double the summary and sizes.
    // A list that cannot be read again (its box has said why) leaves the table of before the
    // run, so the tree and the estimate stay usable.
    TInstallTable read;
    if (w.LoadInstallList(read))
        w.mtInstall() = std::move(read);
    else
        w.mtInstall() = FTableBeforeRun.value_or(TInstallTable());
    w.ShowPage(TWizardPage::Welcome);
    Navigate(TMove::First);
}

void TWizardFlow::btnCancelClick()
{
    if (!w.State().Processing && !w.Running()) {
        ShowMessageDlg(CloseNotice, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtInformation);
        w.close();
        return;
    }
    const TModalResult answer = ShowMessageDlg(CancelQuestion, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                               TMsgDlgBtn::mbNo, TMsgDlgType::mtConfirmation);
    if (answer != mrYes)
        return;
    w.State().Abort = true;
    w.State().Processing = false;
    w.IdFTPDL().Abort();
    if (w.State().Sources)
        w.State().Sources->Abort(); // whichever source the transfer is on
}

} // namespace zvo
