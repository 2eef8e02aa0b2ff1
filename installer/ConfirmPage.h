#pragma once
// The wizard's confirmation page: the memo that shows the summary of the choices before a run
// and the run's log during it. Install leaves it only when the checks before a run pass.
#include "InstallerPage.h"

#include <functional>

class QPlainTextEdit;

namespace zvo {

class TConfirmPage : public TInstallerPage {
    Q_OBJECT
public:
    // checksBeforeRun: whether the run may be offered, having said why not.
    TConfirmPage(std::function<bool()> checksBeforeRun, QWidget *parent);

    // The log's lines as they are now; lines added since the last call are appended.
    void ShowLog(const QStringList &lines);
    // The memo from its first line.
    void MoveToStart();

    bool Validate() override;

private:
    std::function<bool()> FChecksBeforeRun;
    QPlainTextEdit *FmemConfirm;
    int FShownLines = 0;
};

} // namespace zvo
