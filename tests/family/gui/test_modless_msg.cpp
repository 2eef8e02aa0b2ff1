// The wait window: borderless, rounded, centred on its owner, with a centred message.
#include "ModlessMsg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

// The owner gets a fixed place and is shown and exposed before the message centres on it. EXPECT
// is used instead of ASSERT because ASSERT can only be used in functions returning void.
QWidget *ShownOwner(QWidget &owner)
{
    owner.setGeometry(120, 90, 556, 445);
    owner.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    return &owner;
}

} // namespace

TEST(family_ModlessMsg, ShowsAtOnceWithoutACaptionCentredOnItsOwner)
{
    QWidget owner;
    // Construction alone shows the message; show() is never called.
    TfrmModlessMsg msg(ShownOwner(owner));
    EXPECT_TRUE(msg.isVisible());
    EXPECT_TRUE(msg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(msg.size(), QSize(360, 79));
    // Equal minimum and maximum sizes mean the message cannot be resized.
    EXPECT_EQ(msg.minimumSize(), msg.maximumSize());
    EXPECT_EQ(msg.parentWidget(), &owner);
    // A Manhattan distance of up to 2 pixels allows for rounding when halving odd sizes.
    EXPECT_LE((msg.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

// The owner of the wait window at start-up is the installer window, which is not shown yet:
// the message goes where that window will appear, the middle of the screen.
TEST(family_ModlessMsg, OwnerNotShownYetCentresOnTheScreen)
{
    QWidget owner;
    // The owner is never shown, so it has no real place yet.
    TfrmModlessMsg msg(&owner);
    ASSERT_TRUE(msg.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((msg.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(family_ModlessMsg, HasRoundedCorners)
{
    TfrmModlessMsg msg(nullptr);
    const QRegion shape = msg.mask();
    ASSERT_FALSE(shape.isEmpty());
    const int w = msg.width(), h = msg.height();
    // The four corner pixels lie outside the mask. (5,5) is inside it, which bounds the rounding
    // to a few pixels.
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint edge : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2),
                              QPoint(w / 2, h - 1), QPoint(5, 5), QPoint(w / 2, h / 2)})
        EXPECT_TRUE(shape.contains(edge)) << edge.x() << "," << edge.y();
}

TEST(family_ModlessMsg, FramedTitleStartsCentredInTheFamilyLook)
{
    TfrmModlessMsg msg(nullptr);
    auto *frame = msg.findChild<QFrame *>("RzBorder1");
    auto *title = msg.findChild<QLabel *>("lblTitle");
    ASSERT_TRUE(frame && title);
    // The border frame sits 4 pixels inside each edge of the message.
    EXPECT_EQ(frame->geometry(), msg.rect().adjusted(4, 4, -4, -4));
    EXPECT_EQ(title->text(), "Title");
    // 320 wide at x 20 within a 360-wide message is already centred: (360 - 320) / 2 = 20.
    EXPECT_EQ(title->size(), QSize(320, 52));
    EXPECT_EQ(title->x(), 20);
    EXPECT_TRUE(title->wordWrap());
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);
    EXPECT_EQ(title->font().family(), "Segoe UI");
    EXPECT_EQ(title->font().pointSize(), 16);
    EXPECT_TRUE(title->font().bold());
}

TEST(family_ModlessMsg, CenterHeaderRoundsTowardZero)
{
    TfrmModlessMsg msg(nullptr);
    QLabel *title = msg.lblTitle();
    // Left is (360 - width) / 2 with integer division. For example, 301 gives 59 / 2 = 29, and 359
    // gives 1 / 2 = 0.
    for (const auto &[width, left] : {std::pair{300, 30}, {301, 29}, {320, 20}, {359, 0}}) {
        title->resize(width, title->height());
        // The label is moved off centre first, so the check sees CenterHeader's placement and not
        // the one from the previous round.
        title->move(3, title->y());
        msg.CenterHeader();
        EXPECT_EQ(title->x(), left) << "label " << width << " wide";
    }
}

// What the installer shows while it loads its list, and what the mount clean-up shows.
TEST(family_ModlessMsg, MessageTakesItsSizeAndBreaksLinesAtCarriageReturns)
{
    TfrmModlessMsg msg(nullptr);
    // Each carriage return in the message becomes a newline in the label.
    msg.SetMessage("Retrieving install list \rand initializing databases", 14);
    EXPECT_EQ(msg.lblTitle()->text(), "Retrieving install list \nand initializing databases");
    EXPECT_EQ(msg.lblTitle()->font().pointSize(), 14);
    EXPECT_TRUE(msg.lblTitle()->font().bold());
    // Both lines fit inside the label at that size.
    const QFontMetrics metrics(msg.lblTitle()->font());
    // The wrapped text must fit within the label's height at the new point size.
    EXPECT_LE(metrics.boundingRect(msg.lblTitle()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                                   msg.lblTitle()->text()).height(),
              msg.lblTitle()->height());
    // The third argument turns bold off; it stays bold when omitted.
    msg.SetMessage("Clearing mounted images", 12, false);
    EXPECT_FALSE(msg.lblTitle()->font().bold());
    EXPECT_EQ(msg.lblTitle()->font().pointSize(), 12);
}
