/*
 * Replaces Qt's tooltips across the whole application with a rounded balloon. An application-wide
 * event filter takes each ToolTip request for a widget that has a hint and shows one lazily
 * created balloon below the pointer; the hide timer then removes it. Once a hint is shown or
 * pending, moving onto another hinted control hides the balloon and shows the next hint after the
 * short pause. Leaving the hinted control starts a zero-interval check that an immediate Enter can
 * stop. Presses, keys and the wheel cancel everything.
 */
#include "BalloonHints.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace zvo {

namespace {

constexpr int HorizontalMargin = 6;
constexpr int VerticalMargin = 4;
constexpr int CursorClearance = 20; // the balloon opens below the pointer
constexpr int CornerRadius = 5;

// Hint texts use "\r" for a line break.
QString HintText(const QString &hint)
{
    QString text = hint;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

// Words wrap; a single word wider than the balloon is broken where it must be.
int LayoutFlags(const QFontMetrics &metrics, const QString &text, int width)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The text is laid out first with word wrap alone. Only if the result is still wider than the
    // allowed width does a long word need breaking anywhere; 1 << 20 serves as an unlimited
    // height.
    if (metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text).width() <= width)
        return flags;
    return flags | Qt::TextWrapAnywhere;
}

// The control whose hint the pointer is over: the widget itself or its nearest ancestor in
// the same window that has a hint.
QWidget *HintedControl(QWidget *widget)
{
    // The walk stops at the window, so a hint from an enclosing window is never used.
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->toolTip().isEmpty())
            return w;
    return nullptr;
}

} // namespace

// The balloon itself: a rounded panel in the hint colours with the wrapped text.
class TBalloonWindow : public QWidget {
public:
    TBalloonWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("bhHintsWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetHint(const QString &text, const QSize &size, int flags)
    {
        FText = text;
        FFlags = flags;
        setFixedSize(size);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        update();
    }
    QString Text() const { return FText; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPalette palette = QApplication::palette();
        const QColor back = palette.color(QPalette::ToolTipBase);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is darker than a light background and lighter than a dark one, so it stays
        // visible in either style.
        painter.setPen(back.lightness() > 128 ? back.darker(150) : back.lighter(170));
        painter.setBrush(back);
        // The half-pixel inset puts the antialiased one-pixel outline on pixel centres, inside the
        // mask.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius,
                                CornerRadius);
        painter.setPen(palette.color(QPalette::ToolTipText));
        painter.setFont(font());
        painter.drawText(rect().adjusted(HorizontalMargin, VerticalMargin, -HorizontalMargin,
                                         -VerticalMargin),
                         FFlags, FText);
    }

private:
    QString FText;
    int FFlags = 0;
};

TBalloonHints::TBalloonHints(QObject *parent, TBalloonPauses pauses)
    : QObject(parent), FFont(QStringLiteral("Segoe UI"), 10)
{
    setObjectName(QStringLiteral("bhHints"));
    FFont.setStyleHint(QFont::SansSerif);
    // Precise timers: a coarse one may fire 5 % early, a quarter of a second off the hide pause.
    FHideTimer.setSingleShot(true);
    FHideTimer.setTimerType(Qt::PreciseTimer);
    FHideTimer.setInterval(pauses.HideMs);
    FShortPauseTimer.setSingleShot(true);
    FShortPauseTimer.setTimerType(Qt::PreciseTimer);
    FShortPauseTimer.setInterval(pauses.ShortMs);
    FLeaveCheck.setSingleShot(true);
    // A zero interval fires only after the events already queued are handled, so an Enter on a
    // neighbouring hinted control that follows this Leave can stop the timer before the balloon
    // hides.
    FLeaveCheck.setInterval(0);
    connect(&FHideTimer, &QTimer::timeout, this, &TBalloonHints::CancelHint);
    connect(&FShortPauseTimer, &QTimer::timeout, this, &TBalloonHints::ShowPendingHint);
    connect(&FLeaveCheck, &QTimer::timeout, this, &TBalloonHints::CancelHint);
    // Filtering at the application level sees the events of every widget, including ones created
    // later.
    qApp->installEventFilter(this);
}

TBalloonHints::~TBalloonHints()
{
    delete FBalloon;
}

