// The balloon hints: at most 350 pixels wide and wrapped, up for 5000 ms, and the next one
// 50 ms after the pointer moves on to another hinted control. The pauses are the program's in
// the settings test only; elsewhere each test sets pauses no timer can miss or reach by chance.
#include "BalloonHints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <optional>

using namespace zvo;

namespace {

const QString LongHint = "Needed to install the v10 to v12 Export program. Leave blank if v10 "
                         "not installed. Must NOT be the v10 directory or a subdirectory of "
                         "the v10 directory tree.";

constexpr int Hour = 60 * 60 * 1000;
// A hint stays until the test moves on; the next one follows almost at once.
constexpr TBalloonPauses SteadyPauses{5, Hour};

// A window with two hinted controls, one of them a composite field whose hint sits on its
// container.
class installer_BalloonHints : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.resize(400, 200);
        FbtnTmpDLInfo = new QPushButton("i", &FWindow);
        FbtnTmpDLInfo->setObjectName("btnTmpDLInfo");
        FbtnTmpDLInfo->setGeometry(10, 10, 30, 25);
        FbtnTmpDLInfo->setToolTip("CLICK ME!");
        FField = new QWidget(&FWindow);
        FField->setObjectName("flxV10Directory");
        FField->setGeometry(10, 60, 300, 30);
        FField->setToolTip(LongHint);
        FEdit = new QLineEdit(FField);
        FEdit->setGeometry(0, 0, 270, 30);
        FPlain = new QPushButton("none", &FWindow);
        FPlain->setGeometry(10, 120, 80, 25);
        FWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
        bhHints.emplace(nullptr, SteadyPauses);
    }

    void AskHint(QWidget *w)
    {
        const QPoint local = w->rect().center();
        QHelpEvent event(QEvent::ToolTip, local, w->mapToGlobal(local));
        QApplication::sendEvent(w, &event);
    }
    static void Move(QWidget *from, QWidget *to)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(from, &leave);
        if (to) {
            const QPointF local = to->rect().center();
            QEnterEvent enter(local, to->mapTo(to->window(), local), to->mapToGlobal(local));
            QApplication::sendEvent(to, &enter);
        }
    }

    QWidget FWindow;
    std::optional<TBalloonHints> bhHints; // one at a time: each filters every event
    QPushButton *FbtnTmpDLInfo = nullptr;
    QWidget *FField = nullptr;
    QLineEdit *FEdit = nullptr;
    QPushButton *FPlain = nullptr;
};

} // namespace

TEST_F(installer_BalloonHints, SettingsOfTheProgramsHints)
{
    bhHints.emplace(); // as the program makes it
    EXPECT_EQ(bhHints->objectName(), "bhHints");
    EXPECT_EQ(TBalloonHints::MaxHintWidth, 350);
    EXPECT_EQ(bhHints->ShortPause(), 50);
    EXPECT_EQ(bhHints->HidePause(), 5000);
    EXPECT_EQ(bhHints->HintFont().family(), "Segoe UI");
    EXPECT_EQ(bhHints->HintFont().pointSize(), 10);
}

TEST_F(installer_BalloonHints, LongHintWrapsWithin350Pixels)
{
    const QFontMetrics metrics(bhHints->HintFont());
    const QRect shortRect = bhHints->bhHintsSetHintRect("CLICK ME!");
    const QRect longRect = bhHints->bhHintsSetHintRect(LongHint);
    EXPECT_LT(shortRect.width(), 350);
    EXPECT_LT(shortRect.height(), 2 * metrics.lineSpacing());
    ASSERT_GT(metrics.horizontalAdvance(LongHint), 350); // it would not fit on one line
    EXPECT_LE(longRect.width(), 350);
    EXPECT_GE(longRect.height(), 3 * metrics.lineSpacing());
    // "\r" breaks a line; a word longer than the balloon is broken too.
    EXPECT_GE(bhHints->bhHintsSetHintRect("Check to create a desktop icon \rfor the launcher")
                  .height(), 2 * metrics.lineSpacing());
    EXPECT_LE(bhHints->bhHintsSetHintRect(QString(200, 'W')).width(), 350);
}

