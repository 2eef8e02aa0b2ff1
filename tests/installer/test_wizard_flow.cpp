// The wizard through the real window: page transitions, the Install question, what follows a
// run (given by a stand-in run), Cancel and Stop, closing during a run, and the updater.
#include "InstallerWindowFixture.h"

#include "Error.h"
#include "Drives.h"
#include "FileSystem.h"
#include "RootDirs.h"
#include "RunMeter.h"
#include "WizardFlow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>
#include <stdexcept>

using namespace zvo;
using zvo::test::TDialogScript;

using installer_Wizard = InstallerWindowTest;

namespace {

// Builds a run outcome for the replaced run: a Completed end gets an empty second field and any
// other end gets "a step", with Reason third; so Ended(TRunEnd::Error, "100% full") gives {Error,
// "a step", "100% full"}.
TRunOutcome Ended(TRunEnd End, const QString &Reason = QString())
{
    return TRunOutcome{End, End == TRunEnd::Completed ? QString() : QString("a step"), Reason};
}

// One row of the walk: the button clicked, the page expected after it, whether Previous is enabled
// there, and the caption Next must show.
struct Step {
    const char *click;      // button name
    const char *page;       // page shown after it
    bool prevEnabled;
    const char *nextCaption;
};

} // namespace

// Walks from the welcome page to tsConfirm and back, checking after each click the page,
// Previous's state and Next's caption, with Next enabled on every page. The table expects Next to
// read "Install" on tsConfirm and "Next" without the arrow on tsCatalogs only after coming back
// from tsConfirm, while the first visit shows "Next >".
TEST_F(installer_Wizard, PrevAndNextWalkThePagesWithTheirCaptions)
{
    TDialogScript noBoxes;
    Start();
    const Step steps[] = {
        {"btnPrevious", "tsWelcome", false, "Next >"}, // disabled: nothing happens
        {"btnNext", "tsBackup", true, "Next >"},
        {"btnNext", "tsDelivery", true, "Next >"},
        {"btnNext", "tsComponents", true, "Next >"},
        {"btnNext", "tsCatalogs", true, "Next >"},
        {"btnNext", "tsConfirm", true, "Install"},
        {"btnPrevious", "tsCatalogs", true, "Next"},
        {"btnNext", "tsConfirm", true, "Install"},
        {"btnPrevious", "tsCatalogs", true, "Next"},
        {"btnPrevious", "tsComponents", true, "Next >"},
        {"btnPrevious", "tsDelivery", true, "Next >"},
        {"btnPrevious", "tsBackup", true, "Next >"},
        {"btnPrevious", "tsWelcome", false, "Next >"},
    };
    int at = 0;
    for (const Step &s : steps) {
        // The row index counts from 0, so a failure names its row; the seventh row reports "step
        // 6: btnPrevious -> tsCatalogs".
        SCOPED_TRACE(::testing::Message() << "step " << at++ << ": " << s.click << " -> " << s.page);
        Click(s.click);
        EXPECT_EQ(PageName(), s.page);
        EXPECT_EQ(Control<QPushButton>("btnPrevious")->isEnabled(), s.prevEnabled);
        EXPECT_EQ(Control<QPushButton>("btnNext")->text(), s.nextCaption);
        EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
    }
}

TEST_F(installer_Wizard, AnsweringNoToTheQuestionStaysOnTheConfirmationPage)
{
    Start();
    GoToConfirm();
    bool ran = false;
    // The replaced run only records that it was called; with the question refused it must never
    // be.
    Window().SetRunInstallation([&] {
        ran = true;
        return Ended(TRunEnd::Completed);
    });
    TDialogScript boxes;
    // The script answers with the caption "NO!", which the checks below show is one of the two
    // buttons offered.
    boxes.Press("NO!");
    Click("btnNext");
    ASSERT_EQ(boxes.Messages().size(), 1);
    const TMessageRequest &question = boxes.Messages().first();
    EXPECT_EQ(question.Text, "Run the installation?");
    EXPECT_EQ(question.Captions, QStringList({"Yes", "NO!"}));
    // The default is No, so pressing Enter at the question does not start a run.
    EXPECT_EQ(question.DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_FALSE(ran);
    EXPECT_EQ(PageName(), "tsConfirm");
    EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "Install");
}

