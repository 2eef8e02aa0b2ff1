/*
 * Checks the database creator's window through the TSchemistTest fixture. Each test prepares
 * folders and dialog answers, calls Start(), then finds controls by object name and checks the
 * caption, layout, tab order, focus, path checks and folder browsing. Answers such as Press,
 * PickFolder and CancelFolder are given before the step that raises the dialog. Dialogs records
 * every message and folder request for later checks. A helper checks, for the starting font and
 * four others, that no control clips its text or covers another.
 */
#include "DBCreatorFixture.h"
#include "FamilyFormats.h"
#include "FormatSettings.h"
#include "ProgramInfo.h"
#include "SchemistWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

using namespace zvo;
using namespace zvo::test;

using dbcreator_Window = TSchemistTest;

TEST_F(dbcreator_Window, StartsWithItsCaptionControlsAndSession)
{
    // Start-up fixes the formats whatever the user's regional settings are.
    FormatSettings() = TFormatSettings::Create("de-DE");
    // The regional settings are switched to German before InitFamilyFormats and Start, so any
    // start-up step that took the user's formats would show up in the caption's date below.
    InitFamilyFormats();
    MakeFolder("ZVOV12/Databases");
    Start();

    QWidget *w = Window();
    ASSERT_TRUE(w->isVisible());
    // The expected date is built with the C locale, so a German month abbreviation or ordering in
    // the caption fails the comparison.
    EXPECT_EQ(w->windowTitle(),
              "ZVO Create DBs   v12.0.0.0  "
                  + QLocale::c().toString(ProgramFileTime(), "yyyy MMM dd  hh:mm"));
    // Equal minimum and maximum sizes mean the window has a fixed size that the user cannot drag.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());

    auto *field = Control<QLineEdit>(w, "flxV12DBPath");
    auto *label = Control<QLabel>(w, "flxV12DBPathLabel1");
    auto *browse = Control<QToolButton>(w, "abtnDBPath");
    auto *action = Control<QPushButton>(w, "btnAction");
    auto *status = Control<QStatusBar>(w, "sbarMain");
    ASSERT_TRUE(field && label && browse && action && status);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(label->text(), "V12 DB Path");
    // The buddy link lets the label's mnemonic move the focus to the path field.
    EXPECT_EQ(label->buddy(), field);
    EXPECT_EQ(action->text(), "Action");
    // Walks the focus chain from a widget and skips widgets without Qt::TabFocus, such as the
    // label, giving the widget Tab would reach next; the chain is circular, so the walk needs at
    // least one tab stop.
    const auto nextTabStop = [](QWidget *from) {
        QWidget *next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(field), browse);
    EXPECT_EQ(nextTabStop(browse), action);

    // The session opened and lists 11 database names, and start-up showed no message.
    EXPECT_EQ(DatabaseNames(Session()).size(), 11);
    EXPECT_TRUE(Dialogs.Messages().isEmpty());
}

namespace {

// Every control shows all of its text, none covers another, and the window's title fits
// beside the icon and close box a desktop draws, in the bold most desktops use for titles.
void ExpectNothingClipsOrOverlaps(const QWidget *w)
{
    // The checks assume a fixed-size window at least 330 by 118.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_GE(w->width(), 330);
    EXPECT_GE(w->height(), 118);
    QFont bold = w->font();
    bold.setBold(true);
    // Two title-bar heights stand for the square icon and close box beside the title; e.g. a 250
    // px bold title with 20 px title bars needs a window at least 290 px wide.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(w->windowTitle())
                  + 2 * w->style()->pixelMetric(QStyle::PM_TitleBarHeight),
              w->width());

    const QFontMetrics fm(w->font());
    auto *label = Control<QLabel>(w, "flxV12DBPathLabel1");
    auto *field = Control<QLineEdit>(w, "flxV12DBPath");
    auto *browse = Control<QToolButton>(w, "abtnDBPath");
    auto *action = Control<QPushButton>(w, "btnAction");
    auto *status = Control<QStatusBar>(w, "sbarMain");
    ASSERT_TRUE(label && field && browse && action && status);
    EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_LE(fm.height(), label->contentsRect().height());
    EXPECT_GE(field->width(), 210);
    EXPECT_GE(field->height(), field->sizeHint().height());
    // Four pixels are left around the browse button's text for its frame.
    EXPECT_LE(fm.horizontalAdvance(browse->text()) + 4, browse->width());
    EXPECT_GE(browse->height(), field->height());
    // The push button's usable text area comes from the style's contents rectangle, which leaves
    // out the bevel and margins the style draws, not from the raw button width.
    QStyleOptionButton option;
    option.initFrom(action);
    option.text = action->text();
    EXPECT_LE(fm.horizontalAdvance(action->text()),
              action->style()->subElementRect(QStyle::SE_PushButtonContents, &option, action)
                  .width());
    EXPECT_GE(action->height(), action->sizeHint().height());
    EXPECT_GE(status->height(), status->sizeHint().height());

