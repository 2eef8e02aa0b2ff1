// The family's base window: its defaults and the icon size rule for monitor densities.
#include "FormZVO.h"
#include "ImagesIcons.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace zvo;

TEST(family_BaseWindow, IconSizeForEachMonitorDensity)
{
    struct Case {
        int pixelsPerInch;
        int iconSize;
    };
    // Scale = ppi / 96 * 100, rounded; up to 125 gives 18, to 175 27, to 250 36, above 54.
    const Case cases[] = {{72, 18},  {96, 18},  {120, 18}, {121, 27}, {144, 27},
                          {168, 27}, {169, 36}, {192, 36}, {240, 36}, {241, 54},
                          {288, 54}, {384, 54}};
    for (const Case &c : cases)
        EXPECT_EQ(SharedIconSize(c.pixelsPerInch), c.iconSize) << c.pixelsPerInch << " ppi";
}

TEST(family_BaseWindow, HasOnlyACloseBoxTheFamilyFontAndTheSharedImages)
{
    TdmImagesIcons module;
    TfrmZVO window;
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.font().family(), "Segoe UI");
    EXPECT_EQ(window.font().pointSize(), 10);
    EXPECT_EQ(window.imgVList().Names(), module.imgVList().Names());
    EXPECT_EQ(window.imgVList().Width(), 18);
}

TEST(family_BaseWindow, WithoutTheImageModuleItsListIsEmpty)
{
    ASSERT_EQ(dmImagesIcons, nullptr);
    TfrmZVO window;
    EXPECT_EQ(window.imgVList().Count(), 0);
    // The density rule has no shared list to size, and still gives drawing back.
    window.HandleMonitorDPIChanging(&window, 96, 192);
    window.HandleMonitorDPIChanged(&window, 96, 192);
    EXPECT_TRUE(window.updatesEnabled());
}

TEST(family_BaseWindow, IsCentredOnTheScreenWhenFirstShown)
{
    TfrmZVO window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(family_BaseWindow, KeepsARestoredPlacement)
{
    TfrmZVO window;
    window.SetPosition(TFormPosition::poDesigned);
    window.setGeometry(40, 50, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 50));
}

// Moving from a 100 % to a 200 % monitor and back: drawing is suspended in between, the shared
// icons and every button showing one follow, in this window and in any other.
TEST(family_BaseWindow, DensityChangeSizesTheSharedIconsOfEveryWindow)
{
    TdmImagesIcons module;
    TfrmZVO window;
    TfrmZVO other;
    auto *btnCancel = new QPushButton("Cancel", &window);
    auto *btnOther = new QPushButton("Other", &other);
    ASSERT_TRUE(module.imgVList().SetButtonImage(btnCancel, "Cancel_48px"));
    ASSERT_TRUE(other.imgVList().SetButtonImage(btnOther, "Stop Sign_48px"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.CurrentPixelsPerInch(), 96); // the offscreen screen is at 100 %

    window.HandleMonitorDPIChanging(&window, 96, 192);
    EXPECT_FALSE(window.updatesEnabled());
    window.HandleMonitorDPIChanged(&window, 96, 192);
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(module.imgVList().Width(), 36);
    EXPECT_EQ(module.imgVList().Height(), 36);
    EXPECT_EQ(btnCancel->iconSize(), QSize(36, 36));
    EXPECT_EQ(other.imgVList().Width(), 36);
    EXPECT_EQ(btnOther->iconSize(), QSize(36, 36));

    window.HandleMonitorDPIChanging(&window, 192, 96);
    window.HandleMonitorDPIChanged(&window, 192, 96);
    EXPECT_EQ(module.imgVList().Width(), 18);
    EXPECT_EQ(btnCancel->iconSize(), QSize(18, 18));
    EXPECT_EQ(btnOther->iconSize(), QSize(18, 18));
}
