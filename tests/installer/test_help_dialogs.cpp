// The two help dialogs: their exact texts, captions, sizes and font, through the dialog
// service, and as the real viewer shows them.
#include "Appearance.h"
#include "DialogScript.h"
#include "HelpDialogs.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zvo;
using namespace zvo::test;

namespace {

// The expected text is compared as a whole with the request, so any change to a character,
// including a line break, fails the test.
const char *const TempDLDirText =
    "The Temporary D/L directory is NOT the final destination for files.\n"
    "\n"
    "Any ZIP is first downloaded to this directory and the files extracted.\n"
    "Then the files are copied to their final destination.\n"
    "\n"
    "Once all files are processed the ZIP file, the extracted files in\n"
    "the temporary directory are DELETED.";

// The final "\n" makes split('\n') below end with an empty string, which is counted among the 44
// lines.
const char *const CatalogsText =
    "This tab is for downloading and installing one or more of the star\n"
    "catalogs used by the ZVO programs. It also allows downloading the\n"
    "last full release of v10 as an ISO image.\n"
    "\n"
    "There is NO CHANGE to the catalogs from v10 to v12.\n"
    "\n"
    "If you have already installed a given catalog, e.g., C:\\APASS,\n"
    "or it's available on the v10 DVD you have, then, unless the\n"
    "catalog has been corrupted, DO NOT check the catalog's box or\n"
    "enter a path. This will save LOTS of time!\n"
    "\n"
    "If you don't want to manage any of the catalogs for now,\n"
    "uncheck the \"Catalogs\" box to disable all the controls in the\n"
    "group. Their settings will be ignored during installation.\n"
    "\n"
    "\n"
    "ATLAS2 AND UCAC4 CATALOGS\n"
    "-------------------------------------------------------------------\n"
    "IMPORTANT! The UCAC4 catalog has a VERY long download time. Consider\n"
    "using only the ATLAS2 catalog in conjunction with the RIZOV3, CMC-15,\n"
    "and/or APASS catalogs. The ATLAS2 catalog includes GAIA proper motions\n"
    "and the positions are automatically updated to the current date, or\n"
    "the dates of images taken sometime before.\n"
    "\n"
    "Because of the large number of files in each catalog, installing these\n"
    "catalogs is different from the other star catalogs.\n"
    "\n"
    "The ATLAS2 and UCAC4 catalogs are sets of ZIP files, each ZIP containing\n"
    "the catalog for a specific \"zone.\" These ZIP files are downloaded\n"
    "one at a time. Each ZIP is then extracted to the directory or appropriate\n"
    "subdirectories.\n"
    "\n"
    "\n"
    "SAVING THE ZIP FILES\n"
    "----------------------------------------------------------------------\n"
    "If the \"SAVE\" box next to the ATLAS2 and UCAC4 is checked, then the ZIP\n"
    "files for the catalog are NOT deleted from the temporary directory.\n"
    "Instead they are copied to a \"ZIPFILES\" directory under the base\n"
    "directory for the catalog, e.g., C:\\ZVOATLAS2\\ZIPFILES.\n"
    "\n"
    "N.B. This will increase the amount of disc space used for the\n"
    "     installation. Make sure that the hard drive(s) for the temporary\n"
    "     and destination directories has sufficient room.\n";

} // namespace

TEST(installer_HelpDialogs, TempDLDirShowsItsTextThroughTheDialogService)
{
    TDialogScript script;
    // Readies the script for one text dialog; the click's single request is then read back from
    // TextRequests.
    script.CloseText();
    TAppearance::btnTmpDLInfoClick();
    ASSERT_EQ(script.TextRequests().size(), 1);
    const TTextRequest &shown = script.TextRequests().first();
    EXPECT_EQ(shown.ObjectName, "mdlgTempDLDir");
    EXPECT_EQ(shown.Caption, "ATLAS2 and UCAC4 Catalogs");
    EXPECT_EQ(shown.Text, TempDLDirText);
    EXPECT_EQ(shown.Size, QSize(600, 600));
    EXPECT_EQ(shown.FontFamily, "Consolas");
    EXPECT_EQ(shown.FontPointSize, 11);
}