    // Each control must lie inside the window, and with j starting at i + 1 each pair is checked
    // once: 10 pairs for the 5 controls.
    const QList<QWidget *> controls{label, field, browse, action, status};
    for (int i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        EXPECT_TRUE(w->rect().contains(controls[i]->geometry()));
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << "overlaps " << controls[j]->objectName().toStdString();
    }
}

} // namespace

TEST_F(dbcreator_Window, NothingClipsOrOverlapsInAnyFont)
{
    MakeFolder("ZVOV12/Databases");
    Start();
    QWidget *w = Window();
    {
        SCOPED_TRACE("the font it starts with");
        ExpectNothingClipsOrOverlaps(w);
    }
    struct Case {
        const char *family;
        int pixels;
    };
    // A serif font, a monospaced font, a large size and a small size; because the window cannot be
    // resized, each must still fit once the window lays itself out again.
    const Case cases[] = {{"DejaVu Serif", 13}, {"DejaVu Sans Mono", 13},
                          {"DejaVu Sans", 20}, {"DejaVu Sans", 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2px").arg(c.family).arg(c.pixels).toStdString());
        QFont font(c.family);
        font.setPixelSize(c.pixels);
        w->setFont(font);
        ExpectNothingClipsOrOverlaps(w);
    }

    // A font as narrow as the one the window was drawn for (the last above) keeps the
    // controls in their places; only the title may widen the window, and the field takes up
    // the width.
    const auto *field = Control<QLineEdit>(w, "flxV12DBPath");
    // These positions hold after the last case, 11 px DejaVu Sans.
    EXPECT_EQ(field->geometry().topLeft(), QPoint(88, 22));
    EXPECT_EQ(field->height(), 25);
    // Right of the field: a 1 px gap, the 21 px browse button, then a 10 px margin, which is why
    // the button starts at right() + 2.
    EXPECT_EQ(w->width() - field->geometry().right() - 1, 1 + 21 + 10);
    EXPECT_EQ(Control<QToolButton>(w, "abtnDBPath")->geometry(),
              QRect(field->geometry().right() + 2, 22, 21, 25));
    const QRect action = Control<QPushButton>(w, "btnAction")->geometry();
    EXPECT_EQ(action.size(), QSize(75, 25));
    EXPECT_EQ(action.top(), 57);
    // QRect::center() rounds down, so twice the centre x may differ from the window width by a
    // pixel or two; e.g. a 75 px button at x 128 has centre 165, and 330 - 330 = 0.
    EXPECT_LE(std::abs(action.center().x() * 2 - w->width()), 2); // centred
    EXPECT_EQ(Control<QStatusBar>(w, "sbarMain")->geometry().bottom(), w->height() - 1);
}

TEST_F(dbcreator_Window, AfterARunTheFocusIsBackOnActionWithNothingSelected)
{
    MakeFolder("ZVOV12/Databases");
    // One run folder R with a single list entry "a" and its table script, enough for a run to
    // reach Done.
    WriteRunFolder("R", "a\n", {{"a", "CREATE TABLE a_t (x);"}});
    Start();
    QWidget *w = Window();
    // QApplication::focusWidget() only reports a widget in the active window, so the window is
    // activated and waited for before focus is checked.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto *field = Control<QLineEdit>(w, "flxV12DBPath");
    auto *action = Control<QPushButton>(w, "btnAction");
    ASSERT_TRUE(field && action);
    action->setFocus();

    // The run asks a question that this answer closes; it is given before RunOn because the dialog
    // opens during the run.
    Dialogs.Press("Yes");
    RunOn("C:\\R\\");

    EXPECT_EQ(StatusText(), "Done");
    EXPECT_EQ(QApplication::focusWidget(), action);
    // The field must not be left with its text selected, as it would be if the focus had passed
    // through it.
    EXPECT_FALSE(field->hasSelectedText());
}

TEST_F(dbcreator_Window, StartUpErrorIsShownOnceAndTheWindowStillOpens)
{
    Dialogs.Press("OK");
    Start();

    ASSERT_EQ(Dialogs.Messages().size(), 1);
    EXPECT_EQ(Dialogs.Messages().first().Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(Dialogs.MessageTexts().first().contains("unable to open database file"));
    // The message names the full path of the database that failed, under the default database
    // folder.
    EXPECT_TRUE(Dialogs.MessageTexts().first().contains(DefaultDBDir() + "asteroids.sdb"));
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(dbcreator_Window, ActionChecksThePathBeforeAnyRun)
{
    MakeFolder("ZVOV12/Databases");
    MakeFolder("Data");
    Start();
    struct Case {
        const char *text;
        const char *message;
    };
    // Blank and whitespace-only text give the same message, so the text is trimmed before the
    // check; a missing folder and an existing file both count as an invalid directory.
    const Case cases[] = {
        {"", "No path specified"},
        {" \t  ", "No path specified"},
        {"C:\\Nope", "Invalid directory"},
        {"C:\\Data\\file.txt", "Invalid directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Counting from the size before each case proves each case adds exactly one message, with
        // only an OK button.
        const qsizetype before = Dialogs.Messages().size();
        Dialogs.Press("OK");
        RunOn(c.text);
        ASSERT_EQ(Dialogs.Messages().size(), before + 1);
        EXPECT_EQ(Dialogs.Messages().last().Text, c.message);
        EXPECT_EQ(Dialogs.Messages().last().Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
    }
    EXPECT_TRUE(StatusText().isEmpty());
    EXPECT_EQ(DatabaseNames(Session()).size(), 11); // no run started
}

TEST_F(dbcreator_Window, ActionAddsTheDelimiterToAnExistingFolder)
{
    MakeFolder("ZVOV12/Databases");
    MakeFolder("Data");
    Start();
    Dialogs.Press("OK");
    // The surrounding spaces are trimmed and a backslash appended; the run then goes on and
    // reports the missing list file, which shows the path was accepted.
    RunOn("  C:\\Data ");

    EXPECT_EQ(static_cast<TfrmSchemist *>(Window())->DBPath(), "C:\\Data\\");
    EXPECT_EQ(Dialogs.MessageTexts(),
              QStringList{"The file ZVOV12_DBs.txt is not in the CreateDBTables subdirectory"});
}

TEST_F(dbcreator_Window, BrowseStartsAtAKnownFolderAndCancelKeepsTheField)
{
    MakeFolder("ZVOV12/Databases");
    Start();
    auto *field = Control<QLineEdit>(Window(), "flxV12DBPath");
    ASSERT_TRUE(field);

    Dialogs.PickFolder("C:\\Picked");
    Click("abtnDBPath");
    ASSERT_EQ(Dialogs.FolderRequests().size(), 1);
    const TFolderRequest first = Dialogs.FolderRequests().at(0);
    EXPECT_EQ(first.Caption, "Path to Databases (*.sbd)");
    EXPECT_FALSE(first.AllowNewFolder);
    EXPECT_TRUE(first.ShowFiles);
    EXPECT_EQ(first.InitialFolder, DefaultDBDir()); // the root directory set's folder
    // A delimiter is appended to the folder the dialog returns.
    EXPECT_EQ(field->text(), "C:\\Picked\\");
    EXPECT_EQ(static_cast<TfrmSchemist *>(Window())->DBPath(), "C:\\Picked\\");

    // The picked folder does not exist, so the next browse starts with none; Cancel leaves
    // the field as it was.
    field->setText("C:\\Typed\\");
    Dialogs.CancelFolder();
    Click("abtnDBPath");
    ASSERT_EQ(Dialogs.FolderRequests().size(), 2);
    EXPECT_TRUE(Dialogs.FolderRequests().at(1).InitialFolder.isEmpty());
    EXPECT_EQ(field->text(), "C:\\Typed\\");
}

// Without a session no default database folder is known, so the dialog starts with no folder.
TEST_F(dbcreator_Window, BrowseWithoutADatabaseFolderStartsWithNone)
{
    Dialogs.Press("OK"); // the session cannot open
    Start();
    Dialogs.CancelFolder();
    Click("abtnDBPath");
    ASSERT_EQ(Dialogs.FolderRequests().size(), 1);
    EXPECT_TRUE(Dialogs.FolderRequests().first().InitialFolder.isEmpty());
}