TEST_F(installer_BalloonHints, ControlsHintShowsInTheBalloonInsteadOfAToolTip)
{
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    EXPECT_EQ(bhHints->ShownHint(), "CLICK ME!");
    EXPECT_EQ(bhHints->HintControl(), FbtnTmpDLInfo);
    EXPECT_EQ(bhHints->Balloon()->objectName(), "bhHintsWindow");
    EXPECT_FALSE(QToolTip::isVisible());
}

// The hint of a composite field is on its container; the pointer is over the edit inside.
TEST_F(installer_BalloonHints, HintOfTheEnclosingControlIsShownAndWrapped)
{
    AskHint(FEdit);
    ASSERT_TRUE(bhHints->IsShowing());
    EXPECT_EQ(bhHints->ShownHint(), LongHint);
    EXPECT_LE(bhHints->Balloon()->width(), 350);
    EXPECT_GE(bhHints->Balloon()->height(), 3 * QFontMetrics(bhHints->HintFont()).lineSpacing());
}

TEST_F(installer_BalloonHints, NoHintNoBalloon)
{
    AskHint(FPlain);
    EXPECT_FALSE(bhHints->IsShowing());
}

TEST_F(installer_BalloonHints, NextHintFollowsAfterTheShortPause)
{
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    QElapsedTimer clock;
    clock.start();
    Move(FbtnTmpDLInfo, FEdit);
    EXPECT_FALSE(bhHints->IsShowing()); // the old hint goes at once
    // Qt asks for the new control's hint on its own; it still waits for the pause.
    AskHint(FEdit);
    EXPECT_FALSE(bhHints->IsShowing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bhHints->IsShowing(); }, 5000));
    EXPECT_GE(clock.elapsed(), SteadyPauses.ShortMs);
    EXPECT_EQ(bhHints->ShownHint(), LongHint);
}

TEST_F(installer_BalloonHints, NextHintWaitsForTheWholeShortPause)
{
    bhHints.emplace(nullptr, TBalloonPauses{Hour, Hour});
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    Move(FbtnTmpDLInfo, FEdit);
    AskHint(FEdit);
    QTest::qWait(20); // pending events and due timers run
    EXPECT_FALSE(bhHints->IsShowing());
    AskHint(FEdit); // asked again: still on its way
    EXPECT_FALSE(bhHints->IsShowing());
}

TEST_F(installer_BalloonHints, LeavingForAControlWithoutHintHidesIt)
{
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    Move(FbtnTmpDLInfo, FPlain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bhHints->IsShowing(); }, 1000));
    QTest::qWait(20); // the leave check and any following hint have had their turn
    EXPECT_FALSE(bhHints->IsShowing());
}

TEST_F(installer_BalloonHints, MovingWithinTheHintedControlKeepsIt)
{
    AskHint(FField);
    ASSERT_TRUE(bhHints->IsShowing());
    Move(FField, FEdit);
    QTest::qWait(20); // the leave check and any following hint have had their turn
    EXPECT_TRUE(bhHints->IsShowing());
    EXPECT_EQ(bhHints->ShownHint(), LongHint);
}

TEST_F(installer_BalloonHints, ClickHidesTheHint)
{
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    QTest::mouseClick(FPlain, Qt::LeftButton);
    EXPECT_FALSE(bhHints->IsShowing());
}

TEST_F(installer_BalloonHints, HintGoesAfterTheHidePause)
{
    constexpr TBalloonPauses pauses{5, 100};
    bhHints.emplace(nullptr, pauses);
    AskHint(FbtnTmpDLInfo);
    ASSERT_TRUE(bhHints->IsShowing());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bhHints->IsShowing(); }, 5000));
    EXPECT_GE(clock.elapsed(), pauses.HideMs);
}
