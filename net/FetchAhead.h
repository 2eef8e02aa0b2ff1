#pragma once
// A download made ahead of its turn, on a connection and a thread of its own, from one source
// of the release tree (the FTPS server, a web server, a folder), while the caller does other
// work (extracts the file before). One file at a time. The caller takes the file
// when its turn comes, or drops it; a fetch that failed leaves nothing and is simply made again
// in its turn, with the turn's own repeats and log.
#include "FtpDownloadFile.h"
#include "SourceSettings.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zvo {

class TFolderListings;

class TFetchAhead {
public:
    // Folders are listed once among all who share Listings.
    TFetchAhead(const TSourceSettings &Source, TFolderListings &Listings);
    // Stops what is under way and closes the connection.
    ~TFetchAhead();
    TFetchAhead(const TFetchAhead &) = delete;
    TFetchAhead &operator=(const TFetchAhead &) = delete;

    // Fetches Name (matched in ServerDir's listing without regard to case, as a turn does,
    // where the source lists folders; else by that name) into LocalPath, checked against Sha256 when one is given. A fetch under way is stopped
    // first.
    void Start(const QString &ServerDir, const QString &Name, const QString &LocalPath,
               const QString &Sha256, TDurability Durability = TDurability::Temporary);
    // No file started and not yet taken or dropped.
    bool Idle() const;
    // Whether the file last started is that one.
    bool Holds(const QString &ServerDir, const QString &Name) const;
    // The bytes of the file last started that have come so far (0 before it starts); read
    // from any thread while the fetch goes on.
    qint64 Received() const { return FReceived.load(std::memory_order_relaxed); }
    // Waits for the file last started, calling Wait at least every few tens of milliseconds
    // meanwhile (false from it stops the fetch). True when the file is at its LocalPath.
    bool Take(const std::function<bool()> &Wait);
    // Stops the fetch under way, if any, and forgets it. A file it completed stays where it
    // landed (the caller's folder, or its own folder that it clears).
    void Drop();

private:
    struct TJob;
    void Work();
    void RunJob(TJob &Job);

    TSourceSettings FSource;
    TFolderListings &FListings;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::shared_ptr<TJob> FJob;  // the file last started
    std::atomic<qint64> FReceived{0}; // of FJob, written by the worker as bytes come
    bool FQuit = false;
    std::thread FThread;
};

} // namespace zvo
