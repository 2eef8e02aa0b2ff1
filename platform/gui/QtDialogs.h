#pragma once
// The real dialogs behind the dialog service: Qt message boxes, Qt's folder picker and the
// read-only text viewer. A program installs them once at start-up.
#include "Dialogs.h"

namespace zvo {

class TQtDialogs : public TDialogResponder {
public:
    TModalResult AnswerMessage(const TMessageRequest &request) override;
    std::optional<QString> AnswerFolder(const TFolderRequest &request) override;
    void AnswerText(const TTextRequest &request) override;
};

// Makes the Qt dialogs the presenter of TDialogs for the rest of the process.
void UseQtDialogs();

} // namespace zvo