QRect TBalloonHints::bhHintsSetHintRect(const QString &hint) const
{
    const QString text = HintText(hint);
    const QFontMetrics metrics(FFont);
    const int width = MaxHintWidth - 2 * HorizontalMargin;
    const QRect laidOut = metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                                               LayoutFlags(metrics, text, width), text);
    // The margins are added around the laid-out text, and the width is capped at the allowed width
    // in case a line still lays out wider.
    return QRect(0, 0, qMin(laidOut.width(), width) + 2 * HorizontalMargin,
                 laidOut.height() + 2 * VerticalMargin);
}

QWidget *TBalloonHints::Balloon() const
{
    return FBalloon;
}

bool TBalloonHints::IsShowing() const
{
    return FBalloon && FBalloon->isVisible();
}

QString TBalloonHints::ShownHint() const
{
    return IsShowing() ? FBalloon->Text() : QString();
}

bool TBalloonHints::ShowHint(QWidget *control, const QPoint &globalPos)
{
    if (!control || control->toolTip().isEmpty())
        return false;
    if (!FBalloon) {
        FBalloon = new TBalloonWindow;
        FBalloon->setFont(FFont);
    }
    const QString text = HintText(control->toolTip());
    const QRect area = bhHintsSetHintRect(text);
    const QFontMetrics metrics(FFont);
    FBalloon->SetHint(text, area.size(),
                      LayoutFlags(metrics, text, MaxHintWidth - 2 * HorizontalMargin));
    QPoint topLeft = globalPos + QPoint(0, CursorClearance);
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect free = screen->availableGeometry();
        // The balloon is kept horizontally on the screen's free area. If it would run past the
        // bottom, it opens above the pointer with a 4-pixel gap.
        topLeft.setX(qBound(free.left(), topLeft.x(), free.right() - area.width()));
        if (topLeft.y() + area.height() > free.bottom())
            topLeft.setY(globalPos.y() - area.height() - 4);
    }
    FBalloon->move(topLeft);
    FHintControl = control;
    FPendingControl = nullptr;
    FShortPauseTimer.stop();
    FLeaveCheck.stop();
    FBalloon->show();
    FBalloon->raise();
    // Each new hint restarts the hide pause.
    FHideTimer.start();
    return true;
}

void TBalloonHints::CancelHint()
{
    FHideTimer.stop();
    FLeaveCheck.stop();
    FShortPauseTimer.stop();
    FPendingControl = nullptr;
    FHintControl = nullptr;
    if (FBalloon)
        FBalloon->hide();
}

// The pointer came onto a control while a hint is shown (or about to be): the next hint follows
// after the short pause; the shown one goes at once.
void TBalloonHints::ControlEntered(QWidget *control)
{
    // Entering a control matters only while a hint is shown or waiting. Otherwise the normal
    // ToolTip request decides when to show one.
    if (!IsShowing() && !FPendingControl)
        return;
    QWidget *hinted = HintedControl(control);
    if (!hinted)
        return; // the leave check hides the balloon
    FLeaveCheck.stop();
    // Moving within the same hinted control, or onto the one already pending, keeps the current
    // state.
    if (hinted == FHintControl || hinted == FPendingControl)
        return;
    CancelHint();
    FPendingControl = hinted;
    FShortPauseTimer.start();
}

void TBalloonHints::ShowPendingHint()
{
    QWidget *control = FPendingControl;
    FPendingControl = nullptr;
    // A control that was hidden during the pause gets no balloon. The balloon is placed at the
    // pointer's current position.
    if (control && control->isVisible())
        ShowHint(control, QCursor::pos());
}

bool TBalloonHints::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget == FBalloon)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (widget->toolTip().isEmpty())
            return false; // Qt passes the request on to the parent
        if (FShortPauseTimer.isActive() && FPendingControl == widget)
            return true; // its hint is on the way
        ShowHint(widget, static_cast<QHelpEvent *>(event)->globalPos());
        // Returning true consumes the request, so Qt's own tooltip is not shown as well.
        return true;
    case QEvent::Enter:
        ControlEntered(widget);
        break;
    case QEvent::Leave:
        // Only leaving the control whose hint is shown or pending can hide the balloon.
        if ((widget == FHintControl && IsShowing()) || widget == FPendingControl)
            FLeaveCheck.start();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (IsShowing() || FPendingControl)
            CancelHint();
        break;
    default:
        break;
    }
    // Events are never consumed here apart from the ToolTip requests above.
    return false;
}

} // namespace zvo
