#pragma once
// The whole run's progress beside the status panel: a bar that reads the percentage, the
// speed and the time left; the megabytes done of all are its tooltip and accessible
// description. Shown while a run goes, and after one that completed.
#include <QFrame>

class QProgressBar;

namespace zvo {

struct TRunProgress;

class TRunProgressPanel : public QFrame {
    Q_OBJECT
public:
    explicit TRunProgressPanel(QWidget *parent = nullptr);

    void ShowProgress(const TRunProgress &P);
    // Off until the next run: what it showed belongs to a run that did not complete.
    void Clear();
    int Percent() const;
    // What the bar reads: "28%   0.45 MB/s   8 s left".
    QString Text() const;
    static QString BarText(const TRunProgress &P);

private:
    QProgressBar *FBar;
};

} // namespace zvo
