#pragma once
// The program's balloon hints (bhHints): every control's hint is shown in a balloon at most
// 350 pixels wide, wrapped onto more lines when longer, in Segoe UI 10 pt with the hint
// colours of the palette. A hint stays up for 5000 ms; when the pointer moves from a control
// whose hint is shown to another control with a hint, that hint follows after 50 ms. Installed
// on the application, it takes over from Qt's own tool tips.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace zvo {

class TBalloonWindow;

// How long the balloon waits, in milliseconds: the program's pauses unless a test sets its own.
struct TBalloonPauses {
    int ShortMs = 50;  // before the next control's hint follows
    int HideMs = 5000; // how long a hint stays up
};

class TBalloonHints : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxHintWidth = 350;

    explicit TBalloonHints(QObject *parent = nullptr, TBalloonPauses pauses = {});
    ~TBalloonHints() override;

    // bhHintsSetHintRect: the balloon's rectangle (at 0,0) for a hint text: the text laid out
    // within the maximum width, plus the balloon's margins.
    QRect bhHintsSetHintRect(const QString &hint) const;

    QFont HintFont() const { return FFont; }
    int HidePause() const { return FHideTimer.interval(); }
    int ShortPause() const { return FShortPauseTimer.interval(); }
    // The balloon on screen, if any; its object name is "bhHintsWindow".
    QWidget *Balloon() const;
    bool IsShowing() const;
    QString ShownHint() const;
    QWidget *HintControl() const { return FHintControl; }

    // Shows the control's hint at the global position now; false when it has none.
    bool ShowHint(QWidget *control, const QPoint &globalPos);
    void CancelHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ControlEntered(QWidget *control);
    void ShowPendingHint();

    QFont FFont;
    TBalloonWindow *FBalloon = nullptr;
    QPointer<QWidget> FHintControl;    // whose hint is shown
    QPointer<QWidget> FPendingControl; // whose hint follows after the short pause
    QTimer FHideTimer;
    QTimer FShortPauseTimer;
    QTimer FLeaveCheck; // the pointer left the hinted control for no other hinted one
};

} // namespace zvo
