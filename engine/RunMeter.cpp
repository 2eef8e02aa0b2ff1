/*
 * Resets the meter and weighs each item by its listed size, or by the average of the sized ones.
 * BeginItem, Transferred, TransferredAhead and EndItem move the per-item counters, and each ends
 * in Report. Report throttles itself to ReportPeriodMs unless forced, takes a speed sample and
 * hands Progress to the host. Progress builds the bar from finished weights plus capped partial
 * bytes, the speed from the window's first and last samples, and the time left from the pace of
 * the whole run. Finish sends one last forced report and detaches the host.
 */
#include "RunMeter.h"

#include "FormatSettings.h"
#include "InstallerHost.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>

namespace zvo {

namespace {

constexpr double MB = 1024000.0; // the family's megabyte
// Before this much of the run the rate says more about the connection than about the run.
constexpr qint64 TimeLeftAfterMs = 3000;

} // namespace

int TRunProgress::Percent() const
{
    if (Total <= 0)
        return 0;
    // Integer percent of the weights: Done 205 of Total 410 gives 50; the clamp keeps it within
    // 0..100.
    return int(std::clamp<qint64>(Done * 100 / Total, 0, 100));
}

void TRunMeter::Start(const QList<TRunItem> &Items, TInstallerHost *Host, TClock Clock)
{
    *this = TRunMeter();
    FItems = Items;
    FBegun = QList<bool>(Items.size(), false);
    FAhead = QList<qint64>(Items.size(), 0);
    qint64 sized = 0, sum = 0;
    for (const TRunItem &item : Items)
        if (item.Bytes > 0) {
            ++sized;
            sum += item.Bytes;
        }
    FBySize = sized > 0;
    // Integer average of the sized items: sizes 100, 300 and 0 give sized 2 and sum 400, so the
    // unsized item weighs 200.
    FAverage = sized > 0 ? sum / sized : 0;
    if (!Clock) {
        // Held by a shared pointer so that every copy of the std::function reads the same running
        // timer.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        Clock = [timer] { return timer->elapsed(); };
    }
    FClock = std::move(Clock);
    FStartMs = Now();
    FHost = Host;
    // Forced, so the host sees the empty bar at once rather than after the first transfer.
    Report(true);
}

void TRunMeter::Finish()
{
    // Does nothing on a meter that was never started or is already finished, so a second Finish
    // reports nothing.
    if (!FHost)
        return;
    Report(true);
    FHost = nullptr;
}

qint64 TRunMeter::Now() const
{
    return FClock ? FClock() : 0;
}

qint64 TRunMeter::Weight(int Item) const
{
    const qint64 bytes = FItems.at(Item).Bytes;
    return bytes > 0 ? bytes : FAverage;
}

int TRunMeter::NotBegun(const QString &Name) const
{
    // The first match not yet begun wins, so repeated names are taken in plan order.
    for (int i = 0; i < FItems.size(); ++i)
        if (!FBegun.at(i) && QString::compare(FItems.at(i).Name, Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRunMeter::BeginItem(const QString &Name)
{
    // Starting an item ends the one under way, so its whole weight counts even without an EndItem
    // call.
    if (FCurrent >= 0)
        EndItem();
    FCurrent = NotBegun(Name);
    FCurrentBytes = 0;
    if (FCurrent >= 0) {
        FBegun[FCurrent] = true;
        FCurrentBytes = FAhead.at(FCurrent); // on the bar already
    }
    // The new transfer's count starts from zero, so its first report is taken whole.
    FLastCount = 0;
    Report(true);
}

void TRunMeter::Transferred(qint64 Count)
{
    // A count below the last one starts a new transfer. With the last count at 800, a count of 300
    // adds 300; with the last at 300, a count of 500 adds 200.
    const qint64 delta = Count >= FLastCount ? Count - FLastCount : Count;
    FLastCount = Count;
    FTransferred += delta;
    FCurrentBytes += delta;
    Report(false);
}

void TRunMeter::TransferredAhead(const QString &Name, qint64 Bytes)
{
    FTransferred += Bytes;
    const int item = NotBegun(Name);
    if (item >= 0)
        FAhead[item] += Bytes;
    else
        FCurrentBytes += Bytes;
    Report(false);
}

void TRunMeter::EndItem()
{
    // Without an item under way, nothing is counted, so a repeated EndItem cannot add a weight
    // twice.
    if (FCurrent < 0)
        return;
    // Adds the full weight whatever number of bytes came; a name outside the plan never becomes
    // FCurrent, so it adds nothing here.
    FDoneWeight += Weight(FCurrent);
    ++FItemsDone;
    FCurrent = -1;
    FCurrentBytes = 0;
    Report(true);
}

TRunProgress TRunMeter::Progress() const
{
    TRunProgress p;
    p.ItemsDone = FItemsDone;
    p.ItemsTotal = int(FItems.size());
    p.BySize = FBySize;
    if (FBySize) {
        p.Done = FDoneWeight;
        // An item without a size of its own moves the bar only when it is over; one with a
        // size moves it by what came of it, ahead of its turn too, up to its size.
        for (int i = 0; i < FItems.size(); ++i) {
            p.Total += Weight(i);
            if (FItems.at(i).Bytes <= 0)
                continue;
            // Capped at the weight: an item of weight 100 that received 130 bytes across both
            // connections adds 100.
            if (i == FCurrent)
                p.Done += std::min(FCurrentBytes, Weight(i));
            else if (!FBegun.at(i))
                p.Done += std::min(FAhead.at(i), Weight(i));
        }
    } else {
        p.Total = p.ItemsTotal;
        p.Done = p.ItemsDone;
    }
    // A speed needs two samples that lie apart in time.
    if (FSamples.size() < 2)
        return p;
    const TSample &first = FSamples.first();
    const TSample &last = FSamples.last();
    const qint64 span = last.AtMs - first.AtMs;
    if (span <= 0)
        return p;
    // Samples at 0 ms with 0 bytes and at 2000 ms with 3000000 bytes give 1500000 bytes per
    // second.
    p.BytesPerSecond = double(last.Bytes - first.Bytes) * 1000.0 / double(span);
    // The time left goes by the bar's own pace over the whole run, so the pauses between
    // downloads (extraction, connecting) count too.
    const qint64 ran = last.AtMs - FStartMs;
    // After 60000 ms with Done 100 of Total 400: 300 * 60000 / 100 / 1000 = 180 s, and the 0.5
    // rounds to the nearest second.
    if (ran >= TimeLeftAfterMs && p.Done > 0)
        p.SecondsLeft = qint64(double(p.Total - p.Done) * double(ran) / double(p.Done) / 1000.0
                               + 0.5);
    return p;
}

void TRunMeter::Sample()
{
    const qint64 now = Now();
    FSamples.append({now, FTransferred});
    // Keeps at least two samples. The oldest is dropped while the next one is already a full
    // window old, so the span stays just over SpeedWindowMs.
    while (FSamples.size() > 2 && now - FSamples.at(1).AtMs >= SpeedWindowMs)
        FSamples.removeFirst();
}

void TRunMeter::Report(bool Force)
{
    if (!FHost)
        return;
    const qint64 now = Now();
    // FLastReportMs of -1 means no report yet, so that one always goes through.
    if (!Force && FLastReportMs >= 0 && now - FLastReportMs < ReportPeriodMs)
        return;
    FLastReportMs = now;
    Sample();
    FHost->Progress(Progress());
}

QString TRunMeter::TimeLeftText(qint64 Seconds)
{
    if (Seconds < 0)
        return QString();
    // Anything under a minute shows at least "1 s left", even 0.
    if (Seconds < 60)
        return QStringLiteral("%1 s left").arg(std::max<qint64>(Seconds, 1));
    // Rounds to the nearest minute: 89 s gives 1 min, 90 s gives 2 min, and 3599 s gives "1 h 0
    // min left".
    const qint64 minutes = (Seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min left").arg(minutes);
    return QStringLiteral("%1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}

QString TRunMeter::Text(const TRunProgress &P)
{
    QStringList parts;
    if (P.BySize)
        parts << FormatFloat(QStringLiteral("####0.0"), double(P.Done) / MB) + QStringLiteral(" of ")
                     + FormatFloat(QStringLiteral("####0.0"), double(P.Total) / MB)
                     + QStringLiteral(" MB");
    else
        parts << QStringLiteral("%1 of %2 files").arg(P.ItemsDone).arg(P.ItemsTotal);
    if (P.BytesPerSecond > 0)
        parts << FormatFloat(QStringLiteral("####0.00"), P.BytesPerSecond / MB)
                     + QStringLiteral(" MB/s");
    if (P.SecondsLeft >= 0)
        parts << TimeLeftText(P.SecondsLeft);
    return parts.join(QStringLiteral("   "));
}

} // namespace zvo
