/*
 * A framed strip, hidden at first, that holds one 0 to 100 progress bar. ShowProgress sets the
 * bar's value to the run's percentage and replaces its format with BarText's line. It puts
 * TRunMeter's fuller text in the tooltip and accessible description, then shows the strip. Clear
 * hides the strip and empties all four.
 */
#include "RunProgressPanel.h"

#include "FormatSettings.h"
#include "RunMeter.h"

#include <QHBoxLayout>
#include <QProgressBar>

namespace zvo {

namespace {

constexpr int PanelHeight = 30; // the status panel's
constexpr int BarWidth = 240;   // the status text keeps the rest of the window's width

} // namespace

TRunProgressPanel::TRunProgressPanel(QWidget *parent)
    : QFrame(parent), FBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("pnlProgress"));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(PanelHeight);
    FBar->setObjectName(QStringLiteral("pbRun"));
    FBar->setAccessibleName(QStringLiteral("Installation progress"));
    FBar->setRange(0, 100);
    FBar->setFixedWidth(BarWidth);
    FBar->setTextVisible(true);
    FBar->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->addWidget(FBar);
    // Hidden until the first ShowProgress.
    hide();
}

QString TRunProgressPanel::BarText(const TRunProgress &P)
{
    QString text = QStringLiteral("%1%").arg(P.Percent());
    // Speed and time left are added only when known: a zero speed or a negative time leaves them
    // out. Example: 460800 bytes per second divided by 1024000 gives 0.45, read as "0.45 MB/s".
    if (P.BytesPerSecond > 0)
        text += QStringLiteral("   ")
              + FormatFloat(QStringLiteral("####0.00"), P.BytesPerSecond / 1024000.0)
              + QStringLiteral(" MB/s");
    if (P.SecondsLeft >= 0)
        text += QStringLiteral("   ") + TRunMeter::TimeLeftText(P.SecondsLeft);
    return text;
}

void TRunProgressPanel::ShowProgress(const TRunProgress &P)
{
    FBar->setValue(P.Percent());
    FBar->setFormat(BarText(P));
    const QString details = TRunMeter::Text(P);
    FBar->setToolTip(details);
    FBar->setAccessibleDescription(details);
    show();
}

void TRunProgressPanel::Clear()
{
    hide();
    // QProgressBar::reset puts the value below the minimum, so afterwards Percent gives -1 and
    // Text an empty string.
    FBar->reset();
    FBar->setFormat(QString());
    FBar->setToolTip(QString());
    FBar->setAccessibleDescription(QString());
}

int TRunProgressPanel::Percent() const
{
    return FBar->value();
}

QString TRunProgressPanel::Text() const
{
    return FBar->text();
}

} // namespace zvo
