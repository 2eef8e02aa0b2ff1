#pragma once
// The one interface from the engine to its front-end, the installer window or the console.
// The engine never sees a widget and never moves the wizard: it shows status and the log,
// and takes pending input (where a Stop comes in) only through these calls.
#include <QString>

namespace zvo {

struct TRunProgress;

class TInstallerHost {
public:
    virtual ~TInstallerHost() = default;
    virtual void SetStatusText(const QString &Text) = 0; // pnlStats, repainted at once
    virtual void Progress(const TRunProgress &P) = 0;    // the whole run: bytes, speed, time left
    virtual void ProcessMessages() = 0;                  // the only place input is taken
    virtual void LogChanged() = 0;                       // memConfirm shows the log model
    virtual void RunStarted() = 0;                       // Stop caption and image, Prev/Next, cursor
    virtual void RunEnded() = 0;
};

} // namespace zvo
