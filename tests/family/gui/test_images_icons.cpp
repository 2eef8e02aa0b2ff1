// The shared image module: icons addressed by name, rendered at the image list's size.
#include "ImagesIcons.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

// Every icon name the programs ask for.
const QStringList UsedNames{"Cancel_48px", "Stop Sign_48px", "Literature_48px"};

} // namespace

TEST(family_ImagesIcons, EveryNameTheProgramsUseResolvesToA48PixelDrawing)
{
    TdmImagesIcons module;
    ASSERT_EQ(dmImagesIcons, &module);
    for (const QString &name : UsedNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(module.imgColl().Contains(name));
        EXPECT_EQ(module.imgColl().Image(name).size(), QSize(48, 48));
        EXPECT_GE(module.imgVList().IndexOf(name), 0);
        EXPECT_FALSE(module.imgVList().Pixmap(name).isNull());
    }
    // The list has an entry for every drawing, and nothing else.
    EXPECT_EQ(module.imgVList().Names(), module.imgColl().Names());
    EXPECT_GE(module.imgColl().Count(), UsedNames.size());
}

TEST(family_ImagesIcons, NamesCompareWithoutCaseAndUnknownNamesGiveNothing)
{
    TdmImagesIcons module;
    EXPECT_EQ(module.imgVList().IndexOf("stop sign_48PX"),
              module.imgVList().IndexOf("Stop Sign_48px"));
    EXPECT_TRUE(module.imgColl().Image("Stop Sign").isNull());
    EXPECT_EQ(module.imgVList().IndexOf("Stop Sign"), -1);
    EXPECT_TRUE(module.imgVList().Pixmap("Stop Sign").isNull());
    QPushButton button;
    EXPECT_FALSE(module.imgVList().SetButtonImage(&button, "Stop Sign"));
    EXPECT_TRUE(button.icon().isNull());
}

TEST(family_ImagesIcons, ModuleIsTheProgramsInstanceOnlyWhileItLives)
{
    {
        TdmImagesIcons module;
        EXPECT_EQ(dmImagesIcons, &module);
    }
    EXPECT_EQ(dmImagesIcons, nullptr);
}

// The list renders at its size whatever the drawing's, larger sizes included: an icon drawn
// for 48 pixels is asked for at 54 on a 300 % monitor.
TEST(family_ImagesIcons, ListRendersAtItsSizeAndKeepsButtonsAndLabelsInStep)
{
    TdmImagesIcons module;
    TVirtualImageList &list = module.imgVList();
    EXPECT_EQ(list.Width(), 18);
    EXPECT_EQ(list.Height(), 18);
    QPushButton button;
    QLabel label;
    ASSERT_TRUE(list.SetButtonImage(&button, "Cancel_48px"));
    ASSERT_TRUE(list.SetLabelImage(&label, "Literature_48px"));
    for (const int size : {18, 27, 36, 54, 18}) {
        SCOPED_TRACE(size);
        list.SetSize(size, size);
        EXPECT_EQ(list.Pixmap("Cancel_48px").size(), QSize(size, size));
        EXPECT_EQ(button.iconSize(), QSize(size, size));
        EXPECT_EQ(button.icon().pixmap(button.iconSize()).size(), QSize(size, size));
        EXPECT_EQ(label.pixmap().size(), QSize(size, size));
    }
}

TEST(family_ImagesIcons, ButtonGoneBeforeTheListIsForgotten)
{
    TdmImagesIcons module;
    auto *button = new QPushButton;
    ASSERT_TRUE(module.imgVList().SetButtonImage(button, "Cancel_48px"));
    delete button;
    module.imgVList().SetSize(36, 36); // must not touch the deleted button
    EXPECT_EQ(module.imgVList().Width(), 36);
}

TEST(family_ImagesIcons, ButtonShowsTheImageItWasLastGiven)
{
    TdmImagesIcons module;
    QPushButton button;
    TVirtualImageList &list = module.imgVList();
    ASSERT_TRUE(list.SetButtonImage(&button, "Cancel_48px"));
    ASSERT_TRUE(list.SetButtonImage(&button, "Stop Sign_48px"));
    list.SetSize(27, 27);
    const QImage shown = button.icon().pixmap(QSize(27, 27)).toImage();
    EXPECT_EQ(shown, list.Pixmap("Stop Sign_48px").toImage().convertToFormat(shown.format()));
}
