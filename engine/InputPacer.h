#pragma once
// Pending input taken at a steady pace during long local work (extractions, file copies), so
// the window stays live and a click on Stop is seen within a period however big the file.
#include "FileSystem.h"

#include <QElapsedTimer>

namespace zvo {

class TInstallerHost;
struct TInstallerState;

class TInputPacer {
public:
    // Longest time between two chances for input.
    static constexpr qint64 DefaultPeriodMs = 40;

    TInputPacer(TInstallerHost &Host, const TInstallerState &State,
                qint64 PeriodMs = DefaultPeriodMs);

    // Takes pending input when Now is set, when it never has, or when a period has passed
    // since it last did. False when Abort is set, which stops the work.
    bool Pace(bool Now = false);
    // Waits Ms taking input all the while; false as soon as Abort is set.
    bool Wait(qint64 Ms);
    // A file copy's progress that paces and stops the copy on Abort.
    TCopyProgress CopyProgress();

private:
    TInstallerHost &FHost;
    const TInstallerState &FState;
    qint64 FPeriodMs;
    QElapsedTimer FSinceInput;
};

} // namespace zvo
