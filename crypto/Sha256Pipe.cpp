/*
 * Hashes on a worker thread. Add gathers bytes into 1 MiB blocks, and Push queues each full block
 * for Drain, which runs on a thread the first Push starts and feeds blocks to FSha. At most 8
 * blocks wait; Push blocks while the queue is full. Emptied blocks come back through FFree for
 * reuse. FMutex guards FQueue, FFree and FEnd, and FChanged wakes both sides. If no block ever
 * filled, FinalHex hashes the bytes directly and no thread is started.
 */
#include "Sha256Pipe.h"

namespace zvo {

namespace {

constexpr size_t kBlockBytes = 1 << 20;
constexpr size_t kWaitingBlocks = 8;

} // namespace

TSha256Pipe::~TSha256Pipe()
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        // With the queue empty, Drain returns as soon as FEnd is set instead of hashing blocks
        // whose digest nobody reads.
        FQueue.clear(); // nobody wants the digest any more
    }
    Stop();
}

void TSha256Pipe::Add(const char *data, qint64 size)
{
    while (size > 0) {
        if (FBlock.capacity() < kBlockBytes)
            FBlock.reserve(kBlockBytes);
        // The take is at most the room left in the block; for example, 300000 bytes into a block
        // holding 900000 takes 148576, pushes the block, and puts the remaining 151424 bytes into
        // the next block.
        const size_t take = std::min<size_t>(size_t(size), kBlockBytes - FBlock.size());
        FBlock.insert(FBlock.end(), data, data + take);
        data += take;
        size -= qint64(take);
        if (FBlock.size() == kBlockBytes)
            Push();
    }
}

QString TSha256Pipe::FinalHex()
{
    if (FThread.joinable()) {
        if (!FBlock.empty())
            Push();
        Stop();
    } else {
        FSha.Add(FBlock.data(), qint64(FBlock.size()));
    }
    FBlock.clear();
    return FSha.FinalHex();
}

void TSha256Pipe::Push()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Drain(); });
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FQueue.size() < kWaitingBlocks; });
    FQueue.push_back(std::move(FBlock));
    // FBlock is reset after the move and, when a freed block exists, replaced by it, so its
    // reserved room is reused.
    FBlock = TBlock();
    if (!FFree.empty()) {
        FBlock = std::move(FFree.back());
        FFree.pop_back();
    }
    FChanged.notify_all();
}

void TSha256Pipe::Drain()
{
    TBlock block;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!block.empty()) {
                // clear keeps the capacity, so the reused block needs no new allocation.
                block.clear(); // keeps its room
                FFree.push_back(std::move(block));
                block = TBlock();
            }
            FChanged.wait(lock, [this] { return !FQueue.empty() || FEnd; });
            // The thread returns only when FEnd is set and the queue is empty, so every queued
            // block is hashed before it ends.
            if (FQueue.empty())
                return; // FEnd, and everything hashed
            block = std::move(FQueue.front());
            FQueue.pop_front();
            FChanged.notify_all();
        }
        // Hashing happens outside the lock, so Push can queue the next block meanwhile.
        FSha.Add(block.data(), qint64(block.size()));
    }
}

// Lets the thread hash what is queued and end.
void TSha256Pipe::Stop()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FEnd = true;
    }
    FChanged.notify_all();
    FThread.join();
    // Resetting FEnd lets a later Push start a new thread that waits instead of ending at once.
    FEnd = false;
}

} // namespace zvo
