// The named styles: the list, the choice with its fallback, and one style over every window.
#include "Appearance.h"
#include "ImagesIcons.h"
#include "StyleDefinitions.h"
#include "StyleSample.h"
#include "StyleSelector.h"
#include "VisualStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zvo;
using namespace zvo::test;

namespace {

const QStringList AllStyles{"Diamond", "Slate Classico", "Windows", "Windows10"};

const TStyleColours &ColoursOf(const QString &name)
{
    for (const TStyleDefinition &definition : OwnStyleDefinitions())
        if (definition.Name == name)
            return definition.Colours;
    throw std::logic_error("no such style");
}

QColor PixelAt(QWidget *widget, const QPoint &at)
{
    return widget->grab().toImage().pixelColor(at);
}

// How many pixels of the picture are (nearly) the colour.
int PixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                    + qAbs(c.blue() - colour.blue()) <= 24)
                ++count;
        }
    return count;
}

int PixelsOf(QWidget *widget, const QColor &colour, const QRect &area = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    return PixelsOf(widget->grab(area).toImage(), colour);
}

class installer_Styles : public ::testing::Test {
protected:
    void TearDown() override { TVisualStyles::TrySetStyle(TVisualStyles::PlatformStyleName); }
};

} // namespace

TEST_F(installer_Styles, ListHoldsTheFourStylesSortedWithoutTyping)
{
    EXPECT_EQ(TVisualStyles::StyleNames(), AllStyles);
    QComboBox cmbxVclStyles;
    cmbxVclStyles.addItem("left over");
    TAppearance::FillStyleList(cmbxVclStyles);
    QStringList shown;
    for (int i = 0; i < cmbxVclStyles.count(); ++i)
        shown << cmbxVclStyles.itemText(i);
    EXPECT_EQ(shown, AllStyles);
    EXPECT_EQ(cmbxVclStyles.currentIndex(), 0);
    EXPECT_FALSE(cmbxVclStyles.isEditable());
    EXPECT_EQ(cmbxVclStyles.toolTip(), "Select a style (skin) for the program");
}