TEST_F(installer_Wizard, AnErrorTheRunEndedWithIsShownAndTheUserStaysOnTheConfirmationPage)
{
    Start();
    GoToConfirm();
    // Both are read once before the loop and must be unchanged after each failing run: an Error
    // end neither switches the log nor reads the list again.
    const QString logName = Window().Log().FLogName();
    const int listReads = Server().commandCount("RETR");
    for (const QString &reason : {QString("Cannot change to \"/ZVODL/\""), QString("100% full")}) {
        SCOPED_TRACE(reason.toStdString());
        // The lambda takes reason by reference; it runs inside Click in the same iteration, while
        // reason still exists.
        Window().SetRunInstallation([&] {
            // As the run does: its clean-up has run before it returns.
            Window().RunStarted();
            Window().RunEnded();
            return Ended(TRunEnd::Error, reason);
        });
        TDialogScript boxes;
        boxes.Press("Yes").Press("OK");
        Click("btnNext");
        ASSERT_EQ(boxes.Messages().size(), 2);
        EXPECT_EQ(boxes.MessageTexts().at(1), reason);
        EXPECT_EQ(Control<QLabel>("pnlStats")->text(), "Installation failed");
        EXPECT_EQ(boxes.Messages().at(1).Kind, TMsgDlgType::mtError);
        EXPECT_EQ(PageName(), "tsConfirm");
        EXPECT_TRUE(Control<QPushButton>("btnPrevious")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>("btnNext")->isEnabled());
        EXPECT_EQ(Control<QPushButton>("btnCancel")->text(), "Cancel");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Window().Log().FLogName(), logName); // no failed-run switch of the log
        EXPECT_EQ(Server().commandCount("RETR"), listReads); // nor a reset
        // After an Error end Next is disabled on tsConfirm; enabling it by hand lets the next
        // iteration click it again from the same page.
        Control<QPushButton>("btnNext")->setEnabled(true); // as after Prev and Next again
    }
}

// A completed run moves to tsGoodNight, where Cancel and Previous are hidden and Next becomes
// Finish, which closes the window.
TEST_F(installer_Wizard, SuccessfulRunLeadsToTheLastPageAndFinishCloses)
{
    Start();
    GoToConfirm();
    Window().SetRunInstallation([this] {
        Window().Log().AddToLog("Installed");
        return Ended(TRunEnd::Completed);
    });
    {
        TDialogScript boxes;
        boxes.Press("Yes").Press("No"); // the question, then the offer to view the log
        Click("btnNext");
        EXPECT_TRUE(boxes.MessageTexts().at(1).startsWith("Log saved to"));
    }
    EXPECT_EQ(PageName(), "tsGoodNight");
    EXPECT_EQ(Control<QLabel>("pnlStats")->text(), "Installation complete");
    EXPECT_FALSE(Control<QPushButton>("btnCancel")->isVisible());
    EXPECT_FALSE(Control<QPushButton>("btnPrevious")->isVisible());
    EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "Finish");
    EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());

    // Finish is clicked with no answers queued, and the window is expected to be hidden
    // afterwards.
    TDialogScript noBoxes;
    Click("btnNext");
    EXPECT_FALSE(Window().isVisible());
}

// Runs twice, once ending Completed and once Stopped, driving the progress meter from inside the
// run to check the bar, its tooltip and the title.
TEST_F(installer_Wizard, TheRunsProgressShowsBesideTheStatusAndInTheTitleWhileMinimised)
{
    Start();
    const QString caption = Window().windowTitle();
    for (const TRunEnd end : {TRunEnd::Completed, TRunEnd::Stopped}) {
        SCOPED_TRACE(int(end));
        GoToConfirm();
        Window().SetRunInstallation([this, end, caption] {
            TRunMeter &meter = Window().State().Meter;
            // Sizes 1024000 and 3 * 1024000 make a total of 4096000; once A.zip ends, 1024000 /
            // 4096000 gives the 25% and "1.0 of 4.0 MB" checked below, and once B.zip ends, 100%.
            meter.Start({{"A.zip", 1024000}, {"B.zip", 3 * 1024000}}, &Window());
            meter.BeginItem("A.zip");
            meter.EndItem();
            EXPECT_TRUE(Control<QWidget>("pnlProgress")->isVisibleTo(&Window()));
            EXPECT_EQ(Control<QProgressBar>("pbRun")->value(), 25);
            EXPECT_TRUE(Control<QProgressBar>("pbRun")->toolTip().startsWith("1.0 of 4.0 MB"));
            EXPECT_EQ(Window().windowTitle(), caption) << "not minimised";
            Window().showMinimized();
            // Only while minimised does the title carry the percentage in front of the caption; it
            // is checked to return to the plain caption after the run.
            EXPECT_EQ(Window().windowTitle(), "25% -" + caption);
            meter.BeginItem("B.zip");
            meter.EndItem();
            EXPECT_EQ(Window().windowTitle(), "100% -" + caption);
            meter.Finish();
            return Ended(end);
        });
        {
            TDialogScript boxes;
            boxes.Press("Yes").Press("No");
            Click("btnNext");
        }
        EXPECT_EQ(Window().windowTitle(), caption);
        // Only a completed run leaves its bar; another's belongs to a run that did not finish.
        EXPECT_EQ(Control<QWidget>("pnlProgress")->isVisibleTo(&Window()),
                  end == TRunEnd::Completed);
        Window().showNormal();
        // A completed run leaves the wizard on tsGoodNight, so it is reset for the GoToConfirm of
        // the next pass; the Stopped pass is the last one.
        if (end == TRunEnd::Completed)
            Window().ResetWizard();
    }
}

