/*
 * Gives each window of the family its first-show placement and keeps the shared icons sized for
 * the pixel density of the monitor the window is on. On the first show the program makes, the
 * window places itself, records the screen's pixels per inch and starts watching its screen for
 * moves and for changes of logical DPI. Each real change of the recorded density runs
 * HandleMonitorDPIChanging and then HandleMonitorDPIChanged, which suspend and resume drawing and
 * give the shared image list the size SharedIconSize picks. A window built while the shared module
 * exists has its own list follow the shared list's SizeChanged signal.
 */
#include "FormZVO.h"

#include "ImagesIcons.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace zvo {

namespace {

constexpr int StandardPixelsPerInch = 96;

// pixelsPerInch / 96 * 100, a half rounded to the even neighbour, in whole numbers.
int ScalePercent(int pixelsPerInch)
{
    // Times 25 then divided by 24 is the same as times 100 over 96, with no floating point, and
    // long long keeps the product from overflowing. Example: 120 ppi gives 3000, quotient 125 with
    // no rest, so 125 %.
    const long long scaled = static_cast<long long>(pixelsPerInch) * 25; // * 100 / 96 = * 25 / 24
    long long quotient = scaled / 24;
    const long long twiceRest = 2 * (scaled % 24);
    // The rest is doubled so it can be compared with half of 24 without fractions. Example: 108
    // ppi gives 112 rest 12, an exact half, and 112 is even, so it stays; 132 ppi gives 137 rest
    // 12, so it becomes 138.
    if (twiceRest > 24 || (twiceRest == 24 && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

// Resumes drawing of the window when it goes out of scope.
class TDrawingResumer {
public:
    explicit TDrawingResumer(QWidget *window) : FWindow(window) {}
    ~TDrawingResumer() { FWindow->setUpdatesEnabled(true); }
    TDrawingResumer(const TDrawingResumer &) = delete;
    TDrawingResumer &operator=(const TDrawingResumer &) = delete;

private:
    QWidget *FWindow;
};

QScreen *ScreenFor(const QWidget *owner)
{
    if (owner && owner->window()->screen())
        return owner->window()->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

int SharedIconSize(int pixelsPerInch)
{
    // 96 ppi is 100 % and gives 18; 144 ppi is 150 % and gives 27; 240 ppi is 250 % and gives 36;
    // 288 ppi is 300 % and gives 54.
    const int scale = ScalePercent(pixelsPerInch);
    if (scale <= 125)
        return 18;
    if (scale <= 175)
        return 27;
    if (scale <= 250)
        return 36;
    return 54;
}

TfrmZVO::TfrmZVO(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FimgVList(new TVirtualImageList(dmImagesIcons ? &dmImagesIcons->imgColl() : nullptr, this))
{
    QFont font(QStringLiteral("Segoe UI"), 10);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    FimgVList->setObjectName(QStringLiteral("imgVList"));
    if (dmImagesIcons) {
        TVirtualImageList &shared = dmImagesIcons->imgVList();
        FimgVList->Clear();
        FimgVList->Merge(shared);
        // The window's own list follows the shared size, so images taken from either agree.
        connect(&shared, &TVirtualImageList::SizeChanged, FimgVList,
                [this, &shared] { FimgVList->SetSize(shared.Width(), shared.Height()); });
    }
}

TfrmZVO::~TfrmZVO() = default;

int TfrmZVO::PixelsPerInchOf(const QScreen *screen)
{
    if (!screen)
        return StandardPixelsPerInch;
    // The physical density is the logical DPI times the pixel ratio, so 96 logical at a ratio of
    // 1.5 gives 144.
    return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

int TfrmZVO::CurrentPixelsPerInch() const
{
    return PixelsPerInchOf(screen());
}

void TfrmZVO::HandleMonitorDPIChanging(QObject *sender, int oldDPI, int newDPI)
{
    Q_UNUSED(sender);
    Q_UNUSED(oldDPI);
    Q_UNUSED(newDPI);
    setUpdatesEnabled(false);
}

void TfrmZVO::HandleMonitorDPIChanged(QObject *sender, int oldDPI, int newDPI)
{
    Q_UNUSED(sender);
    Q_UNUSED(oldDPI);
    const TDrawingResumer resumer(this);
    FPixelsPerInch = newDPI;
    const int size = SharedIconSize(newDPI);
    if (dmImagesIcons)
        dmImagesIcons->imgVList().SetSize(size, size);
    update();
}

void TfrmZVO::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows that come from the window system, such as a restore, neither move the window again nor
    // add a second set of connections.
    if (FShownOnce || event->spontaneous())
        return;
    FShownOnce = true;
    PlaceWindow();
    FPixelsPerInch = CurrentPixelsPerInch();
    if (QWindow *handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
            WatchScreen(screen);
            ScreenDensityChanged();
        });
        WatchScreen(handle->screen());
    }
}

void TfrmZVO::PlaceWindow()
{
    QWidget *owner = parentWidget();
    QRect around;
    switch (FPosition) {
    case TFormPosition::poDesigned:
        return;
    case TFormPosition::poOwnerFormCenter:
        if (owner && owner->window()->isVisible()) {
            around = owner->window()->frameGeometry();
            break;
        }
        [[fallthrough]];
    case TFormPosition::poScreenCenter:
        if (const QScreen *screen = ScreenFor(owner))
            around = screen->availableGeometry();
        break;
    }
    // around stays invalid when no screen is found, and the window then keeps its place. Example:
    // an available area of 1920 x 1040 at the origin has centre (959, 519), so a 360 x 79 frame
    // moves to (779, 480).
    if (around.isValid())
        move(around.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// A density change of the monitor the window is on (the user's scale setting) arrives like a
// move to a monitor of another density.
void TfrmZVO::WatchScreen(QScreen *screen)
{
    disconnect(FDensityConnection);
    if (screen)
        FDensityConnection = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                     &TfrmZVO::ScreenDensityChanged);
}

void TfrmZVO::ScreenDensityChanged()
{
    const int oldDPI = FPixelsPerInch;
    const int newDPI = CurrentPixelsPerInch();
    // A move between two screens of the same density changes nothing, and drawing is never
    // suspended.
    if (newDPI == oldDPI)
        return;
    HandleMonitorDPIChanging(this, oldDPI, newDPI);
    HandleMonitorDPIChanged(this, oldDPI, newDPI);
}

} // namespace zvo
