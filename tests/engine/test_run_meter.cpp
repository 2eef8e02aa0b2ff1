// The whole run's progress: shares by the list's sizes, items counted where sizes are missing,
// counts of successive transfers, bytes fetched ahead over other connections, the speed and
// time left, and how often the host hears.
#include "RecordingHost.h"
#include "RunMeter.h"

#include <gtest/gtest.h>

namespace zvo::test {

namespace {

class RunMeter : public ::testing::Test {
protected:
    void Start(const QList<TRunItem> &Items)
    {
        FMeter.Start(Items, &FHost, [this] { return FNowMs; });
    }
    qint64 Done() const { return FMeter.Progress().Done; }

    qint64 FNowMs = 0;
    TRecordingHost FHost;
    TRunMeter FMeter;
};

} // namespace

TEST_F(RunMeter, ItemsMoveTheBarByTheirListSizeAndNeverPastIt)
{
    Start({{"A.zip", 1000}, {"B.zip", 3000}});
    EXPECT_EQ(FMeter.Progress().Total, 4000);
    FMeter.BeginItem("a.ZIP");
    FMeter.Transferred(500);
    EXPECT_EQ(Done(), 500);
    FMeter.Transferred(2500); // more than the list said: the share is full, no more
    EXPECT_EQ(Done(), 1000);
    FMeter.EndItem();
    FMeter.BeginItem("B.zip");
    FMeter.Transferred(100);
    FMeter.EndItem(); // smaller than the list said: its whole share is done all the same
    EXPECT_EQ(Done(), 4000);
    EXPECT_EQ(FMeter.Progress().Percent(), 100);
    EXPECT_EQ(FMeter.Progress().ItemsDone, 2);
}

TEST_F(RunMeter, AnItemWithoutASizeWeighsTheAverageAndMovesTheBarWhenOver)
{
    Start({{"A.zip", 1000}, {"B.zip", 0}, {"C.zip", 3000}});
    EXPECT_EQ(FMeter.Progress().Total, 6000);
    FMeter.BeginItem("B.zip");
    FMeter.Transferred(1500);
    EXPECT_EQ(Done(), 0);
    FMeter.EndItem();
    EXPECT_EQ(Done(), 2000);
    EXPECT_EQ(FMeter.Progress().Percent(), 33);
}

TEST_F(RunMeter, WithoutAnySizeTheItemsAreCounted)
{
    Start({{"A.zip", 0}, {"B.zip", 0}, {"C.zip", 0}, {"D.zip", 0}});
    FMeter.BeginItem("A.zip");
    FMeter.Transferred(1 << 20);
    FMeter.EndItem();
    const TRunProgress p = FMeter.Progress();
    EXPECT_FALSE(p.BySize);
    EXPECT_EQ(p.Done, 1);
    EXPECT_EQ(p.Total, 4);
    EXPECT_EQ(p.Percent(), 25);
    EXPECT_TRUE(TRunMeter::Text(p).startsWith("1 of 4 files")) << TRunMeter::Text(p).toStdString();
}

TEST_F(RunMeter, EachTransfersCountIsAddedOnce)
{
    // A catalog is one item of many files: each file's count starts again from nothing.
    Start({{"UCAC4\\", 10000}});
    FMeter.BeginItem("UCAC4\\");
    for (qint64 count : {1000, 3000})
        FMeter.Transferred(count);
    for (qint64 count : {500, 2000})
        FMeter.Transferred(count);
    EXPECT_EQ(Done(), 5000);
}

TEST_F(RunMeter, NamesOutsideThePlanAndRepeatsCountOnlyTowardsTheSpeed)
{
    Start({{"A.zip", 1000}, {"A.zip", 1000}});
    FMeter.BeginItem("Other.zip");
    FMeter.Transferred(700);
    FMeter.EndItem();
    EXPECT_EQ(Done(), 0);
    FMeter.BeginItem("A.zip");
    FMeter.EndItem();
    FMeter.BeginItem("A.zip"); // the second of that name
    FMeter.EndItem();
    FMeter.BeginItem("A.zip"); // none left
    FMeter.Transferred(300);
    FMeter.EndItem();
    EXPECT_EQ(Done(), 2000);
    EXPECT_EQ(FMeter.Progress().ItemsDone, 2);
}

// Files fetched ahead over other connections: a package's bytes fill its own share before its
// turn, which goes on from them; a catalog's files count for the catalog under way. The bar
// never passes an item's size nor goes back, even when a file comes twice.
TEST_F(RunMeter, BytesFetchedAheadCountForTheirItemBeforeItsTurn)
{
    Start({{"A.zip", 1000}, {"B.zip", 2000}, {"C.zip", 0}, {"ATLAS2\\", 4000}});
    EXPECT_EQ(FMeter.Progress().Total, 1000 + 2000 + 2333 + 4000);
    FMeter.BeginItem("A.zip");
    FMeter.Transferred(400);
    FMeter.TransferredAhead("b.ZIP", 500);
    EXPECT_EQ(Done(), 400 + 500);
    FMeter.TransferredAhead("C.zip", 700); // no size of its own: only when it is over
    EXPECT_EQ(Done(), 900);
    FMeter.EndItem();
    FMeter.BeginItem("B.zip");
    EXPECT_EQ(Done(), 1000 + 500) << "its turn goes on from what came before it";
    FMeter.TransferredAhead("B.zip", 300); // the rest of the early fetch, taken in its turn
    EXPECT_EQ(Done(), 1800);
    FMeter.Transferred(1900); // the early fetch failed and B comes again: never past its share
    EXPECT_EQ(Done(), 3000);
    FMeter.EndItem();
    FMeter.BeginItem("C.zip");
    FMeter.EndItem();
    FMeter.BeginItem("ATLAS2\\");
    FMeter.Transferred(1000);
    FMeter.TransferredAhead("015.zip", 1500); // a zone: the catalog's
    EXPECT_EQ(Done(), 3000 + 2333 + 2500);
    FMeter.EndItem();
    EXPECT_EQ(FMeter.Progress().Percent(), 100);
    qint64 last = 0;
    for (const TRunProgress &p : FHost.Progresses) {
        EXPECT_GE(p.Done, last) << "the bar went back";
        last = p.Done;
    }
}

TEST_F(RunMeter, SpeedIsOfEveryConnection)
{
    const qint64 MB = 1024000;
    Start({{"A.zip", 10 * MB}, {"B.zip", 10 * MB}});
    FMeter.BeginItem("A.zip");
    for (int s = 1; s <= 4; ++s) {
        FNowMs = s * 1000;
        FMeter.TransferredAhead("B.zip", MB);
        FMeter.Transferred(s * MB);
    }
    FMeter.EndItem(); // reported at once, with every count so far
    EXPECT_NEAR(FMeter.Progress().BytesPerSecond, 2.0 * double(MB), 1.0);
}

TEST_F(RunMeter, SpeedIsOfTheLastSecondsAndTimeLeftGoesByTheRunsPace)
{
    const qint64 MB = 1024000;
    Start({{"Big.zip", 10 * MB}});
    FMeter.BeginItem("Big.zip");
    EXPECT_EQ(FMeter.Progress().SecondsLeft, -1);
    for (int s = 1; s <= 4; ++s) {
        FNowMs = s * 1000;
        FMeter.Transferred(s * MB);
    }
    TRunProgress p = FMeter.Progress();
    EXPECT_NEAR(p.BytesPerSecond, double(MB), 1.0);
    EXPECT_EQ(p.SecondsLeft, 6);
    EXPECT_EQ(TRunMeter::Text(p), "4.0 of 10.0 MB   1.00 MB/s   6 s left");

    // A long pause (an extraction, a slow server) and then a burst: the speed forgets what is
    // older than its window.
    FNowMs = 30000;
    FMeter.Transferred(5 * MB);
    FNowMs = 31000;
    FMeter.Transferred(7 * MB);
    p = FMeter.Progress();
    EXPECT_NEAR(p.BytesPerSecond, 3.0 * double(MB) / 27.0 * 1.0, 0.2 * double(MB));
}

TEST_F(RunMeter, TheHostHearsAFewTimesASecondAndAtEveryItemsStartAndEnd)
{
    Start({{"A.zip", 1 << 30}});
    FMeter.BeginItem("A.zip");
    const int before = int(FHost.Progresses.size());
    for (int i = 1; i <= 1000; ++i) {
        FNowMs = i; // a second of counts, one a millisecond
        FMeter.Transferred(i * 1000);
    }
    const int reports = int(FHost.Progresses.size()) - before;
    EXPECT_GE(reports, 3);
    EXPECT_LE(reports, 1000 / TRunMeter::ReportPeriodMs + 1);
    FMeter.EndItem();
    FMeter.Finish();
    EXPECT_EQ(FHost.Progresses.last().Percent(), 100);
    const int atFinish = int(FHost.Progresses.size());
    FMeter.BeginItem("A.zip");
    FMeter.Transferred(5);
    EXPECT_EQ(FHost.Progresses.size(), atFinish) << "nothing after the run is over";
}

TEST(RunMeterText, TimeLeftIsRoundedToWhatAPersonReads)
{
    const struct {
        qint64 Seconds;
        const char *Text;
    } cases[] = {{-1, ""},
                 {0, "1 s left"},
                 {59, "59 s left"},
                 {89, "1 min left"},
                 {90, "2 min left"},
                 {3599, "1 h 0 min left"},
                 {3700, "1 h 2 min left"}};
    for (const auto &c : cases)
        EXPECT_EQ(TRunMeter::TimeLeftText(c.Seconds), QString::fromLatin1(c.Text)) << c.Seconds;
}

} // namespace zvo::test
