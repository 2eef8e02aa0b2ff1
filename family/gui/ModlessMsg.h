#pragma once
// The small borderless window that tells the user something slow is going on: a rounded
// 360 x 79 window with a framed, centred message. It shows itself, centred on its owner, as
// soon as it is created; callers set the message, let it paint and delete it when done.
#include "FormZVO.h"

class QFrame;
class QLabel;

namespace zvo {

class TfrmModlessMsg : public TfrmZVO {
    Q_OBJECT
public:
    explicit TfrmModlessMsg(QWidget *owner);

    QLabel *lblTitle() const { return FlblTitle; }
    QFrame *RzBorder1() const { return FRzBorder1; }

    // Gives the window its rounded corners.
    void FormCreate();
    // Centres the label across the window.
    void CenterHeader();
    // Sets the message ("\r" is a line break) in the given size and paints it at once.
    void SetMessage(const QString &text, int pointSize, bool bold = true);

private:
    QFrame *FRzBorder1;
    QLabel *FlblTitle;
};

} // namespace zvo