TEST(installer_HelpDialogs, CatalogsShowsItsTextThroughTheDialogService)
{
    TDialogScript script;
    script.CloseText();
    TAppearance::btnCatalogsClick();
    ASSERT_EQ(script.TextRequests().size(), 1);
    const TTextRequest &shown = script.TextRequests().first();
    EXPECT_EQ(shown.ObjectName, "mdlgCatalogs");
    EXPECT_EQ(shown.Caption, "V10 ISO + Star Catalogs");
    EXPECT_EQ(shown.Text, CatalogsText);
    EXPECT_EQ(shown.Size, QSize(675, 650));
    EXPECT_EQ(shown.FontFamily, "Consolas");
    EXPECT_EQ(shown.FontPointSize, 11);
    // 44 lines, the last one empty; the rules are 67 and 70 hyphens long.
    const QStringList lines = shown.Text.split('\n');
    ASSERT_EQ(lines.size(), 44);
    EXPECT_EQ(lines.at(17), QString(67, '-'));
    EXPECT_EQ(lines.at(34), QString(70, '-'));
    EXPECT_TRUE(lines.at(41).startsWith("     installation."));
}

// The real viewer takes the size and the font the request asks for, shows the text read-only
// without wrapping, can be resized and offers nothing to save with. A request that asks for
// nothing (the installation log's) keeps the viewer's first size and font.
TEST(installer_HelpDialogs, RealViewerHasTheAskedSizeAndFont)
{
    // Only the name, caption and text are given; the size and font stay at their defaults, which
    // are checked after the loop.
    const TTextRequest logView{"mdlgLog", "Installation Log", "12:00:00 Installation started"};
    for (const TTextRequest &request :
         {THelpDialogs::mdlgTempDLDir(), THelpDialogs::mdlgCatalogs(), logView}) {
        SCOPED_TRACE(request.ObjectName.toStdString());
        QString name, caption, text, family, buttons;
        QSize size;
        int points = 0, pixels = 0;
        // Each value starts at the opposite of what is expected, so the checks fail if the poll
        // never finds the viewer.
        bool readOnly = false, wraps = true, resizable = false;
        // The poll runs while AnswerText waits on the modal viewer; every 10 ms it looks for the
        // active modal dialog until one is visible.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *viewer = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!viewer || !viewer->isVisible())
                return;
            // Stopping first ensures the properties are read only once, from this request's
            // viewer.
            poll.stop();
            name = viewer->objectName();
            caption = viewer->windowTitle();
            size = viewer->size();
            resizable = viewer->isSizeGripEnabled();
            if (auto *memo = viewer->findChild<QPlainTextEdit *>()) {
                text = memo->toPlainText();
                family = memo->font().family();
                points = memo->font().pointSize();
                pixels = memo->font().pixelSize();
                readOnly = memo->isReadOnly();
                wraps = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
            }
            // Removing '&' drops mnemonic markers before comparing. Each button adds its text and
            // ";", so "Close;" means exactly one button.
            for (const QPushButton *button : viewer->findChildren<QPushButton *>())
                buttons += button->text().remove('&') + ";";
            // Closing the viewer ends the wait in AnswerText so the loop can go on to the next
            // request.
            viewer->reject();
        });
        poll.start();
        TQtDialogs().AnswerText(request);
        EXPECT_EQ(name, request.ObjectName);
        EXPECT_EQ(caption, request.Caption);
        EXPECT_EQ(size, request.Size);
        EXPECT_EQ(text, request.Text);
        EXPECT_EQ(family, request.FontFamily);
        // A request gives either a point size or a pixel size, and QFont reports -1 for the one
        // not set, so only the size the request fills is compared.
        if (request.FontPointSize > 0)
            EXPECT_EQ(points, request.FontPointSize);
        else
            EXPECT_EQ(pixels, request.FontPixelSize);
        EXPECT_TRUE(readOnly);
        EXPECT_FALSE(wraps);
        EXPECT_TRUE(resizable);
        EXPECT_EQ(buttons, "Close;");
    }
    // These checks of logView's defaults show what "asks for nothing" leaves the viewer with.
    EXPECT_EQ(logView.Size, QSize(600, 600));
    EXPECT_EQ(logView.FontFamily, "Lucida Console");
    EXPECT_EQ(logView.FontPixelSize, 13);
}
