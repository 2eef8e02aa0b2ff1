#pragma once
// The whole run's progress: what the run is to fetch (each selected package and catalog, with
// its size from the install list), how far it has come, the speed and the time left. The
// engine tells it where the run is; it tells the host, a few times a second at most.
#include <QList>
#include <QString>
#include <functional>

namespace zvo {

class TInstallerHost;

// One thing the run fetches: a package by its file name, a catalog by its name.
struct TRunItem {
    QString Name;
    qint64 Bytes = 0; // from the list; 0 when it gives none
};

struct TRunProgress {
    // In bytes of the list's sizes. An item without a size weighs as much as the average one
    // that has a size; when none has a size, the items are counted instead.
    qint64 Done = 0;
    qint64 Total = 0;
    int ItemsDone = 0;
    int ItemsTotal = 0;
    bool BySize = true;        // false: Done and Total count items
    double BytesPerSecond = 0; // bytes that came in over the last seconds; 0 before that
    qint64 SecondsLeft = -1;   // -1 while it cannot be told

    int Percent() const;
};

class TRunMeter {
public:
    using TClock = std::function<qint64()>; // milliseconds, never going back

    // Reports go to Host (may be null) from now on; the clock is a monotonic timer unless
    // given.
    void Start(const QList<TRunItem> &Items, TInstallerHost *Host, TClock Clock = {});
    // The run is over: the last figures go to the host, and nothing after them.
    void Finish();
    bool Running() const { return FHost != nullptr; }

    // The first item of that name (either case) not begun yet is under way; a name the plan
    // does not hold counts towards the speed only.
    void BeginItem(const QString &Name);
    // A transfer's running count of bytes, as the download client reports it; a count lower
    // than the last one starts the next transfer.
    void Transferred(qint64 Count);
    // Bytes of Name that came over another connection, ahead of its turn. They count towards
    // the speed, and towards the share of the first item of that name not begun yet, or else
    // of the item under way (a catalog's files); that item's turn goes on from them. Bytes of
    // a file fetched again in its turn count twice towards the speed, as the link carried
    // them twice, and never past the item's share.
    void TransferredAhead(const QString &Name, qint64 Bytes);
    // The item under way is over, however it went: its whole share is done.
    void EndItem();

    TRunProgress Progress() const;

    // "172.0 of 410.0 MB   1.20 MB/s   3 min left", in the family's megabytes.
    static QString Text(const TRunProgress &P);
    static QString TimeLeftText(qint64 Seconds);

    // How often the host hears of it, and over how long the speed is taken.
    static constexpr qint64 ReportPeriodMs = 250;
    static constexpr qint64 SpeedWindowMs = 10000;

private:
    qint64 Weight(int Item) const;
    int NotBegun(const QString &Name) const; // -1 none
    qint64 Now() const;
    void Sample();
    void Report(bool Force);

    struct TSample {
        qint64 AtMs;
        qint64 Bytes;
    };

    QList<TRunItem> FItems;
    QList<bool> FBegun;
    QList<qint64> FAhead;  // of each item, the bytes that came before its turn
    qint64 FAverage = 0;   // the weight of an item without a size
    bool FBySize = true;
    int FCurrent = -1;     // the item under way, -1 none
    int FItemsDone = 0;
    qint64 FDoneWeight = 0;   // of items over
    qint64 FCurrentBytes = 0; // transferred for the item under way
    qint64 FLastCount = 0;
    qint64 FTransferred = 0;  // all bytes of the run, for the speed
    qint64 FStartMs = 0;
    qint64 FLastReportMs = -1;
    QList<TSample> FSamples;
    TInstallerHost *FHost = nullptr;
    TClock FClock;
};

} // namespace zvo