TEST_F(installer_Styles, ProgramStartsInDiamond)
{
    ASSERT_TRUE(TAppearance::ApplyStartStyle());
    EXPECT_EQ(TVisualStyles::ActiveStyleName(), "Diamond");
    EXPECT_EQ(qApp->styleSheet(), TVisualStyles::StyleSheetOf("Diamond"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

// A stored position of the list, restored and then selected with no sender: the positions
// of the list, and the fallback for -1 and for positions past its end.
TEST_F(installer_Styles, StoredPositionsSelectTheirStyleOrFallBackToSlateClassico)
{
    const struct {
        int stored;
        int selected;
        const char *style;
    } cases[] = {{-1, 1, "Slate Classico"}, {0, 0, "Diamond"},  {1, 1, "Slate Classico"},
                 {2, 2, "Windows"},         {3, 3, "Windows10"}, {4, 1, "Slate Classico"},
                 {99, 1, "Slate Classico"}};
    QComboBox cmbxVclStyles;
    TAppearance::FillStyleList(cmbxVclStyles);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TVisualStyles::TrySetStyle(c.stored == 0 ? "Windows10" : "Diamond"); // something else
        cmbxVclStyles.setCurrentIndex(c.stored);
        TAppearance::cmbxVclStylesSelect(cmbxVclStyles);
        EXPECT_EQ(cmbxVclStyles.currentIndex(), c.selected);
        EXPECT_EQ(TVisualStyles::ActiveStyleName(), c.style);
        EXPECT_EQ(TStyleSelector(AllStyles).PositionAt(c.stored), c.selected);
    }
}

TEST_F(installer_Styles, FallbackIsSlateClassicoThenCopperThenTheLastEntry)
{
    const struct {
        QStringList items;
        int fallback;
    } cases[] = {{AllStyles, 1},
                 {{"Copper", "Diamond", "Windows"}, 0},
                 {{"Diamond", "Windows", "Copper", "Slate Classico"}, 3},
                 {{"Diamond", "Windows", "Windows10"}, 2},
                 {{"Windows"}, 0},
                 {{}, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items.join(", ").toStdString());
        const TStyleSelector selector(c.items);
        EXPECT_EQ(selector.FallbackPosition(), c.fallback);
        EXPECT_EQ(selector.PositionOf(""), c.fallback);
        EXPECT_EQ(selector.PositionOf("Obsidian"), c.fallback);
    }
}

TEST_F(installer_Styles, TextIsTakenTrimmedAndWithoutRegardToCase)
{
    const TStyleSelector selector(AllStyles);
    EXPECT_EQ(selector.PositionOf("  Windows10 "), 3);
    EXPECT_EQ(selector.PositionOf("windows"), 2);
    EXPECT_EQ(selector.PositionOf("   "), 1);
    EXPECT_EQ(selector.Select(" windows10"), 3);
    EXPECT_EQ(TVisualStyles::ActiveStyleName(), "Windows10");
}

TEST_F(installer_Styles, EmptyListChangesNothing)
{
    TVisualStyles::TrySetStyle("Windows10");
    QComboBox cmbxVclStyles;
    TAppearance::cmbxVclStylesSelect(cmbxVclStyles);
    EXPECT_EQ(cmbxVclStyles.currentIndex(), -1);
    EXPECT_EQ(TStyleSelector({}).SelectAt(0), -1);
    EXPECT_EQ(TVisualStyles::ActiveStyleName(), "Windows10");
}

TEST_F(installer_Styles, UnknownStyleIsRefusedAndTheLookStays)
{
    ASSERT_TRUE(TVisualStyles::TrySetStyle("Slate Classico"));
    EXPECT_FALSE(TVisualStyles::TrySetStyle("Copper"));
    EXPECT_FALSE(TVisualStyles::IsRegistered("Copper"));
    EXPECT_EQ(TVisualStyles::ActiveStyleName(), "Slate Classico");
    EXPECT_EQ(qApp->styleSheet(), TVisualStyles::StyleSheetOf("Slate Classico"));
}

// Choosing a style restyles every open window at once, whatever kind of window it is; the
// platform's plain style takes our sheet away again.
TEST_F(installer_Styles, StyleReachesEveryOpenWindow)
{
    TdmImagesIcons module;
    TfrmStyleSample sample;
    QDialog dialog;
    dialog.resize(200, 120);
    auto *field = new QLineEdit("C:\\ZVOV12\\", &dialog);
    field->setGeometry(10, 10, 180, 24);
    QWidget plain;
    plain.resize(160, 100);
    QList<QWidget *> windows{&sample, &dialog, &plain};
    for (QWidget *w : windows) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    for (const QString name : {"Diamond", "Slate Classico", "Windows10"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TVisualStyles::TrySetStyle(name));
        const TStyleColours &colours = ColoursOf(name);
        for (QWidget *w : windows) {
            EXPECT_EQ(w->palette().color(QPalette::Window), colours.Window) << w->metaObject()->className();
            // A spot with nothing on it shows the style's window colour.
            EXPECT_EQ(PixelAt(w, QPoint(w->width() - 3, w->height() / 2)), colours.Window)
                << w->metaObject()->className();
        }
        EXPECT_EQ(PixelAt(field, QPoint(field->width() - 6, field->height() / 2)), colours.Base);
    }

    ASSERT_TRUE(TVisualStyles::TrySetStyle("Windows"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    const QColor plainWindow = QApplication::style()->standardPalette().color(QPalette::Window);
    for (QWidget *w : windows)
        EXPECT_EQ(PixelAt(w, QPoint(w->width() - 3, w->height() / 2)), plainWindow);
}

// Our styles draw their own check marks, and the same ones in a check box, in the check box
// of a group box and in the component tree.
TEST_F(installer_Styles, CheckMarksAreTheStylesOwnEverywhere)
{
    TdmImagesIcons module;
    TfrmStyleSample sample;
    sample.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sample));
    auto *box = sample.findChild<QCheckBox *>("ckbxRIZOV3");
    auto *group = sample.findChild<QGroupBox *>("gbxCatalogs");
    auto *tree = sample.findChild<QTreeWidget *>("cktvComponents");
    ASSERT_TRUE(box && group && tree);
    ASSERT_TRUE(box->isChecked() && group->isChecked());
    for (const QString name : {"Diamond", "Slate Classico", "Windows10"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TVisualStyles::TrySetStyle(name));
        const TStyleColours &colours = ColoursOf(name);
        const QColor mark = colours.IndicatorCheckedFill.isValid() ? colours.IndicatorCheckedFill
                                                                    : colours.IndicatorMark;
        EXPECT_GT(PixelsOf(box, mark), 4);
        EXPECT_GT(PixelsOf(group, mark, QRect(0, 0, 40, 24)), 4); // the title's own box
        EXPECT_GT(PixelsOf(tree->viewport(), mark), 12); // four ticked items
    }
}

// Distinct looks, not one look in three colours: the corners of a push button are rounded in
// Diamond and square in Windows10; Slate Classico's button has a light top and a dark bottom
// edge, as a raised classic button does.
TEST_F(installer_Styles, ButtonsHaveTheStylesOwnShape)
{
    QWidget window;
    window.resize(200, 80);
    auto *button = new QPushButton("Next >", &window);
    button->setGeometry(20, 20, 100, 28);
    button->setFocusPolicy(Qt::NoFocus); // a focused button shows the focus border instead
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_TRUE(TVisualStyles::TrySetStyle("Windows10"));
    EXPECT_EQ(PixelAt(button, QPoint(0, 0)), QColor(0xAD, 0xAD, 0xAD));

    ASSERT_TRUE(TVisualStyles::TrySetStyle("Diamond"));
    EXPECT_NE(PixelAt(button, QPoint(0, 0)), QColor(0x8E, 0xA2, 0xBD));
    EXPECT_EQ(PixelAt(button, QPoint(50, 0)), QColor(0x8E, 0xA2, 0xBD));

    ASSERT_TRUE(TVisualStyles::TrySetStyle("Slate Classico"));
    EXPECT_EQ(PixelAt(button, QPoint(50, 0)), QColor(0x77, 0x82, 0x8F));
    EXPECT_EQ(PixelAt(button, QPoint(50, button->height() - 1)), QColor(0x1C, 0x20, 0x26));
}