// Each way a run ends early leads back to the welcome page with the list read once more.
TEST_F(installer_Wizard, FailedRunSavesTheLogAndReturnsToTheWelcomePageWithTheListReadAgain)
{
    // Failed, BackupFolderRefused and Stopped are each run from tsConfirm, since every one of them
    // leaves the wizard on the welcome page.
    Start();
    for (const TRunEnd end : {TRunEnd::Failed, TRunEnd::BackupFolderRefused, TRunEnd::Stopped}) {
        SCOPED_TRACE(int(end));
        GoToConfirm();
        // Counted in each pass, so the check below proves the list is read exactly once after each
        // early end.
        const int listReads = Server().commandCount("RETR");
        Window().SetRunInstallation([this, end] {
            Window().Log().AddToLog("Failed here");
            return Ended(end, "why");
        });
        // The log's name before the run; the check below finds that file in the installer's LOGS
        // folder by the part after its last backslash.
        const QString firstLog = Window().Log().FLogName();
        {
            TDialogScript boxes;
            boxes.Press("Yes").Press("No");
            Click("btnNext");
        }
        EXPECT_TRUE(QFileInfo::exists(FDrive.Host("Installer/LOGS/") + firstLog.section('\\', -1)));
        EXPECT_EQ(PageName(), "tsWelcome");
        EXPECT_FALSE(Control<QPushButton>("btnCancel")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>("btnPrevious")->isEnabled());
        EXPECT_TRUE(Control<QPushButton>("btnNext")->isEnabled());
        EXPECT_EQ(Control<QPushButton>("btnNext")->text(), "Next >");
        // RETR counts the FTP downloads, here only the list read after the run ended.
        EXPECT_EQ(Server().commandCount("RETR"), listReads + 1);
        // Read into an emptied table: each section once.
        EXPECT_EQ(Window().mtInstall().RecordCount(), 2);
        // The panel says how the run ended, not what the list's read showed last.
        EXPECT_EQ(Control<QLabel>("pnlStats")->text(), end == TRunEnd::Stopped
                                                          ? "Installation stopped"
                                                          : "Installation failed");
    }
}

// The server that failed the run is still away when the list is read again: the table as it
// was loaded stays (not as the run left it), and one box says why the list could not be read.
TEST_F(installer_Wizard, AListThatCannotBeReadAfterAFailedRunLeavesTheLoadedTable)
{
    // A run that changes the loaded table and then loses the server, so the list cannot be read
    // again after the failure.
    Start();
    GoToConfirm();
    const QList<TInstallRecord> loaded = Window().mtInstall().Records();
    ASSERT_FALSE(loaded.isEmpty());
    Window().SetRunInstallation([this] {
        // Changes record 0 so that the check below can tell the table as it was loaded from the
        // table as the run left it.
        Window().mtInstall().SetDestPath(0, "C:\\ZVOV12\\Made\\Absolute\\"); // as runs do
        Server().stop();
        return Ended(TRunEnd::Failed, "Error installing programs. Stopping installation");
    });
    QStringList texts;
    {
        TDialogScript boxes;
        // Three boxes in order: the question, the offer to view the saved log, and the box saying
        // the list could not be read.
        boxes.Press("Yes").Press("No").Press("OK");
        Click("btnNext");
        texts = boxes.MessageTexts();
    }
    ASSERT_EQ(texts.size(), 3) << texts.join(" / ").toStdString();
    EXPECT_TRUE(texts.at(1).startsWith("Log saved to"));
    EXPECT_TRUE(texts.at(2).contains("FTP server")) << texts.at(2).toStdString();
    EXPECT_EQ(PageName(), "tsWelcome");
    ASSERT_EQ(Window().mtInstall().RecordCount(), loaded.size());
    EXPECT_EQ(Window().mtInstall().Record(0).DestPath, loaded.at(0).DestPath);
    EXPECT_EQ(Control<QLabel>("pnlStats")->text(), "Installation failed");
}

