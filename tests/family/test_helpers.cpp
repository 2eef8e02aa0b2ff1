#include "FamilyFormats.h"
#include "FileSystem.h"
#include "Helpers.h"
#include "RootDirs.h"
#include "StringList.h"
#include "TempDrive.h"
#include "DialogScript.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvo;
using zvo::test::TDialogScript;
using zvo::test::TempDrive;

TEST(Helpers, DeleteFilesTakesOnlyVisiblePlainFiles)
{
    TempDrive drive;
    drive.WriteFile("D/a.rc2", "a");
    drive.WriteFile("D/b.txt", "b");
    drive.WriteFile("D/.c.rc2", "c");
    drive.WriteFile("D/sub.rc2/inner.rc2", "d");
    DeleteFiles("C:\\D\\", "*.rc2");
    EXPECT_FALSE(QFileInfo::exists(drive.Host("D/a.rc2")));
    for (const char *kept : {"D/b.txt", "D/.c.rc2", "D/sub.rc2/inner.rc2"})
        EXPECT_TRUE(QFileInfo::exists(drive.Host(kept))) << kept;
    // A missing folder must not throw; an uncaught exception would fail the test.
    DeleteFiles("C:\\Missing\\", "*"); // nothing there, nothing happens
}

TEST(Helpers, MessageBoxesCarryTheirButtonsAndDefaults)
{
    TDialogScript script;
    // The presses answer the three boxes in order, matched by caption. "Keep going" is the first
    // custom caption, standing for mbYes, so the second box returns mrYes.
    script.Press("No").Press("Keep going").Press("OK");
    EXPECT_EQ(ShowMessageDlg("Log saved to \rX\r\rView it now", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                             TMsgDlgBtn::mbNo, TMsgDlgType::mtConfirmation),
              mrNo);
    EXPECT_EQ(ShowCaptionDlg("Go on?", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes,
                             {"Keep going", "Stop"}),
              mrYes);
    ShowErrorDlg("Bad");
    ASSERT_EQ(script.Messages().size(), 3);
    // Carriage returns in the text are recorded as newlines.
    EXPECT_EQ(script.Messages().at(0).Text, "Log saved to \nX\n\nView it now");
    EXPECT_EQ(script.Messages().at(0).DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(script.Messages().at(1).Kind, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(script.Messages().at(1).Captions, QStringList({"Keep going", "Stop"}));
    EXPECT_EQ(script.Messages().at(2).Kind, TMsgDlgType::mtError);
    // The error box gets only an OK button.
    EXPECT_EQ(script.Messages().at(2).Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
    // No box appeared beyond the three scripted ones.
    EXPECT_TRUE(script.Unexpected().isEmpty());
}

TEST(Helpers, CheckSSLLibrariesNeedsOnlyAProgramsFolder)
{
    // A folder of blanks only counts as no folder.
    ZVOProgramsDir = "  ";
    EXPECT_FALSE(CheckSSLLibraries());
    TempDrive drive;
    // Only the folder setting matters, not whether the library files are present.
    ZVOProgramsDir = "C:\\Programs\\"; // the libraries are not there: still true
    EXPECT_TRUE(CheckSSLLibraries());
    ZVOProgramsDir.clear();
}

TEST(Helpers, StringListsWriteNoByteOrderMark)
{
    TempDrive drive;
    auto list = NewStringList();
    EXPECT_EQ(list->Encoding, FamilyEncoding);
    *list << QString::fromUtf8("Zürich") << "";
    ASSERT_TRUE(list->SaveToFile("C:\\l.txt"));
    // The file is UTF-8 without a mark and with CRLF endings; the empty line still gets its own
    // CRLF.
    EXPECT_EQ(drive.ReadFile("l.txt"), "Z\xC3\xBCrich\r\n\r\n");
    auto back = NewStringList();
    // The upper-case name reaches the same file.
    ASSERT_TRUE(back->LoadFromFile("C:\\L.TXT"));
    EXPECT_EQ(*back, *list);
    // A UTF-16LE mark overrides the list's encoding. The length is given because the bytes contain
    // NULs.
    drive.WriteFile("bom.txt", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10));
    ASSERT_TRUE(back->LoadFromFile("C:\\bom.txt"));
    EXPECT_EQ(*back, QStringList({"a", "b"}));
    struct Case { QByteArray bytes; QStringList lines; };
    // An empty file gives no lines, a lone CR ends a line, and a mark alone gives no lines.
    const Case cases[] = {{"", {}}, {"\r\n", {""}}, {"\n\n", {"", ""}}, {"a\rb", {"a", "b"}},
                          {"\xEF\xBB\xBF", {}}, {"\xEF\xBB\xBF\r\n", {""}}};
    for (const Case &c : cases) {
        drive.WriteFile("lines.txt", c.bytes);
        ASSERT_TRUE(back->LoadFromFile("C:\\lines.txt"));
        EXPECT_EQ(*back, c.lines) << c.bytes.toStdString();
    }
    EXPECT_FALSE(back->LoadFromFile("C:\\missing.txt"));
    // Saving into a missing folder fails without making it.
    EXPECT_FALSE(list->SaveToFile("C:\\NoFolder\\l.txt"));
}

TEST(Helpers, StringListsWriteTheirEncoding)
{
    TempDrive drive;
    const QString zurich = QString::fromUtf8("Zürich");
    struct Case { const char *encoding; bool bom; QByteArray bytes; };
    // The byte order mark is written only for UTF-8; WriteBOM has no effect on ANSI.
    const Case cases[] = {{"ANSI", false, "Z\xFCrich\r\n"},
                          {"ANSI", true, "Z\xFCrich\r\n"}, // an ANSI file has no mark
                          {"UTF-8", true, "\xEF\xBB\xBFZ\xC3\xBCrich\r\n"}};
    for (const Case &c : cases) {
        TStringList list;
        list.Encoding = c.encoding;
        list.WriteBOM = c.bom;
        list << zurich;
        ASSERT_TRUE(list.SaveToFile("C:\\e.txt"));
        EXPECT_EQ(drive.ReadFile("e.txt"), c.bytes) << c.encoding;
        TStringList back;
        // The reader is set to the same encoding; reading the ANSI bytes back depends on it.
        back.Encoding = c.encoding;
        ASSERT_TRUE(back.LoadFromFile("C:\\e.txt"));
        EXPECT_EQ(back, QStringList({zurich})) << c.encoding;
    }
}
