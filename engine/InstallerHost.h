#pragma once
// The one interface from the engine to the installer window. The engine never sees a widget:
// it shows progress, takes pending input and moves the wizard only through these calls.
#include <QString>

namespace zvo {

class TInstallerHost {
public:
    virtual ~TInstallerHost() = default;
    virtual void SetStatusText(const QString &Text) = 0; // pnlStats, repainted at once
    virtual void ProcessMessages() = 0;                  // the only place input is taken
    virtual void LogChanged() = 0;                       // memConfirm shows the log model
    virtual void RunStarted() = 0;                       // Stop caption and image, Prev/Next, cursor
    virtual void RunEnded() = 0;
    virtual void ShowPage(int Index) = 0;                // the backup page after a bad folder
    virtual void ResetWizard() = 0;                      // the stop check
};

} // namespace zvo
