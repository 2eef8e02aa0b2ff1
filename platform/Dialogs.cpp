/*
 * Routes every message box, folder picker and text viewer to one answerer: a responder set by
 * tests wins over the presenter set by the program. With neither, the request goes to stderr with
 * a default answer. ShowMessage first normalises line breaks, shortens long lines and fills in
 * missing captions, so an answerer gets a request with a caption for each button.
 * TScriptedResponder installs itself on construction and restores the previous responder on
 * destruction; it answers each request from a queue of scripted answers and records every request
 * it sees.
 */
#include "Dialogs.h"

#include <cstdio>

namespace zvo {

namespace {

// Function-local statics returned by reference, so the setters below can assign through them.
TDialogResponder *&responder()
{
    static TDialogResponder *r = nullptr;
    return r;
}

TDialogResponder *&presenter()
{
    static TDialogResponder *p = nullptr;
    return p;
}

// The one that answers now: a test's responder before the real dialogs.
TDialogResponder *answerer()
{
    return responder() ? responder() : presenter();
}

} // namespace

TModalResult ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbAll: return mrAll;
    case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
    case TMsgDlgBtn::mbHelp: return mrHelp;
    case TMsgDlgBtn::mbClose: return mrClose;
    }
    return mrNone;
}

QString DefaultCaption(TMsgDlgBtn button)
{
    static const char *const captions[] = {"Yes",  "No",  "OK",        "Cancel",
                                           "Abort", "Retry", "Ignore", "All",
                                           "No to All", "Yes to All", "Help", "Close"};
    // The array follows the order of TMsgDlgBtn, so the enum's value indexes its caption.
    return captions[static_cast<int>(button)];
}

namespace {

// "start ... (n characters left out) ... end" for a line past MaxMessageLineLength.
QString shortenedLines(const QString &text)
{
    QStringList lines = text.split('\n');
    // kKept is 1000 / 2 - 40 = 460: a line of 1500 characters keeps its first and last 460 and
    // reports that 580 characters were left out.
    constexpr qsizetype kKept = MaxMessageLineLength / 2 - 40;
    for (QString &line : lines)
        if (line.size() > MaxMessageLineLength)
            line = line.left(kKept) + QStringLiteral(" ... (")
                 + QString::number(line.size() - 2 * kKept)
                 + QStringLiteral(" characters left out) ... ") + line.right(kKept);
    return lines.join('\n');
}

} // namespace

TModalResult TDialogs::ShowMessage(const TMessageRequest &request)
{
    TMessageRequest r = request;
    // "\r\n" is replaced before a lone "\r", so a Windows line end gives one break, not two.
    r.Text.replace("\r\n", "\n").replace('\r', '\n');
    r.Text = shortenedLines(r.Text);
    // Buttons past the given captions take their default caption: buttons Yes and No with captions
    // ["Install"] end as ["Install", "No"].
    for (int i = r.Captions.size(); i < r.Buttons.size(); ++i)
        r.Captions << DefaultCaption(r.Buttons.at(i));
    if (TDialogResponder *a = answerer())
        return a->AnswerMessage(r);
    std::fprintf(stderr, "%s\n", qPrintable(r.Text));
    // A box with Cancel answers Cancel; any other box answers its default button.
    return r.Buttons.contains(TMsgDlgBtn::mbCancel) ? mrCancel : ModalResultOf(r.DefaultButton);
}

std::optional<QString> TDialogs::BrowseForFolder(const TFolderRequest &request)
{
    if (TDialogResponder *a = answerer())
        return a->AnswerFolder(request);
    return std::nullopt;
}

void TDialogs::ShowText(const TTextRequest &request)
{
    if (TDialogResponder *a = answerer())
        return a->AnswerText(request);
    std::fprintf(stderr, "%s\n%s\n", qPrintable(request.Caption), qPrintable(request.Text));
}

void TDialogs::SetResponder(TDialogResponder *r)
{
    responder() = r;
}

TDialogResponder *TDialogs::Responder()
{
    return responder();
}

void TDialogs::SetPresenter(TDialogResponder *p)
{
    presenter() = p;
}

// ---------------------------------------------------------------- scripted responder

TScriptedResponder::TScriptedResponder() : FPrevious(TDialogs::Responder())
{
    // The previous responder is kept so the destructor can put it back; nested responders unwind
    // correctly only when destroyed in reverse order.
    TDialogs::SetResponder(this);
}

TScriptedResponder::~TScriptedResponder()
{
    TDialogs::SetResponder(FPrevious);
}

TScriptedResponder &TScriptedResponder::Press(const QString &caption)
{
    FAnswers << Answer{TKind::Message, caption, false};
    return *this;
}

TScriptedResponder &TScriptedResponder::PickFolder(const QString &winPath)
{
    FAnswers << Answer{TKind::Folder, winPath, false};
    return *this;
}

TScriptedResponder &TScriptedResponder::CancelFolder()
{
    FAnswers << Answer{TKind::Folder, QString(), true};
    return *this;
}

TScriptedResponder &TScriptedResponder::CloseText()
{
    FAnswers << Answer{TKind::Text, QString(), false};
    return *this;
}

std::optional<TScriptedResponder::Answer> TScriptedResponder::Take(TKind kind, const QString &what)
{
    // Only the front answer is looked at; on a mismatch it stays queued for a later request of its
    // kind, and this request is recorded as unexpected.
    if (FAnswers.isEmpty() || FAnswers.first().kind != kind) {
        FUnexpected << what;
        return std::nullopt;
    }
    return FAnswers.takeFirst();
}

TModalResult TScriptedResponder::AnswerMessage(const TMessageRequest &request)
{
    FMessages << request;
    const std::optional<Answer> a = Take(TKind::Message, request.Text);
    if (!a)
        return request.Buttons.contains(TMsgDlgBtn::mbCancel) ? mrCancel
                                                              : ModalResultOf(request.DefaultButton);
    // The pressed caption's index among the captions picks the button at the same index; a caption
    // that is not there is recorded as unexpected and answers Cancel.
    const int i = request.Captions.indexOf(a->text);
    if (i < 0) {
        FUnexpected << QString("no button \"%1\" in: %2").arg(a->text, request.Text);
        return mrCancel;
    }
    return ModalResultOf(request.Buttons.at(i));
}

std::optional<QString> TScriptedResponder::AnswerFolder(const TFolderRequest &request)
{
    FFolders << request;
    const std::optional<Answer> a = Take(TKind::Folder, "folder picker: " + request.Caption);
    if (!a || a->cancel)
        return std::nullopt;
    return a->text;
}

void TScriptedResponder::AnswerText(const TTextRequest &request)
{
    FTexts << request;
    // A text viewer has no result; Take only uses up its CloseText answer or records the request
    // as unexpected.
    Take(TKind::Text, "text viewer: " + request.Caption);
}

QStringList TScriptedResponder::MessageTexts() const
{
    QStringList texts;
    for (const TMessageRequest &m : FMessages)
        texts << m.Text;
    return texts;
}

} // namespace zvo