// One way of cancelling outside a run: Escape or the Cancel button, pressed on the page reached
// after nextClicks clicks of Next.
struct CancelCase {
    const char *name;
    bool escape;
    // 0 stays on tsWelcome and 4 reaches tsCatalogs, as in the walk table above.
    int nextClicks; // page to start from
};

// Parameterised over CancelCase so each way of cancelling gets its own named test.
class installer_WizardCancel : public InstallerWindowTest,
                               public ::testing::WithParamInterface<CancelCase> {};

TEST_P(installer_WizardCancel, OutsideARunSaysTheProgramWillCloseAndCloses)
{
    Start();
    for (int i = 0; i < GetParam().nextClicks; ++i)
        Click("btnNext");
    TDialogScript boxes;
    boxes.Press("OK");
    // Escape goes to the root-folder edit, so the key reaches the window through a focused control
    // rather than through the button.
    if (GetParam().escape)
        QTest::keyClick(Control<QWidget>("flxV12Directory"), Qt::Key_Escape);
    else
        Click("btnCancel");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.MessageTexts().first(), "The installation program will close. Try again later.");
    EXPECT_EQ(boxes.Messages().first().Kind, TMsgDlgType::mtInformation);
    EXPECT_FALSE(Window().isVisible());
}

// The empty prefix and the lambda make each case's name field its test name, e.g.
// CancelOnCatalogs.
INSTANTIATE_TEST_SUITE_P(, installer_WizardCancel,
                         ::testing::Values(CancelCase{"EscapeOnWelcome", true, 0},
                                           CancelCase{"CancelOnWelcome", false, 0},
                                           CancelCase{"CancelOnCatalogs", false, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

// Drives Stop from inside the run itself, since a Stop only exists while RunStarted has been
// called and RunEnded has not.
TEST_F(installer_Wizard, StopDuringARunAsksThenAbortsAndTheWindowRefusesToCloseMeanwhile)
{
    Start();
    GoToConfirm();
    // The answers are queued in the order the boxes appear: one question, two refused closes, two
    // Stop questions and the log offer.
    TDialogScript boxes;
    boxes.Press("Yes");                                  // Run the installation?
    boxes.Press("OK");                                   // Cannot exit while installing
    boxes.Press("No");                                   // first Stop: go on
    boxes.Press("Yes");                                  // second Stop: cancel
    boxes.Press("OK");                                   // still winding down: no exit
    boxes.Press("No");                                   // offer to view the log
    // Abort is read inside the run, straight after the second Stop, and only checked after Click
    // returns.
    bool abortSeenInRun = false;
    Window().SetRunInstallation([&] {
        TfrmZVOV12Installer &w = Window();
        w.State().Processing = true;
        w.RunStarted();
        EXPECT_EQ(Control<QPushButton>("btnCancel")->text(), "Stop");
        EXPECT_TRUE(Control<QPushButton>("btnCancel")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>("btnPrevious")->isEnabled());
        EXPECT_FALSE(Control<QPushButton>("btnNext")->isEnabled());
        EXPECT_FALSE(Control<QComboBox>("cmbxVclStyles")->isEnabled());
        const QCursor *cursor = QApplication::overrideCursor();
        EXPECT_TRUE(cursor && cursor->shape() == Qt::WaitCursor);
        // Prev and Next do nothing during a run.
        QTest::mouseClick(Control<QPushButton>("btnPrevious"), Qt::LeftButton);
        EXPECT_EQ(PageName(), "tsConfirm");
        // The close box is refused.
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        // The first Stop is answered No, so neither Abort nor Processing may change.
        QTest::mouseClick(Control<QPushButton>("btnCancel"), Qt::LeftButton);
        EXPECT_FALSE(w.State().Abort);
        EXPECT_TRUE(w.State().Processing);
        // Escape is the Stop button too.
        QTest::keyClick(Control<QPlainTextEdit>("memConfirm"), Qt::Key_Escape);
        // The second Stop, answered Yes, sets Abort and clears Processing.
        abortSeenInRun = w.State().Abort;
        EXPECT_FALSE(w.State().Processing);
        // Stopped, but the run has not returned yet: closing stays refused.
        EXPECT_FALSE(w.close());
        // The run ends its own clean-up before returning, as the real run does; until then the
        // close stays refused.
        w.RunEnded();
        return Ended(TRunEnd::Stopped);
    });
    // Counted before Next, so the check at the end shows the list was read exactly once after the
    // Stop.
    const int listReads = Server().commandCount("RETR");
    Click("btnNext");
    EXPECT_TRUE(abortSeenInRun);
    EXPECT_EQ(boxes.MessageTexts().at(1), "Cannot exit while installing");
    EXPECT_EQ(boxes.Messages().at(1).Kind, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.MessageTexts().at(2),
              "Canceling will result in an incomplete installation\n\nDo you want to cancel?");
    EXPECT_EQ(boxes.Messages().at(2).Kind, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes.MessageTexts().at(4), "Cannot exit while installing");
    EXPECT_EQ(PageName(), "tsWelcome");
    EXPECT_EQ(Control<QPushButton>("btnCancel")->text(), "Cancel");
    EXPECT_FALSE(Control<QPushButton>("btnCancel")->isEnabled());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Control<QComboBox>("cmbxVclStyles")->isEnabled());
    // The Stop did not stop reading the list again, which happened once.
    EXPECT_EQ(Window().mtInstall().RecordCount(), 2);
    EXPECT_EQ(Server().commandCount("RETR"), listReads + 1);
}

// Fixture for the updater checkbox on the last page; a shell script named MPCORB.exe notes each
// start in started.txt on C:.
class installer_Updater : public InstallerWindowTest {
protected:
    // An "MPCORB.exe" that notes each start, with the folder it started in.
    void WriteUpdater(const QString &relativeDir)
    {
        // Each start appends the script's working folder to started.txt, one line per start, so
        // the count of lines is the count of starts.
        FDrive.WriteFile(relativeDir + "/MPCORB.exe",
                         "#!/bin/sh\npwd >> \"" + FDrive.Host("started.txt").toUtf8() + "\"\n");
        QFile::setPermissions(FDrive.Host(relativeDir + "/MPCORB.exe"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Waits waitMs and then returns the lines written so far, with empty lines dropped.
    QStringList Starts(int waitMs)
    {
        QThread::msleep(waitMs);
        return QString::fromUtf8(FDrive.ReadFile("started.txt")).split('\n', Qt::SkipEmptyParts);
    }
    // Runs a completed run to tsGoodNight, sets the updater checkbox, clicks Finish with no boxes
    // expected and checks that the window closed.
    void FinishWithBox(bool ticked)
    {
        Start();
        GoToConfirm();
        Window().SetRunInstallation([] { return Ended(TRunEnd::Completed); });
        {
            TDialogScript boxes;
            boxes.Press("Yes").Press("No");
            Click("btnNext");
        }
        ASSERT_EQ(PageName(), "tsGoodNight");
        Control<QCheckBox>("ckbxRunMPCORB")->setChecked(ticked);
        TDialogScript noBoxes;
        Click("btnNext");
        EXPECT_FALSE(Window().isVisible());
    }
};

TEST_F(installer_Updater, TickedStartsItOnceInTheUtilitiesFolder)
{
    WriteUpdater("ZVOV12/Programs/Utilities");
    // The utilities folder is given in the program's C: form, the same folder the script was
    // written into.
    ZVOProgramsUtilitiesDir = "C:\\ZVOV12\\Programs\\Utilities\\";
    FinishWithBox(true);
    Destroy();
    QStringList starts = Starts(300);
    // The updater starts on its own, so this polls: 300 ms first, then up to 20 more reads 100 ms
    // apart, stopping at the first read that has a line, at most about 2.3 s in all.
    for (int i = 0; i < 20 && starts.isEmpty(); ++i)
        starts = Starts(100);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first(), QDir(FDrive.Host("ZVOV12/Programs/Utilities")).canonicalPath());
}

TEST_F(installer_Updater, UntickedStartsNothing)
{
    WriteUpdater("ZVOV12/Programs/Utilities");
    ZVOProgramsUtilitiesDir = "C:\\ZVOV12\\Programs\\Utilities\\";
    FinishWithBox(false);
    EXPECT_TRUE(Starts(300).isEmpty());
}

// The script exists in the current folder, C:\Here\, yet with no utilities folder known, a ticked
// box must start nothing.
TEST_F(installer_Updater, UnknownUtilitiesFolderStartsNoUpdaterFromTheCurrentFolder)
{
    WriteUpdater("Here");
    const QString before = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir("C:\\Here\\"));
    ASSERT_TRUE(FileExists("MPCORB.exe"));
    ZVOProgramsUtilitiesDir.clear();
    FinishWithBox(true);
    // The earlier current folder is set back before the check, so no later test starts in
    // C:\Here\.
    SetCurrentDir(before);
    EXPECT_TRUE(Starts(300).isEmpty());
}
