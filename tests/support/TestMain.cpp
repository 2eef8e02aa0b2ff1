// The main() of every test program: an offscreen QApplication, so widgets work headless, a
// dialog presenter that fails the test for any dialog no script answered, then GoogleTest.
#include "Dialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class TUnscriptedDialogs : public zvo::TDialogResponder {
public:
    zvo::TModalResult AnswerMessage(const zvo::TMessageRequest &request) override
    {
        ADD_FAILURE() << "a message box came with no script to answer it: "
                      << request.Text.toStdString();
        return zvo::mrCancel;
    }
    std::optional<QString> AnswerFolder(const zvo::TFolderRequest &request) override
    {
        ADD_FAILURE() << "a folder picker came with no script to answer it: "
                      << request.Caption.toStdString();
        return std::nullopt;
    }
    void AnswerText(const zvo::TTextRequest &request) override
    {
        ADD_FAILURE() << "a text viewer came with no script to answer it: "
                      << request.Caption.toStdString();
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TUnscriptedDialogs unscripted;
    zvo::TDialogs::SetPresenter(&unscripted);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
