/*
 * Long local work is paced here: Pace takes pending input through the host at most once a period
 * unless told Now, Wait sleeps in short slices and paces after each, and CopyProgress hands Pace
 * to a file copy.
 */
#include "InputPacer.h"

#include "AheadFetches.h"
#include "InstallerHost.h"
#include "InstallerState.h"

#include <QThread>
#include <algorithm>

namespace zvo {

TInputPacer::TInputPacer(TInstallerHost &Host, const TInstallerState &State, qint64 PeriodMs)
    : FHost(Host), FState(State), FPeriodMs(PeriodMs)
{
}

bool TInputPacer::Pace(bool Now)
{
    if (Now || !FSinceInput.isValid() || FSinceInput.elapsed() >= FPeriodMs) {
        if (FState.Ahead)
            FState.Ahead->Tally(); // the bar moves with the other connections meanwhile
        FHost.ProcessMessages();
        FSinceInput.start();
    }
    return !FState.Abort;
}

bool TInputPacer::Wait(qint64 Ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!FState.Abort && timer.elapsed() < Ms) {
        // Each sleep is the time left, capped at one period: with Ms 100 and a period of 40, the
        // sleeps are about 40, 40 and 20.
        QThread::msleep(std::clamp<qint64>(Ms - timer.elapsed(), 0, FPeriodMs));
        Pace(true);
    }
    return !FState.Abort;
}

TCopyProgress TInputPacer::CopyProgress()
{
    return [this](qint64, qint64) { return Pace(); };
}

} // namespace zvo
