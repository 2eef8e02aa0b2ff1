/*
 * Builds the borderless progress message window on top of the family's base window. The
 * constructor sets a fixed 360 x 79 size, lays out a frame and a centred bold label, and clips the
 * window to a rounded shape. It then shows itself, so the base class's first-show placement
 * centres it on its owner. SetMessage changes the text and font and paints them straight away.
 */
#include "ModlessMsg.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace zvo {

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 79;
constexpr int BorderInset = 4;
constexpr int TitleWidth = 320;
constexpr int TitleHeight = 52;
constexpr int TitleTop = 13;
constexpr int CornerEllipse = 10; // width and height of the ellipse that rounds each corner
constexpr int OuterEdge = 2;

// The frame around the message: a bold flat outer edge and a lowered inner edge, in the
// colours of the current style.
class TBorder : public QFrame {
public:
    explicit TBorder(QWidget *parent) : QFrame(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect outer = rect();
        painter.setPen(palette().color(QPalette::Dark));
        for (int i = 0; i < OuterEdge; ++i)
            painter.drawRect(outer.adjusted(i, i, -1 - i, -1 - i));
        const QRect inner = outer.adjusted(OuterEdge, OuterEdge, -OuterEdge - 1, -OuterEdge - 1);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(inner.topLeft(), inner.topRight());
        painter.drawLine(inner.topLeft(), inner.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(inner.bottomLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomRight());
    }
};

} // namespace

TfrmModlessMsg::TfrmModlessMsg(QWidget *owner)
    : TfrmZVO(owner), FRzBorder1(new TBorder(this)), FlblTitle(new QLabel(this))
{
    setObjectName(QStringLiteral("frmModlessMsg"));
    // No caption bar: nothing to drag, so the user cannot move it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(ClientWidth, ClientHeight);
    SetPosition(TFormPosition::poOwnerFormCenter);

    FRzBorder1->setObjectName(QStringLiteral("RzBorder1"));
    // The fixed size has to be set before this point, because the frame is taken from rect(): 352
    // x 71 at (4, 4).
    FRzBorder1->setGeometry(rect().adjusted(BorderInset, BorderInset, -BorderInset, -BorderInset));

    FlblTitle->setObjectName(QStringLiteral("lblTitle"));
    FlblTitle->setAlignment(Qt::AlignCenter);
    FlblTitle->setWordWrap(true);
    QFont font(QStringLiteral("Segoe UI"), 16, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    FlblTitle->setFont(font);
    FlblTitle->setText(QStringLiteral("Title"));
    FlblTitle->setGeometry(0, TitleTop, TitleWidth, TitleHeight);

    FormCreate();
    // With the window 360 wide and the label 320 wide, this moves the label to x = 20.
    CenterHeader();
    // The position was set to owner centre earlier, so this first show centres the window on its
    // owner, or on the screen if the owner is not shown.
    show();
}

void TfrmModlessMsg::FormCreate()
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CornerEllipse / 2.0, CornerEllipse / 2.0);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void TfrmModlessMsg::CenterHeader()
{
    FlblTitle->move((width() - FlblTitle->width()) / 2, FlblTitle->y());
}

void TfrmModlessMsg::SetMessage(const QString &text, int pointSize, bool bold)
{
    QFont font = FlblTitle->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    FlblTitle->setFont(font);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    FlblTitle->setText(shown);
    // repaint draws at once instead of queueing the paint, so the new text appears even while the
    // caller keeps the event loop busy.
    if (isVisible())
        repaint();
}

} // namespace zvo
