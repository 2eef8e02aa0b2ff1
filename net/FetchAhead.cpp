#include "FetchAhead.h"

#include "FolderListings.h"
#include "FtpClient.h"
#include "SourceClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace zvo {

struct TFetchAhead::TJob {
    QString ServerDir, Name, LocalPath, Sha256;
    TDurability Durability = TDurability::Temporary;
    std::atomic<bool> Stop{false};
    bool Started = false; // taken up by the worker
    bool Done = false;
    bool Ok = false;
};

TFetchAhead::TFetchAhead(const TSourceSettings &Source, TFolderListings &Listings)
    : FSource(Source), FListings(Listings), FThread([this] { Work(); })
{
}

TFetchAhead::~TFetchAhead()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FQuit = true;
        if (FJob)
            FJob->Stop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TFetchAhead::Start(const QString &ServerDir, const QString &Name,
                           const QString &LocalPath, const QString &Sha256,
                           TDurability Durability)
{
    Drop();
    FReceived = 0; // once Drop returns the worker writes nothing more of the file before
    auto job = std::make_shared<TJob>();
    job->ServerDir = ServerDir;
    job->Name = Name;
    job->LocalPath = LocalPath;
    job->Sha256 = Sha256;
    job->Durability = Durability;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FJob = job;
    }
    FChanged.notify_all();
}

bool TFetchAhead::Idle() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return !FJob;
}

bool TFetchAhead::Holds(const QString &ServerDir, const QString &Name) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FJob && FJob->ServerDir == ServerDir
        && QString::compare(FJob->Name, Name, Qt::CaseInsensitive) == 0;
}

bool TFetchAhead::Take(const std::function<bool()> &Wait)
{
    std::unique_lock<std::mutex> lock(FMutex);
    const std::shared_ptr<TJob> job = FJob;
    if (!job)
        return false;
    while (!job->Done) {
        FChanged.wait_for(lock, std::chrono::milliseconds(TFtpClient::WaitCallbackPeriodMs));
        if (job->Done)
            break;
        lock.unlock();
        const bool goOn = Wait();
        lock.lock();
        if (!goOn) {
            job->Stop = true;
            while (!job->Done)
                FChanged.wait(lock);
        }
    }
    FJob.reset();
    return job->Ok && !job->Stop;
}

void TFetchAhead::Drop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    const std::shared_ptr<TJob> job = FJob;
    if (!job)
        return;
    job->Stop = true;
    FChanged.wait(lock, [&] { return job->Done || !job->Started; });
    FJob.reset();
}

void TFetchAhead::Work()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [&] { return FQuit || (FJob && !FJob->Started); });
        if (FQuit)
            return;
        const std::shared_ptr<TJob> job = FJob;
        job->Started = true;
        lock.unlock();
        RunJob(*job);
        lock.lock();
        job->Done = true;
        FChanged.notify_all();
    }
}

void TFetchAhead::RunJob(TJob &Job)
{
    // The client lives on this thread and keeps its connection from one file to the next;
    // nothing of it is shared with the caller's thread.
    thread_local std::unique_ptr<TSourceClient> client;
    if (!client)
        client = MakeSourceClient(FSource);
    client->OnWait = [&Job] {
        if (Job.Stop)
            client->Abort();
    };
    // Only a count: the caller's thread reads it for the progress, never the file.
    client->OnWork = [this](qint64 count) { FReceived.store(count, std::memory_order_relaxed); };
    try {
        if (Job.Stop)
            return;
        client->Connect();
        TFtpListItem entry = TSourceClient::EntryNamed(Job.Name);
        if (client->CanList()) {
            const QList<TFtpListItem> listing = FListings.ListOnce(*client, Job.ServerDir);
            const auto match = std::find_if(listing.begin(), listing.end(), [&](const TFtpListItem &item) {
                return QString::compare(item.FileName, Job.Name, Qt::CaseInsensitive) == 0;
            });
            if (match == listing.end())
                return; // its turn says it is missing
            entry = *match;
        }
        // As every download: the file takes its name only whole and checked, so a fetch that
        // fails leaves what was there before.
        TPartialDownload partial;
        client->Get(Job.ServerDir, entry, Job.LocalPath, Job.Durability, partial, Job.Sha256);
        Job.Ok = !Job.Stop;
    } catch (const std::exception &) {
        // Made again in its turn, which says what went wrong.
    }
}

} // namespace zvo
