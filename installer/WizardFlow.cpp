#include "WizardFlow.h"

#include "Error.h"
#include "Helpers.h"
#include "InstallerWindow.h"

#include <QPushButton>
#include <QStackedWidget>

#include <exception>
#include <utility>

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
    const int i = w.nbkMain->currentIndex();
    const int lastButOne = w.PageCount() - 2;
    if (i < lastButOne)
        NavigateBeforeConfirm(Sender, i);
    else
        NavigateFromConfirm(Sender, i);
}

void TWizardFlow::NavigateBeforeConfirm(QObject *Sender, int i)
{
    if (Sender == w.btnPrevious) {
        if (i > 0)
            --i;
        w.ShowPage(i);
    } else if (Sender == w.btnNext) {
        ++i;
        w.ShowPage(i);
    } else {
        w.ShowPage(0);
    }
    w.btnPrevious->setEnabled(i > 0);
    if (i < w.PageCount() - 2) {
        w.btnNext->setText(kNextArrow);
    } else {
        w.btnNext->setText(QStringLiteral("Install"));
        w.BuildConfirmation();
    }
}

void TWizardFlow::NavigateFromConfirm(QObject *Sender, int i)
{
    const int lastButOne = w.PageCount() - 2;
    if (Sender == w.btnNext && i == lastButOne) {
        InstallClick();
    } else if (Sender == w.btnNext) {
        w.close();
    } else if (Sender == w.btnPrevious) {
        w.btnNext->setEnabled(true);
        w.btnNext->setText(QStringLiteral("Next"));
        w.ShowPage(i - 1);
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
    const std::optional<bool> succeeded = RunShowingErrors();
    if (!succeeded)
        return; // the error is shown; the user stays on this page
    if (*succeeded)
        RunSucceeded();
    else
        RunFailed();
}

std::optional<bool> TWizardFlow::RunShowingErrors()
{
    // The run has done its clean-up before an error gets here.
    try {
        return w.RunInstallation();
    } catch (const std::exception &e) {
        ShowMessageDlg(ErrorMessage(e), {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, TMsgDlgType::mtError);
    }
    return std::nullopt;
}

void TWizardFlow::RunSucceeded()
{
    w.ShowPage(w.PageCount() - 1);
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
    // A confirmed Stop is meant for the run; left set, it would abort this read of the list
    // too and leave the table empty. The run still sees it when the reset returns.
    const bool abort = std::exchange(w.State().Abort, false);
    w.LoadInstallList();
    w.State().Abort = abort;
    w.ShowPage(0);
    Navigate(nullptr);
}

bool TWizardFlow::InRun() const
{
    return w.State().Processing
           || w.btnCancel->text().compare(QStringLiteral("Stop"), Qt::CaseInsensitive) == 0;
}

void TWizardFlow::btnCancelClick()
{
    if (!InRun()) {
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
