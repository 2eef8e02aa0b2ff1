// The read-only text viewer behind the dialog service.
#include "MemoDialog.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace zvo;

// The viewer is 600 by 600 pixels and shows the given text read-only, unwrapped, in a 13-pixel
// monospace font; the object name and title come straight from the constructor.
TEST(MemoDialog, ShowsTextReadOnlyWithoutWrapInAMonospaceFont)
{
    TMemoDialog viewer(nullptr, "mdlgLog", "Installation Log");
    viewer.SetText("one\ntwo");
    EXPECT_EQ(viewer.objectName(), "mdlgLog");
    EXPECT_EQ(viewer.windowTitle(), "Installation Log");
    EXPECT_EQ(viewer.size(), QSize(600, 600));
    EXPECT_EQ(viewer.Text(), "one\ntwo");
    EXPECT_TRUE(viewer.Memo()->isReadOnly());
    EXPECT_EQ(viewer.Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer.Memo()->font().styleHint(), QFont::Monospace);
    EXPECT_EQ(viewer.Memo()->font().pixelSize(), 13);
}
