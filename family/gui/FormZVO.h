#pragma once
// The family's base window. It keeps the shared button icons sharp when the window moves to a
// monitor of another pixel density: drawing is suspended while the density changes, the icon
// size is set for the new density, and the window is repainted.
#include <QMetaObject>
#include <QWidget>

class QScreen;

namespace zvo {

class TVirtualImageList;

// The size of the shared icons in device pixels for a monitor of the given pixels per inch.
int SharedIconSize(int pixelsPerInch);

// Where a window places itself when it is first shown.
enum class TFormPosition {
    poScreenCenter,    // centred on the screen of its owner, else the primary screen
    poOwnerFormCenter, // centred on its owner; on the screen while the owner is not shown yet
    poDesigned         // where it was put (a restored placement)
};

class TfrmZVO : public QWidget {
    Q_OBJECT
public:
    // Create: a window with only a close box, Segoe UI 10 pt, centred on the screen; its own
    // image list starts with the shared module's entries.
    explicit TfrmZVO(QWidget *owner = nullptr);
    ~TfrmZVO() override;

    TVirtualImageList &imgVList() { return *FimgVList; }
    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition position) { FPosition = position; }

    // The pixels per inch of the monitor the window is on, as a density change reports them
    // (96 at 100 %, 192 at 200 %).
    int CurrentPixelsPerInch() const;
    static int PixelsPerInchOf(const QScreen *screen);

    // Drawing stays suspended between these two; Changed resumes it whatever happens.
    virtual void HandleMonitorDPIChanged(QObject *sender, int oldDPI, int newDPI);
    virtual void HandleMonitorDPIChanging(QObject *sender, int oldDPI, int newDPI);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PlaceWindow();
    void WatchScreen(QScreen *screen);
    void ScreenDensityChanged();

    TVirtualImageList *FimgVList;
    TFormPosition FPosition = TFormPosition::poScreenCenter;
    bool FShownOnce = false;
    int FPixelsPerInch = 96;
    QMetaObject::Connection FDensityConnection;
};

} // namespace zvo
