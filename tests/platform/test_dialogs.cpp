/*
 * Checks the dialog service with a scripted responder that answers the static TDialogs calls made
 * while it exists. Presses and folder choices queued on it answer the boxes and folder requests
 * that follow, picking buttons by the caption shown. It records the text and captions of each box,
 * carriage returns turned into line feeds, and lists every box it had no matching answer for as
 * unexpected, which is then answered by default.
 */
#include "Dialogs.h"

#include <gtest/gtest.h>

using namespace zvo;

TEST(Dialogs, ScriptedResponderPressesButtonsByCaption)
{
    TScriptedResponder script;
    script.Press("No").Press("Go on").PickFolder("C:\\Picked\\").CancelFolder();

    TMessageRequest question;
    question.Text = "Line one\rLine two";
    question.Kind = TMsgDlgType::mtConfirmation;
    question.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    question.DefaultButton = TMsgDlgBtn::mbNo;
    EXPECT_EQ(TDialogs::ShowMessage(question), mrNo);

    TMessageRequest captioned = question;
    captioned.Buttons = {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbAbort};
    captioned.Captions = {"Go on", "Stop"};
    // "Go on" is the caption shown on the Yes button, so pressing it gives mrYes.
    EXPECT_EQ(TDialogs::ShowMessage(captioned), mrYes); // the button's result, not its caption

    EXPECT_EQ(TDialogs::BrowseForFolder({"Pick", false, {}}), std::optional<QString>("C:\\Picked\\"));
    EXPECT_EQ(TDialogs::BrowseForFolder({"Pick", false, {}}), std::nullopt);

    EXPECT_EQ(script.MessageTexts(), QStringList({"Line one\nLine two", "Line one\nLine two"}));
    // A box given no captions records the standard ones of its buttons.
    EXPECT_EQ(script.Messages().first().Captions, QStringList({"Yes", "No"}));
    EXPECT_TRUE(script.Unexpected().isEmpty());
}

TEST(Dialogs, UnscriptedBoxesAreRecordedAsUnexpected)
{
    TScriptedResponder script;
    TMessageRequest error;
    error.Text = "Boom";
    error.Kind = TMsgDlgType::mtError;
    error.Buttons = {TMsgDlgBtn::mbOK};
    // With nothing queued the box is answered mrOk, and a press naming a caption the box lacks
    // gives mrCancel; both count as unexpected.
    EXPECT_EQ(TDialogs::ShowMessage(error), mrOk);
    script.Press("Retry");
    EXPECT_EQ(TDialogs::ShowMessage(error), mrCancel); // no such button
    EXPECT_EQ(script.Unexpected().size(), 2);
}

// A name of any length may end up in a message: a box shows the start and end of a long line.
TEST(Dialogs, LongLinesAreShortenedInTheMiddle)
{
    TScriptedResponder script;
    script.Press("OK").Press("OK");
    TMessageRequest box;
    box.Buttons = {TMsgDlgBtn::mbOK};
    // A line exactly MaxMessageLineLength long must stay whole, while the line holding a name of
    // over a million characters keeps its start and end around a note of how many characters were
    // left out.
    const QString longest(MaxMessageLineLength, 'a');
    const QString name = "Start" + QString(1024 * 1024, 'n') + "End";
    box.Text = "Cannot write C:\\CAT\\" + name + "\rSecond line\r" + longest;
    TDialogs::ShowMessage(box);

    const QStringList lines = script.MessageTexts().at(0).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_LE(lines[0].size(), MaxMessageLineLength);
    EXPECT_TRUE(lines[0].startsWith("Cannot write C:\\CAT\\Start")) << lines[0].left(40).toStdString();
    EXPECT_TRUE(lines[0].endsWith("nnEnd"));
    EXPECT_TRUE(lines[0].contains(" characters left out) ... "));
    EXPECT_EQ(lines[1], "Second line");
    EXPECT_EQ(lines[2], longest);
}
