#pragma once
// The one place that shows message boxes, the folder picker and read-only text dialogs.
// Without widgets: the GUI layer installs the presenter that shows them (gui/QtDialogs.h),
// and tests install a responder that reads each one and answers it instead.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zvo {

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                        mbNoToAll, mbYesToAll, mbHelp, mbClose };
using TMsgDlgButtons = QList<TMsgDlgBtn>; // in the order the box shows them
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                       mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9,
                       mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

TModalResult ModalResultOf(TMsgDlgBtn button);
QString DefaultCaption(TMsgDlgBtn button); // "Yes", "OK", "No to All", ...

// The longest line a message box shows: a name from outside may be any length, and a box
// wider than the screen shows nothing of its buttons. Longer lines keep their start and end.
constexpr qsizetype MaxMessageLineLength = 1000;

struct TMessageRequest {
    QString Text;             // "\r" already turned into line breaks, long lines cut
    TMsgDlgType Kind = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK;
    QStringList Captions;     // shown captions, one per button, in order
};

struct TFolderRequest {
    QString Caption;
    bool AllowNewFolder = false;
    QString InitialFolder;    // Windows path, empty for none
    bool ShowFiles = false;   // list files beside the folders (only folders can be chosen)
};

// A modal, read-only text viewer (monospace, no word wrap, no way to save).
struct TTextRequest {
    QString ObjectName; // the dialog's name, e.g. "mdlgLog"
    QString Caption;
    QString Text;
    QSize Size{600, 600}; // first size; the user may resize it
    QString FontFamily{QStringLiteral("Lucida Console")};
    int FontPixelSize = 13; // used when FontPointSize is 0
    int FontPointSize = 0;
};

// Whatever answers the dialogs: the real ones on screen, or a script in tests.
class TDialogResponder {
public:
    virtual ~TDialogResponder() = default;
    virtual TModalResult AnswerMessage(const TMessageRequest &request) = 0;
    // The chosen folder as a Windows path, or nothing for Cancel.
    virtual std::optional<QString> AnswerFolder(const TFolderRequest &request) = 0;
    // Returns when the viewer is closed.
    virtual void AnswerText(const TTextRequest &request) = 0;
};

class TDialogs {
public:
    // Shows the box modally, centred on the screen. A responder comes first, then the
    // presenter; with neither, the box is written to stderr and Cancel (or the default) is
    // the answer, the picker is cancelled and the text goes to stderr.
    static TModalResult ShowMessage(const TMessageRequest &request);
    static std::optional<QString> BrowseForFolder(const TFolderRequest &request);
    static void ShowText(const TTextRequest &request);
    // The responder is not owned; pass nullptr to show real dialogs again.
    static void SetResponder(TDialogResponder *responder);
    static TDialogResponder *Responder();
    // The real dialogs, installed once by the program; not owned.
    static void SetPresenter(TDialogResponder *presenter);
};

// A responder driven by a script: each expected box is answered by pressing the button with
// the given caption, each folder request by the given folder (or Cancel), each text viewer by
// closing it. Every request is recorded; a dialog that arrives with no answer of its kind
// next is recorded as unexpected and cancelled.
class TScriptedResponder : public TDialogResponder {
public:
    TScriptedResponder();
    ~TScriptedResponder() override;
    // It installs itself for its lifetime; a copy would leave a stale responder behind.
    TScriptedResponder(const TScriptedResponder &) = delete;
    TScriptedResponder &operator=(const TScriptedResponder &) = delete;

    TScriptedResponder &Press(const QString &caption);
    TScriptedResponder &PickFolder(const QString &winPath);
    TScriptedResponder &CancelFolder();
    TScriptedResponder &CloseText();

    TModalResult AnswerMessage(const TMessageRequest &request) override;
    std::optional<QString> AnswerFolder(const TFolderRequest &request) override;
    void AnswerText(const TTextRequest &request) override;

    const QList<TMessageRequest> &Messages() const { return FMessages; }
    QStringList MessageTexts() const;
    const QList<TFolderRequest> &FolderRequests() const { return FFolders; }
    const QList<TTextRequest> &TextRequests() const { return FTexts; }
    // Boxes that came with nothing scripted for them, and scripted answers never used.
    QStringList Unexpected() const { return FUnexpected; }
    int PendingAnswers() const { return FAnswers.size(); }

private:
    enum class TKind { Message, Folder, Text };
    struct Answer {
        TKind kind = TKind::Message;
        QString text; // caption, or folder
        bool cancel = false;
    };
    // The next answer when it is of this kind; otherwise the request is unexpected.
    std::optional<Answer> Take(TKind kind, const QString &what);
    QList<Answer> FAnswers;
    QList<TMessageRequest> FMessages;
    QList<TFolderRequest> FFolders;
    QList<TTextRequest> FTexts;
    QStringList FUnexpected;
    TDialogResponder *FPrevious = nullptr;
};

} // namespace zvo
