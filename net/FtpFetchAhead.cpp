#include "FtpFetchAhead.h"

#include "FolderListings.h"
#include "FtpClient.h"

#include <atomic>
#include <chrono>

namespace zvo {

struct TFtpFetchAhead::TJob {
    QString ServerDir, Name, LocalPath, Sha256;
    TDurability Durability = TDurability::Temporary;
    std::atomic<bool> Stop{false};
    bool Started = false; // taken up by the worker
    bool Done = false;
    bool Ok = false;
};

TFtpFetchAhead::TFtpFetchAhead(const TFtpSettings &Settings, TFolderListings &Listings)
    : FSettings(Settings), FListings(Listings), FThread([this] { Work(); })
{
}

TFtpFetchAhead::~TFtpFetchAhead()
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

void TFtpFetchAhead::Start(const QString &ServerDir, const QString &Name,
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

bool TFtpFetchAhead::Idle() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return !FJob;
}

bool TFtpFetchAhead::Holds(const QString &ServerDir, const QString &Name) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FJob && FJob->ServerDir == ServerDir
        && QString::compare(FJob->Name, Name, Qt::CaseInsensitive) == 0;
}

bool TFtpFetchAhead::Take(const std::function<bool()> &Wait)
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

void TFtpFetchAhead::Drop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    const std::shared_ptr<TJob> job = FJob;
    if (!job)
        return;
    job->Stop = true;
    FChanged.wait(lock, [&] { return job->Done || !job->Started; });
    FJob.reset();
}

void TFtpFetchAhead::Work()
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

void TFtpFetchAhead::RunJob(TJob &Job)
{
    // The client lives on this thread and keeps its connection from one file to the next;
    // nothing of it is shared with the caller's thread.
    thread_local std::unique_ptr<TFtpClient> client;
    if (!client)
        client = std::make_unique<TFtpClient>(FSettings);
    client->OnWait = [&Job] {
        if (Job.Stop)
            client->Abort();
    };
    // Only a count: the caller's thread reads it for the progress, never the file.
    client->OnWork = [this](qint64 count) { FReceived.store(count, std::memory_order_relaxed); };
    try {
        if (Job.Stop)
            return;
        if (!client->Connected())
            client->Connect();
        const QList<TFtpListItem> listing = FListings.ListOnce(*client, Job.ServerDir);
        for (const TFtpListItem &item : listing)
            if (QString::compare(item.FileName, Job.Name, Qt::CaseInsensitive) == 0) {
                client->ChangeDir(Job.ServerDir); // nothing sent when it listed the folder
                // As every download: the file takes its name only whole and checked, so a
                // fetch that fails leaves what was there before.
                client->Get(item, Job.LocalPath, Job.Durability, Job.Sha256);
                Job.Ok = !Job.Stop;
                break;
            }
    } catch (const std::exception &) {
        // Made again in its turn, which says what went wrong.
    }
}

} // namespace zvo
