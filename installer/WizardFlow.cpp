#include "WizardFlow.h"

#include "Error.h"
#include "Helpers.h"
#include "InstallerWindow.h"

#include <QPushButton>
#include <QStackedWidget>


namespace zvo {

const QString TWizardFlow::RunQuestion = QStringLiteral("Run the installation?");
const QString TWizardFlow::CancelQuestion =
    QStringLiteral("Canceling will result in an incomplete installation\r\rDo you want to cancel?");
const QString TWizardFlow::CloseNotice =
    QStringLiteral("The installation program will close. Try again later.");

namespace {
const QString kNextArrow = QStringLiteral("Next >");
}

void TWizardFlow::Navigate(QObject *Sender)
{
    if (w.State().Processing)
        return;
    const TWizardPage page = w.CurrentPage();
    if (page < TWizardPage::Confirm)
        NavigateBeforeConfirm(Sender, page);
    else
        NavigateFromConfirm(Sender, page);
}

void TWizardFlow::NavigateBeforeConfirm(QObject *Sender, TWizardPage Page)
{
    if (Sender == w.btnPrevious)
        Page = PreviousPage(Page);
    else if (Sender == w.btnNext)
        Page = NextPage(Page);
    else
        Page = TWizardPage::Welcome;
    w.ShowPage(Page);
    w.btnPrevious->setEnabled(Page > TWizardPage::Welcome);
    if (Page < TWizardPage::Confirm) {
        w.btnNext->setText(kNextArrow);
    } else {
        w.btnNext->setText(QStringLiteral("Install"));
        w.BuildConfirmation();
    }
}

void TWizardFlow::NavigateFromConfirm(QObject *Sender, TWizardPage Page)
{
    if (Sender == w.btnNext && Page == TWizardPage::Confirm) {
        InstallClick();
    } else if (Sender == w.btnNext) {
        w.close();
    } else if (Sender == w.btnPrevious) {
        w.btnNext->setEnabled(true);
        w.btnNext->setText(QStringLiteral("Next"));
        w.ShowPage(PreviousPage(Page));
    }
}

void TWizardFlow::InstallClick()
{
    if (!w.ValidateOptions())
        return;
    const TModalResult answer =
        ShowCaptionDlg(RunQuestion, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo,
                       {QStringLiteral("Yes"), QStringLiteral("NO!")});
    if (answer == mrNo)
        return;
    // The run reports; what follows it is decided here, once.
    const TRunOutcome outcome = RunShowingErrors();
    w.State().Abort = false; // a Stop was meant for that run, not for reading the list again
    if (outcome.End == TRunEnd::Error)
        return; // the error is shown; the user stays on this page
    if (outcome.Completed())
        RunSucceeded();
    else
        RunFailed();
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
    w.btnCancel->hide();
    w.btnPrevious->hide();
    w.btnNext->setText(QStringLiteral("Finish"));
    w.btnNext->setEnabled(true);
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
    w.btnCancel->setEnabled(false);
    w.btnPrevious->setEnabled(false);
    w.btnNext->setEnabled(true);
    // Read afresh into an empty table: the lookups take the first record of a node path, so
    // a second copy of every section would hide nothing but double the summary and sizes.
    w.mtInstall().EmptyDataSet();
    w.LoadInstallList();
    w.ShowPage(TWizardPage::Welcome);
    Navigate(nullptr);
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
}

} // namespace zvo
